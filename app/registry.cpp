#include "app/engine.hpp"
#include "game/cameras/camera_system.hpp"
#include "game/passenger_service/passenger_service.hpp"
#include "game/rules/freio_de_porta.hpp"
#include "game/vehicle/vehicle.hpp"
#include "game/world/ferry.hpp"

namespace busao {

void register_game_components(motor::Catalog& catalog) {
  register_passenger_service(catalog);
  register_cameras(catalog);
  register_vehicle(catalog);
  register_vehicle_drivers(catalog);
  register_ferry(catalog);
  register_rules(catalog);
}

void register_components(motor::Catalog& catalog) {
  register_engine_components(catalog);
  register_game_components(catalog);
}

Engine::Engine(std::filesystem::path asset_root) : EngineServices(std::move(asset_root)) {
  register_game_components(catalog);
}

}  // namespace busao
