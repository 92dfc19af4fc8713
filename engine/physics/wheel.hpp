#pragma once
// A physics wheel of a vehicle: a suspension ray cast down from its connection
// point, with a tyre that grips the ground.
//
// The wheel belongs to the nearest rigid body at or above its object; the
// connection point is its object's position (plus `center`) in the body's space,
// the suspension runs down the body's -y, the wheel rolls about the body's x axis
// and forward is the body's +z. The body should be dynamic and have colliders of
// its own that sit above the wheels' reach.
//
// Inputs (motor and brake torque, steering) are read at every physics step; the
// readouts (contact, suspension, spin, slip, pose) are those of the last step.
// The wheel's spin follows the ground speed under it: a wheel does not spin up on
// its own, so rpm is the rolling speed and the slip readouts tell how much of the
// tyre's grip is in use.
#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/scene/describe.hpp"
#include "engine/math/math.hpp"

namespace motor {

class Collider;
class PhysicsWorld;
class RigidBody;

namespace detail {
struct WheelRecord;
}

class Wheel : public Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kOnEnabled | motor::kOnDisabled;
  float radius = 0.5f;                    // m
  float suspension_rest_length = 0.3f;    // m, connection point to wheel centre with no load
  float max_suspension_travel = 0.3f;     // m, either way from the rest length
  float suspension_stiffness = 35000.0f;  // N/m
  float suspension_damping = 4500.0f;     // N·s/m, both compression and rebound
  float max_suspension_force = 1.0e7f;    // N, the spring and damper force is capped here
  float friction = 1.0f;                  // tyre grip: largest ground force / load
  float roll_influence = 1.0f;            // 1 physical; lower keeps the body from rolling over
  Vec3 center{0, 0, 0};                   // offset of the connection point (m, object axes)

  float steer_angle = 0.0f;   // degrees about the body's up; positive turns right
  float motor_torque = 0.0f;  // N·m; positive drives forward
  float brake_torque = 0.0f;  // N·m; a non-negative braking torque

  Wheel() = default;
  ~Wheel() override;

  void on_enabled();
  void on_disabled();

  void set_steer_angle(float degrees) { steer_angle = degrees; }
  void set_motor_torque(float newton_metres) { motor_torque = newton_metres; }
  void set_brake_torque(float newton_metres) { brake_torque = newton_metres; }
  /// After changing radius, suspension or friction fields at run time.
  void refresh();

  /// The body the wheel is mounted on, or null when it is not in a physics world.
  RigidBody* attached_body() const;

  /// World pose of the wheel for the frame: position with suspension travel, rotation
  /// with steering and spin. Before the first step, the rest pose.
  void world_pose(Vec3& position, Quat& rotation) const;
  Vec3 world_position() const;
  Quat world_rotation() const;

  bool is_grounded() const { return state_.grounded; }
  Vec3 ground_point() const { return state_.ground_point; }     // world (m)
  Vec3 ground_normal() const { return state_.ground_normal; }   // world
  /// The collider under the wheel (valid until the end of the frame), or null.
  Collider* ground_collider() const { return state_.ground; }
  float suspension_length() const { return state_.suspension_length; }  // m
  /// Rest length minus the current length (m); positive when squeezed.
  float suspension_compression() const { return suspension_rest_length - state_.suspension_length; }
  float suspension_force() const { return state_.suspension_force; }  // N, along the ground normal
  float rpm() const { return state_.rpm; }                  // revolutions per minute, positive forward
  float spin_angle() const { return state_.spin_degrees; }  // degrees, [0, 360)
  float forward_speed() const { return state_.forward_speed; }  // m/s at the contact, along the wheel
  float lateral_speed() const { return state_.lateral_speed; }  // m/s at the contact, sideways (+ right)
  /// Angle between where the wheel points and where its contact moves (degrees, + right).
  float slip_angle() const { return state_.slip_angle; }
  /// Share of the tyre's grip exceeded: 0 while it holds, toward 1 as it slides.
  float slip() const { return state_.slip; }

  BOOST_DESCRIBE_CLASS(Wheel, (), (radius, suspension_rest_length, max_suspension_travel, suspension_stiffness,
                                   suspension_damping, max_suspension_force, friction, roll_influence, center,
                                   steer_angle, motor_torque, brake_torque),
                       (), ())
  MOTOR_ABOVE_ZERO(Wheel, radius)

 private:
  friend class PhysicsWorld;
  struct State {
    bool grounded = false;
    bool stepped = false;
    Vec3 ground_point{0, 0, 0};
    Vec3 ground_normal{0, 1, 0};
    Collider* ground = nullptr;
    float suspension_length = 0;
    float suspension_force = 0;
    float rpm = 0;
    float spin_degrees = 0;
    float forward_speed = 0;
    float lateral_speed = 0;
    float slip_angle = 0;
    float slip = 0;
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
  };
  State state_;
  detail::WheelRecord* record_ = nullptr;
  PhysicsWorld* physics_ = nullptr;
};

}  // namespace motor
