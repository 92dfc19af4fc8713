// The eight rotation modes of the shown camera, frame by frame.
#include <cmath>

#include "engine/physics/box_collider.hpp"
#include "tests/game/cameras/rig_fixture.hpp"

namespace busao::testing {
namespace {

using motor::Quat;
using motor::Vec3;
using ModesTest = RigFixture;

Quat yaw(float d) { return glm::angleAxis(glm::radians(d), Vec3(0, 1, 0)); }
Quat pitch_up(float d) { return glm::angleAxis(glm::radians(d), Vec3(-1, 0, 0)); }

bool finite(const motor::Node& n) {
  const Vec3 p = n.position();
  const Quat q = n.rotation();
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(q.w) && std::isfinite(q.x) &&
         std::isfinite(q.y) && std::isfinite(q.z);
}

/// A wall across the z axis at `z` (its face towards the origin at z itself).
std::string wall_at(float z) {
  const float centre = z < 0 ? z - 0.05f : z + 0.05f;
  return R"({ "id": "muro", "position": [0, 0, )" + std::to_string(centre) +
         R"(], "components": [ { "type": "BoxCollider", "size": [40, 40, 0.1] } ] },)";
}

TEST_F(ModesTest, LookAtThePlayerTurnsAtOnce) {
  load({{"olho", "OlharParaOPlayer", {10, 2, 5}, {0, 0, 0}, false}});
  bus().node().set_position({-3, 0, 12});
  frames(1);
  EXPECT_LT(degrees_off(cam("olho").rotation(), Vec3(-3, 0, 12) - Vec3(10, 2, 5)), 0.01f);
  EXPECT_TRUE(motor::nearly_equal(cam("olho").position(), {10, 2, 5}));
  EXPECT_NEAR(cam("olho").right().y, 0.0f, 1e-4f) << "the world's up stays up";
}

TEST_F(ModesTest, FixedIsNeverMovedNorTurned) {
  load({{"fixa", "parada", {3, 4, 5}, {10, 45, 0}, false}});
  for (int i = 0; i < 5; ++i) move(3, -2, 0.5f);
  bus().node().set_position({20, 0, 0});
  frames(3);
  EXPECT_TRUE(motor::nearly_equal(cam("fixa").position(), {3, 4, 5}));
  EXPECT_TRUE(motor::nearly_equal(cam("fixa").euler(), {10, 45, 0}, 1e-3f));
}

TEST_F(ModesTest, FirstPersonTurnsWithinItsLimitsFromItsStartingLocalRotation) {
  struct Case {
    float h, v;            // per frame, for 20 frames
    float yaw, pitch;      // where the view settles, degrees
  };
  const Case cases[] = {
      {100, 0, 65, 0},    {-100, 0, -65, 0}, {0, 100, 0, 20}, {0, -100, 0, -20},
      {100, -100, 65, -20}, {0.2f, 0.1f, 40, 20},  // 0.2 × 10 × 20 = 40°; 0.1 × 10 × 20 = 20°
  };
  for (const auto& c : cases) {
    engine.world.clear();
    load({{"olhar", "primeiraPessoa", {0.5f, 2, 1}, {0, 30, 0}}});
    for (int i = 0; i < 20; ++i) move(c.h, c.v);
    frames(60);
    const Quat expected = motor::from_euler({0, 30, 0}) * yaw(c.yaw) * pitch_up(c.pitch);
    EXPECT_LT(motor::angle_between(cam("olhar").local_rotation(), expected), 0.05f) << c.h << ", " << c.v;
    EXPECT_TRUE(motor::nearly_equal(cam("olhar").local_position(), {0.5f, 2, 1})) << "never moved";
  }
}

TEST_F(ModesTest, TheMouseTurnsTheLookAroundAndOrbitCamerasOnlyWithItsRightButtonHeld) {
  // The pointer on its way to a button must not swing the view; a finger's drag, or the
  // pad's right stick, on the same axes always turns it.
  struct Case {
    const char* what;
    bool mouse, button_held;
    bool turns;
  };
  const Case cases[] = {
      {"the mouse alone", true, false, false},
      {"the mouse with its right button held", true, true, true},
      {"a finger's drag", false, false, true},
  };
  for (const char* mode : {"primeiraPessoa", "orbital"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(mode) + ": " + c.what);
      engine.world.clear();
      load({{"olhar", mode, {0.5f, 2, -6}, {0, 0, 0}}});
      frames(120);
      const Quat before = cam("olhar").rotation();
      for (int i = 0; i < 20; ++i)
        frame_with([&c](motor::Input& in) {
          in.set_mouse_look_held(c.button_held);
          if (c.mouse)
            in.add_mouse_motion({1, 0});
          else
            in.add_axis_delta(motor::Axis::MouseX, 1);
        });
      frames(60);
      const float turned = motor::angle_between(cam("olhar").rotation(), before);
      if (c.turns)
        EXPECT_GT(turned, 5.0f);
      else
        EXPECT_LT(turned, 0.01f);
    }
  }
}

TEST_F(ModesTest, FirstPersonTurnsWithTheVehicle) {
  load({{"olhar", "primeiraPessoa", {0, 2, 1}}});
  frames(1);
  bus().node().set_euler({0, 90, 0});
  frames(1);
  EXPECT_LT(degrees_off(cam("olhar").rotation(), {1, 0, 0}), 0.01f);
}

TEST_F(ModesTest, ChaseGlidesTowardsItsMarkerAndTurnsTowardsTheRig) {
  load({{"perseguir", "SeguirPlayer", {0, 3, -8}}});
  frames(1);
  EXPECT_EQ(object("perseguir").parent(), nullptr) << "the shown chase camera stands free";
  bus().node().set_position({0, 0, 10});  // the marker is now at (0, 3, 2)
  const Vec3 before = cam("perseguir").position();
  frames(1);
  EXPECT_TRUE(motor::nearly_equal(cam("perseguir").position(), before + (Vec3(0, 3, 2) - before) * (5.0f * 0.02f)))
      << "5 × dt of the way";
  frames(300);
  EXPECT_TRUE(motor::nearly_equal(cam("perseguir").position(), {0, 3, 2}, 1e-3f));
  EXPECT_LT(degrees_off(cam("perseguir").rotation(), Vec3(0, 0, 10) - Vec3(0, 3, 2)), 0.05f);
}

TEST_F(ModesTest, ChaseIsPulledInByAnObstacleAndGoesOutWhenTheLineIsClear) {
  load({{"perseguir", "SeguirPlayer", {0, 4, -8}}}, "", wall_at(-4));
  frames(300);
  // The line from the rig to the marker meets the wall at half way.
  EXPECT_TRUE(motor::nearly_equal(cam("perseguir").position(), {0, 2, -4}, 1e-2f));
  object("muro").set_active(false);
  frames(300);
  EXPECT_TRUE(motor::nearly_equal(cam("perseguir").position(), {0, 4, -8}, 1e-2f));
}

TEST_F(ModesTest, HiddenChaseCamerasRideWithTheVehicle) {
  load({{"outra", "parada"}, {"perseguir", "SeguirPlayer", {0, 3, -8}}});
  frames(1);
  EXPECT_EQ(object("perseguir").parent(), &bus());
  press_c();
  EXPECT_EQ(object("perseguir").parent(), nullptr);
  press_c();
  EXPECT_EQ(object("perseguir").parent(), &bus()) << "hidden again";
  EXPECT_TRUE(motor::nearly_equal(cam("perseguir").position(), {0, 3, -8}, 1e-3f)) << "keeping its place";
}

TEST_F(ModesTest, OrbitSettlesAtItsDistanceAndKeepsItsBearingInTheWorld) {
  load({{"orbita", "orbital", {1, 1, 1}, {10, 30, 0}}});
  frames(200);
  const Vec3 expected = motor::from_euler({10, 30, 0}) * Vec3(0, 0, -5);
  EXPECT_TRUE(motor::nearly_equal(cam("orbita").position(), expected, 1e-3f));
  EXPECT_LT(degrees_off(cam("orbita").rotation(), -expected), 0.05f) << "looking at the rig";
  bus().node().set_euler({0, 90, 0});  // the camera rides on the vehicle and swings with it
  frames(1);
  EXPECT_FALSE(motor::nearly_equal(cam("orbita").position(), expected, 0.5f));
  frames(200);
  EXPECT_TRUE(motor::nearly_equal(cam("orbita").position(), expected, 1e-3f));
}

TEST_F(ModesTest, OrbitScrollChangesTheDistanceWithinItsLimits) {
  load({{"orbita", "orbital", {0, 0, -5}, {}, false}});
  frames(1);
  struct Step {
    float w;
    float distance;
  };
  const Step steps[] = {
      {-0.2f, 15}, {0.1f, 10},  // 0.1 forwards is 5 units nearer
      {1, 5},                   // never nearer than 5 with a clear view
      {-10, 50},                // nor farther than 50
      {0, 50},
  };
  for (const auto& s : steps) {
    move(0, 0, s.w);
    EXPECT_NEAR(field("distanciaCameraOrbit")[0].get<float>(), s.distance, 1e-4f) << s.w;
  }
}

TEST_F(ModesTest, OrbitPitchStaysBetweenLevelAnd85AndYawGrowsBy1Point6PerUnit) {
  load({{"orbita", "orbital", {0, 0, -5}, {}, false}});
  frames(1);
  struct Step {
    float h, v, w;
    float yaw, pitch;
  };
  const Step steps[] = {
      {0, -10, 0, 0, 40},    // moving down raises the camera: 5 × 0.8 per unit
      {0, -12, 0, 0, 85},    // not past 85
      {0, 100, 0, 0, 0},     // nor below level
      {1, 0, 0, 1.6f, 0},    // 2 × 0.8 per unit
      {0, 0, -0.5f, 1.6f, 0},  // far out now: 30 units
      {1, 0, 0, 3.2f, 0},    // the same rate at any distance
      {-2, 0, 0, 0, 0},
  };
  for (const auto& s : steps) {
    move(s.h, s.v, s.w);
    EXPECT_NEAR(field("xOrbit")[0].get<float>(), s.yaw, 1e-4f) << s.h << " " << s.v;
    EXPECT_NEAR(field("yOrbit")[0].get<float>(), s.pitch, 1e-4f) << s.h << " " << s.v;
  }
}

TEST_F(ModesTest, OrbitIsPulledInByAnObstacleButNeverNearerThanHalfTheMinimum) {
  load({{"orbita", "orbital", {0, 0, -5}, {}, false}}, "", wall_at(-1));
  frames(1);
  EXPECT_NEAR(field("distanciaCameraOrbit")[0].get<float>(), 2.5f, 1e-3f) << "not 1";
  move(0, 0, 1);
  EXPECT_NEAR(field("distanciaCameraOrbit")[0].get<float>(), 2.5f, 1e-3f) << "not scrolled nearer";
  object("muro").set_active(false);
  frames(1);
  EXPECT_NEAR(field("distanciaCameraOrbit")[0].get<float>(), 5.0f, 1e-3f) << "raised to the minimum once clear";
}

TEST_F(ModesTest, OrbitBehindAnObstacleFartherThanHalfTheMinimumComesInToIt) {
  load({{"orbita", "orbital", {0, 0, -20}, {}, false}}, "", wall_at(-12));
  frames(1);
  EXPECT_NEAR(field("distanciaCameraOrbit")[0].get<float>(), 12.0f, 1e-3f);
  move(0, 0, 0.1f);
  EXPECT_NEAR(field("distanciaCameraOrbit")[0].get<float>(), 12.0f, 1e-3f) << "not scrolled nearer than the wall";
}

TEST_F(ModesTest, AimingCameraTurnsSmoothlyToItsMarker) {
  load({{"mira", "paradaRetilinea", {10, 0, 0}, {}, false}});
  bus().node().set_position({20, 0, 0});  // the marker rides along to (30, 0, 1)
  frames(1);
  // From +z towards (20, 0, 1): 15 × dt = 0.3 of the way in this frame.
  const float start = glm::degrees(std::atan2(20.0f, 1.0f));
  EXPECT_NEAR(degrees_off(cam("mira").rotation(), {20, 0, 1}), start * 0.7f, 0.05f);
  frames(200);
  EXPECT_LT(degrees_off(cam("mira").rotation(), {20, 0, 1}), 0.05f);
  EXPECT_TRUE(motor::nearly_equal(cam("mira").position(), {10, 0, 0})) << "never moved";
}

TEST_F(ModesTest, OrbitThatFollowsChasesFirstOrbitsOnInputAndChasesAgainAfterThreeSeconds) {
  load({{"ambos", "OrbitalQueSegue", {0, 3, -8}, {10, 0, 0}}});
  frames(1);
  EXPECT_EQ(field("orbitalAtiv"), false) << "it starts chasing";
  EXPECT_EQ(object("ambos").parent(), &bus()) << "and is not freed from its parent";

  // Only values above zero wake the orbit.
  for (auto [h, v, w] : {std::tuple{-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}}) {
    move(h, v, w);
    EXPECT_EQ(field("orbitalAtiv"), false) << h << " " << v << " " << w;
  }
  const float yaw_before = field("xOrbit")[0].get<float>();
  for (auto [h, v, w] : {std::tuple{1.0f, 0.0f, 0.0f}, {0.0f, 0.1f, 0.0f}, {0.0f, 0.0f, 0.1f}}) {
    move(-1, 0, 0);
    move(h, v, w);
    EXPECT_EQ(field("orbitalAtiv"), true) << h << " " << v << " " << w;
    EXPECT_EQ(field("tempoOrbit"), 0.0f);
  }
  EXPECT_NE(field("xOrbit")[0].get<float>(), yaw_before);

  move(-1, 0, 0);  // turns the orbit but lets the count run on
  EXPECT_NEAR(field("tempoOrbit").get<float>(), 0.02f, 1e-6f);
  frames(148);     // 2.98 s
  EXPECT_EQ(field("orbitalAtiv"), true);
  frames(2);       // 3.02 s
  EXPECT_EQ(field("orbitalAtiv"), false);
  EXPECT_FLOAT_EQ(field("tempoOrbit").get<float>(), 3.1f);
  frames(10);
  EXPECT_FLOAT_EQ(field("tempoOrbit").get<float>(), 3.1f);
  frames(300);
  EXPECT_TRUE(motor::nearly_equal(cam("ambos").position(), {0, 3, -8}, 1e-2f)) << "back at its follow marker";
}

TEST_F(ModesTest, CabViewShiftsTheCameraLeftAsTheViewTurnsLeft) {
  struct Case {
    float h;  // one frame's motion; × 10 degrees
    float shift;
    float settled_yaw;
  };
  const Case cases[] = {
      {-25.0f / 3.0f, -1, -250.0f / 3.0f},  // 83⅓° left: 1 unit
      {-10.0f / 3.0f, 0, -100.0f / 3.0f},   // 33⅓° left: not yet
      {-40.0f / 3.0f, -2, -400.0f / 3.0f},  // 133⅓° left: all of it
      {-30, -2, -180},                      // beyond: the same; the view stops at 180°
      {5, 0, 50},                           // to the right: no shift
      {20, 0, 80},                          // and the view stops at 80°
  };
  for (const auto& c : cases) {
    engine.world.clear();
    load({{"cab", "CameraEstiloCAB", {-0.5f, 2, 3}}});
    frames(1);
    move(c.h, 0);
    frames(200);
    EXPECT_TRUE(motor::nearly_equal(cam("cab").local_position(), {-0.5f + c.shift, 2, 3}, 1e-3f)) << c.h;
    EXPECT_LT(motor::angle_between(cam("cab").local_rotation(), yaw(c.settled_yaw)), 0.05f) << c.h;
  }
  engine.world.clear();
  load({{"cab", "CameraEstiloCAB", {-0.5f, 2, 3}}});
  move(0, 100);
  frames(100);
  EXPECT_LT(motor::angle_between(cam("cab").local_rotation(), pitch_up(60)), 0.05f) << "60° up at most";
}

TEST_F(ModesTest, APausedGameLeavesEveryCameraWhereItIs) {
  const char* modes[] = {"primeiraPessoa", "SeguirPlayer", "orbital", "paradaRetilinea", "OrbitalQueSegue",
                         "CameraEstiloCAB"};
  for (const char* mode : modes) {
    engine.world.clear();
    load({{"c", mode, {1, 3, -6}, {10, 20, 0}}});
    frames(1);
    const Vec3 position = cam("c").position();
    const Quat rotation = cam("c").rotation();
    engine.world.time().time_scale = 0;
    bus().node().set_position({0, 0, 0.5f});
    for (int i = 0; i < 3; ++i) move(2, 1, 0.1f);
    EXPECT_TRUE(finite(cam("c"))) << mode;
    EXPECT_TRUE(motor::nearly_equal(cam("c").position(), position + Vec3(0, 0, 0.5f), 1e-4f) ||
                motor::nearly_equal(cam("c").position(), position, 1e-4f))
        << mode << ": rides with its parent or stays";
    EXPECT_LT(motor::angle_between(cam("c").rotation(), rotation), 1e-2f) << mode;
    engine.world.time().time_scale = 1;
  }
}

/// How far the camera moves and turns in one frame.
struct Step {
  float moved = 0;
  float turned = 0;
};

TEST_F(ModesTest, AtHalfTimeScaleOnlyTheUncorrectedFactorsRunAtHalfSpeed) {
  struct Case {
    const char* mode;
    Vec3 h_v;             // motion axes of the measured frame (z unused)
    bool moves_bus;       // nudge the vehicle before the frame
    float moved_ratio;    // half-speed step ÷ full-speed step; 0 = no movement expected
    float turned_ratio;
  };
  const Case cases[] = {
      {"primeiraPessoa", {1, 0, 0}, false, 0, 1},
      {"SeguirPlayer", {0, 0, 0}, true, 0.5f, 0.5f},
      {"orbital", {1, 0, 0}, true, 1, 1},
      {"paradaRetilinea", {0, 0, 0}, true, 0, 0.5f},
      {"CameraEstiloCAB", {-12, 0, 0}, false, 0.5f, 1},
  };
  for (const auto& c : cases) {
    Step at[2];
    const double scales[] = {1.0, 0.5};
    for (int s = 0; s < 2; ++s) {
      engine.world.clear();
      engine.world.time().time_scale = 1;
      const std::string mode = c.mode;
      const bool on_vehicle = mode == "primeiraPessoa" || mode == "CameraEstiloCAB" || mode == "SeguirPlayer";
      load({{"c", mode, {1, 3, -6}, {10, 20, 0}, on_vehicle}});
      frames(100);  // settled
      engine.world.time().time_scale = scales[s];
      if (c.moves_bus) bus().node().set_position({2, 0, 3});
      const Vec3 p = cam("c").position();
      const Quat q = cam("c").rotation();
      move(c.h_v.x, c.h_v.y);
      at[s] = {glm::length(cam("c").position() - p), motor::angle_between(cam("c").rotation(), q)};
    }
    SCOPED_TRACE(c.mode);
    if (c.moved_ratio == 0) {
      EXPECT_NEAR(at[1].moved, 0, 1e-4f);
    } else {
      ASSERT_GT(at[0].moved, 1e-3f);
      EXPECT_NEAR(at[1].moved / at[0].moved, c.moved_ratio, 0.03f);
    }
    ASSERT_GT(at[0].turned, 1e-2f);
    EXPECT_NEAR(at[1].turned / at[0].turned, c.turned_ratio, 0.05f);
  }
  engine.world.time().time_scale = 1;
}

}  // namespace
}  // namespace busao::testing
