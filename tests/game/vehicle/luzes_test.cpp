#include <gtest/gtest.h>

#include <string>

#include "game/vehicle/luzes.hpp"
#include "tests/game/vehicle/vehicle_fixture.hpp"

namespace busao::testing {
namespace {

using motor::Key;

class LuzesTest : public VehicleWorld {
 protected:
  /// The vehicle with its seven lamps, all dark but the second cabin light.
  void load_vehicle(int tempo = 50, bool android = false) {
    load(R"([ { "id": "bus", "name": "Onibus", "tag": "Player",
        "components": [ { "type": "Luzes", "Tempo": )" +
         std::to_string(tempo) + R"(, "android": )" + (android ? "true" : "false") + R"(,
          "LuzPiscaEsq": { "ref": "esq" }, "LuzPiscaDir": { "ref": "dir" }, "LuzFreio": { "ref": "freio" },
          "LuzesNormais": { "ref": "farol" }, "Luzalta": { "ref": "alta" }, "Luzcabine": { "ref": "cabine" },
          "Luzcabine2": { "ref": "cabine2" } } ],
        "children": [
          { "id": "esq", "name": "PiscaEsq", "active": false }, { "id": "dir", "name": "PiscaDir", "active": false },
          { "id": "freio", "name": "Freio", "active": false }, { "id": "farol", "name": "Farol", "active": false },
          { "id": "alta", "name": "Alta", "active": false }, { "id": "cabine", "name": "Cabine", "active": false },
          { "id": "cabine2", "name": "Cabine2", "active": true } ] } ])");
  }
  Luzes& luzes() { return component<Luzes>("Onibus"); }
  bool flag(const std::string& name) { return field(luzes(), name).get<bool>(); }
  float contagem() { return field(luzes(), "Contagem").get<float>(); }
};

// Which of `count` frames end with the lamp lit, as '#' and '.', frame 1 first.
std::string pattern_of(const std::vector<bool>& lit) {
  std::string s;
  for (bool b : lit) s += b ? '#' : '.';
  return s;
}

// The lit pattern of a signal that blinks `run` frames starting at `first`, every `period`.
std::string expected_pattern(int frames, int first, int run, int period) {
  std::string s(static_cast<std::size_t>(frames), '.');
  if (run == 0) return s;
  for (int start = first; start <= frames; start += period)
    for (int f = start; f < start + run && f <= frames; ++f) s[static_cast<std::size_t>(f - 1)] = '#';
  return s;
}

struct BlinkCase {
  int tempo;
  int first_lit;  // frame of the first lit frame; the switching frame counts 1
  int lit_run;    // lit frames in each period
};

TEST_F(LuzesTest, SignalsBlinkByCountingFrames) {
  const BlinkCase cases[] = {
      {50, 26, 24},  // 26 dark, 24 lit: the frame that reaches 50 is switched on and off again
      {5, 3, 2},     // half is 2
      {3, 2, 1},     // lit in one frame of every three
      {2, 1, 0},     // never ends a frame lit
      {1, 1, 0},
      {0, 1, 0},
      {-5, 1, 0},    // half of -5 truncates to -2
  };
  const int frames = 160;
  for (const auto& c : cases) {
    const int period = c.tempo > 0 ? c.tempo : 1;
    const std::string expected = expected_pattern(frames, c.first_lit, c.lit_run, period);
    for (const bool by_key : {true, false}) {
      for (const bool right : {false, true}) {
        load_vehicle(c.tempo, /*android=*/!by_key);
        frame();  // before the first frame
        std::vector<bool> lit;
        const std::string lamp = right ? "PiscaDir" : "PiscaEsq";
        if (by_key) {
          tap(right ? Key::E : Key::Q);
        } else {
          // After a button the next frame counts 1.
          press_button(luzes(), right ? "LigarSetaDireita" : "LigarSetaEsquerda");
          frame();
        }
        lit.push_back(this->lit(lamp));
        for (int f = 1; f < frames; ++f) {
          frame();
          lit.push_back(this->lit(lamp));
        }
        EXPECT_EQ(pattern_of(lit), expected)
            << "Tempo " << c.tempo << (by_key ? " by key" : " by button") << (right ? ", right" : ", left");
        EXPECT_FALSE(this->lit(right ? "PiscaEsq" : "PiscaDir")) << "the other signal stays dark";
      }
    }
  }
}

// One step of a signal script: keys going down together in one frame, or plain frames.
struct SignalStep {
  std::vector<Key> keys;
  int extra_frames = 0;
};

struct SignalCase {
  const char* what;
  std::vector<SignalStep> steps;
  bool left_on, right_on;
  bool left_lit, right_lit;  // lamps at the end of the last frame
  float contagem;
};

TEST_F(LuzesTest, QAndEMoveBetweenOffLeftAndRight) {
  const SignalCase cases[] = {
      {"Q from off starts the left signal dark", {{{Key::Q}}}, true, false, false, false, 1},
      {"E from off starts the right signal", {{{Key::E}}}, false, true, false, false, 1},
      {"Q twice: off again, the lit lamp darkened in the same frame", {{{Key::Q}, 29}, {{Key::Q}}}, false, false,
       false, false, 0},
      {"Q while the right signal is lit: right off at once, left dark from 1", {{{Key::E}, 29}, {{Key::Q}}}, true,
       false, false, false, 1},
      {"E while the left signal is lit", {{{Key::Q}, 29}, {{Key::E}}}, false, true, false, false, 1},
      {"Q and E in one frame: E is read last", {{{Key::Q, Key::E}}}, false, true, false, false, 1},
      {"Q and E together while the right blinks: Q switches it off, E on again",
       {{{Key::E}, 3}, {{Key::Q, Key::E}}}, false, true, false, false, 1},
  };
  for (const auto& c : cases) {
    load_vehicle();
    frame();
    for (const auto& step : c.steps) {
      tap_together(step.keys);
      frames(step.extra_frames);
    }
    EXPECT_EQ(flag("LigDeslPiscaEsq"), c.left_on) << c.what;
    EXPECT_EQ(flag("LigDeslPiscaDir"), c.right_on) << c.what;
    EXPECT_EQ(lit("PiscaEsq"), c.left_lit) << c.what;
    EXPECT_EQ(lit("PiscaDir"), c.right_lit) << c.what;
    EXPECT_FLOAT_EQ(contagem(), c.contagem) << c.what;
  }
}

TEST_F(LuzesTest, SwitchingASignalRestartsTheCycleDark) {
  load_vehicle();
  frame();
  tap(Key::Q);
  frames(29);
  ASSERT_TRUE(lit("PiscaEsq")) << "30 frames in, the left lamp is lit";
  tap(Key::E);
  EXPECT_FALSE(lit("PiscaEsq"));
  frames(24);
  EXPECT_FALSE(lit("PiscaDir")) << "frame 25 of the new cycle is still dark";
  frame();
  EXPECT_TRUE(lit("PiscaDir")) << "frame 26 lights it";
}

struct LightKeyCase {
  Key key;
  const char* lamp;
};

TEST_F(LuzesTest, LightKeysShowOneFrameLater) {
  const LightKeyCase cases[] = {{Key::L, "Farol"}, {Key::K, "Alta"}, {Key::O, "Cabine"}};
  for (const auto& c : cases) {
    load_vehicle();
    frame();
    tap(c.key);
    EXPECT_FALSE(lit(c.lamp)) << c.lamp << ": the flag is copied at the start of the next frame";
    frame();
    EXPECT_TRUE(lit(c.lamp)) << c.lamp;
    tap(c.key);
    EXPECT_TRUE(lit(c.lamp)) << c.lamp;
    frame();
    EXPECT_FALSE(lit(c.lamp)) << c.lamp;
  }
}

TEST_F(LuzesTest, TheBrakeLightFollowsTheHeldSKeyInTheSameFrame) {
  load_vehicle();
  frame();
  keys.press(Key::S);
  frame();
  EXPECT_TRUE(lit("Freio"));
  frames(3);
  EXPECT_TRUE(lit("Freio")) << "held, not only pressed";
  keys.release(Key::S);
  frame();
  EXPECT_FALSE(lit("Freio"));
}

TEST_F(LuzesTest, ThePKeyFlipsAFlagThatNoLampFollows) {
  load_vehicle();
  frame();
  tap(Key::P);
  frame();
  EXPECT_TRUE(flag("LigDeslLuzescabine2"));
  EXPECT_TRUE(lit("Cabine2")) << "the second cabin light keeps the state the scene gave it";
  tap(Key::P);
  frame();
  EXPECT_FALSE(flag("LigDeslLuzescabine2"));
  EXPECT_TRUE(lit("Cabine2"));
}

TEST_F(LuzesTest, TheCabinButtonIsTheOKeysFlagAndLeavesTheBrakeLight) {
  load_vehicle();
  frame();
  keys.press(Key::S);
  frame();
  press_button(luzes(), "luzfreiiooo");
  frame();
  EXPECT_TRUE(lit("Cabine"));
  EXPECT_TRUE(lit("Freio")) << "still held";
  tap(Key::O);  // the same flag: back off
  frame();
  EXPECT_FALSE(lit("Cabine"));
}

TEST_F(LuzesTest, TouchPlayIgnoresEveryKey) {
  load_vehicle(50, /*android=*/true);
  object("Freio").set_active(true);
  frame();
  for (Key k : {Key::Q, Key::E, Key::P, Key::K, Key::O, Key::L}) tap(k);
  keys.press(Key::S);
  frames(60);
  for (const char* lamp : {"PiscaEsq", "PiscaDir", "Farol", "Alta", "Cabine"}) EXPECT_FALSE(lit(lamp)) << lamp;
  EXPECT_TRUE(lit("Freio")) << "touch play never touches the brake light";
  keys.release(Key::S);
  frame();
  EXPECT_TRUE(lit("Freio"));
  EXPECT_FALSE(flag("LigDeslLuzescabine2"));

  // The buttons still work.
  press_button(luzes(), "LigarLuz");
  press_button(luzes(), "LigarSetaDireita");
  frames(30);
  EXPECT_TRUE(lit("Farol"));
  EXPECT_TRUE(lit("PiscaDir"));
}

TEST_F(LuzesTest, OutOfTheVehicleOnlyTheHeadlightsFollowAndTheSignalsFreeze) {
  load_vehicle();
  frame();
  tap(Key::Q);
  frames(29);
  ASSERT_TRUE(lit("PiscaEsq"));
  luzes().EstaNoCarro = false;

  press_button(luzes(), "LigarLuz");
  press_button(luzes(), "luzfreiiooo");
  press_button(luzes(), "LigarSetaDireita");
  tap(Key::K);
  keys.press(Key::S);
  frames(60);
  EXPECT_TRUE(lit("Farol")) << "the headlights follow their flag always";
  EXPECT_FALSE(lit("Cabine")) << "its flag changed but is not copied";
  EXPECT_FALSE(lit("Alta")) << "no key is read";
  EXPECT_FALSE(lit("Freio"));
  EXPECT_TRUE(lit("PiscaEsq")) << "the signal lamps keep their last state";
  EXPECT_FALSE(lit("PiscaDir"));
  EXPECT_TRUE(flag("LigDeslPiscaDir"));
  EXPECT_FALSE(flag("LigDeslLuzesalta"));
}

TEST_F(LuzesTest, BeforeTheFirstFrameTheDriverGetsIn) {
  load_vehicle();
  EXPECT_FALSE(luzes().EstaNoCarro);
  frame();
  EXPECT_TRUE(luzes().EstaNoCarro);
  const motor::CatalogEntry* entry = engine.catalog.find("Luzes");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->field("EstaNoCarro"), nullptr) << "not offered to the scene";
}

}  // namespace
}  // namespace busao::testing
