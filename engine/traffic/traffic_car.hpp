#pragma once
// The traffic-car mover: a simple car on physics wheels, driven by one move
// operation a caller makes once per physics step (a hand-driving component, or a
// traffic brain). It has no gearbox: a drive torque that fades to nothing at the
// top speed, a brake, a hand brake on the rear wheels and steering that narrows
// with speed.
//
// The wheels are the physics wheels of the car's body, listed front and rear; the
// front wheels steer. Which wheels drive is `drive`. A move sets the wheels'
// torques and steering at once (so a caller in each_physics_step is never a step
// late); the wheels keep them until the next move.
//
// Known limitation: there is no engine braking and no traction control; a spinning
// wheel is not held back.
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/physics/wheel.hpp"

namespace motor {

class RigidBody;

/// Which wheels of a traffic car are driven.
enum class TrafficDrive : int { Front = 0, Rear = 1, All = 2 };
BOOST_DESCRIBE_ENUM(TrafficDrive, Front, Rear, All)

/// Tuning of a traffic car; a small hatchback by default.
struct TrafficCarSettings {
  float drive_torque = 1800.0f;           // N·m at the driven wheels together, full throttle from rest
  float reverse_torque = 1000.0f;         // N·m at the driven wheels together, full reverse
  float brake_torque = 2500.0f;           // N·m per wheel at full foot brake
  float hand_brake_torque = 4000.0f;      // N·m per rear wheel at full hand brake
  float rolling_torque = 30.0f;           // N·m per wheel of drag with no input (keeps a coasting car slowing)
  float top_speed_kmh = 120.0f;           // km/h; the drive fades to nothing here
  float reverse_speed_kmh = 20.0f;        // km/h; the reverse drive fades to nothing here
  float stopped_speed_kmh = 2.0f;         // km/h; below this a pressed foot brake turns into reverse
  float full_lock_degrees = 35.0f;        // degrees of the front wheels at full steering, at rest
  float fast_lock_degrees = 8.0f;         // degrees at full steering at `fast_steer_speed_kmh` and above
  float fast_steer_speed_kmh = 100.0f;    // km/h
  float steer_rate_degrees = 180.0f;      // degrees per second the wheels may turn toward the asked angle
};
BOOST_DESCRIBE_STRUCT(TrafficCarSettings, (), (drive_torque, reverse_torque, brake_torque, hand_brake_torque, rolling_torque, top_speed_kmh, reverse_speed_kmh, stopped_speed_kmh, full_lock_degrees, fast_lock_degrees, fast_steer_speed_kmh, steer_rate_degrees))

class TrafficCar : public Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kOnEnabled | motor::kOnDisabled;
  TrafficCarSettings settings;
  TrafficDrive drive = TrafficDrive::Front;
  std::vector<Ref<Wheel>> front_wheels;  // steer; driven when `drive` is Front or All
  std::vector<Ref<Wheel>> rear_wheels;   // hand brake; driven when `drive` is Rear or All

  /// Sets the inputs for the coming physics steps; call once per physics step.
  /// acceleration: 0..1 drives forward (negative values count as 0).
  /// foot_brake: 0..-1 brakes while rolling forward and drives backward once
  ///   stopped or rolling back (positive values count as 0, so a caller may pass
  ///   one throttle axis for both acceleration and foot brake).
  /// hand_brake: 0..1 locks the rear wheels.
  /// steering: -1 (full left) .. 1 (full right).
  void move(float acceleration, float foot_brake, float hand_brake, float steering);

  void on_enabled();
  void on_disabled();

  /// Signed speed along the car's forward axis (km/h), from the last physics step.
  float speed_kmh() const { return speed_kmh_; }
  /// Current steering angle of the front wheels (degrees, + right).
  float steer_degrees() const { return steer_degrees_; }
  /// True while a pressed foot brake is driving the car backward.
  bool reversing() const { return reversing_; }

  BOOST_DESCRIBE_CLASS(TrafficCar, (), (settings, drive, front_wheels, rear_wheels), (), ())

 private:
  float speed_now_kmh() const;

  float acceleration_ = 0;  // last inputs, clamped
  float brake_ = 0;
  float hand_brake_ = 0;
  float steering_ = 0;
  float speed_kmh_ = 0;
  float steer_degrees_ = 0;
  bool reversing_ = false;
  RigidBody* body_ = nullptr;
  std::vector<Wheel*> driven_;  // move's list of this step's driven wheels, kept for its room
};

}  // namespace motor

namespace motor {
class Catalog;
/// Registers TrafficCar (and the TrafficDrive enum) with a catalog.
void register_traffic_components(Catalog& catalog);
}  // namespace motor
