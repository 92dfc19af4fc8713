/*
 * Works in two stages: an entering collider only records whom to rescue, and the next frame
 * repositions it and clears the record, so several entries before that frame cause one rescue.
 */
#include "game/world/agua_funda.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigid_body.hpp"

namespace busao {

void AguaFunda::body_entered(motor::Collider& other) {
  motor::RigidBody* body = other.attached_body();
  // A collider that belongs to a body is judged by the body's object, so the tag and the
  // Recuperacao are looked for there and not on the part that touched the water.
  motor::SceneObject& dono = body ? body->object() : other.object();
  if (!dono.compare_tag("Player")) return;
  if (auto* resgate = dono.get_component<Recuperacao>()) afundando = resgate;
}

void AguaFunda::each_frame() {
  if (Recuperacao* resgate = afundando.get()) resgate->Reposicionar();
  afundando = nullptr;
}

}  // namespace busao
