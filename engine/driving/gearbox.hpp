#pragma once
// An automatic gearbox behind a torque converter, and the final drive to the
// driven axle.
//
// The converter lets the engine run up toward its stall speed while the output is
// held (a launch) and multiplies the torque while it slips; from `lockup_gear` on it
// locks once the output turns fast enough, and the engine then turns with the
// wheels. Shifts are chosen from the output speed (the rpm the engine would have in
// the gear) against shift points blended by throttle: a light foot shifts early, a
// full one late. Pressing the throttle past `kickdown_throttle` drops as many gears
// as keep the engine under `kickdown_rpm`. A shift passes only part of the torque
// for `shift_seconds`.
//
// The gearbox is advanced once per physics step; everything in it is in seconds,
// so the same drive gives the same shifts at any step length.
#include <vector>

#include <boost/describe.hpp>

#include "engine/driving/diesel_engine.hpp"

namespace motor {

/// The selector lever.
enum class GearSelector : int { Reverse = 0, Neutral = 1, Drive = 2 };
BOOST_DESCRIBE_ENUM(GearSelector, Reverse, Neutral, Drive)

/// Ratios, shift points and converter; by default a 6-speed city-bus automatic.
struct GearboxSettings {
  std::vector<float> forward_ratios{3.49f, 1.86f, 1.41f, 1.00f, 0.75f, 0.65f};  // gear 1 first; at least one
  float reverse_ratio = 5.03f;         // engine turns per output turn in reverse
  float final_drive = 5.63f;           // output turns per wheel turn (the axle's ratio)
  float efficiency = 0.92f;            // share of the torque that reaches the wheels
  float upshift_rpm_light = 1250.0f;   // rpm in the gear at which a light throttle shifts up
  float upshift_rpm_full = 2050.0f;    // same at full throttle
  float downshift_rpm_light = 750.0f;  // rpm below which a light throttle shifts down
  float downshift_rpm_full = 1250.0f;  // same at full throttle
  float kickdown_throttle = 0.95f;     // throttle (0..1) that kicks down as it is reached
  float kickdown_rpm = 1900.0f;        // rpm the engine may reach after a kickdown
  float shift_seconds = 0.45f;         // s a shift takes
  float shift_torque_share = 0.35f;    // share of the torque passed during a shift (0..1)
  float min_seconds_in_gear = 1.2f;    // s before the next shift by the shift points
  float stall_rpm = 1500.0f;           // rpm of the engine at full throttle with the output held
  float stall_torque_ratio = 2.2f;     // converter's torque multiplication with the output held
  float coupling_speed_ratio = 0.85f;  // output/engine speed at which the multiplication ends
  int lockup_gear = 2;                 // first gear (1-based) in which the converter locks
};
BOOST_DESCRIBE_STRUCT(GearboxSettings, (), (forward_ratios, reverse_ratio, final_drive, efficiency, upshift_rpm_light, upshift_rpm_full, downshift_rpm_light, downshift_rpm_full, kickdown_throttle, kickdown_rpm, shift_seconds, shift_torque_share, min_seconds_in_gear, stall_rpm, stall_torque_ratio, coupling_speed_ratio, lockup_gear))

/// The engine, converter, gearbox and final drive as one driveline.
class AutomaticGearbox {
 public:
  /// What one step hands to the driven axle.
  struct Output {
    float axle_torque_nm = 0;  // N·m at the driven axle, all its wheels together; + forward
    float engine_rpm = 0;
    float engine_torque_nm = 0;  // N·m at the flywheel
  };

  void select(GearSelector selector);
  GearSelector selector() const { return selector_; }
  /// -1 reverse, 0 neutral, 1.. the forward gear.
  int gear() const { return gear_; }
  bool shifting() const { return shift_left_ > 0; }
  bool converter_locked() const { return locked_; }
  float engine_rpm() const { return engine_rpm_; }
  /// Throttle of the last step (0..1), for sound and the dashboard.
  float throttle() const { return throttle_; }

  /// Rpm the engine would turn at in `gear` (1-based) with the driven wheels at
  /// `wheel_rpm` (forward positive); reverse for gear -1.
  static float rpm_in_gear(const GearboxSettings& box, int gear, float wheel_rpm);

  /// One step of `dt` seconds: the driven wheels turn at `wheel_rpm` (forward
  /// positive), the driver asks for `throttle` (0..1).
  Output step(const DieselEngineSettings& engine, const GearboxSettings& box, float wheel_rpm, float throttle,
              float dt);

  /// Sets the engine's speed at once (a bus placed with its engine running).
  void reset(const DieselEngineSettings& engine);

 private:
  void choose_gear(const DieselEngineSettings& engine, const GearboxSettings& box, float wheel_rpm, float throttle,
                   float dt);
  void shift_to(int gear, const GearboxSettings& box);

  GearSelector selector_ = GearSelector::Drive;
  int gear_ = 1;
  float engine_rpm_ = 0;
  float throttle_ = 0;
  float last_throttle_ = 0;
  float shift_left_ = 0;     // s
  float time_in_gear_ = 0;   // s
  bool locked_ = false;
  bool started_ = false;
};

}  // namespace motor
