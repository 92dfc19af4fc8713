/*
 * Runs small scenes written as JSON frame by frame and checks a platform that moves along points,
 * a component that lets such a platform carry a bus, and a timetable that holds the ferry at its
 * landings. A typical test loads a scene, runs some frames so that bodies and triggers settle,
 * then changes one thing, such as switching Plataforma on or placing the bus elsewhere. The
 * results are read from node positions, NaBalsa and is_kinematic. The bus tests share ferry_scene,
 * and their expected numbers follow from its sizes and speed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/ui/label.hpp"
#include "game/world/balsa_mov.hpp"
#include "game/world/horario_da_balsa.hpp"
#include "game/world/plataforma.hpp"
#include "tests/game/vehicle/vehicle_fixture.hpp"

namespace busao::testing {
namespace {

// Gathers the text of error-level log lines from construction on, so a test can check that a scene
// logged exactly the errors it should, or none.
class Ferry : public VehicleWorld {
 protected:
  Ferry() {
    engine.world.log().add_listener([this](const motor::LogLine& l) {
      if (l.level == motor::LogLevel::Error) errors.push_back(l.text);
    });
  }
  /// The points headed for, frame by frame, with repeats folded.
  std::vector<int> targets(int frame_count) {
    std::vector<int> seen;
    for (int i = 0; i < frame_count; ++i) {
      frame();
      const int now = component<Plataforma>("Plataforma").LocalAtual();
      // Only neighbouring repeats are folded; a point headed for again later is listed again.
      // Frames aimed at 0, 1, 1, 2, 2, 1 give 0, 1, 2, 1.
      if (seen.empty() || seen.back() != now) seen.push_back(now);
    }
    return seen;
  }
  std::vector<std::string> errors;
};

// Three points one metre apart on x and a platform a metre before the first, moving a
// metre a frame, so every frame ends exactly on a point.
std::string three_points(const std::string& platform_fields) {
  // The extra fields land straight after the speed, so they must be empty or begin with a comma.
  return R"([ { "id": "p0", "name": "P0" }, { "id": "p1", "name": "P1", "position": [1, 0, 0] },
              { "id": "p2", "name": "P2", "position": [2, 0, 0] },
              { "id": "plat", "name": "Plataforma", "position": [-1, 0, 0], "components": [ { "type": "Plataforma",
                "locais": [ { "ref": "p0" }, { "ref": "p1" }, { "ref": "p2" } ], "velocidade": 60)" +
         platform_fields + " } ] } ]";
}

TEST_F(Ferry, PlatformRunsItsPointsBackAndForthOrInALoop) {
  struct Case {
    const char* what;
    const char* fields;
    std::vector<int> expected;
  };
  // The points have indices 0 to 2. Back and forth gives 1, 2, 1 with no second 2, while the loop
  // jumps from 2 straight to 0. Both 3, one past the last index, and -4 fall back to index 0 and
  // then run like the defaults.
  const Case cases[] = {
      {"defaults: back and forth", "", {0, 1, 2, 1, 0, 1, 2}},
      {"restart: a loop", R"(, "reiniciarSequencia": true)", {0, 1, 2, 0, 1, 2}},
      {"backwards with restart", R"(, "destinoInicial": 2, "comecarInvertido": true, "reiniciarSequencia": true)",
       {2, 1, 0, 2, 1, 0}},
      {"first point past the end starts at 0", R"(, "destinoInicial": 3)", {0, 1, 2, 1, 0}},
      {"negative first point starts at 0", R"(, "destinoInicial": -4)", {0, 1, 2, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    load(three_points(c.fields));
    std::vector<int> seen = targets(14);
    // Fourteen frames may show more targets than a case lists, so just the prefix is compared. A
    // run with too few targets still fails, because seen then stays shorter than expected.
    seen.resize(std::min(seen.size(), c.expected.size()));
    EXPECT_EQ(seen, c.expected);
  }
}

TEST_F(Ferry, PlatformRestsOneFrameOnEachEndPoint) {
  load(three_points(""));
  std::vector<float> xs;
  for (int i = 0; i < 10; ++i) {
    frame();
    xs.push_back(object("Plataforma").node().position().x);
  }
  // The doubled 2 and the doubled 0 are the rests before turning back. The very first 0 is not
  // doubled: coming from x = -1, the platform merely passes that point on its way to 1.
  EXPECT_EQ(xs, (std::vector<float>{0, 1, 2, 2, 1, 0, 0, 1, 2, 2}));
}

TEST_F(Ferry, PlatformMovesAtItsSpeedAndStaysOnASinglePoint) {
  load(R"([ { "id": "p", "name": "P", "position": [0, 0, 10] },
            { "id": "plat", "name": "Plataforma", "components": [ { "type": "Plataforma",
              "locais": [ { "ref": "p" } ], "velocidade": 6 } ] } ])");
  frames(60);
  EXPECT_NEAR(object("Plataforma").node().position().z, 6.0f, 1e-3f) << "6 m/s for one second";
  // Unchecked, two more seconds at 6 m/s would take it from 6 to 18, so stopping at 10 shows that
  // the last step is cut to land on the point.
  frames(120);
  EXPECT_NEAR(object("Plataforma").node().position().z, 10.0f, 1e-5f) << "it reached its one point and stays";
  EXPECT_TRUE(errors.empty());
}

TEST_F(Ferry, UnsetReferencesLoadLogOneLineAndDoNothing) {
  // The Onibus starts inside a volume tagged "Balsa" and has a body without gravity, so its exact
  // position can be compared: neither falling nor a ferry may move it.
  load(R"([ { "id": "plat", "name": "Plataforma", "position": [1, 2, 3], "components": [ { "type": "Plataforma" } ] },
            { "id": "carro", "name": "Carro", "components": [ { "type": "BalsaMov", "altura": 1 } ] },
            { "id": "volume", "name": "Volume", "tag": "Balsa", "position": [0, 0, 20], "components": [
              { "type": "BoxCollider", "is_trigger": true, "size": [8, 4, 8] } ] },
            { "id": "bus", "name": "Onibus", "position": [0, 0, 20], "components": [
              { "type": "RigidBody", "mass": 1000, "use_gravity": false }, { "type": "BoxCollider" },
              { "type": "BalsaMov", "altura": 1 } ] } ])");
  // Several frames, so that an error repeated each frame would show up as extra entries in the
  // list.
  frames(5);
  EXPECT_EQ(object("Plataforma").node().position(), motor::Vec3(1, 2, 3));
  // The comparison covers order as well: the line for Carro comes before the one for Plataforma,
  // although the scene lists Plataforma first.
  EXPECT_EQ(errors, (std::vector<std::string>{"BalsaMov em \"Carro\": o objeto não tem RigidBody (rb)",
                                              "Plataforma em \"Plataforma\": locais está vazio",
                                              "BalsaMov em \"Onibus\": balsa não está definida"}));
  EXPECT_EQ(object("Onibus").node().position(), motor::Vec3(0, 0, 20)) << "nothing carried it";
}

// A ferry: a kinematic deck with a trigger volume tagged "Balsa", moved by a Plataforma
// towards the far landing 60 m away; a box "bus" with BalsaMov standing on the deck, off
// its centre. `platform_enabled` and `more` (components of the ferry, then objects) vary.
std::string ferry_scene(bool platform_enabled, const std::string& ferry_components = "",
                        const std::string& objects = "") {
  // The deck's top is at y = 0.4 (centre 0.2 plus half of 0.4) and the bus box is 2 high, so a bus
  // standing on it has its centre at 1.4, the same as altura. Being carried therefore changes its
  // x and z but hardly its height. Both string parameters are pasted after a closed JSON object,
  // so they must be empty or begin with a comma.
  return std::string(R"([
  { "id": "chao", "name": "Chao", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [400, 1, 400] } ] },
  { "id": "cais", "name": "Cais", "position": [0, 0, 0] },
  { "id": "longe", "name": "Longe", "position": [0, 0, 60] },
  { "id": "balsa", "name": "Balsa", "tag": "Balsa", "components": [
      { "type": "RigidBody", "mass": 1, "is_kinematic": true },
      { "type": "BoxCollider", "size": [8, 0.4, 20], "center": [0, 0.2, 0] },
      { "type": "Plataforma", "velocidade": 5, "locais": [ { "ref": "cais" }, { "ref": "longe" } ], "enabled": )") +
         (platform_enabled ? "true" : "false") + " }" + ferry_components + R"( ],
    "children": [ { "id": "volume", "name": "Volume", "tag": "Balsa", "components": [
      { "type": "BoxCollider", "is_trigger": true, "size": [8, 4, 20], "center": [0, 2, 0] } ] } ] },
  { "id": "bus", "name": "Onibus", "tag": "Player", "position": [1.5, 1.2, 3], "components": [
      { "type": "RigidBody", "mass": 1000 }, { "type": "BoxCollider", "size": [2, 2, 4] },
      { "type": "BalsaMov", "balsa": { "ref": "balsa" }, "altura": 1.4 } ] })" +
         objects + " ]";
}

TEST_F(Ferry, ARestingFerryLeavesTheBusItsPlaceAndAMovingOneCarriesIt) {
  load(ferry_scene(false));
  // A second for the bus to come to rest on the deck and for its overlap with the volume to be
  // noticed.
  frames(60);
  auto& balsa_mov = component<BalsaMov>("Onibus");
  auto& body = component<motor::RigidBody>("Onibus");
  ASSERT_TRUE(balsa_mov.NaBalsa()) << "standing in the ferry's volume";
  const motor::Vec3 parked = object("Onibus").node().position();
  EXPECT_NEAR(parked.x, 1.5f, 0.05f) << "a resting ferry: the bus keeps its own place";
  EXPECT_FALSE(body.is_kinematic) << "and its physics";

  // The bus follows where the ferry stood when BalsaMov ran: this frame's or, when the
  // ferry's mover runs after it in the frame, the last frame's (5 m/s: 0.083 m a frame).
  constexpr float kOneFrame = 5.0f / 60.0f + 1e-4f;
  component<Plataforma>("Balsa").set_enabled(true);
  // The bus was parked at x = 1.5, so finding it on the deck's x below means it was moved to the
  // ferry's origin, not just dragged along by friction.
  frames(3);
  const motor::Vec3 deck = object("Balsa").node().position();
  const motor::Vec3 carried = object("Onibus").node().position();
  EXPECT_NEAR(carried.x, deck.x, 1e-4f) << "x and z become the ferry's origin";
  EXPECT_NEAR(carried.z, deck.z, kOneFrame);
  EXPECT_NEAR(carried.y, deck.y + 1.4f, 1e-4f) << "altura above it";
  EXPECT_TRUE(body.is_kinematic) << "carried with physics off";
  frames(120);
  EXPECT_NEAR(object("Onibus").node().position().z, object("Balsa").node().position().z, kOneFrame);
  // About two seconds at 5 m/s is some 10 m; the limit of 9 leaves room for a frame or two lost at
  // the start.
  EXPECT_GT(object("Balsa").node().position().z, 9.0f);

  component<Plataforma>("Balsa").set_enabled(false);
  frames(2);  // the first frame may still see the ferry's last step
  EXPECT_FALSE(body.is_kinematic) << "physics back as soon as the ferry is seen standing still";
}

// The world moved back by `offset`, as the floating origin does it after a frame.
void shift_world(motor::World& world, motor::Vec3 offset) {
  // Roots only: children keep their local position and follow their parent, so moving them too
  // would shift them twice.
  for (motor::SceneObject* o : world.objects())
    if (!o->parent()) o->node().set_local_position(o->node().local_position() - offset);
  // The bodies have to move by the same offset as the nodes, or physics and scene would disagree
  // about where things are.
  world.service<motor::PhysicsWorld>()->shift_origin(offset);
}

TEST_F(Ferry, AShiftOfTheOriginKeepsTheBusWhereItIsOnTheDeck) {
  load(ferry_scene(false));
  frames(60);
  const motor::Vec3 offset{40, 0, 25};
  // Measured relative to the ferry, the offset cancels out: (bus - offset) - (ferry - offset) is
  // the same vector as before the shift.
  const motor::Vec3 on_deck = object("Onibus").node().position() - object("Balsa").node().position();
  shift_world(engine.world, offset);
  frames(2);
  const motor::Vec3 after = object("Onibus").node().position() - object("Balsa").node().position();
  // The bus stands about (1.5, 3) off the ferry's origin on the ground plane, so a snap to that
  // origin would show as a jump of about 3.35 m, far above the tolerance.
  EXPECT_NEAR(glm::distance(after, on_deck), 0.0f, 0.05f) << "resting: no jump to the ferry's origin";
  EXPECT_FALSE(component<motor::RigidBody>("Onibus").is_kinematic);

  component<Plataforma>("Balsa").set_enabled(true);
  frames(30);
  // This time the shift comes in mid-crossing. The landings are root objects and move along with
  // the ferry, so the platform's remaining way is unchanged.
  shift_world(engine.world, offset);
  frames(30);
  const motor::Vec3 riding = object("Onibus").node().position() - object("Balsa").node().position();
  EXPECT_NEAR(riding.x, 0.0f, 1e-3f) << "carried across a shift, still on the ferry's origin";
  EXPECT_NEAR(riding.y, 1.4f, 1e-3f);
  EXPECT_LT(std::abs(riding.z), 5.0f / 60.0f + 1e-3f);
  EXPECT_TRUE(component<BalsaMov>("Onibus").NaBalsa());
}

TEST_F(Ferry, LeavingTheVolumeEndsTheCarrying) {
  load(ferry_scene(false));
  frames(30);
  ASSERT_TRUE(component<BalsaMov>("Onibus").NaBalsa());
  // The volume reaches 4 m to each side of the ferry, so x = 30 is well outside it, while the 400
  // m ground still holds the bus up.
  object("Onibus").node().set_position({30, 1.2f, 0});
  frames(5);
  EXPECT_FALSE(component<BalsaMov>("Onibus").NaBalsa());
  component<Plataforma>("Balsa").set_enabled(true);
  frames(30);
  // The ferry sails along z with x at 0, so a bus still being carried would be found at x = 0.
  EXPECT_NEAR(object("Onibus").node().position().x, 30.0f, 0.05f) << "the ferry's moves no longer move the bus";
  EXPECT_FALSE(component<motor::RigidBody>("Onibus").is_kinematic);
}

TEST_F(Ferry, TimetableWaitsAtEachLandingAndShowsTheNextCrossing) {
  load(ferry_scene(true, R"(, { "type": "HorarioDaBalsa", "plataforma": { "ref": "balsa", "component": "Plataforma" },
      "paradas": [ { "ref": "cais" }, { "ref": "longe" } ], "tempoDeEspera": 2, "placa": { "ref": "placa" },
      "rampas": [ { "ref": "rampa" } ], "cancelas": [ { "ref": "portao_frente" }, { "ref": "portao_tras" } ] })",
                    R"(, { "id": "placa", "name": "Placa", "components": [ { "type": "Label" } ] },
      { "id": "rampa", "name": "Rampa", "position": [0, 0, -10] },
      { "id": "portao_frente", "name": "PortaoFrente", "position": [0, 0, 10] },
      { "id": "portao_tras", "name": "PortaoTras", "position": [0, 0, -10] })"));
  auto& horario = component<HorarioDaBalsa>("Balsa");
  auto& placa = component<motor::Label>("Placa");
  // Clears the reference the scene has set, so that finding it again after one frame can only come
  // from the timetable.
  component<BalsaMov>("Onibus").balsa = nullptr;  // as a bus spawned from a template has it
  frame();
  EXPECT_EQ(component<BalsaMov>("Onibus").balsa.get(), &object("Balsa")) << "the timetable offers its ferry";
  ASSERT_TRUE(horario.Atracada()) << "it starts at a landing";
  // One frame into the wait about 1.98 s are left, and the sign rounds up to 2.
  EXPECT_EQ(placa.get_text(), "Próxima travessia em 2 s");
  // The ferry lies at z = 0 and the far landing at z = 60, so the gate at z = -10 faces the shore
  // and the one at z = 10 the water. An inactive gate object is an open one.
  EXPECT_FALSE(object("PortaoTras").active_self()) << "open on the landing's side";
  EXPECT_TRUE(object("PortaoFrente").active_self()) << "shut on the water's side";
  frames(40);
  EXPECT_EQ(placa.get_text(), "Próxima travessia em 2 s") << "ceil(1.33)";
  EXPECT_GT(object("Rampa").node().local_euler().x, 5.0f) << "the ramp lowers while it waits";
  frames(30);
  // 71 frames are about 1.18 s, which leaves 0.82 s, shown as 1.
  EXPECT_EQ(placa.get_text(), "Próxima travessia em 1 s");
  // 131 frames in all, about 2.18 s: just past the two seconds of waiting, so the crossing has
  // begun.
  frames(60);
  EXPECT_FALSE(horario.Atracada());
  EXPECT_TRUE(component<Plataforma>("Balsa").enabled()) << "the timetable switched the platform back on";
  EXPECT_EQ(placa.get_text(), "Balsa em travessia");
  EXPECT_TRUE(object("PortaoTras").active_self() && object("PortaoFrente").active_self()) << "both shut to sail";
  frames(60);
  EXPECT_NEAR(object("Rampa").node().local_euler().x, 0.0f, 1e-3f) << "raised to sail";
  // In all 911 frames, about 15.2 s, have run: 2 s of waiting and 12 s for the 60 m crossing put
  // the ferry about 1.2 s into its next 2 s wait. Many more frames here would find it sailing
  // back.
  frames(60 * 12);
  EXPECT_TRUE(horario.Atracada()) << "60 m at 5 m/s: waiting at the far landing";
  EXPECT_NEAR(object("Balsa").node().position().z, 60.0f, 0.5f);
  EXPECT_FALSE(component<Plataforma>("Balsa").enabled());
  // The ferry's origin is the middle of the deck, so less than 10 m either way is still on it.
  const float on_deck = object("Onibus").node().position().z - 60.0f;
  EXPECT_LT(std::abs(on_deck), 10.0f) << "the bus came along and is still on the 20 m deck";
  EXPECT_TRUE(component<BalsaMov>("Onibus").NaBalsa());
}

}  // namespace
}  // namespace busao::testing
