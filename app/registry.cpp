#include "app/engine.hpp"
#include "game/cameras/camera_system.hpp"
#include "game/choice/choice.hpp"
#include "game/monetization/monetization.hpp"
#include "game/choice/selection.hpp"
#include "game/frontend/frontend.hpp"
#include "game/passenger_service/passenger_service.hpp"
#include "game/route/route.hpp"
#include "game/rules/freio_de_porta.hpp"
#include "game/rules/motorista_de_trafego.hpp"
#include "game/rules/regras_de_parada.hpp"
#include "game/vehicle/vehicle.hpp"
#include "game/world/ferry.hpp"
#include "game/world/world.hpp"
#include "game/scene_utils/scene_utils.hpp"

namespace busao {

void register_game_components(motor::Catalog& catalog) {
  register_passenger_service(catalog);
  register_cameras(catalog);
  register_choice(catalog);
  register_selection(catalog);
  register_frontend(catalog);
  register_vehicle(catalog);
  register_vehicle_drivers(catalog);
  register_ferry(catalog);
  register_world(catalog);
  register_scene_utils(catalog);
  register_monetization(catalog);
  register_rules(catalog);
  register_stop_rules(catalog);
  register_traffic_driver(catalog);
  register_route(catalog);
}

Engine::Engine(std::filesystem::path asset_root) : EngineServices(std::move(asset_root)) {
  register_game_components(catalog);
}

}  // namespace busao
