#include "game/cameras/minimapcamera.hpp"

namespace busao {

void Minimapcamera::lateUpdate() {
  motor::SceneObject* alvo = player.get();
  if (!alvo) return;
  const motor::Vec3 p = alvo->node().position();
  motor::Node& n = node();
  n.set_position({p.x, n.position().y, p.z});
  n.set_euler({90.0f, alvo->node().euler().y, 0.0f});
}

}  // namespace busao
