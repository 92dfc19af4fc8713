#include "app/engine.hpp"
#include "engine/anim/anim_components.hpp"
#include "engine/audio/audio_components.hpp"
#include "engine/ui/ui_components.hpp"
#include "game/passenger_service/passenger_service.hpp"
#include "game/vehicle/vehicle.hpp"

namespace busao {

void register_components(motor::Catalog& catalog) {
  motor::register_audio_components(catalog);
  motor::register_ui_components(catalog);
  motor::register_anim_components(catalog);
  register_passenger_service(catalog);
  register_vehicle(catalog);
}

}  // namespace busao
