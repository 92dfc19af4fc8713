#pragma once
// The driving of a heavy vehicle on physics wheels: a diesel engine through an
// automatic gearbox to the driven axle, air brakes and a parking brake, rolling
// resistance and air drag, steering with a full lock that narrows with speed, and a
// road-speed governor.
//
// The component sits on the vehicle (anywhere under its rigid body) and lists the
// vehicle's wheels by role. Each physics step it reads the driver's controls, then
// sets every wheel's motor torque, brake torque and steering for the step. Every
// figure is a settings field, set by the vehicle's template.
//
// Driver's controls (when `controls.read_input`): the named axes "Horizontal"
// (steering) and "Vertical" (+ accelerator, - brake), and the keys of `controls` for
// the parking brake, horn and the selector. The same operations are public for
// on-screen buttons. Only the selector's own controls select reverse: holding the
// brake at a standstill holds the bus. With `controls.auto_reverse` (off by default)
// the brake released at a standstill and pressed again selects reverse, and in
// reverse the pedals swap (the brake side backs the bus up) until the other pedal,
// released and pressed again at a standstill, selects drive.
//
// The keys of a key axis go from nothing to full pedal (and back) over
// `controls.key_pedal_seconds`, so a tap is a light touch; what a controller's
// triggers, the touch pedals or a script put on the axis is used as it stands.
//
// Door brake: while a door's animation controller (`doors`) asks for it open, or is
// still playing its closing clip, the accelerator is cut and the service brake holds
// the bus at `door_brake.brake` of full pedal (`door_brake.enabled` switches it off).
//
// Known limitations: the driven axle has an open differential with no traction
// control, and the wheels' spin is the rolling speed (a wheel does not spin up or
// lock on its own), so a spinning or locked tyre shows only as slip.
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_player.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/driving/diesel_engine.hpp"
#include "engine/driving/gearbox.hpp"
#include "engine/input/key_field.hpp"
#include "engine/physics/wheel.hpp"

namespace motor {

class Catalog;
class Input;
class RigidBody;

/// Service brakes (air, so they build up) and the spring parking brake.
struct BrakeSettings {
  float steered_torque_nm = 11000.0f;   // N·m per steered wheel at full pedal
  float driven_torque_nm = 15000.0f;    // N·m per driven wheel at full pedal
  float other_torque_nm = 9000.0f;      // N·m per other (tag or trailer) wheel at full pedal
  float parking_torque_nm = 21000.0f;   // N·m per driven wheel with the parking brake on
  float response_seconds = 0.2f;        // s for the brake pressure to follow the pedal (time constant)
  float hold_speed_kmh = 0.5f;          // km/h below which a pressed pedal holds with full torque
};
BOOST_DESCRIBE_STRUCT(BrakeSettings, (), (steered_torque_nm, driven_torque_nm, other_torque_nm, parking_torque_nm, response_seconds, hold_speed_kmh))

/// Steering of the steered wheels.
struct SteeringSettings {
  float full_lock_degrees = 40.0f;      // degrees of the steered axle (its middle) at full lock, at rest
  float fast_lock_degrees = 6.0f;       // degrees allowed at `fast_speed_kmh` and above
  float fast_speed_kmh = 80.0f;         // km/h
  float rate_degrees = 40.0f;           // degrees per second the road wheels turn at most
  bool ackermann = true;                // inner wheel turns more, about the driven axle's line
  // g the lock may ask of the bus at speed: the lock is held under the angle whose
  // turn, v² tan(lock) / wheelbase, gives this sideways acceleration; 0 leaves it out.
  float max_lateral_g = 0.35f;
};
BOOST_DESCRIBE_STRUCT(SteeringSettings, (), (full_lock_degrees, fast_lock_degrees, fast_speed_kmh, rate_degrees, ackermann, max_lateral_g))

/// Anti-roll bars: each axle's bar pushes the body up over the wheel squeezed more and
/// down over the other, by the stiffness times the difference of the two squeezes.
struct AntiRollSettings {
  float steered_n_per_m = 0.0f;         // N per metre of difference, the steered axle
  float driven_n_per_m = 0.0f;          // the driven axle
  float other_n_per_m = 0.0f;           // each tag or trailer axle
};
BOOST_DESCRIBE_STRUCT(AntiRollSettings, (), (steered_n_per_m, driven_n_per_m, other_n_per_m))

/// What the road and the air take.
struct ResistanceSettings {
  float rolling_coefficient = 0.008f;   // rolling resistance force / wheel load
  float drag_coefficient = 0.65f;       // Cd of the body
  float frontal_area_m2 = 7.5f;         // m², width × height
  float air_density = 1.2f;             // kg/m³
};
BOOST_DESCRIBE_STRUCT(ResistanceSettings, (), (rolling_coefficient, drag_coefficient, frontal_area_m2, air_density))

/// Speeds the vehicle may not exceed under power.
struct LimiterSettings {
  float governed_speed_kmh = 90.0f;     // km/h; the road-speed governor cuts the throttle here
  float band_kmh = 1.0f;                // km/h, centred on the cap, over which the throttle closes
  float reverse_speed_kmh = 10.0f;      // km/h under power in reverse
  float stopped_speed_kmh = 1.5f;       // km/h under which the vehicle counts as standing
};
BOOST_DESCRIBE_STRUCT(LimiterSettings, (), (governed_speed_kmh, band_kmh, reverse_speed_kmh, stopped_speed_kmh))

/// Where the driver's controls come from.
struct DriverControls {
  bool read_input = true;               // false: only set_driver_inputs and the operations drive it
  Axis steering_axis = Axis::Horizontal;
  Axis pedal_axis = Axis::Vertical;     // + throttle, - brake
  bool auto_reverse = false;            // the brake released at a standstill and pressed again selects reverse
  float key_pedal_seconds = 0.5f;       // s for a pedal key to go from nothing to full (and back)
  // Keys of keyboard play; Key::None ("None" in a scene) leaves one unbound.
  Key parking_brake_key = Key::Space;
  Key horn_key = Key::H;
  Key drive_key = Key::F;
  Key neutral_key = Key::N;
  Key reverse_key = Key::R;
};
BOOST_DESCRIBE_STRUCT(DriverControls, (), (read_input, steering_axis, pedal_axis, auto_reverse, key_pedal_seconds, parking_brake_key, horn_key, drive_key, neutral_key, reverse_key))

/// The door brake of a city bus: an open door cuts the accelerator and holds the bus.
struct DoorBrakeSettings {
  bool enabled = true;                  // false: open doors change nothing
  float brake = 0.6f;                   // share of full pedal the interlock applies (0..1)
};
BOOST_DESCRIBE_STRUCT(DoorBrakeSettings, (), (enabled, brake))

/// Pitch and loudness of the engine's sound against its speed and load.
struct EngineSoundSettings {
  float idle_pitch = 0.8f;              // pitch at idle rpm
  float rated_pitch = 2.0f;             // pitch at rated rpm
  float idle_volume = 0.35f;            // volume with the throttle shut
  float full_volume = 1.0f;             // volume at full throttle
};
BOOST_DESCRIBE_STRUCT(EngineSoundSettings, (), (idle_pitch, rated_pitch, idle_volume, full_volume))

/// When and how loud the driving's own sounds play.
struct DrivingSoundSettings {
  float brake_release_pressure = 0.2f;  // brake pressure (0..1) let out at once that sounds the air release
  float tyre_full_kmh = 70.0f;          // km/h at which the tyres' rolling noise is at full volume
  float tyre_volume = 0.5f;             // its volume there
  float squeal_from_slip = 0.05f;       // wheel slip (0..1 of the grip exceeded) at which the squeal starts
  float squeal_full_slip = 0.4f;        // slip at which it is at full volume
  float wind_from_kmh = 25.0f;          // km/h under which there is no wind noise
  float wind_full_kmh = 90.0f;          // km/h of full wind noise
  float impact_from_mps2 = 12.0f;       // m/s² of sudden horizontal change of the body's speed that is a knock
  float impact_full_kmh = 20.0f;        // km/h of speed lost or gained in a knock that is loudest
  float impact_gap_seconds = 0.5f;      // s after a knock during which it is the same hit
};
BOOST_DESCRIBE_STRUCT(DrivingSoundSettings, (), (brake_release_pressure, tyre_full_kmh, tyre_volume, squeal_from_slip, squeal_full_slip, wind_from_kmh, wind_full_kmh, impact_from_mps2, impact_full_kmh, impact_gap_seconds))

class BusDrive : public Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kOnEnabled | motor::kOnDisabled | motor::kEachFrame | motor::kEachPhysicsStep;
  DieselEngineSettings engine;
  GearboxSettings gearbox;
  BrakeSettings brakes;
  SteeringSettings steering;
  AntiRollSettings anti_roll;
  ResistanceSettings resistance;
  LimiterSettings limiter;
  DriverControls controls;
  EngineSoundSettings engine_sound_settings;
  DoorBrakeSettings door_brake;
  DrivingSoundSettings sound_settings;
  std::vector<Ref<Wheel>> steered_wheels;  // the front axle: steers and brakes
  std::vector<Ref<Wheel>> driven_wheels;   // the driven axle: drives, brakes, parking brake
  std::vector<Ref<Wheel>> other_wheels;    // tag or trailer axles: brake only
  Ref<AudioPlayer> engine_sound;           // optional: a looping engine note
  Ref<AudioPlayer> horn_sound;             // optional: plays while the horn is held
  Ref<AudioPlayer> brake_release_sound;    // optional: the air let out when the brake is released
  Ref<AudioPlayer> tyre_sound;             // optional loop: rolling noise, louder with speed
  Ref<AudioPlayer> squeal_sound;           // optional loop: tyres sliding, louder with slip
  Ref<AudioPlayer> wind_sound;             // optional loop: the air past the body, louder with speed
  Ref<AudioPlayer> impact_sound;           // optional: a knock, louder the harder it is
  std::vector<Ref<Animator>> doors;        // the passenger doors' controllers: any bool parameter on is open
  bool parking_brake = false;              // on at the start when set
  GearSelector start_selector = GearSelector::Drive;

  void on_enabled();
  void on_disabled();
  void each_physics_step();
  void each_frame();

  /// Driver inputs for when `controls.read_input` is off (or added to nothing when it
  /// is on): throttle 0..1, brake 0..1, steering -1..1.
  void set_driver_inputs(float throttle, float brake, float steering);

  // Operations for keys and on-screen buttons.
  void toggle_parking_brake() { parking_brake = !parking_brake; }
  void set_parking_brake(bool on) { parking_brake = on; }
  void select_drive() { select(GearSelector::Drive); }
  void select_neutral() { select(GearSelector::Neutral); }
  void select_reverse() { select(GearSelector::Reverse); }
  /// Sounds the horn once (a tap of an on-screen button).
  void sound_horn();
  void select(GearSelector selector);

  // Readouts of the last physics step.
  /// Signed speed along the vehicle's forward axis (km/h).
  float speed_kmh() const { return speed_kmh_; }
  float engine_rpm() const { return gearbox_.engine_rpm(); }
  /// -1 reverse, 0 neutral, 1.. the forward gear.
  int gear() const { return gearbox_.gear(); }
  GearSelector selector() const { return gearbox_.selector(); }
  /// "R", "N" or the forward gear's number.
  std::string gear_text() const;
  float throttle() const { return throttle_; }
  float brake() const { return brake_; }
  /// Brake pressure now (0..1 of full), after the build-up.
  float brake_pressure() const { return brake_pressure_; }
  /// Steering angle of the steered axle's middle (degrees, + right).
  float steer_degrees() const { return steer_degrees_; }
  /// The lock full steering gives at `speed_kmh` (degrees of the steered axle's middle).
  float lock_degrees(float speed_kmh) const;
  /// Torque handed to the driven axle in the last step (N·m, all wheels).
  float axle_torque_nm() const { return axle_torque_; }
  bool horn_on() const { return horn_held_; }
  /// A door is open (or still closing) and the door brake holds the bus.
  bool door_brake_on() const { return door_brake_on_; }
  /// The speed the body lost or gained in the last knock (km/h), 0 before any; and
  /// how many knocks there have been.
  float last_impact_kmh() const { return last_impact_; }
  int impact_count() const { return impacts_; }
  /// The pedal the keys give after their ramp (+ accelerator side, - brake side).
  float key_pedal() const { return key_up_ - key_down_; }
  const AutomaticGearbox& driveline() const { return gearbox_; }
  RigidBody* body() const { return body_; }

  BOOST_DESCRIBE_CLASS(BusDrive, (),
                       (engine, gearbox, brakes, steering, anti_roll, resistance, limiter, controls, engine_sound_settings, door_brake,
                        sound_settings, steered_wheels, driven_wheels, other_wheels, engine_sound, horn_sound,
                        brake_release_sound, tyre_sound, squeal_sound, wind_sound, impact_sound, doors, parking_brake,
                        start_selector, toggle_parking_brake, select_drive, select_neutral, select_reverse,
                        sound_horn),
                       (), ())

 private:
  void read_keys(const Input& input);
  void read_pedals(float steering, float pedal, float dt);
  void ramp_keys(float key, float dt);
  bool any_door_open() const;
  void listen_for_knocks(float dt);
  void sound_brake_release();
  void set_loops();
  void place_wheels();
  void apply_steering(float dt);
  void apply_anti_roll();
  void apply_wheels(float axle_torque, float dt);
  void hold_standing(float dt);
  void apply_drag();
  float wheel_rpm() const;

  AutomaticGearbox gearbox_;
  RigidBody* body_ = nullptr;
  float throttle_ = 0;  // this step's asks, 0..1
  float brake_ = 0;
  float steer_ask_ = 0;  // -1..1
  float external_throttle_ = 0, external_brake_ = 0, external_steer_ = 0;
  float brake_pressure_ = 0;
  float steer_degrees_ = 0;
  float speed_kmh_ = 0;
  float axle_torque_ = 0;
  float key_up_ = 0, key_down_ = 0;  // the pedal keys after their ramp, 0..1
  bool against_ = false;     // the pedal asked against the selected direction in the last step
  bool repress_armed_ = false;  // standing, that pedal was let go: pressing it again changes direction
  bool door_brake_on_ = false;
  Vec3 last_velocity_{0};
  bool have_velocity_ = false;
  float since_impact_ = 1e9f;  // s
  float last_impact_ = 0;
  int impacts_ = 0;
  float last_brake_ = 0;
  float brake_peak_ = 0;  // highest brake pressure since the pedal last came up
  bool horn_held_ = false;
  bool horn_key_held_ = false;
  // Wheel connection points in the body's axes (m), filled at the first step.
  float wheelbase_ = 0;
  struct RollPair {
    Ref<Wheel> left, right;
    float stiffness = 0;  // N/m
  };
  std::vector<RollPair> roll_pairs_;
  bool placed_ = false;
};

/// Registers BusDrive, Dashboard and TouchDrivingControls with a catalog.
void register_driving_components(Catalog& catalog);

}  // namespace motor
