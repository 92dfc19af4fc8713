// Every bus of the fleet, laden, thrown into full lock at every speed it can reach:
// steering alone never tips one over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/support/driving_rig.hpp"

namespace motor {
namespace {

using testing::BuiltBus;
using testing::DrivingRig;

/// Degrees the body leans from upright (roll and pitch together).
float lean_degrees(const BuiltBus& b) {
  return glm::degrees(std::acos(std::clamp(b.object->node().up().y, -1.0f, 1.0f)));
}

struct Turn {
  float worst_lean = 0;     // degrees
  float worst_lateral = 0;  // m/s², speed × yaw rate, once the wheels are at the lock
  bool tipped = false;
};

/// Holds `steer` for `seconds`, with the governor keeping the throttle's speed.
Turn hold_lock(DrivingRig& rig, const BuiltBus& b, float steer, double seconds) {
  Turn t;
  rig.steer(steer);
  const double start = rig.time();
  rig.run_until(
      [&] {
        t.worst_lean = std::max(t.worst_lean, lean_degrees(b));
        if (rig.time() - start > 1.5) {
          const float v = glm::length(b.body->velocity());
          t.worst_lateral = std::max(t.worst_lateral, std::abs(b.body->angular_velocity().y) * v);
        }
        t.tipped = t.tipped || b.object->node().up().y < 0.5f;
        return false;
      },
      seconds);
  return t;
}

TEST(Rollover, FullLockAtAnySpeedFrom10To90KmhTipsNoBus) {
  const auto& fleet = busao::fleet::buses();
  for (std::size_t n = 0; n < fleet.size(); ++n) {
    const busao::fleet::Bus& model = fleet[n];
    SCOPED_TRACE(model.name);
    DrivingRig rig;
    rig.ground();
    BuiltBus b = rig.bus(model, model.gross_mass_kg);
    rig.run(2);
    // Standing on its springs, the centre of mass is where the bus's figures put it.
    EXPECT_NEAR(b.object->node().position().y, model.cg_height, 0.03f);
    const float can_take = model.stability_g() * kGravity;  // m/s² that would tip a rigid bus
    rig.pedal(1);
    for (int kmh = 10; kmh <= 90; kmh += 10) {
      SCOPED_TRACE(std::to_string(kmh) + " km/h");
      b.drive->limiter.governed_speed_kmh = static_cast<float>(kmh);
      rig.steer(0);
      ASSERT_TRUE(rig.run_until([&] { return b.drive->speed_kmh() >= kmh - 1.5f; }, 120)) << "never got up to speed";
      rig.run(1);
      // Full lock one way, then flung over to the other: the reversal is the harder test.
      for (float steer : {1.0f, -1.0f}) {
        const Turn t = hold_lock(rig, b, steer, 5);
        EXPECT_FALSE(t.tipped);
        EXPECT_LT(t.worst_lean, 10.0f);
        EXPECT_LT(t.worst_lateral, can_take) << "the lock asks more sideways than the bus can take";
      }
      rig.steer(0);
      rig.run(3);
      EXPECT_LT(lean_degrees(b), 2.0f) << "back upright on the straight";
    }
  }
}

}  // namespace
}  // namespace motor
