#include "engine/physics/rigid_body.hpp"

#include "engine/core/world.hpp"
#include "engine/physics/bullet_world.hpp"

namespace motor {

RigidBody::~RigidBody() {
  if (record_ && physics_) physics_->remove_body(*this);
}

void RigidBody::on_enabled() {
  physics_ = world().service<PhysicsWorld>();
  if (physics_) physics_->add_body(*this);
}

void RigidBody::on_disabled() {
  if (physics_ && record_) physics_->remove_body(*this);
}

void RigidBody::set_mass(float kg) {
  mass = kg;
  if (physics_ && record_) physics_->body_settings_changed(*this);
}

void RigidBody::set_kinematic(bool kinematic) {
  if (is_kinematic == kinematic) return;
  is_kinematic = kinematic;
  if (physics_ && record_) physics_->body_settings_changed(*this);
}

void RigidBody::set_sleep_threshold(float joules_per_kg) {
  sleep_threshold = joules_per_kg;
  if (physics_ && record_) physics_->body_settings_changed(*this);
}

void RigidBody::set_use_gravity(bool use) {
  use_gravity = use;
  if (physics_ && record_) physics_->body_settings_changed(*this);
}

Vec3 RigidBody::velocity() const { return record_ ? from_bt(record_->rb->getLinearVelocity()) : pending_velocity_; }

void RigidBody::set_velocity(Vec3 v) {
  pending_velocity_ = v;
  if (!record_) return;
  record_->rb->setLinearVelocity(to_bt(v));
  record_->velocity_set = true;
  if (v != Vec3(0)) record_->rb->activate();
}

Vec3 RigidBody::angular_velocity() const {
  return record_ ? from_bt(record_->rb->getAngularVelocity()) : pending_angular_;
}

void RigidBody::set_angular_velocity(Vec3 w) {
  pending_angular_ = w;
  if (!record_) return;
  record_->rb->setAngularVelocity(to_bt(w));
  record_->velocity_set = true;
  if (w != Vec3(0)) record_->rb->activate();
}

void RigidBody::add_impulse(Vec3 impulse) {
  if (!record_ || is_kinematic) return;
  record_->rb->activate();
  record_->rb->applyCentralImpulse(to_bt(impulse));
}

void RigidBody::add_impulse_at(Vec3 impulse, Vec3 world_point) {
  if (!record_ || is_kinematic) return;
  record_->rb->activate();
  record_->rb->applyImpulse(to_bt(impulse), to_bt(world_point) - record_->rb->getCenterOfMassPosition());
}

void RigidBody::add_force(Vec3 force) {
  if (!record_ || is_kinematic) return;
  record_->rb->activate();
  record_->rb->applyCentralForce(to_bt(force));
}

void RigidBody::add_force_at(Vec3 force, Vec3 world_point) {
  if (!record_ || is_kinematic) return;
  record_->rb->activate();
  record_->rb->applyForce(to_bt(force), to_bt(world_point) - record_->rb->getCenterOfMassPosition());
}

bool RigidBody::is_sleeping() const { return record_ && !record_->rb->isActive(); }

void RigidBody::wake_up() {
  if (record_) record_->rb->activate(true);
}

void RigidBody::sleep() {
  if (!record_ || is_kinematic) return;
  record_->rb->setActivationState(ISLAND_SLEEPING);
  record_->rb->setLinearVelocity(btVector3(0, 0, 0));
  record_->rb->setAngularVelocity(btVector3(0, 0, 0));
}

}  // namespace motor
