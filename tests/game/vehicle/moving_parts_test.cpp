/*
 * Toggles vehicle parts by key and by button in a running engine world and checks the animator
 * parameter, the component's own open state and the sounds started. A test writes a small scene,
 * steps one frame, acts through tap() or press_button(), then reads the result back from the
 * part's object. Sounds are counted by an observer on the world, so mark() has to come before the
 * action being measured. The last tests cover several parts sharing a key and an unknown key name.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_player.hpp"
#include "game/vehicle/abrir_porta_m.hpp"
#include "tests/game/vehicle/vehicle_fixture.hpp"

namespace busao::testing {
namespace {

using motor::Key;

// A short silent WAV: 0.5 s of 16-bit mono at 8 kHz.
std::string silent_wav() {
  const std::uint32_t frames = 4000, data = frames * 2;
  std::string w;
  // RIFF numbers are little-endian, so the low byte goes first: 8000 (0x1F40) is written as 40 1F
  // 00 00.
  auto u32 = [&w](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) w += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  auto u16 = [&w](std::uint16_t v) {
    w += static_cast<char>(v & 0xff);
    w += static_cast<char>(v >> 8);
  };
  w += "RIFF";
  // Counts the bytes after this field: 4 for "WAVE", 24 for the format chunk, 8 for the data
  // header, then the samples, 36 + 8000 = 8036 here.
  u32(36 + data);
  w += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(8000);
  // Bytes per second, 8000 frames of 2 bytes; it has to agree with the rate above and the frame
  // size below.
  u32(16000);
  u16(2);
  u16(16);
  w += "data";
  u32(data);
  w += std::string(data, '\0');
  return w;
}

struct PartCase {
  const char* type;
  Key key;
  const char* parameter;
  // Spliced into the component's JSON right after another field, so it is either empty or begins
  // with a comma.
  const char* extra_fields;
};

// AbrirFechar is given its key and parameter name by the scene, so its extra fields must repeat
// the key and parameter columns.
const PartCase kParts[] = {
    {"AbrirPortaM", Key::Alpha7, "AbrirPortaM", ""},
    {"AbrirPortaP", Key::Alpha9, "AbrirPortaP", ""},
    {"AbrirBaga1", Key::Alpha0, "AbrirBaga1", ""},
    {"AbrirBaga2", Key::Alpha8, "AbrirBaga2", ""},
    {"AbrirFechar", Key::J, "AbrirJanela", R"(, "tecla": "J", "nomeDoParametro": "AbrirJanela")"},
};

class MovingParts : public VehicleWorld {
 protected:
  MovingParts() { assets.write("sounds/porta.wav", silent_wav()); }

  /// A vehicle with one part component of `type`; its animator and audio player sit
  /// on the part's own object. `starts_open` is the animator's initial parameter.
  void load_part(const PartCase& c, bool starts_open = false) {
    load(R"([ { "id": "bus", "name": "Onibus", "components": [ { "type": ")" + std::string(c.type) +
         R"(", "_animator": { "ref": "part" }, "_audioSource": { "ref": "part" })" + c.extra_fields + R"( } ],
        "children": [ { "id": "part", "name": "Parte", "components": [
          { "type": "Animator", "parameters": [ { "name": ")" + c.parameter + R"(", "value": )" +
         (starts_open ? "true" : "false") + R"( } ] },
          { "type": "AudioPlayer", "clip": { "asset": "sounds/porta.wav" } } ] } ] } ])");
    frame();
  }
  bool parameter(const char* name) { return component<motor::Animator>("Parte").get_bool(name); }
  motor::AudioPlayer& audio() { return component<motor::AudioPlayer>("Parte"); }
  // Relies on load_part() putting the tested component first on the bus.
  motor::Component& part() { return *object("Onibus").components().front(); }
  bool open() { return field(part(), "estaAberto").get<bool>(); }

  /// Counting of the sounds started from now on.
  void mark() { sounds_.count = 0; }
  int starts_since_mark() const { return sounds_.count; }

 private:
  // Every sound a player starts is noted to the world's observers.
  struct SoundCounter : motor::WorldObserver {
    int count = 0;
    // Other kinds of note are ignored; a restart of a sound already playing still counts, which
    // is_playing() could not show.
    void note(std::string_view kind, const motor::SceneObject*, std::string_view) override {
      if (kind == "sound") ++count;
    }
  } sounds_;

 protected:
  // The counter is destroyed before the base class's engine, so TearDown() unregisters it while
  // both still exist.
  void SetUp() override { engine.world.add_observer(&sounds_); }
  void TearDown() override { engine.world.remove_observer(&sounds_); }
};

TEST_F(MovingParts, TheKeyOpensAndClosesWithTheSoundEachTime) {
  for (const auto& c : kParts) {
    load_part(c);
    EXPECT_FALSE(parameter(c.parameter)) << c.type;
    mark();
    tap(c.key);
    EXPECT_TRUE(parameter(c.parameter)) << c.type << " opens";
    EXPECT_TRUE(open()) << c.type;
    EXPECT_EQ(starts_since_mark(), 1) << c.type;
    // The release queued by tap() reaches the input in the first of these frames, so the second
    // press comes with the key already up.
    frames(3);
    mark();
    tap(c.key);
    EXPECT_FALSE(parameter(c.parameter)) << c.type << " closes";
    EXPECT_FALSE(open()) << c.type;
    EXPECT_EQ(starts_since_mark(), 1) << c.type << ": the same sound on closing";
  }
}

TEST_F(MovingParts, OtherKeysAndTheNumericRowsOtherDigitsDoNothing) {
  for (const auto& c : kParts) {
    load_part(c);
    // None of these is a key in the table, so the same list serves each part.
    for (Key k : {Key::Alpha1, Key::Alpha2, Key::Alpha3, Key::Alpha4, Key::Alpha5, Key::Alpha6, Key::K, Key::Q})
      tap(k);
    EXPECT_FALSE(parameter(c.parameter)) << c.type;
    // The clip's 0.5 s spans 30 frames and the eight taps take 8, so a sound started by even the
    // first key would still be running.
    EXPECT_FALSE(audio().is_playing()) << c.type;
  }
}

TEST_F(MovingParts, AKeyAndAButtonInOneFrameFlipTwice) {
  for (const auto& c : kParts) {
    load_part(c);
    mark();
    // The button's operation runs at once, before the frame that delivers the key, so the state
    // goes closed, open, closed.
    press_button(part(), "Trigger");
    tap(c.key);
    EXPECT_FALSE(parameter(c.parameter)) << c.type << ": back where it started";
    EXPECT_FALSE(open()) << c.type;
    EXPECT_EQ(starts_since_mark(), 2) << c.type << ": the sound started twice";
  }
}

TEST_F(MovingParts, TheMotorbikeButtonOpensSilentlyAndSharesTheState) {
  load_part(kParts[0]);
  press_button(part(), "ABRIRPORTAMOTO");
  frame();
  EXPECT_TRUE(parameter("AbrirPortaM"));
  EXPECT_FALSE(audio().is_playing()) << "no sound";

  mark();
  tap(Key::Alpha7);
  EXPECT_FALSE(parameter("AbrirPortaM")) << "key 7 closes the door the button opened";
  EXPECT_EQ(starts_since_mark(), 1) << "with the sound";

  press_button(part(), "Trigger");
  EXPECT_TRUE(parameter("AbrirPortaM"));
  // The silent button closes as well as opens: it flips the same state that Trigger has just set.
  press_button(part(), "ABRIRPORTAMOTO");
  EXPECT_FALSE(parameter("AbrirPortaM"));
  EXPECT_FALSE(open());
}

// The component keeps its own state and does not read the animator's. With the parameter initially
// true it still counts itself closed, so the first press writes true over true and only the second
// writes false.
TEST_F(MovingParts, TheStateStartsClosedWhateverTheControllerShows) {
  for (const auto& c : kParts) {
    load_part(c, /*starts_open=*/true);
    tap(c.key);
    EXPECT_TRUE(parameter(c.parameter)) << c.type << ": the first toggle opens, setting true again";
    tap(c.key);
    EXPECT_FALSE(parameter(c.parameter)) << c.type;
  }
}

TEST_F(MovingParts, TwoPartsOnOneKeyToggleTogetherEachWithItsOwnState) {
  load(R"([ { "id": "bus", "name": "Onibus", "components": [
      { "type": "AbrirFechar", "tecla": "7", "nomeDoParametro": "Janela", "_animator": { "ref": "j" },
        "_audioSource": { "ref": "j" } },
      { "type": "AbrirFechar", "tecla": "7", "nomeDoParametro": "Escotilha", "_animator": { "ref": "e" },
        "_audioSource": { "ref": "e" } },
      { "type": "AbrirPortaM", "_animator": { "ref": "p" }, "_audioSource": { "ref": "p" } } ],
    "children": [
      { "id": "j", "name": "J", "components": [ { "type": "Animator", "parameters": [ { "name": "Janela" } ] },
                                                { "type": "AudioPlayer" } ] },
      { "id": "e", "name": "E", "components": [ { "type": "Animator", "parameters": [ { "name": "Escotilha" } ] },
                                                { "type": "AudioPlayer" } ] },
      { "id": "p", "name": "P", "components": [ { "type": "Animator", "parameters": [ { "name": "AbrirPortaM" } ] },
                                                { "type": "AudioPlayer" } ] } ] } ])");
  frame();
  auto components = object("Onibus").components();
  // Components come in scene order, so index 0 is the Janela part. With it already open, one press
  // of 7 must leave the three parameters false, true, true, which a shared state could not
  // produce.
  press_button(*components[0], "Trigger");  // the window alone opens
  tap(Key::Alpha7);
  EXPECT_FALSE(component<motor::Animator>("J").get_bool("Janela")) << "open before: the key closes it";
  EXPECT_TRUE(component<motor::Animator>("E").get_bool("Escotilha"));
  EXPECT_TRUE(component<motor::Animator>("P").get_bool("AbrirPortaM")) << "the front door shares key 7";
}

TEST_F(MovingParts, AKeyFieldIsWrittenByName) {
  assets.write("scenes/bad_key.json", R"({ "objects": [ { "id": "b", "components": [
      { "type": "AbrirFechar", "tecla": "Tecla Mágica" } ] } ] })");
  try {
    engine.scenes.load_now("bad_key");
    // Reached only if the load does not throw; the handler below then checks that the message
    // names both the field and the rejected value.
    FAIL() << "an unknown key name loads";
  } catch (const motor::SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("tecla"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Tecla Mágica"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace busao::testing
