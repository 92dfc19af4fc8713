#include "app/engine.hpp"
#include "engine/anim/anim_components.hpp"
#include "engine/audio/audio_components.hpp"
#include "engine/driving/bus_drive.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/traffic/traffic_car.hpp"
#include "engine/render/render_components.hpp"
#include "engine/ui/ui_components.hpp"
#include "game/cameras/camera_system.hpp"
#include "game/passenger_service/passenger_service.hpp"
#include "game/vehicle/vehicle.hpp"
#include "game/world/world.hpp"
#include "game/scene_utils/scene_utils.hpp"

namespace busao {

void register_components(motor::Catalog& catalog) {
  motor::register_audio_components(catalog);
  motor::register_physics_components(catalog);
  motor::register_driving_components(catalog);
  motor::register_traffic_components(catalog);
  motor::register_ui_components(catalog);
  motor::register_render_components(catalog);
  motor::register_anim_components(catalog);
  register_passenger_service(catalog);
  register_cameras(catalog);
  register_vehicle(catalog);
  register_vehicle_drivers(catalog);
  register_world(catalog);
  register_scene_utils(catalog);
}

}  // namespace busao
