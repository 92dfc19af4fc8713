#include "game/cameras/camera_system.hpp"

#include "engine/scene/catalog.hpp"
#include "game/cameras/cameras.hpp"
#include "game/cameras/espelho.hpp"
#include "game/cameras/minimapcamera.hpp"

namespace busao {

void register_cameras(motor::Catalog& catalog) {
  catalog.add<Cameras>();
  catalog.add<Espelho>();
  catalog.add<Minimapcamera>();
}

}  // namespace busao
