#include "engine/driving/diesel_engine.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace motor {

namespace {

/// Straight line from (x0, y0) to (x1, y1), evaluated at x in [x0, x1].
float line(float x, float x0, float y0, float x1, float y1) {
  if (x1 <= x0) return y1;
  return y0 + (y1 - y0) * std::clamp((x - x0) / (x1 - x0), 0.0f, 1.0f);
}

}  // namespace

float full_load_torque(const DieselEngineSettings& e, float rpm) {
  if (!std::isfinite(rpm)) return 0;
  if (rpm >= e.governed_rpm) return 0;
  if (rpm <= e.idle_rpm) return e.idle_torque_nm;
  if (rpm < e.peak_from_rpm) return line(rpm, e.idle_rpm, e.idle_torque_nm, e.peak_from_rpm, e.peak_torque_nm);
  if (rpm <= e.peak_to_rpm) return e.peak_torque_nm;
  if (rpm < e.rated_rpm) return line(rpm, e.peak_to_rpm, e.peak_torque_nm, e.rated_rpm, e.rated_torque_nm);
  return line(rpm, e.rated_rpm, e.rated_torque_nm, e.governed_rpm, 0.0f);
}

float friction_torque(const DieselEngineSettings& e, float rpm) {
  if (!std::isfinite(rpm) || rpm <= e.idle_rpm) return 0;
  const float span = std::max(e.rated_rpm - e.idle_rpm, 1.0f);
  return e.friction_torque_nm * (rpm - e.idle_rpm) / span;
}

float engine_torque(const DieselEngineSettings& e, float rpm, float throttle) {
  const float t = std::isfinite(throttle) ? std::clamp(throttle, 0.0f, 1.0f) : 0.0f;
  return t * full_load_torque(e, rpm) - (1.0f - t) * friction_torque(e, rpm);
}

float power_watts(float torque_nm, float rpm) { return torque_nm * rpm * 2.0f * std::numbers::pi_v<float> / 60.0f; }

}  // namespace motor
