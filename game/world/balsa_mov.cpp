#include "game/world/balsa_mov.hpp"

#include <string>

#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"

namespace busao {

namespace {
constexpr const char* kTagBalsa = "Balsa";
constexpr float kMovimentoMinimo = 1e-10f;  // squared metres: the engine's vector inequality

// The entered volume's object, or the object of the body it belongs to, is the ferry's.
bool EhBalsa(motor::Collider& other) {
  if (other.object().compare_tag(kTagBalsa)) return true;
  motor::RigidBody* body = other.attached_body();
  return body && body->object().compare_tag(kTagBalsa);
}
}  // namespace

motor::Vec3 BalsaMov::DeslocamentoDaOrigem() const {
  const auto* physics = world().service<motor::PhysicsWorld>();
  return physics ? physics->total_origin_shift() : motor::Vec3{0, 0, 0};
}

void BalsaMov::before_first_frame() {
  block = false;
  deslocamentoVisto_ = DeslocamentoDaOrigem();
  rb = object().get_component<motor::RigidBody>();
  if (rb) rb->set_kinematic(false);
  else Avisar("o objeto não tem RigidBody (rb)");
}

void BalsaMov::Avisar(const char* falta) {
  if (!avisado_) world().log().error("BalsaMov em \"" + object().name() + "\": " + falta);
  avisado_ = true;
}

void BalsaMov::body_entered(motor::Collider& other) {
  if (!EhBalsa(other)) return;
  block = true;
  // The ferry of the field, whichever tagged volume was entered. A vehicle template
  // cannot name a ferry of the map, so an empty field is only a fault once it matters.
  if (balsa) {
    barTest = balsa->node().position();
    deslocamentoVisto_ = DeslocamentoDaOrigem();
  } else {
    Avisar("balsa não está definida");
  }
}

void BalsaMov::body_left(motor::Collider& other) {
  if (EhBalsa(other)) block = false;
}

void BalsaMov::each_frame() {
  if (!balsa || !rb) return;
  // A shift of the world's origin moved the ferry with everything else, so the position
  // last seen moves too: a resting ferry has not sailed and the bus keeps its place.
  const motor::Vec3 shift = DeslocamentoDaOrigem();
  barTest -= shift - deslocamentoVisto_;
  deslocamentoVisto_ = shift;
  const motor::Vec3 p = balsa->node().position();
  const motor::Vec3 d = p - barTest;
  if (block && glm::dot(d, d) >= kMovimentoMinimo) {
    node().set_position({p.x, p.y + altura, p.z});
    barTest = p;
    rb->set_kinematic(true);
  } else {
    rb->set_kinematic(false);
  }
}

}  // namespace busao
