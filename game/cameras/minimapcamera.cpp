#include "game/cameras/minimapcamera.hpp"

#include "engine/render/camera.hpp"

namespace busao {

void Minimapcamera::before_first_frame() {
  auto* camera = object().get_component<motor::Camera>();
  if (camera && camera->smallest_drawn_pixels <= 0) camera->smallest_drawn_pixels = kMenorRaioDesenhado;
}

void Minimapcamera::lateUpdate() {
  motor::SceneObject* alvo = player.get();
  if (!alvo) return;
  const motor::Vec3 p = alvo->node().position();
  motor::Node& n = node();
  n.set_position({p.x, n.position().y, p.z});
  n.set_euler({90.0f, alvo->node().euler().y, 0.0f});
}

}  // namespace busao
