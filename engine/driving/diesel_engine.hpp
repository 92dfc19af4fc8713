#pragma once
// A diesel engine as a torque curve: full-load torque by rpm, the governor's cut
// above rated speed, and the drag of a closed throttle (engine braking).
//
// Full load: the idle torque at idle rpm, rising in a line to the peak at
// `peak_from_rpm`, flat to `peak_to_rpm`, falling in a line to the rated torque at
// rated rpm, then cut by the governor in a line to nothing at governed rpm.
//
// Below idle the idle governor holds idle speed, so the curve there is the idle
// torque. The engine's speed itself comes from the driveline (gearbox.hpp).
#include <boost/describe.hpp>

namespace motor {

/// A diesel engine; by default a 4-cylinder of 153 kW with 780 N·m from 1,200 to 1,600 rpm.
struct DieselEngineSettings {
  float idle_rpm = 650.0f;              // rpm with the throttle shut
  float idle_torque_nm = 430.0f;        // N·m at full throttle at idle rpm
  float peak_torque_nm = 780.0f;        // N·m across the peak band
  float peak_from_rpm = 1200.0f;        // rpm where the peak band starts
  float peak_to_rpm = 1600.0f;          // rpm where the peak band ends
  float rated_rpm = 2200.0f;            // rpm of rated power; the governor starts cutting here
  float rated_torque_nm = 664.0f;       // N·m at rated rpm (153 kW at 2,200 rpm)
  float governed_rpm = 2500.0f;         // rpm at which the governor leaves no torque
  float friction_torque_nm = 90.0f;     // N·m of drag at rated rpm with the throttle shut
  float response_seconds = 0.25f;       // s for the engine's speed to follow the driveline (time constant)
};
BOOST_DESCRIBE_STRUCT(DieselEngineSettings, (), (idle_rpm, idle_torque_nm, peak_torque_nm, peak_from_rpm, peak_to_rpm, rated_rpm, rated_torque_nm, governed_rpm, friction_torque_nm, response_seconds))

/// Full-throttle torque at `rpm` (N·m): the curve above, 0 at and beyond governed rpm.
float full_load_torque(const DieselEngineSettings& engine, float rpm);

/// Drag of the engine at `rpm` with the throttle shut (N·m, ≥ 0): none at idle,
/// growing with speed to `friction_torque_nm` at rated rpm.
float friction_torque(const DieselEngineSettings& engine, float rpm);

/// Net torque at the flywheel (N·m) for a throttle of 0..1: throttle of full load,
/// less the closed-throttle drag for the rest. Negative when the engine brakes.
float engine_torque(const DieselEngineSettings& engine, float rpm, float throttle);

/// Power at the flywheel (W) for a torque (N·m) at an rpm.
float power_watts(float torque_nm, float rpm);

}  // namespace motor
