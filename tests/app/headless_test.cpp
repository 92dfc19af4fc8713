#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/script.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {
namespace {

struct BusaoRun {
  int status = 0;
  std::string output;
};

BusaoRun run_busao(const std::string& args) {
  const std::string command = std::string(BUSAO_EXE) + " " + args + " 2>&1";
  BusaoRun r;
  FILE* pipe = popen(command.c_str(), "r");
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) r.output.append(buffer.data(), n);
  const int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

std::vector<nlohmann::json> read_trace(const std::filesystem::path& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

TEST(Headless, RunsTheFirstSceneOfTheBuildListAndWritesATrace) {
  TempAssets dir;
  const auto trace = dir.root() / "t.jsonl";
  const BusaoRun r = run_busao("--headless --seconds 3 --dt 0.02 --trace " + trace.string());
  ASSERT_EQ(r.status, 0) << r.output;
  const auto lines = read_trace(trace);
  ASSERT_FALSE(lines.empty());
  bool scene_line = false;
  for (const auto& l : lines)
    if (l["type"] == "scene" && l["index"] == 0) scene_line = true;
  EXPECT_TRUE(scene_line) << "the trace reports the load of build index 0";
}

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
  EXPECT_EQ(z, (std::vector<float>{0, 0, 10, 10}));
  EXPECT_TRUE(click_error) << "a click on a missing button is one clear log line";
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

TEST(Script, BadLinesAreRefusedWithTheirLineNumber) {
  const std::pair<const char*, const char*> cases[] = {
      {"{\"at\": 1, \"key_down\": \"W\"}\n{\"key_down\": \"W\"}\n", "s:2: each line needs \"at\""},
      {"{\"at\": 1, \"fly\": true}\n", "s:1: unknown action \"fly\""},
      {"{\"at\": 1, \"key_down\": \"Hyper\"}\n", "s:1: unknown key"},
      {"{\"at\": 1, \"click\": \"a\", \"quit\": true}\n", "exactly one action"},
      {"not json\n", "s:1: not a JSON object"},
  };
  for (auto [text, message] : cases) {
    try {
      Script::parse(text, "s");
      ADD_FAILURE() << "accepted: " << text;
    } catch (const motor::SceneError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace busao::testing
