// The engine's torque curve and governor, and the automatic gearbox on its own.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/driving/diesel_engine.hpp"
#include "engine/driving/gearbox.hpp"

namespace motor {
namespace {

TEST(DieselEngine, FullLoadCurveFollowsItsCorners) {
  const DieselEngineSettings e;  // 153 kW, 780 N·m from 1,200 to 1,600 rpm, governed at 2,500
  struct Case {
    float rpm, torque;
  };
  for (const Case c : {Case{0, 430}, {650, 430}, {925, 605}, {1200, 780}, {1400, 780}, {1600, 780}, {1900, 722},
                       {2200, 664}, {2350, 332}, {2500, 0}, {3000, 0}}) {
    SCOPED_TRACE(c.rpm);
    EXPECT_NEAR(full_load_torque(e, c.rpm), c.torque, 0.5f);
  }
  EXPECT_NEAR(power_watts(full_load_torque(e, e.rated_rpm), e.rated_rpm), 153000, 500);
  EXPECT_EQ(full_load_torque(e, std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(DieselEngine, ClosedThrottleBrakesAboveIdleOnly) {
  const DieselEngineSettings e;
  EXPECT_EQ(engine_torque(e, e.idle_rpm, 0), 0);
  EXPECT_NEAR(engine_torque(e, e.rated_rpm, 0), -e.friction_torque_nm, 1e-3f);
  EXPECT_LT(engine_torque(e, 1500, 0), 0);
  // Half throttle is half the curve less half the drag; throttle is clamped to 0..1.
  EXPECT_NEAR(engine_torque(e, 1400, 0.5f), 0.5f * 780 - 0.5f * friction_torque(e, 1400), 1e-3f);
  EXPECT_EQ(engine_torque(e, 1400, 3), engine_torque(e, 1400, 1));
  EXPECT_EQ(engine_torque(e, 1400, std::numeric_limits<float>::infinity()), engine_torque(e, 1400, 0));
}

// Wheel rpm for a road speed on the default 0.527 m tyre.
float wheel_rpm_at(float kmh) { return kmh / 3.6f / (2 * 3.14159265f * 0.527f) * 60; }

struct Sweep {
  std::vector<int> gears;      // gear after each step
  std::vector<float> shift_kmh;  // road speed at each change of gear
};

/// Runs the gearbox while the road speed goes from `from` to `to` km/h in `seconds`.
Sweep sweep(AutomaticGearbox& box, float from, float to, float seconds, float throttle, float dt = 0.02f) {
  const DieselEngineSettings e;
  const GearboxSettings g;
  Sweep out;
  const int steps = int(std::lround(seconds / dt));
  for (int i = 0; i <= steps; ++i) {
    const float kmh = from + (to - from) * float(i) / float(steps);
    const int before = box.gear();
    box.step(e, g, wheel_rpm_at(kmh), throttle, dt);
    out.gears.push_back(box.gear());
    if (box.gear() != before) out.shift_kmh.push_back(kmh);
  }
  return out;
}

TEST(AutomaticGearbox, ShiftsUpOneGearAtATimeUnderThrottleAndDownWhenSlowing) {
  AutomaticGearbox box;
  Sweep up = sweep(box, 0, 90, 60, 1);
  EXPECT_EQ(up.gears.front(), 1);
  EXPECT_EQ(up.gears.back(), 5);  // full throttle holds fifth at 90 km/h...
  const Sweep cruise = sweep(box, 90, 90, 5, 0.3f);
  EXPECT_EQ(cruise.gears.back(), 6);  // ...a lighter foot takes top
  up.gears.insert(up.gears.end(), cruise.gears.begin(), cruise.gears.end());
  for (std::size_t i = 1; i < up.gears.size(); ++i) ASSERT_LE(up.gears[i] - up.gears[i - 1], 1) << i;
  for (std::size_t i = 1; i < up.gears.size(); ++i) ASSERT_GE(up.gears[i], up.gears[i - 1]) << i;

  const Sweep down = sweep(box, 90, 0, 40, 0);
  EXPECT_EQ(down.gears.back(), 1);
  for (std::size_t i = 1; i < down.gears.size(); ++i) ASSERT_LE(down.gears[i], down.gears[i - 1]) << i;
  EXPECT_GE(down.shift_kmh.size(), 4u);
}

TEST(AutomaticGearbox, LightThrottleShiftsEarlierThanFull) {
  AutomaticGearbox light, full;
  const Sweep l = sweep(light, 0, 60, 40, 0.2f);
  const Sweep f = sweep(full, 0, 60, 40, 1);
  ASSERT_FALSE(l.shift_kmh.empty());
  ASSERT_FALSE(f.shift_kmh.empty());
  EXPECT_LT(l.shift_kmh.front(), f.shift_kmh.front() - 3);
  EXPECT_GT(l.gears.back(), f.gears.back() - 1);
}

TEST(AutomaticGearbox, KickdownDropsGearsAtOnceAndOnlyAsTheThrottleArrives) {
  const DieselEngineSettings e;
  const GearboxSettings g;
  AutomaticGearbox box;
  sweep(box, 0, 60, 40, 0.3f);
  const int cruising = box.gear();
  ASSERT_GE(cruising, 4);
  box.step(e, g, wheel_rpm_at(60), 1, 0.02f);
  const int kicked = box.gear();
  // As low as keeps the engine under the kickdown rpm, and no lower.
  EXPECT_LT(kicked, cruising);
  EXPECT_LE(AutomaticGearbox::rpm_in_gear(g, kicked, wheel_rpm_at(60)), g.kickdown_rpm);
  EXPECT_GT(AutomaticGearbox::rpm_in_gear(g, kicked - 1, wheel_rpm_at(60)), g.kickdown_rpm);
  EXPECT_TRUE(box.shifting());
  // Held down, it does not kick again; it shifts up by the full-throttle points.
  for (int i = 0; i < 10; ++i) box.step(e, g, wheel_rpm_at(60), 1, 0.02f);
  EXPECT_EQ(box.gear(), kicked);
}

TEST(AutomaticGearbox, SelectorNeutralGivesNoTorqueAndReverseDrivesBackward) {
  const DieselEngineSettings e;
  const GearboxSettings g;
  AutomaticGearbox box;
  box.select(GearSelector::Neutral);
  auto out = box.step(e, g, 0, 1, 0.02f);
  EXPECT_EQ(box.gear(), 0);
  EXPECT_EQ(out.axle_torque_nm, 0);
  for (int i = 0; i < 100; ++i) out = box.step(e, g, 0, 1, 0.02f);
  EXPECT_NEAR(out.engine_rpm, e.governed_rpm, 5);  // revs freely up to the governor

  box.select(GearSelector::Reverse);
  out = box.step(e, g, 0, 1, 0.02f);
  EXPECT_EQ(box.gear(), -1);
  EXPECT_LT(out.axle_torque_nm, -1000);

  box.select(GearSelector::Drive);
  for (int i = 0; i < 150; ++i) out = box.step(e, g, 0, 1, 0.02f);
  EXPECT_EQ(box.gear(), 1);
  // Held at a standstill the converter lets the engine run up to its stall speed and multiplies.
  EXPECT_NEAR(out.engine_rpm, g.stall_rpm, 5);
  EXPECT_NEAR(out.axle_torque_nm,
              full_load_torque(e, g.stall_rpm) * g.stall_torque_ratio * g.forward_ratios[0] * g.final_drive * g.efficiency,
              1);
}

TEST(AutomaticGearbox, ShiftsHappenAtTheSameSpeedsAtAnyStep) {
  AutomaticGearbox coarse, fine;
  const Sweep a = sweep(coarse, 0, 90, 60, 1, 0.02f);
  const Sweep b = sweep(fine, 0, 90, 60, 1, 0.01f);
  ASSERT_EQ(a.shift_kmh.size(), b.shift_kmh.size());
  for (std::size_t i = 0; i < a.shift_kmh.size(); ++i) EXPECT_NEAR(a.shift_kmh[i], b.shift_kmh[i], 0.5f) << i;
}

}  // namespace
}  // namespace motor
