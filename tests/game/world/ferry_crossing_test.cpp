/*
 * Plays a scripted ferry crossing in a headless run of the program and judges it from the trace
 * that run writes. The trace lines are folded into a list of moments holding the bus, the ferry
 * and the bus's boarding and physics states. The checks then look at chosen times: waiting,
 * crossing, arrived and driven off.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_busao.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {
namespace {

// The whole crossing on the Bahia map, as a player drives it: onto the resting ferry,
// parked on its deck while it waits, carried across the São Francisco, and off up the
// far bank's ramp.
TEST(FerryCrossing, TheBusDrivesOnIsCarriedAcrossAndDrivesOffOnMap4) {
  TempAssets dir;
  const auto trace = dir.root() / "balsa.jsonl";
  const std::string script = std::string(BUSAO_SOURCE_ASSETS) + "/scripts/balsa_mapa_4.script";
  const BusaoRun r = run_busao("--headless --scene mapa_4 --seconds 74 --dt 0.05 --script " + script + " --trace " +
                               trace.string());
  ASSERT_EQ(r.status, 0) << r.output;

  struct Moment {
    double t;
    nlohmann::json bus, ferry;
    bool on_board = false, kinematic = false;
  };
  std::vector<Moment> moments;
  // Carries the latest values from line to line. The is_kinematic sample closes a moment, so the
  // other samples of that instant must come before it in the trace.
  Moment now;
  std::vector<std::string> signs;
  for (const auto& line : read_trace(trace)) {
    if (line["type"] == "label" && line.value("text", "").find("travessia") != std::string::npos)
      signs.push_back(line["text"]);
    if (line["type"] != "sample") continue;
    const std::string value = line["value"];
    // Any position not belonging to Onibus is taken as the ferry's.
    if (value == "position") (line["object"] == "Onibus" ? now.bus : now.ferry) = line["data"];
    if (value == "block") now.on_board = line["data"];
    if (value == "is_kinematic") {
      now.kinematic = line["data"];
      now.t = line["t"];
      moments.push_back(now);
    }
  }
  ASSERT_GT(moments.size(), 70u);
  // The first moment at or after t, or the last one if the trace ends sooner; the size check above
  // ensures there is one.
  auto at = [&](double t) {
    for (const Moment& m : moments)
      if (m.t >= t) return m;
    return moments.back();
  };
  // Differences between the two objects cancel shifts of the world's origin, which absolute
  // positions would not.
  auto from_ferry = [](const Moment& m, int axis) { return m.bus[axis].get<double>() - m.ferry[axis].get<double>(); };

  const Moment waiting = at(15);
  EXPECT_TRUE(waiting.on_board) << "drove onto the ferry";
  EXPECT_FALSE(waiting.kinematic) << "a resting ferry leaves the bus to physics";
  const Moment crossing = at(40);
  EXPECT_TRUE(crossing.kinematic) << "carried with physics off";
  EXPECT_NEAR(from_ferry(crossing, 0), 0.0, 0.05) << "on the ferry's origin, across the origin's shifts";
  EXPECT_NEAR(from_ferry(crossing, 1), 1.0, 0.05) << "the micro-bus's ride height above the deck";
  const Moment arrived = at(60);
  EXPECT_FALSE(arrived.kinematic) << "physics back once the ferry stands at the far landing";
  const Moment off = at(73);
  EXPECT_FALSE(off.on_board) << "drove off the deck";
  EXPECT_GT(from_ferry(off, 2), 40.0) << "and up the far bank, away from the ferry";
  EXPECT_GT(from_ferry(off, 1), 3.0) << "the ramp rises out of the water";
  ASSERT_FALSE(signs.empty());
  EXPECT_EQ(signs.front(), "Próxima travessia em 25 s");
}

}  // namespace
}  // namespace busao::testing
