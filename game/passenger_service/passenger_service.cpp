/*
 * Adds the four component types to the given catalog. Stop, controller and HUD are linked later,
 * in on_creation, where the scene left a reference empty.
 */
#include "game/passenger_service/passenger_service.hpp"

#include "engine/scene/catalog.hpp"
#include "game/passenger_service/bus_stop_system.hpp"
#include "game/passenger_service/game_controller.hpp"
#include "game/passenger_service/passenger.hpp"
#include "game/passenger_service/ui_controller.hpp"

namespace busao {

void register_passenger_service(motor::Catalog& catalog) {
  catalog.add<GameController>();
  catalog.add<BusStopSystem>();
  catalog.add<Passenger>();
  catalog.add<UiController>();
}

}  // namespace busao
