// The test track's checkpoint save run end to end by the headless runner with its
// documented script, twice on one data directory: the real bus driven by the real
// driving model, the real HUD, the file on disk, the next start above the checkpoint.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "app/headless.hpp"
#include "engine/storage/data_directory.hpp"
#include "game/choice/player_data.hpp"

namespace busao::testing {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Plays the scripted scene for the given time and returns the trace as one JSON value per line.
// The trace is deleted after reading, so the next run in the same directory cannot return old
// lines.
std::vector<json> run(const fs::path& dir, double seconds) {
  const fs::path trace = dir / "trace.jsonl";
  RunOptions options;
  options.scene = "test_track";
  options.script = std::string(BUSAO_SOURCE_ASSETS) + "/scripts/save_demo.script";
  options.trace = trace.string();
  options.seconds = seconds;
  options.dt = 1.0 / 60;
  // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_EQ(run_headless(options), 0);
  std::vector<json> lines;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  fs::remove(trace);
  return lines;
}

// Gives the earliest matching line, or a JSON null when none matches, which the callers test with
// is_null. Predicates check "type" first, because indexing a const object with an absent key is
// not allowed.
json first(const std::vector<json>& lines, const std::function<bool(const json&)>& match) {
  for (const auto& l : lines)
    if (match(l)) return l;
  return nullptr;
}

TEST(SaveDemo, DrivingPastCheckpointOneSavesAndTheNextStartResumesThere) {
  std::random_device rd;
  const fs::path root = fs::temp_directory_path() / ("busao-save-demo-" + std::to_string(rd()));
  fs::create_directories(root);
  const fs::path data = root / "dados";
  // Set before the first run, so that both runs use the same save directory and the second finds
  // what the first wrote.
  motor::set_data_directory(data);

  const auto one = run(root, 9);
  const json shown = first(one, [](const json& l) {
    return l["type"] == "active" && l["object"] == "BotaoSalvar" && l["active"] == true;
  });
  ASSERT_FALSE(shown.is_null()) << "the button showed near checkpoint 1";
  const json click = first(one, [](const json& l) { return l["type"] == "click" && l["object"] == "BotaoSalvar"; });
  ASSERT_FALSE(click.is_null()) << "the click found the button shown";
  // The click must come strictly later than the frame that showed the button, while the
  // notification below must carry the same time as the click.
  EXPECT_GT(click["t"].get<double>(), shown["t"].get<double>());
  const json saved = first(one, [](const json& l) {
    return l["type"] == "label" && l["object"] == "AvisoSalvar" && l["text"] == "Jogo Salvo";
  });
  ASSERT_FALSE(saved.is_null());
  EXPECT_EQ(saved["t"], click["t"]);
  EXPECT_TRUE(first(one, [](const json& l) { return l["type"] == "log" && l["level"] == "error"; }).is_null());

  std::ifstream in(data / "playerdata.dat", std::ios::binary);
  const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(file, write_player_data(PlayerData{1}, ScriptLibrary::AssemblyCSharp));

  // The same script starts again, but one second is enough: only the first position sample
  // matters, taken before the bus has driven away.
  const auto two = run(root, 1);
  const json start = first(two, [](const json& l) { return l["type"] == "sample" && l["value"] == "position"; });
  ASSERT_FALSE(start.is_null());
  EXPECT_EQ(start["data"], json::array({60.0, 2.0, -20.0})) << "2 units above checkpoint 1";

  fs::remove_all(root);
}

}  // namespace
}  // namespace busao::testing
