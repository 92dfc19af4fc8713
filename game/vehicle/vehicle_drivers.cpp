/*
 * Adds three component types in a call of its own, so a caller wanting only lights and moving
 * parts can leave it out.
 */
#include "engine/scene/catalog.hpp"
#include "game/vehicle/bus_spawn_point.hpp"
#include "game/vehicle/car_control.hpp"
#include "game/vehicle/controlarcarro.hpp"
#include "game/vehicle/vehicle.hpp"

namespace busao {

void register_vehicle_drivers(motor::Catalog& catalog) {
  catalog.add<controlarcarro>();
  catalog.add<CarControl>();
  catalog.add<BusSpawnPoint>();
}

}  // namespace busao
