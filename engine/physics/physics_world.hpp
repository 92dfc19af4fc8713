#pragma once
// The physics world: steps the simulation once per fixed step of the frame, keeps
// bodies and objects in step, reports trigger volumes and answers line tests.
//
// It is a System (the world calls physics_step after each_physics_step) and a
// service: components reach it through world.service<PhysicsWorld>().
//
// Trigger pairs: a trigger collider and another collider report when at least one
// of the two belongs to a rigid body (dynamic or kinematic) and they do not belong
// to the same body. Two static colliders never report. body_entered / body_left
// go to the live components of both colliders' objects, and of their bodies'
// objects when those are other objects, once per entry and once per exit, right
// after the world step. A collider that leaves the world while it overlaps
// (disabled, its object switched off or removed, its body removed) ends its
// overlaps at once: body_left is called on both sides while it still exists.
#include <cstdint>
#include <memory>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/world.hpp"
#include "engine/math/math.hpp"

namespace motor {

class Catalog;
class Collider;
class RigidBody;
class Wheel;

using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;
/// The layer that line tests leave out unless asked (the player's vehicle under a
/// chase camera sits there).
inline constexpr int kLineTestIgnoredLayer = 2;
inline constexpr LayerMask kDefaultLineTestLayers = kAllLayers & ~(1u << kLineTestIgnoredLayer);
inline constexpr float kGravity = 9.81f;  // m/s²

/// The physics world's keys of a scene file's "settings" (`"gravity": [0, -9.81, 0]`);
/// every scene starts from these defaults.
struct PhysicsSettings {
  Vec3 gravity{0, -kGravity, 0};  ///< m/s², world axes
};
BOOST_DESCRIBE_STRUCT(PhysicsSettings, (), (gravity))

/// What a line test or ray cast found first.
struct LineHit {
  Vec3 point{0, 0, 0};   // first point of contact (world, m)
  Vec3 normal{0, 1, 0};  // surface normal there
  float distance = 0;    // from the start (m)
  Collider* collider = nullptr;  // valid until the end of the frame
};

/// A solid contact of a body in the last physics step.
struct BodyContact {
  Collider* other = nullptr;  // the collider touched; valid until the end of the frame
  Vec3 point{0, 0, 0};        // on the body (world, m)
  Vec3 normal{0, 1, 0};       // on the other collider, pointing at the body
  float impulse = 0;          // N·s the solver applied there in that step
};

enum class TriggerHits { Ignore, Hit };

struct LineTestOptions {
  LayerMask layers = kDefaultLineTestLayers;
  TriggerHits triggers = TriggerHits::Ignore;  // trigger volumes are not hit by default
};

class PhysicsWorld : public System {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// One fixed step of `dt` seconds of game time.
  void physics_step(World& world, double dt) override;

  Vec3 gravity() const;
  void set_gravity(Vec3 metres_per_second_squared);

  /// The segment from a to b: true when a collider lies on it; `hit` (optional)
  /// gets the first point of contact. A collider that holds `a` is not hit.
  bool line_test(Vec3 a, Vec3 b, LineHit* hit = nullptr, LineTestOptions options = {});
  /// The ray from `origin` along `direction` up to `max_distance` metres.
  bool ray_cast(Vec3 origin, Vec3 direction, float max_distance, LineHit* hit = nullptr,
                LineTestOptions options = {});

  /// The world's origin moved by `offset`: every scene object has just been moved by
  /// −offset (the caller does that first), and the physics side follows without a
  /// jolt. Bodies keep their velocities and stay asleep or awake as they were, static
  /// colliders and trigger volumes move with their objects, and vehicle wheels keep
  /// their ground contact, suspension and spin, so nothing changes for the next step
  /// but the coordinates.
  void shift_origin(Vec3 offset);
  /// Every shift of the origin added up: code that keeps world positions of its own
  /// compares it between frames to follow a shift.
  Vec3 total_origin_shift() const { return total_origin_shift_; }

  /// The solid contacts (not trigger volumes) of `body`'s colliders with anything
  /// else in the last step, the strongest first; empty when the body is not in the
  /// world. Contacts that pushed nothing (impulse 0, a resting touch that the solver
  /// did not need) are left out. A body's wheels are rays and make no contacts.
  std::vector<BodyContact> contacts_of(const RigidBody& body) const;
  /// Colliders that overlap `trigger` now (as last reported), in report order.
  std::vector<Collider*> overlaps(const Collider& trigger) const;
  std::size_t body_count() const;
  std::size_t collider_count() const;
  long long step_count() const;

  // Called by the components as they join and leave; game code need not.
  void add_collider(Collider& c);
  void remove_collider(Collider& c);
  void refresh_collider(Collider& c);
  void add_body(RigidBody& b);
  void remove_body(RigidBody& b);
  void body_settings_changed(RigidBody& b);
  void add_wheel(Wheel& w);
  void remove_wheel(Wheel& w);
  void refresh_wheel(Wheel& w);

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  Vec3 total_origin_shift_{0, 0, 0};
  std::unique_ptr<Impl> impl_;
};

/// Registers BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, RigidBody and Wheel.
void register_physics_components(Catalog& catalog);

}  // namespace motor
