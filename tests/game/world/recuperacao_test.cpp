// No edge to fall from: a bus on its side, or under the ground, goes back on the road,
// upright and stopped; the "Reposicionar" button does it on demand. On the test track
// with a real bus.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/engine.hpp"
#include "engine/driving/bus_drive.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/physics/wheel.hpp"
#include "engine/ui/button.hpp"
#include "game/vehicle/bus_spawn_point.hpp"
#include "game/world/floating_origin.hpp"
#include "game/world/recuperacao.hpp"

namespace busao::testing {
namespace {

TEST(RoadPoints, TheNearestPointLiesOnTheRoadsSegments) {
  Engine engine;
  engine.world.log().set_quiet(true);
  motor::SceneObject& loop = engine.world.create_object("Anel");
  auto& road = loop.add_component<PontosDaEstrada>();
  road.pontos = {{60, 0, -100}, {60, 0, 100}, {-60, 0, 100}, {-60, 0, -100}};
  struct Case {
    bool closed;
    motor::Vec3 from, point, direction;
  } cases[] = {
      {true, {70, 5, 0}, {60, 0, 0}, {0, 0, 1}},
      {true, {0, 0, 120}, {0, 0, 100}, {-1, 0, 0}},
      {true, {-100, -40, -130}, {-60, 0, -100}, {0, 0, -1}},  // a corner; height does not count
      {true, {10, 0, -120}, {10, 0, -100}, {1, 0, 0}},         // on the closing segment
      {false, {10, 0, -120}, {60, 0, -100}, {0, 0, 1}},        // an open road has none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from.x << ", " << c.from.z << (c.closed ? " closed" : " open"));
    road.fechado = c.closed;
    PontoDeRecolocacao spot;
    ASSERT_TRUE(nearest_road_point({&road}, c.from, spot));
    EXPECT_NEAR(glm::distance(spot.position, c.point), 0, 1e-4);
    EXPECT_NEAR(glm::distance(spot.direction, c.direction), 0, 1e-4);
  }
  // The points are the object's: they move with it (and with the world's origin).
  loop.node().set_position({-500, 0, 0});
  PontoDeRecolocacao spot;
  ASSERT_TRUE(nearest_road_point({&road}, {-430, 0, 0}, spot));
  EXPECT_NEAR(glm::distance(spot.position, motor::Vec3(-440, 0, 0)), 0, 1e-3);
  road.pontos.resize(1);
  EXPECT_FALSE(nearest_road_point({&road}, {0, 0, 0}, spot)) << "one point is no road";
}

class Rescue : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  Rescue() : engine(BUSAO_SOURCE_ASSETS) {
    engine.world.log().set_quiet(true);
    engine.scenes.load_now("test_track");
    // The cameras' mirrors read pictures back each frame; these tests look at none.
    for (motor::SceneObject* o : engine.world.objects())
      if (o->name() == "Cameras" && o->parent() == bus()) o->set_active(false);
    frames(2);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.world.run_frame(kFrame);
  }
  void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
  motor::SceneObject* bus() { return engine.world.find_with_tag("Player"); }
  motor::RigidBody& body() { return *bus()->get_component<motor::RigidBody>(); }
  Recuperacao& rescue() { return *bus()->get_component<Recuperacao>(); }
  std::vector<motor::Wheel*> wheels() {
    std::vector<motor::Wheel*> out;
    bus()->collect_components_in_children(out);
    return out;
  }
  /// Standing on its wheels, upright and at rest, in the right-hand lane of the road
  /// at world x = `road_x` heading along +z.
  void expect_back_on_the_road(float road_x) {
    const motor::Vec3 p = bus()->node().position();
    EXPECT_GT(bus()->node().up().y, 0.99f);
    EXPECT_NEAR(p.x, road_x + 1.75f, 0.3f);
    EXPECT_LT(glm::length(body().velocity()), 0.3f);
    for (motor::Wheel* w : wheels()) EXPECT_TRUE(w->is_grounded());
  }
  /// World x of the east road now (the world's origin may have moved).
  float east_road_x() {
    auto* road = engine.world.find("CentroDaEstrada")->get_component<PontosDaEstrada>();
    return road->world_points()[0].x;
  }

  Engine engine;
};

TEST_F(Rescue, ABusOnItsSideForFiveSecondsGoesBackUprightOnTheRoad) {
  ASSERT_NE(bus(), nullptr);
  bus()->node().set_position({40, 2, 0});
  bus()->node().set_euler({0, 0, 90});
  body().set_velocity({0, 0, 0});
  seconds(4.5);
  EXPECT_EQ(rescue().vezes_reposicionado(), 0);
  EXPECT_LT(bus()->node().up().y, 0.5f) << "still on its side";
  EXPECT_GT(rescue().tempo_virado(), 4.0f);
  seconds(1.0);
  EXPECT_EQ(rescue().vezes_reposicionado(), 1);
  seconds(1.5);
  expect_back_on_the_road(east_road_x());
  EXPECT_EQ(rescue().vezes_reposicionado(), 1) << "it stays put once back";
}

TEST_F(Rescue, ABusUnderTheGroundComesBackOnTheNearestRoad) {
  bus()->node().set_position({5, -30, 10});
  body().set_velocity({0, -5, 3});
  seconds(1.0);
  EXPECT_EQ(rescue().vezes_reposicionado(), 1);
  EXPECT_GT(bus()->node().position().y, 0.5f);
  seconds(1.5);
  expect_back_on_the_road(east_road_x());
}

TEST_F(Rescue, WithNoRoadTheBusGoesBackWhereItLastStoodEvenAfterAShift) {
  engine.world.find("CentroDaEstrada")->set_active(false);
  bus()->node().set_position({20, 1.8f, 30});
  frames(30);
  const motor::Vec3 stood = bus()->node().position();
  // The world shifts under the bus, then the bus is thrown under the ground.
  auto* origin = bus()->get_component_in_children<FloatingOrigin>();
  ASSERT_NE(origin, nullptr);
  origin->threshold = 10;
  frames(1);
  origin->threshold = 1e6f;
  const motor::Vec3 shifted = stood - motor::Vec3(stood.x, 0, stood.z);
  bus()->node().set_position(shifted + motor::Vec3(0, -40, 0));
  seconds(2.0);
  EXPECT_EQ(rescue().vezes_reposicionado(), 1);
  const motor::Vec3 p = bus()->node().position();
  EXPECT_NEAR(p.x, shifted.x, 0.5f);
  EXPECT_NEAR(p.z, shifted.z, 0.5f);
  EXPECT_GT(p.y, 0.5f);
}

TEST_F(Rescue, TheReposicionarButtonPutsTheBusBackOnDemand) {
  motor::SceneObject* button_object = engine.world.find("BotaoReposicionar");
  ASSERT_NE(button_object, nullptr);
  auto* button = button_object->get_component<motor::Button>();
  ASSERT_NE(button, nullptr);
  bus()->node().set_position({20, 1.6f, 30});
  bus()->node().set_euler({0, 180, 0});  // facing -z: the lane is the other one
  frames(2);
  EXPECT_TRUE(button->click());
  frames(1);
  EXPECT_EQ(rescue().vezes_reposicionado(), 1);
  seconds(1.5);
  const motor::Vec3 p = bus()->node().position();
  EXPECT_NEAR(p.x, east_road_x() - 1.75f, 0.3f) << "right-hand lane going south";
  EXPECT_LT(bus()->node().forward().z, -0.99f);
  EXPECT_LT(glm::length(body().velocity()), 0.3f);
}

TEST_F(Rescue, AMinuteOfFullThrottleNeverTakesTheBusBelowTheGround) {
  auto* drive = bus()->get_component<motor::BusDrive>();
  ASSERT_NE(drive, nullptr);
  drive->set_parking_brake(false);
  engine.input.set_axis("Vertical", 1);
  float lowest = 1e9f;
  for (int i = 0; i < 60 * 60; ++i) {
    frames(1);
    lowest = std::min(lowest, bus()->node().position().y);
  }
  EXPECT_GT(lowest, -8.0f);
  EXPECT_GE(rescue().vezes_reposicionado(), 1) << "the track ends: the bus went over and came back";
  EXPECT_GT(bus()->node().position().y, -1.0f);
}

}  // namespace
}  // namespace busao::testing
