// The stop rules as a player meets them: the executable runs a small stop scene with the
// real bus, HUD and stop templates, a script drives the bus into the stop, tries the
// button on the move, stops, opens the front door, boards and closes the door again, and
// the trace tells what the button allowed at each moment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_busao.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {
namespace {

// Flat ground, the passenger service with one stop 60 m ahead of the bus (4.75 m to its
// right, as a map's stop stands from its lane), and the stop rules.
constexpr const char* kScene = R"({ "name": "regras_de_parada", "objects": [
  { "id": "chao", "name": "Chao", "position": [0, -0.5, 60], "components": [ { "type": "BoxCollider", "size": [80, 1, 300] } ] },
  { "id": "game_controller", "name": "GameController",
    "components": [ { "type": "GameController", "arrayGo_busStops": [ { "ref": "parada" } ] } ] },
  { "id": "hud", "template": "hud_servico" },
  { "id": "regras", "name": "RegrasDeParada", "components": [ { "type": "RegrasDeParada" } ] },
  { "id": "parada", "template": "parada", "name": "Parada Erechim", "position": [4.75, 0, 60],
    "set": { "BusStopSystem": { "enum_city": "Erechim", "i_numeroMinimoDePassageiros": 3, "i_numeroMaximoDePassageiros": 4 } } },
  { "id": "largada", "name": "Largada", "position": [0, 1.8, 0],
    "components": [ { "type": "BusSpawnPoint", "indice": 0, "onibus": [ { "template": "bus_0" } ] } ] } ] })";

// Times (s) of the drive-in.
constexpr double kClickMoving = 9.0, kDoorOpen = 13.0, kClickStanding = 14.0, kDoorClosed = 17.0;

constexpr const char* kScript = R"(
{"at": 0, "sample": [{"object": "BotaoParada", "component": "Button", "value": "interactable"}], "every": 0.25}
{"at": 0.5, "axis": "Vertical", "value": 1}
{"at": 8.2, "axis": "Vertical", "value": -0.5}
{"at": 9.0, "click": "BotaoParada"}
{"at": 12.5, "axis": "Vertical", "value": 0}
{"at": 13.0, "key_tap": "7"}
{"at": 14.0, "click": "BotaoParada"}
{"at": 17.0, "key_tap": "7"}
)";

struct DriveIn {
  std::vector<std::pair<double, bool>> interactable;  // samples while the button shows
  std::vector<std::pair<double, bool>> hint;          // the hint switched on and off
  std::vector<double> clicks;                         // clicks the button took
  std::vector<double> refused;                        // clicks it refused
  std::vector<std::pair<double, std::string>> feedback;
};

DriveIn drive_in(const std::string& preferences) {
  TempAssets dir;
  dir.write("regras_de_parada.json", kScene);
  dir.write("drive_in.script", kScript);
  if (!preferences.empty()) dir.write("dados/preferencias.json", preferences);
  const auto trace = dir.root() / "t.jsonl";
  const BusaoRun r = run_busao("--headless --scene " + (dir.root() / "regras_de_parada.json").string() +
                               " --seconds 20 --dt 0.0333333 --data-dir " + (dir.root() / "dados").string() +
                               " --script " + (dir.root() / "drive_in.script").string() + " --trace " + trace.string());
  EXPECT_EQ(r.status, 0) << r.output;
  DriveIn run;
  for (const auto& l : read_trace(trace)) {
    const std::string type = l["type"];
    const double t = l["t"];
    if (type == "sample" && l["data"].is_boolean()) run.interactable.emplace_back(t, l["data"].get<bool>());
    if (type == "active" && l["object"] == "DicaParada") run.hint.emplace_back(t, l["active"].get<bool>());
    if (type == "click" && l["object"] == "BotaoParada") run.clicks.push_back(t);
    if (type == "log" && l["text"].get<std::string>().find("\"BotaoParada\" cannot be clicked now") != std::string::npos)
      run.refused.push_back(t);
    if (type == "label" && l["object"] == "Feedback" && !l["text"].get<std::string>().empty())
      run.feedback.emplace_back(t, l["text"]);
  }
  return run;
}

/// The last sample at or before `t`.
bool live_at(const DriveIn& run, double t) {
  bool live = false;
  bool seen = false;
  for (const auto& [at, v] : run.interactable)
    if (at <= t + 1e-6) live = v, seen = true;
  EXPECT_TRUE(seen) << "the button shows by " << t << " s";
  return live;
}

TEST(StopRules, TheButtonWorksOnlyWithTheBusStandingAndTheFrontDoorOpen) {
  const DriveIn run = drive_in("");
  ASSERT_FALSE(run.interactable.empty()) << "the bus reached the stop and the button showed";
  EXPECT_FALSE(live_at(run, kClickMoving)) << "greyed on arrival, the bus still moving";
  EXPECT_FALSE(live_at(run, kDoorOpen - 0.1)) << "standing with the door shut: still greyed";
  EXPECT_TRUE(live_at(run, kClickStanding)) << "standing with the front door open: live";
  EXPECT_FALSE(live_at(run, kDoorClosed + 0.5)) << "the door shut again: greyed again";

  ASSERT_EQ(run.refused.size(), 1u) << "the click on the move is refused";
  EXPECT_NEAR(run.refused[0], kClickMoving, 0.05);
  ASSERT_EQ(run.clicks.size(), 1u) << "the click at a stand with the door open is taken";
  EXPECT_NEAR(run.clicks[0], kClickStanding, 0.05);
  ASSERT_FALSE(run.feedback.empty());
  EXPECT_EQ(run.feedback.front().second, "Embarque Concluído");
  EXPECT_GT(run.feedback.front().first, kClickStanding) << "nobody boarded before the door opened";

  // "Pare e abra a porta" shows with the greyed button and goes when it is live.
  ASSERT_GE(run.hint.size(), 3u);
  EXPECT_TRUE(run.hint[0].second);
  EXPECT_LT(run.hint[0].first, kClickMoving);
  EXPECT_FALSE(run.hint[1].second);
  EXPECT_GT(run.hint[1].first, kDoorOpen);
  EXPECT_LT(run.hint[1].first, kClickStanding);
  EXPECT_TRUE(run.hint[2].second);
  EXPECT_GT(run.hint[2].first, kDoorClosed);
}

TEST(StopRules, WithRealisticRulesOffTheButtonWorksAsSoonAsItShows) {
  const DriveIn run = drive_in(R"({ "regras_realistas": false })");
  ASSERT_FALSE(run.interactable.empty());
  for (const auto& [t, live] : run.interactable) EXPECT_TRUE(live) << "at " << t << " s";
  EXPECT_TRUE(run.hint.empty()) << "no hint";
  EXPECT_TRUE(run.refused.empty());
  ASSERT_FALSE(run.clicks.empty());
  EXPECT_NEAR(run.clicks[0], kClickMoving, 0.05) << "the click on the move boards, as the passenger service alone does";
}

}  // namespace
}  // namespace busao::testing
