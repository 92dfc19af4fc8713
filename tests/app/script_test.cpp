// Scripts: every line's shape is checked when the script is read, the names it
// uses when it is attached, and the pointer gestures reach the on-screen controls.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/engine_services.hpp"
#include "app/script.hpp"
#include "engine/driving/touch_driving_controls.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_rect.hpp"
#include "tests/support/ui_element.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {
namespace {

// Tests scripts at three stages: reading the text, attaching it to an engine, and playing it as
// the engine's input while frames run. Parsing judges each line by itself and against the fingers
// that earlier lines hold down, and attaching checks names of components, operations and fields;
// both refuse by throwing a SceneError whose text starts with the script's name and line. This
// helper turns that exception into its message, with an empty string for an accepted text, so
// refusals and acceptances are checked through the same call. The playing tests attach first, then
// set the script as the input backend, and run fixed frames of 0.02 s.
std::string refusal(const std::string& text) {
  try {
    Script::parse(text, "s");
  } catch (const motor::SceneError& e) {
    return e.what();
  }
  return "";
}

// The messages are matched as substrings, so a case may give only the part that matters. Parsing
// under the name "s" makes the expected prefix "s:" plus a line number counted from 1.
TEST(Script, BadLinesAreRefusedWithTheirLineAndReason) {
  // Some cases need working out. 1e400 overflows a double, so the JSON parser itself refuses it,
  // while 1e39 is a valid double beyond the float range (about 3.4e38) and is refused by the check
  // of its own key. A hold at 1 for 2 s keeps finger 0 down until 3, so a tap at 2, which uses
  // finger 0 by default, collides with it. A hundred open brackets pass the limit of 64 levels.
  const std::pair<std::string, const char*> cases[] = {
      {"{\"at\": 1, \"key_down\": \"W\"}\n{\"key_down\": \"W\"}\n", "s:2: each line needs \"at\""},
      {"{\"at\": -1, \"key_down\": \"W\"}\n", "s:1: \"at\" needs seconds of game time, at least 0"},
      {"{\"at\": \"1\", \"key_down\": \"W\"}\n", "s:1: \"at\" needs seconds"},
      {"{\"at\": 1}\n", "s:1: a line needs an action"},
      {"{\"at\": 1, \"fly\": true}\n", "s:1: unknown action \"fly\""},
      {"{\"at\": 1, \"key_down\": \"Hyper\"}\n", "s:1: unknown key \"Hyper\""},
      {"{\"at\": 1, \"key_tap\": 7}\n", "s:1: \"key_tap\" needs a key name as text"},
      {"{\"at\": 1, \"click\": \"a\", \"quit\": true}\n", "exactly one action"},
      {"not json\n", "s:1: not a JSON object"},
      {"[1, 2]\n", "s:1: not a JSON object"},
      {"{\"at\": 1, \"axis\": \"Vertical\"}\n", "s:1: \"axis\" needs \"value\""},
      {"{\"at\": 1, \"axis\": \"Vertical\", \"value\": \"meio\"}\n", "s:1: \"value\" needs a number, got \"meio\""},
      {"{\"at\": 1, \"axis\": 3, \"value\": 1}\n", "s:1: \"axis\" needs an axis name as text"},
      {"{\"at\": 1, \"axis\": \"Volante\", \"value\": 1}\n", "s:1: unknown axis \"Volante\" (the axes: Horizontal"},
      {"{\"at\": 1, \"click\": 5}\n", "s:1: \"click\" needs the name of a button's object as text, got 5"},
      {"{\"at\": 1, \"click\": \"\"}\n", "s:1: \"click\" needs the name"},
      {"{\"at\": 1, \"tap\": []}\n", "s:1: \"tap\" needs a screen pixel [x, y], got []"},
      {"{\"at\": 1, \"tap\": [1, \"2\"]}\n", "s:1: \"tap\" needs a screen pixel"},
      {"{\"at\": 1, \"hold\": [10, 10]}\n", "s:1: \"hold\" needs \"for\""},
      {"{\"at\": 1, \"hold\": [10, 10], \"for\": 0}\n", "s:1: \"for\" needs seconds, above 0"},
      {"{\"at\": 1, \"hold\": [10, 10], \"for\": 1, \"finger\": -1}\n", "s:1: \"finger\" needs a whole number"},
      {"{\"at\": 1, \"drag\": [[10, 10]], \"for\": 1}\n", "s:1: \"drag\" needs a path of at least two screen pixels"},
      {"{\"at\": 1, \"drag\": [[10, 10], [20, 20]], \"for\": 1, \"stay\": -2}\n", "s:1: \"stay\" needs seconds, at least 0"},
      {"{\"at\": 1, \"hold\": [10, 10], \"for\": 2}\n{\"at\": 2, \"tap\": [5, 5]}\n",
       "s:2: finger 0 is still down from line 1"},
      {"{\"at\": 1, \"call\": \"GameController\"}\n", "s:1: \"call\" needs {\"object\", \"component\", \"operation\""},
      {"{\"at\": 1, \"call\": {\"object\": \"A\", \"component\": \"B\"}}\n", "s:1: \"call\" needs \"operation\" as text"},
      {"{\"at\": 1, \"call\": {\"object\": \"A\", \"component\": \"B\", \"operation\": \"C\", \"args\": 1}}\n",
       "s:1: \"call\" has no key \"args\""},
      {"{\"at\": 1, \"place\": \"Onibus\"}\n", "s:1: \"place\" needs {\"object\": name"},
      {"{\"at\": 1, \"place\": {\"object\": \"Onibus\"}}\n", "s:1: \"place\" needs \"position\" or \"rotation\""},
      {"{\"at\": 1, \"place\": {\"object\": \"Onibus\", \"position\": [0, 0]}}\n",
       "s:1: \"place\" needs \"position\" as [x, y, z], got [0,0]"},
      {"{\"at\": 1, \"sample\": 3}\n", "s:1: \"sample\" needs {\"object\": name"},
      {"{\"at\": 1, \"sample\": []}\n", "s:1: \"sample\" needs at least one"},
      {"{\"at\": 1, \"sample\": {\"object\": \"Onibus\", \"value\": \"speed\"}}\n",
       "s:1: \"sample\" of an object's \"speed\" needs \"component\""},
      {"{\"at\": 1, \"sample\": {\"object\": \"Onibus\"}, \"every\": \"often\"}\n", "s:1: \"every\" needs seconds"},
      {"{\"at\": 1, \"click\": \"A\", \"every\": 1}\n", "s:1: \"every\" does not go with \"click\""},
      {"{\"at\": 1, \"quit\": \"yes\"}\n", "s:1: \"quit\" needs true or false"},
      {"{\"at\": 1, \"autopilot\": \"on\"}\n", "s:1: \"autopilot\" needs true (take the wheel) or false"},
      {"{\"at\": 1, \"autopilot\": true, \"cruise_kmh\": 200}\n", "s:1: \"cruise_kmh\" needs km/h, 5 to 90"},
      {"{\"at\": 1, \"autopilot\": true, \"cruise_kmh\": \"fast\"}\n", "s:1: \"cruise_kmh\" needs km/h"},
      {"{\"at\": 1, \"autopilot\": false, \"cruise_kmh\": 40}\n", "s:1: \"cruise_kmh\" goes with \"autopilot\": true"},
      {"{\"at\": 1, \"quit\": true, \"cruise_kmh\": 40}\n", "s:1: \"cruise_kmh\" does not go with \"quit\""},
      {"{\"at\": 1, \"screenshot\": 1}\n", "s:1: \"screenshot\" needs a file name as text"},
      {"{\"at\": 1e400, \"quit\": true}\n", "s:1: not a JSON object: number overflow parsing '1e400' (column"},
      {"{\"at\": 1, \"quit\": true, \"quit\": false}\n", "s:1: not a JSON object: \"quit\" is given twice"},
      {"{\"at\": 1, \"tap\": [1e39, 0]}\n", "s:1: \"tap\" needs a screen pixel"},
      {"{\"at\": 1, \"place\": {\"object\": \"Onibus\", \"position\": [0, 1e39, 0]}}\n", "s:1: \"place\" needs \"position\""},
      {"{\"at\": 1, \"axis\": \"Vertical\", \"value\": -1e39}\n", "s:1: \"value\" needs a number"},
      {"{\"at\": 1, \"quit\": true}\n{\"at\": 2, \"sample\": " + std::string(100, '[') + "}\n",
       "s:2: not a JSON object: lists and objects nested deeper than 64 levels"},
      {"{\"at\": 1, \"quit\": \"" + std::string(1 << 20, 'b') + "\"}\n", "bytes left out"},
  };
  for (const auto& [text, message] : cases) {
    const std::string why = refusal(text);
    // The last case carries a value of 1 << 20 = 1048576 characters, so the limit holds only if
    // the message cuts long values short, which its "bytes left out" confirms.
    EXPECT_LT(why.size(), 1000u) << "a message a person reads";
    // The script is cut to 200 characters here for the same huge case. An empty reason means the
    // parser took the line, and it is printed as "(accepted)".
    EXPECT_NE(why.find(message), std::string::npos) << text.substr(0, 200) << "gave: " << (why.empty() ? "(accepted)" : why);
  }
}

TEST(Script, GoodLinesOfEveryActionAreAccepted) {
  // The fingers overlap without a clash: finger 1 is down from 1 to 2, finger 2 from 1 to 1 + 0.5
  // + 1 = 2.5, and the second tap uses finger 0 again a second after the first. Lines may share
  // the same time, and comment and blank lines are skipped.
  EXPECT_EQ(refusal("# a comment, then a blank line\n\n"
                    "{\"at\": 0, \"key_down\": \"W\"}\n"
                    "{\"at\": 0.5, \"axis\": \"Vertical\", \"value\": -0.5}\n"
                    "{\"at\": 1, \"tap\": [10, 20]}\n"
                    "{\"at\": 1, \"hold\": [10, 20], \"for\": 1, \"finger\": 1}\n"
                    "{\"at\": 1, \"drag\": [[0, 0], [5, 5]], \"for\": 0.5, \"stay\": 1, \"finger\": 2}\n"
                    "{\"at\": 2, \"tap\": [10, 20]}\n"
                    "{\"at\": 2, \"sample\": {\"object\": \"Onibus\", \"value\": \"active\"}, \"every\": 0.5}\n"
                    "{\"at\": 2, \"autopilot\": true, \"cruise_kmh\": 45}\n"
                    "{\"at\": 2.5, \"autopilot\": false}\n"
                    "{\"at\": 3, \"quit\": false}\n"),
            "");
}

TEST(Script, AFolderIsNotAScript) {
  TempAssets dir;
  try {
    Script::read(dir.root().string());
    // Reached only if read returns normally. It records a failure without throwing, so the catch
    // below sees nothing but the script's own refusal.
    ADD_FAILURE() << "a folder was read as a script";
  } catch (const motor::SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("is a folder, not a script"), std::string::npos) << e.what();
  }
}

// These lines have the right shape and must pass parse; only attach, which has the engine at hand,
// can tell that a component, operation or field does not exist.
TEST(Script, NamesOfComponentsOperationsAndFieldsAreCheckedWhenAttached) {
  EngineServices engine;
  const std::pair<std::string, const char*> cases[] = {
      {"{\"at\": 1, \"call\": {\"object\": \"A\", \"component\": \"Teletransporte\", \"operation\": \"Ir\"}}",
       "s:1: unknown component type \"Teletransporte\""},
      {"{\"at\": 1, \"call\": {\"object\": \"A\", \"component\": \"AudioPlayer\", \"operation\": \"Voar\"}}",
       "s:1: component AudioPlayer has no public operation \"Voar\""},
      {"{\"at\": 1, \"sample\": {\"object\": \"A\", \"component\": \"Nada\", \"value\": \"x\"}}",
       "s:1: unknown component type \"Nada\""},
      {"{\"at\": 1, \"sample\": {\"object\": \"A\", \"component\": \"TouchDrivingControls\", \"value\": \"x\"}}",
       "s:1: component TouchDrivingControls has no field \"x\""},
  };
  for (auto [text, message] : cases) {
    // Parsing stays outside the try block, so a line refused too early fails the test instead of
    // passing for an attach error.
    Script script = Script::parse(text, "s");
    try {
      script.attach(engine, nullptr);
      ADD_FAILURE() << "attached: " << text;
    } catch (const motor::SceneError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
  Script fine = Script::parse(
      "{\"at\": 1, \"sample\": {\"object\": \"A\", \"component\": \"TouchDrivingControls\", \"value\": \"pedal_axis\"}}",
      "s");
  // No scene is open and nothing is named "A", yet attaching succeeds: the object's name is not
  // checked at this point, only the component type and its field.
  EXPECT_NO_THROW(fine.attach(engine, nullptr));
}

// The autopilot needs a map's road: on a scene with none the action is one error line
// naming the script's line, and the pedal and wheel stay where they were.
TEST(Script, TheAutopilotOnASceneWithNoRoadSaysSoAndDrivesNothing) {
  EngineServices engine;
  engine.world.log().set_quiet(true);
  std::vector<std::string> errors;
  // The listener is added before the scene opens, so an error from any later step would also raise
  // the count checked below.
  engine.world.log().add_listener([&](const motor::LogLine& l) {
    if (l.level == motor::LogLevel::Error) errors.push_back(l.text);
  });
  engine.world.open_scene("vazia", -1);
  // The scene gets an object tagged as the player, so what it lacks for the autopilot is the road.
  engine.world.create_object("Onibus").set_tag("Player");
  Script script = Script::parse("{\"at\": 0, \"axis\": \"Vertical\", \"value\": 0.4}\n"
                                "{\"at\": 0.1, \"autopilot\": true, \"cruise_kmh\": 40}\n",
                                "s");
  script.attach(engine, nullptr);
  engine.input.set_backend(&script);
  // Twenty frames of 0.02 s reach 0.4 s, well past the autopilot line at 0.1 s. The later count of
  // one error therefore also shows that the complaint is not repeated every frame.
  for (int i = 0; i < 20; ++i) engine.world.run_frame(0.02);
  // The script is a local declared after the engine and is destroyed before it, so the engine must
  // let go of its pointer first. The axis keeps its value after this, which the check below relies
  // on.
  engine.input.set_backend(nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "s:2: the autopilot finds no road to drive on this scene");
  EXPECT_FLOAT_EQ(engine.input.axis(motor::Axis::Vertical), 0.4f);
  engine.world.clear();
}

// The on-screen wheel and pedal of the driving HUD, worked by a script's fingers.
class ScriptedTouch : public ::testing::Test {
 protected:
  // Builds the smallest HUD the controls can work with. The scripts below aim at these centres in
  // screen pixels, the wheel at (150, 600) and the pedal at (1180, 600), so moving an element
  // means changing their coordinates too.
  ScriptedTouch() {
    engine.world.log().set_quiet(true);
    engine.world.open_scene("hud", -1);
    auto& canvas = engine.world.create_object("Canvas");
    canvas.add_component<motor::Canvas>();
    auto element = [&](const char* name, motor::Vec2 centre) -> motor::SceneObject& {
      return ui_element(engine.world, canvas, name, centre);
    };
    auto& wheel = element("Volante", {150, 600});
    auto& pedal = element("Acelerador", {1180, 600});
    controls = &engine.world.create_object("Direcao").add_component<motor::TouchDrivingControls>();
    controls->steering_wheel = &wheel;
    controls->accelerator = &pedal;
  }
  // The script member is destroyed before the engine, being declared after it, so the backend
  // pointer is cleared while both still exist.
  ~ScriptedTouch() override {
    engine.input.set_backend(nullptr);
    engine.world.clear();
  }
  // The script is replaced in place, so the backend always points at the same member. Attaching
  // comes before the engine gets it as input, so a wrong name throws before any frame can play it.
  void play(const std::string& text) {
    script = Script::parse(text, "touch.script");
    script.attach(engine, nullptr);
    engine.input.set_backend(&script);
  }
  /// Runs frames of 0.02 s until `t` seconds of game time.
  void run_until(double t) {
    while (engine.world.time().game_time + 1e-9 < t) engine.world.run_frame(0.02);
  }

  EngineServices engine;
  motor::TouchDrivingControls* controls = nullptr;
  // Empty text parses to a script without actions, which holds the place until play fills it.
  Script script = Script::parse("", "touch.script");
};

TEST_F(ScriptedTouch, AHeldPedalPushesTheThrottleUntilItsTimeIsUp) {
  // The finger is down from 0.1 to 0.6 s, and the three checks fall before, during and after that.
  // Finger 3 alone works the pedal, so the controls do not depend on finger 0.
  play("{\"at\": 0.1, \"hold\": [1180, 600], \"for\": 0.5, \"finger\": 3}\n");
  run_until(0.05);
  EXPECT_EQ(engine.input.axis(motor::Axis::Vertical), 0.0f);
  run_until(0.3);
  EXPECT_EQ(engine.input.axis(motor::Axis::Vertical), 1.0f);
  EXPECT_EQ(engine.input.pointers_down(), 1);
  run_until(0.7);
  EXPECT_EQ(engine.input.axis(motor::Axis::Vertical), 0.0f) << "the finger lifted after 0.5 s";
  EXPECT_EQ(engine.input.pointers_down(), 0);
  // Lifting the finger is part of the action, so the script counts as finished only once the hold
  // has run out.
  EXPECT_TRUE(script.finished());
}

TEST_F(ScriptedTouch, ADragRoundTheWheelTurnsItAndTheWheelSpringsBackWhenLetGo) {
  // Left of the centre, over the top, to the right: half a turn clockwise on screen,
  // while the other finger holds the pedal.
  play("{\"at\": 0.1, \"drag\": [[100, 600], [150, 550], [200, 600]], \"for\": 0.4, \"stay\": 0.5, \"finger\": 1}\n"
       "{\"at\": 0.1, \"hold\": [1180, 600], \"for\": 1, \"finger\": 2}\n");
  // The drag lasts from 0.1 to 0.5 s, so 0.3 s is half of it. Both legs of the path are equally
  // long, which puts the finger at the top of the wheel, a quarter turn or 90 degrees from its
  // start; the bounds leave 45 degrees either way.
  run_until(0.3);
  const float halfway = controls->wheel_degrees();
  EXPECT_GT(halfway, 45.0f);
  EXPECT_LT(halfway, 135.0f) << "the finger moves along the path at one speed";
  // The finger reached the right side at 0.5 s and stays there until 1.0 s, while the pedal is
  // held until 1.1 s, so at 0.8 s both are still down and the wheel shows the whole half turn.
  run_until(0.8);
  EXPECT_NEAR(controls->wheel_degrees(), 180.0f, 5.0f);
  EXPECT_GT(engine.input.axis(motor::Axis::Horizontal), 0.5f) << "turned right";
  EXPECT_EQ(engine.input.axis(motor::Axis::Vertical), 1.0f) << "both fingers at once";
  // This leaves 0.6 s after the release for the wheel to return, and it must come back to exactly
  // 0, not just near it.
  run_until(1.6);
  EXPECT_EQ(controls->wheel_degrees(), 0.0f) << "let go at 1.0 s, it sprang back";
  EXPECT_EQ(engine.input.pointers_down(), 0);
}

}  // namespace
}  // namespace busao::testing
