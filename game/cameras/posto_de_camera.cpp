#include "game/cameras/posto_de_camera.hpp"

namespace busao {

void PostoDeCamera::on_creation() {
  if (object().parent()) object().set_parent(nullptr, true);
}

void PostoDeCamera::each_frame() {
  // Before the rig's camera work after the updates, so the look is at this frame's post.
  motor::SceneObject* alvo = veiculo.get();
  if (!alvo) return;
  const motor::Node& v = alvo->node();
  if (motor::distance(node().position(), v.position()) <= distanciaMaxima) return;
  // Heading in the ground plane, so a pitched or rolled vehicle does not lift the post.
  motor::Vec3 frente = v.forward();
  frente.y = 0;
  if (glm::dot(frente, frente) < 1e-6f) frente = motor::kForward;
  frente = glm::normalize(frente);
  const motor::Vec3 direita{frente.z, 0, -frente.x};
  node().set_position(v.position() + frente * avanco + direita * lateral + motor::Vec3(0, altura, 0));
}

}  // namespace busao
