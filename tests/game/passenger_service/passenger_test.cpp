/*
 * Checks how a single queue figure walks and animates, by calling StartMove() and StopMove()
 * directly instead of pressing the button. The direction comes from the parent of the queue node,
 * so the tests turn that parent, the queue node and the stop separately and compare world
 * displacements.
 */
#include "tests/game/passenger_service/service_fixture.hpp"

namespace busao::testing {
namespace {

using PassengerTest = ServiceFixture;
using motor::Vec3;

TEST_F(PassengerTest, WalksAlongMinusXOfTheQueuesParentAtTwoUnitsASecond) {
  struct Case {
    const char* what;
    Vec3 parent_rotation;  // of the queue node's parent, in degrees
    Vec3 queue_rotation;   // of the queue node itself (does not steer the walk)
    Vec3 expected_step;    // world displacement after one second
  };
  const Case cases[] = {
      {"aligned", {0, 0, 0}, {0, 0, 0}, {-2, 0, 0}},
      {"parent turned 90", {0, 90, 0}, {0, 0, 0}, {0, 0, 2}},
      {"queue node turned, parent not", {0, 0, 0}, {0, 90, 0}, {-2, 0, 0}},
  };
  for (const auto& c : cases) {
    engine.world.clear();
    load({{{"s", "Erechim", 1, 1}}});
    object("s_base").node().set_local_euler(c.parent_rotation);
    object("s_base").node().set_local_scale({3, 3, 3});  // the step is turned, not scaled
    object("s_fila").node().set_local_euler(c.queue_rotation);
    auto* figure = queue("s").front();
    // Taken after the nodes are turned and scaled, since that can move the figure too; only the
    // walk is measured.
    const Vec3 start = figure->node().position();
    figure->get_component<Passenger>()->StartMove();
    seconds(1.0);
    // The position is summed over 50 frames in floats, hence the tolerance.
    EXPECT_TRUE(motor::nearly_equal(figure->node().position() - start, c.expected_step, 1e-3f)) << c.what;
  }
}

// With no parent to steer by, neither the stop's 90 degrees nor the queue node's own 45 count:
// half a second gives one unit along world -X.
TEST_F(PassengerTest, AQueueNodeAtTheRootWalksInWorldAxes) {
  load({{}, true, true, "[]", R"({ "id": "s", "name": "s", "rotation": [0, 90, 0], "components": [ { "type": "BusStopSystem",
      "trans_passengerQueue": { "ref": "f" }, "i_numeroMinimoDePassageiros": 1, "i_numeroMaximoDePassageiros": 1,
      "go_passengerPrefab": { "template": "figura" } } ] },
      { "id": "f", "name": "s_fila", "rotation": [0, 45, 0] },)"});
  auto* figure = object("s_fila").child(0);
  const Vec3 start = figure->node().position();
  figure->get_component<Passenger>()->StartMove();
  seconds(0.5);
  EXPECT_TRUE(motor::nearly_equal(figure->node().position() - start, Vec3(-1, 0, 0), 1e-3f));
}

TEST_F(PassengerTest, StartAndStopSetWalkingAndTheAnimationParameters) {
  load({{{"s", "Erechim", 1, 1}}});
  auto* figure = queue("s").front();
  auto* passenger = figure->get_component<Passenger>();
  auto* animator = figure->get_component<motor::Animator>();
  EXPECT_EQ(field(*passenger, "animator"), "Passageiro") << "its own controller, taken before the first frame";
  passenger->StartMove();
  EXPECT_TRUE(passenger->IsMoving());
  EXPECT_TRUE(animator->get_bool("Speed"));
  // Both parameters have to change together: the template starts with Stop true, and that is the
  // condition for going back to "Parado".
  EXPECT_FALSE(animator->get_bool("Stop"));
  // The animator changes state when a frame runs, not when the parameters are set.
  frames(1);
  EXPECT_EQ(animator->current_state(), "Andando");
  const Vec3 at = figure->node().position();
  passenger->StopMove();
  EXPECT_FALSE(animator->get_bool("Speed"));
  EXPECT_TRUE(animator->get_bool("Stop"));
  frames(5);
  EXPECT_EQ(animator->current_state(), "Parado");
  EXPECT_TRUE(motor::nearly_equal(figure->node().position(), at)) << "stays where it stopped";
}

}  // namespace
}  // namespace busao::testing
