/*
 * Runs the game's program with a command line and judges it from outside, by its exit status, its
 * printed output and the trace file it writes. Scripts and small scenes go into a temporary folder
 * first, then the run happens, then the trace is read back as one JSON value per line. In these
 * tests status 0 means the run went through and 2 means it was refused. Problems met while a
 * script is playing are error lines in the trace and leave the status at 0.
 */
#include <gtest/gtest.h>

#include "app/script.hpp"
#include "tests/support/run_busao.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {
namespace {

TEST(Headless, RunsTheFirstSceneOfTheBuildListAndWritesATrace) {
  TempAssets dir;
  const auto trace = dir.root() / "t.jsonl";
  const BusaoRun r = run_busao("--headless --seconds 3 --dt 0.02 --trace " + trace.string());
  ASSERT_EQ(r.status, 0) << r.output;
  const auto lines = read_trace(trace);
  ASSERT_FALSE(lines.empty());
  bool scene_line = false;
  // The type is tested first because other kinds of line need not have an index, and a const JSON
  // object must not be asked for a key it lacks.
  for (const auto& l : lines)
    if (l["type"] == "scene" && l["index"] == 0) scene_line = true;
  EXPECT_TRUE(scene_line) << "the trace reports the load of build index 0";
}

// The script's times are chosen so that each action shows in the trace: the samples fall on both
// sides of the move at 1.0, and the quit at 1.6 comes well before the 5 seconds the command line
// allows.
TEST(Headless, AScriptDrivesTheGameAndTheTraceSamplesIt) {
  TempAssets dir;
  dir.write("scenes/build.json", R"({ "scenes": ["s"] })");
  dir.write("scenes/s.json", R"({ "objects": [ { "id": "bus", "name": "Onibus" } ] })");
  dir.write("drive.script", "# a comment\n"
                            "{\"at\": 0, \"sample\": [{\"object\": \"Onibus\", \"value\": \"position\"}], \"every\": 0.5}\n"
                            "{\"at\": 1.0, \"place\": {\"object\": \"Onibus\", \"position\": [0, 0, 10]}}\n"
                            "{\"at\": 1.5, \"click\": \"Nenhum\"}\n"
                            "{\"at\": 1.6, \"quit\": true}\n");
  const auto trace = dir.root() / "t.jsonl";
  const BusaoRun r = run_busao("--headless --seconds 5 --dt 0.02 --script " + (dir.root() / "drive.script").string() +
                          " --trace " + trace.string() + " --scene " + (dir.root() / "scenes/s.json").string());
  ASSERT_EQ(r.status, 0) << r.output;
  std::vector<float> z;
  double last_t = 0;
  bool click_error = false;
  for (const auto& l : read_trace(trace)) {
    last_t = l["t"].get<double>();
    if (l["type"] == "sample") z.push_back(l["data"][2].get<float>());
    if (l["type"] == "log" && l["level"] == "error" && l["text"].get<std::string>().find("Nenhum") != std::string::npos)
      click_error = true;
  }
  // Samples are due at 0, 0.5, 1.0 and 1.5. The one at 1.0 already sees the move to z = 10 made at
  // that same time, and quitting at 1.6 prevents a fifth at 2.0.
  EXPECT_EQ(z, (std::vector<float>{0, 0, 10, 10}));
  EXPECT_TRUE(click_error) << "a click on a missing button is one clear log line";
  // With frames of 0.02 s the quit at 1.6 leaves a few frames of margin below 1.7.
  EXPECT_LT(last_t, 1.7) << "quit ends the run";
}

TEST(Headless, ASceneWithAnUnknownTypeIsRefusedNamingFileAndType) {
  TempAssets dir;
  dir.write("bad.json", R"({ "objects": [ { "id": "a", "components": [ { "type": "Teletransporte" } ] } ] })");
  const BusaoRun r = run_busao("--headless --seconds 1 --scene " + (dir.root() / "bad.json").string());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("bad.json"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Teletransporte"), std::string::npos) << r.output;
}

TEST(Headless, ABadScriptStopsTheRunBeforeItStartsNamingFileAndLine) {
  TempAssets dir;
  dir.write("bad.script", "# fine so far\n{\"at\": 0, \"key_down\": \"W\"}\n{\"at\": 1, \"axis\": \"Vertical\", \"value\": \"muito\"}\n");
  const auto trace = dir.root() / "t.jsonl";
  const BusaoRun r = run_busao("--headless --script " + (dir.root() / "bad.script").string() + " --trace " + trace.string());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("bad.script:3: \"value\" needs a number"), std::string::npos) << r.output;
  for (const auto& l : read_trace(trace)) EXPECT_NE(l["type"], "scene") << "no scene was loaded";
}

// Each case pairs a command line with a part of the message it must print. They cover window
// options given to a headless run, script actions with nowhere to write, and screenshot options
// that lack their partner or contradict each other, such as a picture at 5 s in a run of 2 s.
TEST(Headless, OptionsAndScriptsThatWouldDoNothingAreRefused) {
  TempAssets dir;
  dir.write("shot.script", "{\"at\": 1, \"screenshot\": \"x.png\"}\n");
  dir.write("sample.script", "{\"at\": 0, \"key_down\": \"W\"}\n{\"at\": 1, \"sample\": {\"object\": \"Onibus\"}}\n");
  const std::string shot = (dir.root() / "shot.script").string(), sample = (dir.root() / "sample.script").string();
  const std::pair<std::string, std::string> cases[] = {
      {"--headless --screenshot x.png --frames 3", "--screenshot is for the window; it does nothing with --headless"},
      {"--headless --width 640", "--width is for the window"},
      {"--headless --script " + shot + " --trace " + (dir.root() / "t").string(),
       "shot.script:1: a screenshot needs the window, and this run is --headless"},
      {"--headless --script " + sample, "sample.script:2: \"sample\" writes to the trace, and this run has no --trace"},
      {"--headless --script " + dir.root().string(), "is a folder, not a script"},
      {"--screenshot x.png", "--screenshot needs --frames N or --at SECONDS"},
      {"--frames 3", "--frames says which frame --screenshot writes"},
      {"--screenshot x.png --frames 3 --at 1", "--frames and --at both say which frame"},
      {"--screenshot x.png --at 5 --seconds 2", "is after the run ends"},
      {"--headless --no-such-option", "--no-such-option"},
      {"--headless --script " + sample + " --trace " + sample, "the trace would write over the script"},
  };
  for (const auto& [args, message] : cases) {
    const BusaoRun r = run_busao(args);
    EXPECT_EQ(r.status, 2) << args << "\n" << r.output;
    EXPECT_NE(r.output.find(message), std::string::npos) << args << "\n" << r.output;
  }
  // The last case names the script as its own trace, so a trace opened before the check would have
  // emptied it. The trace reader can read it back because its lines are JSON too.
  EXPECT_NE(read_trace(dir.root() / "sample.script").size(), 0u) << "the script is still there";
}

TEST(Headless, ASampleThatCannotBeTakenIsAnErrorLineAndQuitFalseGoesOn) {
  TempAssets dir;
  dir.write("scenes/s.json", R"({ "objects": [ { "id": "bus", "name": "Onibus" } ] })");
  dir.write("s.script", "{\"at\": 0, \"sample\": [{\"object\": \"Fantasma\"}, {\"object\": \"Onibus\", \"component\": "
                        "\"AudioPlayer\", \"value\": \"volume\"}], \"every\": 0.25}\n"
                        "{\"at\": 0.5, \"quit\": false}\n"
                        "{\"at\": 0.9, \"sample\": {\"object\": \"Onibus\"}}\n");
  const auto trace = dir.root() / "t.jsonl";
  const BusaoRun r = run_busao("--headless --seconds 1 --dt 0.05 --script " + (dir.root() / "s.script").string() +
                               " --trace " + trace.string() + " --scene " + (dir.root() / "scenes/s.json").string());
  ASSERT_EQ(r.status, 0) << r.output;
  std::vector<std::string> errors;
  std::vector<double> samples;
  for (const auto& l : read_trace(trace)) {
    if (l["type"] == "sample") samples.push_back(l["t"]);
    if (l["type"] == "log" && l["level"] == "error") errors.push_back(l["text"]);
  }
  ASSERT_EQ(errors.size(), 2u) << "one line each, not one every time the sample is due";
  EXPECT_NE(errors[0].find("s.script:1: no object named \"Fantasma\""), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("s.script:1: object \"Onibus\" has no component AudioPlayer"), std::string::npos) << errors[1];
  ASSERT_EQ(samples.size(), 1u) << "only the sample that can be taken is written";
  // The only good sample is due at 0.9, after the "quit": false at 0.5, so its presence shows the
  // run went on. The bound lies one frame of 0.05 s below 0.9.
  EXPECT_GT(samples[0], 0.85) << "\"quit\": false did not end the run";
}

// Samples fall at 0, 2 and 4 s. The pedal is held from 0.5 to 4.5 s, past the end of the run, and
// the wheel is dragged from 2 to 2.5 s and then kept there. The second sample therefore shows the
// pedal alone and the third shows both. The drag goes through the left, top and right of a circle
// of radius 50 around (124, 596), half a turn.
TEST(Headless, TheTouchPedalAndWheelOfTheDrivingHudDriveTheBusOnTheTestTrack) {
  TempAssets dir;
  // The accelerator of the HUD held by one finger, the wheel turned right by another.
  dir.write("touch.script",
            "{\"at\": 0, \"sample\": [{\"object\": \"Onibus\"}, {\"object\": \"Onibus\", \"value\": \"rotation\"}], "
            "\"every\": 2}\n"
            "{\"at\": 0.5, \"hold\": [1210, 500], \"for\": 4, \"finger\": 1}\n"
            "{\"at\": 2, \"drag\": [[74, 596], [124, 546], [174, 596]], \"for\": 0.5, \"stay\": 3, \"finger\": 2}\n");
  const auto trace = dir.root() / "t.jsonl";
  const BusaoRun r = run_busao("--headless --scene test_track --seconds 4.1 --script " +
                               (dir.root() / "touch.script").string() + " --trace " + trace.string());
  ASSERT_EQ(r.status, 0) << r.output;
  std::vector<nlohmann::json> position, rotation;
  // Two samples are written each time, told apart by their value; the one that names none in the
  // script is traced as "position".
  for (const auto& l : read_trace(trace))
    if (l["type"] == "sample") (l["value"] == "position" ? position : rotation).push_back(l["data"]);
  ASSERT_EQ(position.size(), 3u);
  ASSERT_EQ(rotation.size(), 3u);
  EXPECT_GT(position[1][2].get<float>() - position[0][2].get<float>(), 1.0f) << "the pedal drove it forward";
  EXPECT_NEAR(rotation[1][1].get<float>(), 0.0f, 1.0f) << "straight ahead before the wheel turned";
  EXPECT_GT(rotation[2][1].get<float>(), 10.0f) << "turning right once the wheel was turned";
  // A left turn written as an angle such as 350 would pass the check above, so this bound rules it
  // out.
  EXPECT_LT(rotation[2][1].get<float>(), 180.0f);
}

// The run has no --headless, so it needs a window. The prefix removes the variables for this one
// command; SDL_VIDEODRIVER goes as well, since it can select a driver that needs no display.
TEST(Window, WithNoDisplayItSaysSoAndStops) {
  const BusaoRun r = run_busao("--seconds 1", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace busao::testing
