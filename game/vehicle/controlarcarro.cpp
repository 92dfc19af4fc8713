#include "game/vehicle/controlarcarro.hpp"

namespace busao {

void controlarcarro::before_first_frame() {
  if (motor::RigidBody* body = rigidbody.get()) body->set_mass(pesoCarro);
}

void controlarcarro::each_frame() {
  // A wheel without a model (a shorter `rodas`, an empty entry) is skipped rather
  // than read past the list; extra models are left alone.
  for (std::size_t i = 0; i < wc_rodas.size(); ++i) {
    motor::Wheel* wheel = wc_rodas[i].get();
    motor::SceneObject* model = i < rodas.size() ? rodas[i].get() : nullptr;
    if (!wheel || !model) continue;
    motor::Vec3 position;
    motor::Quat rotation;
    wheel->world_pose(position, rotation);
    model->node().set_position(position);
    model->node().set_rotation(rotation);
  }
}

}  // namespace busao
