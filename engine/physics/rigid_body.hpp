#pragma once
// A rigid body: the colliders on its object and on its descendants (down to the
// next rigid body) move together as one body.
//
// Dynamic bodies are moved by the physics world, which writes their pose back to
// the object after each physics step; an object moved by game code between steps
// (a respawn, a script's placing, a saved place) takes its body along and starts it
// at rest, unless that code also set a velocity before the next step; a shift of the
// world's origin (PhysicsWorld::shift_origin) keeps the velocity. Kinematic bodies follow their object's pose and push dynamic bodies
// aside; they are not pushed back and gravity does not act on them. The centre of
// mass is the object's origin.
#include <cfloat>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/scene/describe.hpp"
#include "engine/math/math.hpp"

namespace motor {

class PhysicsWorld;

namespace detail {
struct BodyRecord;
}

class RigidBody : public Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kOnEnabled | motor::kOnDisabled;
  /// Sleep threshold of a new body: mass-normalised kinetic energy (J/kg).
  static constexpr float kDefaultSleepThreshold = 0.005f;
  /// A threshold this large keeps the body asleep until it is lowered.
  static constexpr float kNeverWake = FLT_MAX;

  float mass = 1.0f;                    // kg
  bool is_kinematic = false;            // follows its object instead of physics
  bool use_gravity = true;              // 9.81 m/s² down
  float sleep_threshold = kDefaultSleepThreshold;  // J/kg, see set_sleep_threshold
  float linear_damping = 0.0f;          // fraction of velocity lost per second, 0..1
  float angular_damping = 0.05f;        // same for spin
  /// A fast body is swept between steps so that it stops at a thin ground or wall
  /// instead of passing through it (for vehicles: costs a sweep per fast step).
  bool continuous_collision = false;

  RigidBody() = default;
  ~RigidBody() override;

  void on_enabled();
  void on_disabled();

  void set_mass(float kg);
  void set_kinematic(bool kinematic);
  /// Sleeps once its kinetic energy per kilogram, ½v² + ½ω², stays below this for
  /// two seconds; the largest finite float puts it to sleep at every step.
  void set_sleep_threshold(float joules_per_kg);
  void set_use_gravity(bool use);

  Vec3 velocity() const;                 // m/s, world axes
  void set_velocity(Vec3 metres_per_second);
  Vec3 angular_velocity() const;         // rad/s, world axes
  void set_angular_velocity(Vec3 radians_per_second);
  /// An impulse (N·s) at the centre of mass, or at a world point.
  void add_impulse(Vec3 impulse);
  void add_impulse_at(Vec3 impulse, Vec3 world_point);
  /// A force (N) for the next physics step only, at the centre of mass or at a world point.
  void add_force(Vec3 force);
  void add_force_at(Vec3 force, Vec3 world_point);

  bool is_sleeping() const;
  void wake_up();
  void sleep();
  /// True while the body is part of a physics world.
  bool in_physics_world() const { return record_ != nullptr; }

  BOOST_DESCRIBE_CLASS(RigidBody, (), (mass, is_kinematic, use_gravity, sleep_threshold, linear_damping,
                                       angular_damping, continuous_collision),
                       (), ())
  MOTOR_ABOVE_ZERO(RigidBody, mass)

 private:
  friend class PhysicsWorld;
  detail::BodyRecord* record_ = nullptr;
  PhysicsWorld* physics_ = nullptr;
  Vec3 pending_velocity_{0, 0, 0};  // set before the body joined a world
  Vec3 pending_angular_{0, 0, 0};
};

}  // namespace motor
