#include "game/world/floating_origin.hpp"

#include <cfloat>
#include <cstdio>
#include <string>

#include "engine/core/pool.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigid_body.hpp"
#include "game/choice/static.hpp"

namespace busao {

namespace {

/// A 3-vector as the log writes it: "(1.00, 2.00, 3.00)".
std::string text_of(motor::Vec3 v) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return buffer;
}

}  // namespace

void FloatingOrigin::after_each_frame() {
  const motor::Vec3 p = node().position();
  cameraPosition = {p.x, 0, p.z};
  if (glm::length(cameraPosition) <= threshold) return;
  world().log().info("Mecheu " + text_of(cameraPosition));
  Static::cameraFloat = cameraPosition;
  lockAtt = true;
  shift(cameraPosition);
}

void FloatingOrigin::shift(motor::Vec3 offset) {
  // Roots only: children move with them. Switched-off roots move too: scenery that
  // distance culling has put away must come back where it belongs.
  // A shift is bound by fetching each object: ask for one a few places ahead.
  constexpr std::size_t kAhead = 32;
  const auto objects = world().object_list();
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (i + kAhead < objects.size()) motor::prefetch(objects[i + kAhead].get());
    motor::SceneObject& o = *objects[i];
    if (!o.parent() && !o.removal_pending()) o.node().set_local_position(o.node().local_position() - offset);
  }
  for (motor::ParticleEmitter* e : world().all_components<motor::ParticleEmitter>())
    if (e->simulation_space == motor::SimulationSpace::World && e->max_particles >= 1) shift_particles(*e, offset);
  // The bodies, colliders and wheels follow their objects without a jolt.
  if (auto* physics = world().service<motor::PhysicsWorld>()) physics->shift_origin(offset);
  if (physicsThreshold > 0) apply_sleep_rule();
}

void FloatingOrigin::shift_particles(motor::ParticleEmitter& e, motor::Vec3 offset) {
  const bool was_paused = !e.is_playing();
  const bool was_playing = e.is_playing();
  if (!was_paused) e.pause();
  const auto capacity = static_cast<std::size_t>(e.max_particles);
  if (parts.empty() || parts.size() < capacity) parts.assign(capacity, motor::Particle{});
  auto& live = e.particles();
  const std::size_t n = std::min(live.size(), parts.size());
  std::copy_n(live.begin(), n, parts.begin());
  for (std::size_t i = 0; i < n; ++i) parts[i].position -= offset;
  std::copy_n(parts.begin(), n, live.begin());
  if (was_playing) e.play();
}

void FloatingOrigin::apply_sleep_rule() {
  const float far_squared = physicsThreshold * physicsThreshold;
  for (motor::RigidBody* b : world().active_components<motor::RigidBody>()) {
    if (!b->is_live()) continue;
    const motor::Vec3 p = b->node().position();
    b->set_sleep_threshold(glm::dot(p, p) > far_squared ? FLT_MAX : defaultSleepThreshold);
  }
}

}  // namespace busao
