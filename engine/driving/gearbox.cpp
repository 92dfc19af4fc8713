#include "engine/driving/gearbox.hpp"

#include <algorithm>
#include <cmath>

namespace motor {

namespace {

float lerp(float a, float b, float t) { return a + (b - a) * t; }

int gear_count(const GearboxSettings& box) { return static_cast<int>(box.forward_ratios.size()); }

}  // namespace

float AutomaticGearbox::rpm_in_gear(const GearboxSettings& box, int gear, float wheel_rpm) {
  if (gear == -1) return -wheel_rpm * box.reverse_ratio * box.final_drive;
  if (gear < 1 || gear > gear_count(box)) return 0;
  return wheel_rpm * box.forward_ratios[static_cast<std::size_t>(gear - 1)] * box.final_drive;
}

void AutomaticGearbox::select(GearSelector selector) {
  if (selector == selector_) return;
  selector_ = selector;
  locked_ = false;
  shift_left_ = 0;
  time_in_gear_ = 0;
  gear_ = selector == GearSelector::Drive ? 1 : selector == GearSelector::Reverse ? -1 : 0;
}

void AutomaticGearbox::reset(const DieselEngineSettings& engine) {
  engine_rpm_ = engine.idle_rpm;
  started_ = true;
}

void AutomaticGearbox::shift_to(int gear, const GearboxSettings& box) {
  if (gear == gear_) return;
  gear_ = gear;
  shift_left_ = std::max(box.shift_seconds, 0.0f);
  time_in_gear_ = 0;
}

void AutomaticGearbox::choose_gear(const DieselEngineSettings& engine, const GearboxSettings& box, float wheel_rpm,
                                   float throttle, float dt) {
  const int top = gear_count(box);
  if (selector_ != GearSelector::Drive || top == 0) return;
  gear_ = std::clamp(gear_, 1, top);
  time_in_gear_ += dt;

  // Standing (or nearly): start again from first, whatever gear the stop ended in.
  if (rpm_in_gear(box, 1, wheel_rpm) < engine.idle_rpm * 0.5f) {
    if (gear_ != 1) shift_to(1, box);
    return;
  }

  const bool kicked = throttle >= box.kickdown_throttle && last_throttle_ < box.kickdown_throttle;
  if (kicked) {
    int g = gear_;
    while (g > 1 && rpm_in_gear(box, g - 1, wheel_rpm) <= box.kickdown_rpm) --g;
    if (g != gear_) {
      shift_to(g, box);
      return;
    }
  }
  if (shifting() || time_in_gear_ < box.min_seconds_in_gear) return;

  const float up = lerp(box.upshift_rpm_light, box.upshift_rpm_full, throttle);
  const float down = lerp(box.downshift_rpm_light, box.downshift_rpm_full, throttle);
  const float now = rpm_in_gear(box, gear_, wheel_rpm);
  if (gear_ < top && now >= up) {
    shift_to(gear_ + 1, box);
  } else if (gear_ > 1 && now < down && rpm_in_gear(box, gear_ - 1, wheel_rpm) < up) {
    shift_to(gear_ - 1, box);
  }
}

AutomaticGearbox::Output AutomaticGearbox::step(const DieselEngineSettings& engine, const GearboxSettings& box,
                                                float wheel_rpm, float throttle, float dt) {
  if (!started_) reset(engine);
  if (!std::isfinite(wheel_rpm)) wheel_rpm = 0;
  throttle_ = std::isfinite(throttle) ? std::clamp(throttle, 0.0f, 1.0f) : 0.0f;
  dt = std::max(dt, 0.0f);

  choose_gear(engine, box, wheel_rpm, throttle_, dt);
  last_throttle_ = throttle_;
  shift_left_ = std::max(shift_left_ - dt, 0.0f);

  const float follow = engine.response_seconds > 0 ? 1.0f - std::exp(-dt / engine.response_seconds) : 1.0f;
  Output out;
  if (gear_ == 0 || (gear_ > 0 && gear_count(box) == 0)) {
    // Neutral: the engine revs freely; the governor holds it at its top.
    locked_ = false;
    const float free_rpm = lerp(engine.idle_rpm, engine.governed_rpm, throttle_);
    engine_rpm_ += (free_rpm - engine_rpm_) * follow;
    out.engine_rpm = engine_rpm_;
    out.engine_torque_nm = 0;
    return out;
  }

  const float ratio = gear_ > 0 ? box.forward_ratios[static_cast<std::size_t>(gear_ - 1)] : box.reverse_ratio;
  const float turbine_rpm = std::max(rpm_in_gear(box, gear_, wheel_rpm), 0.0f);

  // The converter locks in the higher gears once the engine can turn with the output.
  const bool may_lock = gear_ >= std::max(box.lockup_gear, 1) && !shifting();
  if (!may_lock || turbine_rpm < engine.idle_rpm * 1.15f) locked_ = false;
  else if (turbine_rpm >= engine.idle_rpm * 1.3f) locked_ = true;

  float multiplication = 1;
  if (locked_) {
    engine_rpm_ = turbine_rpm;
  } else {
    const float slip_rpm = lerp(engine.idle_rpm, box.stall_rpm, throttle_);
    const float target = std::max(slip_rpm, turbine_rpm);
    engine_rpm_ += (target - engine_rpm_) * follow;
    engine_rpm_ = std::max(engine_rpm_, turbine_rpm);
    const float speed_ratio = engine_rpm_ > 0 ? turbine_rpm / engine_rpm_ : 0.0f;
    const float coupling = std::max(box.coupling_speed_ratio, 0.01f);
    multiplication = box.stall_torque_ratio - (box.stall_torque_ratio - 1.0f) * std::min(speed_ratio / coupling, 1.0f);
  }

  out.engine_rpm = engine_rpm_;
  out.engine_torque_nm = engine_torque(engine, engine_rpm_, throttle_);
  float flywheel = out.engine_torque_nm;
  // A slipping converter passes almost no engine braking back to the wheels.
  if (!locked_ && flywheel < 0) flywheel = 0;
  float axle = flywheel * multiplication * ratio * box.final_drive;
  axle *= axle > 0 ? box.efficiency : 1.0f;
  if (shifting()) axle *= std::clamp(box.shift_torque_share, 0.0f, 1.0f);
  out.axle_torque_nm = gear_ > 0 ? axle : -axle;
  return out;
}

}  // namespace motor
