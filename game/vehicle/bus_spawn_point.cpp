#include "game/vehicle/bus_spawn_point.hpp"

#include <string>

#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"

namespace busao {

void BusSpawnPoint::on_creation() {
  const int index = chosen();
  if (index < 0 || index >= static_cast<int>(onibus.size()) || !onibus[static_cast<std::size_t>(index)]) {
    world().log().error("BusSpawnPoint \"" + object().name() + "\": no bus " + std::to_string(index) + " (0.." +
                        std::to_string(static_cast<int>(onibus.size()) - 1) + ")");
    return;
  }
  world().instantiate(onibus[static_cast<std::size_t>(index)], node().position(), node().rotation());
}

}  // namespace busao
