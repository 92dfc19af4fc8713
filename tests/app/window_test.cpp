// The windowed runner under a virtual display: a script and a trace work as they do
// headless, and a screenshot after scripted input comes out the same every time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/support/run_busao.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {
namespace {

// Runs the built executable in a real window and judges it from outside, by its exit status, its
// printed output and the trace and picture files it leaves. Each test writes a small scene into
// its own temporary folder, passes it on the command line, and is skipped when there is no
// display. This helper loads a whole file unchanged; a file that cannot be opened gives an empty
// string, so a check for non-empty bytes also proves that the file was written.
std::string bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Window, AScriptAndATraceWorkAndItsScreenshotsAreRepeatable) {
  // An unset variable gives a null pointer, so that is tested before the first character is read;
  // a variable set to nothing counts as no display too.
  if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY"))
    GTEST_SKIP() << "no display (run under xvfb-run); the window tests are skipped";
  TempAssets dir;
  dir.write("scene.json", R"({ "objects": [
    { "id": "cam", "name": "Camera", "position": [0, 2, -6], "components": [ { "type": "Camera" } ] },
    { "id": "sun", "name": "Sol", "rotation": [50, 30, 0], "components": [ { "type": "Light", "kind": "Directional" } ] },
    { "id": "bus", "name": "Onibus" } ] })");
  // The object is moved at 0.1 s, at the same moment as the second sample, so the trace also shows
  // which of the two takes effect first.
  dir.write("s.script", "{\"at\": 0, \"sample\": {\"object\": \"Onibus\"}, \"every\": 0.1}\n"
                        "{\"at\": 0.1, \"place\": {\"object\": \"Onibus\", \"position\": [0, 0, 10]}}\n"
                        "{\"at\": 0.15, \"screenshot\": \"" + (dir.root() / "action.png").string() + "\"}\n");
  // Both runs share the scene, script and size and differ only in the names of their outputs, so
  // any difference in content comes from the runner. The script's own action.png has a fixed name
  // and is written again by the second run.
  const auto run = [&](const std::string& shot, const std::string& trace) {
    return run_busao("--width 320 --height 180 --scene " + (dir.root() / "scene.json").string() + " --script " +
                     (dir.root() / "s.script").string() + " --trace " + (dir.root() / trace).string() +
                     " --screenshot " + (dir.root() / shot).string() + " --at 0.25");
  };
  const BusaoRun first = run("a.png", "a.jsonl");
  ASSERT_EQ(first.status, 0) << first.output;
  std::vector<float> z;
  for (const auto& l : read_trace(dir.root() / "a.jsonl"))
    if (l["type"] == "sample") z.push_back(l["data"][2].get<float>());
  // The second sample already reads 10, so the placing at 0.1 s comes before the sampling of that
  // frame. The sample due at 0.3 s is absent because the run ends with its screenshot at 0.25 s.
  EXPECT_EQ(z, (std::vector<float>{0, 10, 10})) << "sampled at 0, 0.1 and 0.2 s, placed at 0.1 s";
  EXPECT_FALSE(bytes(dir.root() / "action.png").empty()) << "the script's screenshot action";
  const std::string a = bytes(dir.root() / "a.png");
  // This must hold before the two pictures are compared, since two missing files would both read
  // as empty and count as equal.
  ASSERT_FALSE(a.empty()) << "the --screenshot of the frame at 0.25 s";
  const BusaoRun second = run("b.png", "b.jsonl");
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_EQ(bytes(dir.root() / "b.png"), a) << "the same options give the same picture";
  // Equal bytes mean that nothing in a trace may depend on the wall clock or on the names of the
  // run's output files.
  EXPECT_EQ(bytes(dir.root() / "b.jsonl"), bytes(dir.root() / "a.jsonl"));
}

TEST(Window, AScreenshotThatCannotBeWrittenFailsTheRun) {
  if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY"))
    GTEST_SKIP() << "no display (run under xvfb-run); the window tests are skipped";
  TempAssets dir;
  dir.write("scene.json", R"({ "objects": [ { "id": "cam", "name": "Camera", "components": [ { "type": "Camera" } ] } ] })");
  // The leading space lets this be appended after the options that differ between the two runs.
  const std::string scene = " --width 160 --height 90 --scene " + (dir.root() / "scene.json").string();
  const BusaoRun missing_folder = run_busao("--screenshot " + (dir.root() / "no/such/folder/x.png").string() +
                                            " --frames 2" + scene);
  // The frames themselves run without trouble; the unwritten picture alone must turn the exit
  // status into 2.
  EXPECT_EQ(missing_folder.status, 2) << missing_folder.output;
  EXPECT_NE(missing_folder.output.find("x.png was not written"), std::string::npos) << missing_folder.output;
  dir.write("quit.script", "{\"at\": 0.05, \"quit\": true}\n");
  // The script quits at 0.05 s, long before the picture due at 1 s, so an orderly quit still has
  // to count as a failed run when a requested screenshot was never taken.
  const BusaoRun quit_first = run_busao("--screenshot " + (dir.root() / "y.png").string() + " --at 1 --script " +
                                        (dir.root() / "quit.script").string() + scene);
  EXPECT_EQ(quit_first.status, 2) << quit_first.output;
  EXPECT_NE(quit_first.output.find("the run ended before its frame"), std::string::npos) << quit_first.output;
}

TEST(Window, APhoneIsSimulatedOnTheEsContextWithItsSizeAndDensity) {
  if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY"))
    GTEST_SKIP() << "no display (run under xvfb-run); the window tests are skipped";
  TempAssets dir;
  dir.write("scene.json", R"({ "objects": [
    { "id": "cam", "name": "Camera", "position": [0, 2, -6], "components": [ { "type": "Camera" } ] },
    { "id": "sun", "name": "Sol", "rotation": [50, 30, 0], "components": [ { "type": "Light", "kind": "Directional" } ] } ] })");
  // The screenshot option stands last and without a value, so each run completes it by adding its
  // own file name.
  const std::string scene = " --scene " + (dir.root() / "scene.json").string() + " --frames 3 --screenshot ";
  // A phone's 2340x1080 at a tenth of its size, so the test stays quick.
  const BusaoRun phone = run_busao("--gles --width 234 --height 108 --density 2.75 --touch-only" + scene +
                                   (dir.root() / "es.png").string());
  ASSERT_EQ(phone.status, 0) << phone.output;
  // The same size without the phone options. The two pictures are only checked for existence, not
  // against each other, as two graphics contexts need not draw identical pixels.
  const BusaoRun desktop = run_busao("--width 234 --height 108" + scene + (dir.root() / "gl.png").string());
  ASSERT_EQ(desktop.status, 0) << desktop.output;
  EXPECT_FALSE(bytes(dir.root() / "es.png").empty());
  EXPECT_FALSE(bytes(dir.root() / "gl.png").empty());

  // The first three combine headless with an option that belongs to a window. The last two are
  // otherwise complete commands, so only the density, which must be above 0, can be the reason for
  // the refusal.
  for (const char* refused : {"--headless --gles", "--headless --touch-only", "--headless --density 2",
                              "--density 0 --frames 1 --screenshot x.png", "--density -1 --frames 1 --screenshot x.png"}) {
    const BusaoRun r = run_busao(std::string(refused) + " --scene " + (dir.root() / "scene.json").string());
    EXPECT_EQ(r.status, 2) << refused << ": " << r.output;
  }
}

}  // namespace
}  // namespace busao::testing
