// The checkpoint save on a real map, run by the built executable as a tester would, with the
// documented scripts (assets/scripts/save_mapa_0.script, then sample_bus.script) on one
// data directory: the bus placed by checkpoint 1 of mapa_0, the HUD's "Salvar" clicked, the
// file on disk, and the next start 2 units above the checkpoint.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "game/choice/player_data.hpp"
#include "tests/support/run_busao.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const std::string kAssets = BUSAO_SOURCE_ASSETS;

json read_json(const fs::path& file) {
  std::ifstream in(file);
  return json::parse(in);
}

// The object of the scene named `name`, searched through every child.
json find_named(const json& objects, const std::string& name) {
  for (const auto& o : objects) {
    if (o.value("name", "") == name) return o;
    if (o.contains("children")) {
      json found = find_named(o["children"], name);
      if (!found.is_null()) return found;
    }
  }
  return nullptr;
}

// The `place` line of a script.
json place_of(const fs::path& script) {
  std::ifstream in(script);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    json l = json::parse(line);
    if (l.contains("place")) return l["place"];
  }
  return nullptr;
}

std::vector<json> of_type(const std::vector<json>& lines, const std::string& type) {
  std::vector<json> out;
  for (const auto& l : lines)
    if (l["type"] == type) out.push_back(l);
  return out;
}

TEST(SaveOnAMap, CheckpointOneOfMapaZeroSavesAndTheNextStartIsAboveIt) {
  const json scene = read_json(kAssets + "/scenes/mapa_0.json");
  const json checkpoint = find_named(scene["objects"], "Checkpoint 1");
  ASSERT_FALSE(checkpoint.is_null()) << "mapa_0 has \"Checkpoint 1\"";
  const auto cp = checkpoint["position"].get<std::vector<double>>();

  // The documented script must still put the bus within the HUD's reach of the checkpoint.
  const fs::path save_script = kAssets + "/scripts/save_mapa_0.script";
  const json place = place_of(save_script);
  ASSERT_FALSE(place.is_null());
  const auto at = place["position"].get<std::vector<double>>();
  EXPECT_LT(std::hypot(at[0] - cp[0], at[2] - cp[2]), 12.0)
      << "save_mapa_0.script places the bus out of reach of Checkpoint 1: update it from mapa_0.json";

  TempAssets dir;  // only its folder: the data directory and the traces
  const fs::path data = dir.root() / "dados";
  const fs::path trace_one = dir.root() / "1.jsonl";
  const BusaoRun one = run_busao("--headless --scene mapa_0 --seconds 4 --data-dir " + data.string() + " --script " +
                                 save_script.string() + " --trace " + trace_one.string());
  ASSERT_EQ(one.status, 0) << one.output;
  const auto lines_one = read_trace(trace_one);

  double shown_at = -1, clicked_at = -1, saved_at = -1;
  for (const auto& l : lines_one) {
    if (l["type"] == "active" && l["object"] == "BotaoSalvar" && l["active"] == true && shown_at < 0) shown_at = l["t"];
    if (l["type"] == "click" && l["object"] == "BotaoSalvar") clicked_at = l["t"];
    if (l["type"] == "label" && l["object"] == "AvisoSalvar" && l["text"] == "Jogo Salvo") saved_at = l["t"];
    if (l["type"] == "log" && l["level"] == "error") {
      EXPECT_EQ(l["text"].get<std::string>().find("SaveLoading"), std::string::npos) << l["text"];
    }
  }
  ASSERT_GE(shown_at, 0) << "\"Salvar\" shows by checkpoint 1\n" << one.output;
  ASSERT_GE(clicked_at, shown_at) << "the click found the button shown";
  EXPECT_EQ(saved_at, clicked_at) << "\"Jogo Salvo\" as the click saves";

  std::ifstream in(data / "playerdata.dat", std::ios::binary);
  const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(file, write_player_data(PlayerData{1}, ScriptLibrary::AssemblyCSharp));

  const fs::path trace_two = dir.root() / "2.jsonl";
  const BusaoRun two = run_busao("--headless --scene mapa_0 --seconds 1 --data-dir " + data.string() + " --script " +
                                 kAssets + "/scripts/sample_bus.script --trace " + trace_two.string());
  ASSERT_EQ(two.status, 0) << two.output;
  const auto lines_two = read_trace(trace_two);
  const auto samples = of_type(lines_two, "sample");
  ASSERT_FALSE(samples.empty());
  const auto start = samples.front()["data"].get<std::vector<double>>();

  // The floating origin moves the world back by the bus's ground position after the first
  // frame and logs the offset; heights are never moved.
  std::array<double, 3> offset{0, 0, 0};
  const std::regex moved(R"(Mecheu \((-?[0-9.]+), (-?[0-9.]+), (-?[0-9.]+)\))");
  for (const auto& l : of_type(lines_two, "log")) {
    std::smatch m;
    const std::string text = l["text"];
    if (std::regex_search(text, m, moved)) {
      offset = {std::stod(m[1]), std::stod(m[2]), std::stod(m[3])};
      break;
    }
  }
  EXPECT_NEAR(start[0] + offset[0], cp[0], 0.01);
  EXPECT_NEAR(start[1], cp[1] + 2.0, 1e-3) << "2 units above checkpoint 1";
  EXPECT_NEAR(start[2] + offset[2], cp[2], 0.01);
}

}  // namespace
}  // namespace busao::testing
