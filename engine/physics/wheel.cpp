#include "engine/physics/wheel.hpp"

#include "engine/core/world.hpp"
#include "engine/physics/bullet_world.hpp"

namespace motor {

Wheel::~Wheel() {
  if (record_ && physics_) physics_->remove_wheel(*this);
}

void Wheel::on_enabled() {
  physics_ = world().service<PhysicsWorld>();
  state_.stepped = false;
  if (physics_) physics_->add_wheel(*this);
}

void Wheel::on_disabled() {
  if (physics_ && record_) physics_->remove_wheel(*this);
  state_.grounded = false;
  state_.ground = nullptr;
}

void Wheel::refresh() {
  if (physics_ && record_) physics_->refresh_wheel(*this);
}

RigidBody* Wheel::attached_body() const { return record_ && record_->body ? record_->body->component : nullptr; }

void Wheel::world_pose(Vec3& position, Quat& rotation) const {
  if (state_.stepped && record_ && record_->index >= 0) {
    position = state_.position;
    rotation = state_.rotation;
    return;
  }
  // Not simulated yet: hanging at rest length below the connection point.
  const RigidBody* body = attached_body();
  const Quat body_rotation = body ? body->node().rotation() : node().rotation();
  position = node().transform_point(center) - body_rotation * kUp * suspension_rest_length;
  rotation = body_rotation * glm::angleAxis(glm::radians(steer_angle), kUp);
}

Vec3 Wheel::world_position() const {
  Vec3 p;
  Quat q;
  world_pose(p, q);
  return p;
}

Quat Wheel::world_rotation() const {
  Vec3 p;
  Quat q;
  world_pose(p, q);
  return q;
}

}  // namespace motor
