// The scene utilities as a map uses them: a sign that shows once as the bus drives
// through, a message near a stop, scenery switched by distance, and blocks merged into
// one mesh at start.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_player.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/label.hpp"
#include "game/scene_utils/imagem.hpp"
#include "game/scene_utils/otimizacao.hpp"
#include "tests/game/vehicle/vehicle_fixture.hpp"

namespace busao::testing {
namespace {

/// A silent mono 16-bit WAV of `seconds` at 8 kHz.
std::string silent_wav(double seconds) {
  const std::uint32_t rate = 8000, frames = static_cast<std::uint32_t>(seconds * rate), data = frames * 2;
  std::string out;
  auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff)); };
  auto u16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) out.push_back(char((v >> (8 * i)) & 0xff)); };
  out += "RIFF";
  u32(36 + data);
  out += "WAVEfmt ";
  u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
  out += "data";
  u32(data);
  out.append(data, '\0');
  return out;
}

class SceneUtils : public VehicleWorld {
 protected:
  bool exists(const std::string& name) {
    for (motor::SceneObject* o : engine.world.objects())
      if (o->name() == name) return true;
    return false;
  }
};

class Sign : public SceneUtils {
 protected:
  /// A trigger gate with a picture and a sound of `sound_seconds`, and a ball away from it.
  void load_gate(float tempo, double sound_seconds) {
    // One file per length: the asset store keeps what it loaded once.
    const std::string sound = "sounds/chime_" + std::to_string(int(sound_seconds * 1000)) + ".wav";
    assets.write(sound, silent_wav(sound_seconds));
    load(R"([
      { "id": "placa", "name": "Placa", "components": [ { "type": "Image" } ] },
      { "id": "portal", "name": "Portal", "components": [
          { "type": "BoxCollider", "size": [4, 4, 1], "isTrigger": true },
          { "type": "AudioPlayer" },
          { "type": "Imagem", "TempoDaImagem": )" + std::to_string(tempo) + R"(,
            "AudioImagem": { "asset": ")" + sound + R"(" }, "_Imagem": { "ref": "placa" } } ],
        "children": [
          { "id": "pilar", "name": "Pilar", "position": [3, 0, 0], "components": [ { "type": "BoxCollider", "isTrigger": true } ] },
          { "id": "reserva", "name": "Reserva", "active": false, "components": [ { "type": "BoxCollider" } ] } ] },
      { "id": "bola", "name": "Bola", "position": [0, 0, -20], "components": [
          { "type": "SphereCollider" }, { "type": "RigidBody", "use_gravity": false } ] } ])");
    frame();
  }
  bool shown() { return component<motor::Image>("Placa").enabled(); }
  void ball_to(motor::Vec3 p) {
    object("Bola").node().set_position(p);
    frames(3);
  }
};

TEST_F(Sign, ThePictureShowsOnceForItsTimeAndTheGateGoesWhenTheSoundEnds) {
  struct Case {
    float tempo;
    double sound;
    double gone_after;  // seconds after the trigger
  } cases[] = {{1, 4, 4}, {2, 0.5, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tempo);
    load_gate(c.tempo, c.sound);
    EXPECT_FALSE(shown());
    object("Bola").node().set_position({0, 0, 0});
    for (int i = 0; i < 5 && !shown(); ++i) frame();
    ASSERT_TRUE(shown());
    const double fired_at = engine.world.time().game_time;
    EXPECT_TRUE(component<motor::AudioPlayer>("Portal").is_playing());
    EXPECT_FALSE(component<motor::BoxCollider>("Portal").enabled());
    EXPECT_FALSE(component<motor::BoxCollider>("Pilar").enabled());
    EXPECT_TRUE(component<motor::BoxCollider>("Reserva").enabled()) << "not gathered: it was off";
    while (engine.world.time().game_time < fired_at + c.tempo - 0.05) frame();
    EXPECT_TRUE(shown());
    frames(6);
    EXPECT_FALSE(shown());
    if (c.gone_after > c.tempo) {
      while (engine.world.time().game_time < fired_at + c.gone_after - 0.05) frame();
      EXPECT_TRUE(exists("Portal")) << "waiting for the sound to end";
      frames(6);
    }
    EXPECT_FALSE(exists("Portal"));
  }
}

TEST_F(Sign, DrivingThroughASecondTimeDoesNothing) {
  load_gate(1, 4);
  ball_to({0, 0, 0});
  ASSERT_TRUE(shown());
  ball_to({0, 0, -20});
  frames(70);
  ASSERT_FALSE(shown());
  ball_to({0, 0, 0});
  EXPECT_FALSE(shown());
}

TEST_F(Sign, AnyBodyFiresItEvenTwoAtOnce) {
  load_gate(1, 0.2);
  object("Bola").node().set_position({1, 0, 0});
  // A second ball, not the player's bus, enters in the same step.
  motor::SceneObject& other = engine.world.create_object("Outra");
  other.add_component<motor::SphereCollider>();
  other.add_component<motor::RigidBody>().set_use_gravity(false);
  other.node().set_position({-1, 0, 0});
  frames(3);
  EXPECT_TRUE(shown());
  EXPECT_TRUE(component<Imagem>("Portal").fired());
  frames(63);
  EXPECT_FALSE(shown());
  EXPECT_FALSE(exists("Portal"));
}

class Message : public SceneUtils {
 protected:
  void load_stop(const std::string& player) {
    load(R"([
      { "id": "texto", "name": "Texto", "components": [ { "type": "Label", "text": "Parada Erechim" } ] },
      { "id": "parada", "name": "Parada", "position": [10, 0, 0], "components": [
          { "type": "Mensagem", "Texto": { "ref": "texto" } } ] } )" + player + "]");
  }
  bool shown() { return component<motor::Label>("Texto").enabled(); }
};

TEST_F(Message, ShowsWithinItsDistanceInThreeDimensions) {
  load_stop(R"(, { "id": "bus", "name": "Bus", "tag": "Player" })");
  struct Case {
    motor::Vec3 at;
    bool shown;
  } cases[] = {{{12.99f, 0, 0}, true}, {{13, 0, 0}, false}, {{10, 2.5f, 2}, false}, {{10, 0, 2}, true},
               {{10, 0, -50}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.at.x << ", " << c.at.y << ", " << c.at.z);
    object("Bus").node().set_position(c.at);
    frame();
    EXPECT_EQ(shown(), c.shown);
  }
}

TEST_F(Message, WithNoBusTheTextStaysHiddenUntilOneArrives) {
  load_stop("");
  component<motor::Label>("Texto").set_enabled(true);
  frames(2);
  EXPECT_FALSE(shown()) << "hidden before the first frame";
  motor::SceneObject& bus = engine.world.create_object("Bus");
  bus.set_tag("Player");
  bus.node().set_position({11, 0, 0});
  frame();
  EXPECT_TRUE(shown());
}

class Culling : public SceneUtils {
 protected:
  void load_scenery(bool own_object_listed) {
    load(R"([
      { "id": "bus", "name": "Bus", "tag": "Player" },
      { "id": "perto", "name": "Perto", "position": [349.9, 0, 0] },
      { "id": "limite", "name": "Limite", "position": [0, 0, 350] },
      { "id": "alto", "name": "Alto", "position": [0, 340, 100] },
      { "id": "cull", "name": "Cull", "position": [0, 0, -360], "components": [ { "type": "Otimizacao",
          "_OBJETOS": [ { "ref": "perto" }, { "ref": "limite" }, )" +
         std::string(own_object_listed ? R"({ "ref": "cull" }, )" : "") + R"({ "ref": "alto" } ] } ] } ])");
  }
  bool on(const std::string& name) { return object(name).active_self(); }
};

TEST_F(Culling, ObjectsAtTheDistanceOrBeyondGoOffAndComeBackWhenTheBusNears) {
  load_scenery(false);
  frame();
  EXPECT_TRUE(on("Perto"));
  EXPECT_FALSE(on("Limite")) << "exactly 350 is off";
  EXPECT_FALSE(on("Alto")) << "height counts";
  object("Bus").node().set_position({0, 0, 100});
  frame();
  EXPECT_TRUE(on("Limite"));
  EXPECT_TRUE(on("Alto"));
  EXPECT_FALSE(on("Perto"));
  object("Bus").node().set_position({0, 0, 0});
  frame();
  EXPECT_TRUE(on("Perto"));
  EXPECT_FALSE(on("Limite"));
}

TEST_F(Culling, SwitchingItsOwnObjectOffStopsIt) {
  load_scenery(true);
  frame();
  EXPECT_FALSE(on("Cull"));
  EXPECT_FALSE(on("Limite"));
  EXPECT_TRUE(on("Alto")) << "after its own object went off the walk stopped";
  object("Bus").node().set_position({0, 0, 100});
  frames(3);
  EXPECT_FALSE(on("Limite")) << "nothing switches any more";
}

class Combine : public SceneUtils {
 protected:
  void load_block(float x) {
    load(R"([ { "id": "quadra", "name": "Quadra", "position": [)" + std::to_string(x) + R"(, 0, 0], "components": [
        { "type": "MeshHolder" }, { "type": "MeshRenderer" }, { "type": "MeshCollider" }, { "type": "OTIMIZADORMESH" } ],
      "children": [
        { "id": "a", "name": "PredioA", "position": [5, 0.5, 0], "components": [
            { "type": "MeshHolder", "primitive": "box" }, { "type": "MeshRenderer" }, { "type": "BoxCollider" } ] },
        { "id": "b", "name": "PredioB", "position": [0, 1, 7], "scale": [2, 2, 2], "components": [
            { "type": "MeshHolder", "primitive": "box" }, { "type": "MeshRenderer" } ] },
        { "id": "c", "name": "Apagado", "active": false, "position": [-9, 0, 0], "components": [
            { "type": "MeshHolder", "primitive": "box" }, { "type": "MeshRenderer" } ] } ] } ])");
    frame();
  }
  motor::Mesh& merged() { return *component<motor::MeshHolder>("Quadra").shared_mesh(); }
  bool hit_from_above(motor::Vec3 at, float& y) {
    motor::LineHit hit;
    const bool found = engine.physics.line_test(at + motor::Vec3(0, 20, 0), at - motor::Vec3(0, 20, 0), &hit);
    y = hit.point.y;
    return found;
  }
};

TEST_F(Combine, ChildrenBecomeOneMeshAndOneColliderWhereTheyWere) {
  load_block(0);
  EXPECT_TRUE(object("Quadra").active_self());
  EXPECT_FALSE(object("PredioA").active_self());
  EXPECT_FALSE(object("PredioB").active_self());
  EXPECT_FALSE(object("Apagado").active_self());
  EXPECT_EQ(merged().vertex_count(), 2u * 24u) << "the switched-off child is not merged";
  const motor::Bounds b = merged().bounds();
  EXPECT_NEAR(b.min.x, -1, 1e-4);
  EXPECT_NEAR(b.max.x, 5.5, 1e-4);
  EXPECT_NEAR(b.max.z, 8, 1e-4);
  EXPECT_NEAR(b.max.y, 2, 1e-4);
  frames(2);
  float y = 0;
  ASSERT_TRUE(hit_from_above({5, 0, 0}, y)) << "the merged collider stands where the part was";
  EXPECT_NEAR(y, 1, 1e-3);
  ASSERT_TRUE(hit_from_above({0, 0, 7}, y));
  EXPECT_NEAR(y, 2, 1e-3);
}

TEST_F(Combine, AnOffsetCombiningObjectShiftsTheMergedSceneryAgain) {
  load_block(10);
  frames(2);
  float y = 0;
  EXPECT_FALSE(hit_from_above({15, 0, 0}, y)) << "nothing is left where the part was";
  ASSERT_TRUE(hit_from_above({25, 0, 0}, y)) << "world positions, moved by the object's own place";
  EXPECT_NEAR(y, 1, 1e-3);
}

}  // namespace
}  // namespace busao::testing
