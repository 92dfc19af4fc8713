// The floating origin: when the view has gone far enough on the ground plane the whole
// world moves back under it, and nothing a player sees or touches notices.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "engine/physics/rigid_body.hpp"
#include "engine/render/particle_emitter.hpp"
#include "game/choice/static.hpp"
#include "game/world/floating_origin.hpp"
#include "tests/game/vehicle/vehicle_fixture.hpp"

namespace busao::testing {
namespace {

// Keeps log lines of all levels, because the tests recognise a shift by the line it logs.
class Origin : public VehicleWorld {
 protected:
  Origin() {
    listener_ = engine.world.log().add_listener([this](const motor::LogLine& l) { lines.push_back(l.text); });
    // The offset is static and outlives a fixture, so a shift made by an earlier test would
    // otherwise still be in it.
    Static::cameraFloat = {};
  }
  // The listener writes to lines, which is destroyed before the base class is; a line logged
  // during that teardown must no longer reach it.
  ~Origin() override { engine.world.log().remove_listener(listener_); }

  /// The view object with FloatingOrigin, a tree with a child, a switched-off house and
  /// the three kinds of emitter, with `extra` objects after them.
  void load_world(const std::string& origin_fields = "", const std::string& extra = "") {
    // Both parameters are pasted after finished JSON values, so they must be empty or begin with a
    // comma.
    load(R"([
      { "id": "vista", "name": "Vista", "components": [ { "type": "FloatingOrigin" )" + origin_fields + R"( } ] },
      { "id": "arvore", "name": "Arvore", "position": [5, 2, 5],
        "children": [ { "id": "galho", "name": "Galho", "position": [1, 1, 0] } ] },
      { "id": "casa", "name": "CasaLonge", "active": false, "position": [400, 0, 0] },
      { "id": "fumaca", "name": "Fumaca", "position": [30, 0, 0], "components": [ { "type": "ParticleEmitter",
        "simulation_space": "World", "emission_rate": 0, "gravity": [0, 0, 0], "max_particles": 4 } ] },
      { "id": "poeira", "name": "Poeira", "position": [30, 0, 0], "components": [ { "type": "ParticleEmitter",
        "simulation_space": "World", "emission_rate": 0, "gravity": [0, 0, 0], "max_particles": 8,
        "play_on_start": false } ] },
      { "id": "local", "name": "Local", "position": [30, 0, 0], "components": [ { "type": "ParticleEmitter",
        "simulation_space": "Local", "emission_rate": 0, "gravity": [0, 0, 0], "max_particles": 4 } ] } )" +
         extra + "]");
    // The view is still at the origin in this frame, so nothing shifts before the particles are
    // placed.
    frame();
    for (const char* name : {"Fumaca", "Poeira", "Local"}) {
      std::vector<motor::Particle> ps(3);
      // With no emission, no gravity and a lifetime of 100 s, these three stay as set, so a later
      // change of position comes from the shift.
      for (int i = 0; i < 3; ++i) ps[i].position = {float(i), 1, 50}, ps[i].lifetime = 100;
      component<motor::ParticleEmitter>(name).set_particles(ps);
    }
  }
  FloatingOrigin& origin() { return component<FloatingOrigin>("Vista"); }
  int shifts() const {
    int n = 0;
    // rfind with position 0 can match just at the start, which makes it a prefix test; its result
    // adds 0 or 1.
    for (const auto& l : lines) n += l.rfind("Mecheu ", 0) == 0;
    return n;
  }

  std::vector<std::string> lines;

 private:
  int listener_ = 0;
};

TEST_F(Origin, OnlyTheGroundPlaneDistanceBeyondTheThresholdShifts) {
  struct Case {
    motor::Vec3 at;
    bool shifts;
    // The limit is 100 m, measured as the length of (x, z), and has to be exceeded: (60, 80) gives
    // exactly 100 and stays, while (-80, 80) gives about 113 and shifts.
    const char* line;
  } cases[] = {
      {{0, 500, 0}, false, ""},   // high above the origin: height does not count
      {{100, 0, 0}, false, ""},   // exactly at the threshold
      {{60, 7, 80}, false, ""},   // 100 on the ground plane
      {{100.01f, 0, 0}, true, "Mecheu (100.01, 0.00, 0.00)"},
      {{-80, 3, 80}, true, "Mecheu (-80.00, 0.00, 80.00)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.at.x << ", " << c.at.y << ", " << c.at.z);
    // The cases share one fixture, so the log lines and the static offset of the case before are
    // cleared; otherwise shifts() and cameraFloat would mix cases.
    lines.clear();
    Static::cameraFloat = {};
    load_world();
    object("Vista").node().set_position(c.at);
    frame();
    const motor::Vec3 offset = c.shifts ? motor::Vec3(c.at.x, 0, c.at.z) : motor::Vec3(0, 0, 0);
    EXPECT_EQ(shifts(), c.shifts ? 1 : 0);
    EXPECT_EQ(origin().lockAtt, c.shifts);
    // Holds the view's place from before the shift with its height set to zero, and is updated
    // even when nothing shifts.
    EXPECT_EQ(origin().cameraPosition, motor::Vec3(c.at.x, 0, c.at.z));
    EXPECT_EQ(Static::cameraFloat, offset);
    if (c.shifts) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end());
      const motor::Vec3 view = object("Vista").node().position();
      EXPECT_NEAR(view.x, 0, 1e-4);
      EXPECT_NEAR(view.z, 0, 1e-4);
      EXPECT_EQ(view.y, c.at.y) << "heights are never shifted";
    }
    // For the view at (-80, 3, 80) the offset is (-80, 0, 80), which takes the tree from (5, 2, 5)
    // to (85, 2, -75).
    EXPECT_EQ(object("Arvore").node().position(), motor::Vec3(5, 2, 5) - offset);
    EXPECT_EQ(object("Galho").node().local_position(), motor::Vec3(1, 1, 0)) << "children move with their roots";
    // Scenery switched off (far away, by distance culling) moves too, or it would come
    // back on in the wrong place.
    EXPECT_EQ(object("CasaLonge").node().position(), motor::Vec3(400, 0, 0) - offset);
  }
}

// World-space particles have to be moved one by one, while those in local space follow their
// emitter's node and keep their stored positions. The first particle, at (0, 1, 50), becomes
// (-150, 1, 70) in the former and stays as it is in the latter.
TEST_F(Origin, WorldSpaceParticlesMoveAndKeepPlayingOrPaused) {
  load_world();
  ASSERT_TRUE(component<motor::ParticleEmitter>("Fumaca").is_playing());
  ASSERT_FALSE(component<motor::ParticleEmitter>("Poeira").is_playing());
  object("Vista").node().set_position({150, 0, -20});
  frame();
  ASSERT_EQ(shifts(), 1);
  const motor::Vec3 offset{150, 0, -20};
  for (const char* name : {"Fumaca", "Poeira", "Local"}) {
    SCOPED_TRACE(name);
    const auto& ps = component<motor::ParticleEmitter>(name).particles();
    ASSERT_EQ(ps.size(), 3u);
    const bool world_space = std::string(name) != "Local";
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(ps[i].position, motor::Vec3(float(i), 1, 50) - (world_space ? offset : motor::Vec3(0)));
  }
  // Rewriting the particles must neither stop a playing emitter nor start one that was not
  // playing.
  EXPECT_TRUE(component<motor::ParticleEmitter>("Fumaca").is_playing());
  EXPECT_FALSE(component<motor::ParticleEmitter>("Poeira").is_playing());
  // The size follows max_particles, 8 for Poeira and 4 for the other two, not the three particles
  // alive.
  EXPECT_EQ(origin().parts.size(), 8u) << "the buffer grows to the largest emitter";
}

// A sleep threshold of FLT_MAX lets a body sleep whatever its motion. The first two cases lie on
// either side of a 1000 m limit, the third sets the value for near bodies, and a physicsThreshold
// of 0 leaves even a far body with the engine's own default.
TEST_F(Origin, FarBodiesStayAsleepAndNearOnesTakeTheDefaultThreshold) {
  struct Case {
    const char* fields;
    float x_after_shift;
    float expected;
  } cases[] = {
      {"", 1000.5f, FLT_MAX},
      {"", 999.5f, 0.14f},
      {R"(, "defaultSleepThreshold": 0.3)", 10, 0.3f},
      {R"(, "physicsThreshold": 0)", 5000, motor::RigidBody::kDefaultSleepThreshold},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x_after_shift);
    // The view goes to x = 200; a body at 200 + d ends up d from the origin.
    load_world(c.fields, R"(, { "id": "caixa", "name": "Caixa", "position": [)" +
                             std::to_string(200 + c.x_after_shift) + R"(, 0, 0],
        "components": [ { "type": "BoxCollider" }, { "type": "RigidBody", "use_gravity": false } ] })");
    // Distance counts from the new origin: the body at 1199.5 ends at 999.5 and is near, though
    // before the shift it was beyond 1000.
    object("Vista").node().set_position({200, 0, 0});
    frame();
    ASSERT_EQ(shifts(), 1);
    lines.clear();
    EXPECT_NEAR(object("Caixa").node().position().x, c.x_after_shift, 1e-3);
    EXPECT_EQ(component<motor::RigidBody>("Caixa").sleep_threshold, c.expected);
  }
}

TEST_F(Origin, AMovingBodyKeepsItsVelocityAndPlaceAcrossAShift) {
  load_world("", R"(, { "id": "bola", "name": "Bola", "position": [150, 5, 0],
      "components": [ { "type": "SphereCollider" }, { "type": "RigidBody", "use_gravity": false } ] })");
  auto& body = component<motor::RigidBody>("Bola");
  body.set_velocity({3, 0, 4});
  frames(3);
  const motor::Vec3 before = object("Bola").node().position();
  object("Vista").node().set_position({120, 0, 0});
  frame();
  ASSERT_EQ(shifts(), 1);
  frame();
  const motor::Vec3 after = object("Bola").node().position();
  // Two frames of travel at (3, 0, 4) from where it was, less the shift.
  const motor::Vec3 travel = motor::Vec3(3, 0, 4) * float(2 * kFrame);
  // Two frames at (3, 0, 4) are about 0.1 m in x and 0.13 m in z; the 120 m of the shift come off
  // x alone.
  EXPECT_NEAR(after.x, before.x - 120 + travel.x, 0.1);
  EXPECT_NEAR(after.z, before.z + travel.z, 0.1);
  // Had the shift been taken for movement, 120 m in one frame would read as 7200 m/s.
  EXPECT_NEAR(glm::length(body.velocity() - motor::Vec3(3, 0, 4)), 0, 1e-3);
}

}  // namespace
}  // namespace busao::testing
