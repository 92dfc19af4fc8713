#include "game/cameras/camera_system.hpp"

#include "engine/scene/catalog.hpp"
#include "game/cameras/cameras.hpp"
#include "game/cameras/espelho.hpp"
#include "game/cameras/minimapcamera.hpp"
#include "game/cameras/posto_de_camera.hpp"

namespace busao {

void register_cameras(motor::Catalog& catalog) {
  catalog.add<Cameras>();
  catalog.add<Espelho>();
  catalog.add<Minimapcamera>();
  catalog.add<PostoDeCamera>();
}

}  // namespace busao
