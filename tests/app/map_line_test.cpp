// A line on a generated map, run as a player would: the executable drives the bus on
// mapa_0 with assets/scripts/mapa_0_linha.script, boards at Erechim and alights at Passo
// Fundo, and the trace must tell that story in order; with mapa_0_linha_completa.script
// it serves the whole line and the trace tells the score; with mapa_0_linha_dirigida.script
// the autopilot drives the whole line on the road, stop after stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/run_busao.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {
namespace {

// One event of the story: a label's new text, or a click on a button (text empty).
using Event = std::pair<std::string, std::string>;

// The events, in trace order, that `wanted` names; the first index of `wanted` not
// found in order after its predecessor, or wanted.size() when all are.
std::size_t first_missing(const std::vector<Event>& events, const std::vector<Event>& wanted) {
  std::size_t w = 0;
  for (const auto& e : events)
    if (w < wanted.size() && e == wanted[w]) ++w;
  return w;
}

// Where a run in `dir` keeps its data (the best results land there) and its trace.
std::filesystem::path data_of(const TempAssets& dir) { return dir.root() / "data"; }
std::filesystem::path trace_of(const TempAssets& dir) { return dir.root() / "t.jsonl"; }

// Plays mapa_0 headless for `seconds` with assets/scripts/<script>.script, its data and
// trace in `dir`. A frame of 1/30 s keeps the sanitizer build's runs short; the scripts'
// pedal times bring the bus to a stand inside each stop's trigger at 1/60 s as well.
BusaoRun play_mapa_0(const TempAssets& dir, const std::string& script, int seconds) {
  return run_busao("--headless --scene mapa_0 --seconds " + std::to_string(seconds) + " --dt 0.0333333 --data-dir " +
                   data_of(dir).string() + " --script " + std::string(BUSAO_SOURCE_ASSETS) + "/scripts/" + script +
                   ".script --trace " + trace_of(dir).string());
}

TEST(MapLine, TheBusBoardsAtErechimAndAlightsAtPassoFundo) {
  TempAssets dir;
  const auto trace = trace_of(dir);
  const BusaoRun r = play_mapa_0(dir, "mapa_0_linha", 34);
  ASSERT_EQ(r.status, 0) << r.output;

  std::vector<Event> events;
  std::vector<std::string> script_errors;
  std::vector<int> on_board;
  for (const auto& l : read_trace(trace)) {
    const std::string type = l["type"];
    if (type == "label") events.emplace_back(l["object"], l["text"]);
    if (type == "click") events.emplace_back(l["object"], "");
    if (type == "sample") on_board.push_back(l["data"].get<int>());
    if (type == "log" && l["level"] == "error" && l["text"].get<std::string>().find("mapa_0_linha") != std::string::npos)
      script_errors.push_back(l["text"]);
  }
  EXPECT_TRUE(script_errors.empty()) << "every click found its button shown: " << script_errors.front();

  const std::vector<Event> story = {
      {"BotaoParadaTexto", "Embarque"},     {"BotaoParada", ""},     {"Feedback", "Embarque Concluído"},
      {"BotaoParadaTexto", "Desembarque"},  {"BotaoParada", ""},     {"Feedback", "Desembarque Concluído"},
  };
  const std::size_t missing = first_missing(events, story);
  EXPECT_EQ(missing, story.size()) << "the trace lacks, in order, " << story[std::min(missing, story.size() - 1)].first
                                   << " \"" << story[std::min(missing, story.size() - 1)].second << "\"";

  // The on-board count rises from nothing at Erechim and falls at Passo Fundo, with at
  // least one passenger staying aboard (of two or more, not all alight).
  ASSERT_FALSE(on_board.empty());
  EXPECT_EQ(on_board.front(), 0);
  int most = 0;
  for (int n : on_board) most = std::max(most, n);
  EXPECT_GE(most, 1);
  EXPECT_LT(on_board.back(), most);
  if (most >= 2) EXPECT_GE(on_board.back(), 1);
}

// The whole line, every stop served with the doors: the trace tells the fares, the
// punctuality and the results, and the results panel's button goes back to the menu.
TEST(MapLine, TheWholeLineIsServedAndItsResultsAreKept) {
  TempAssets dir;
  const auto trace = trace_of(dir);
  const auto data = data_of(dir);
  const BusaoRun r = play_mapa_0(dir, "mapa_0_linha_completa", 142);
  ASSERT_EQ(r.status, 0) << r.output;

  std::vector<std::string> served, line, script_errors;
  std::string end, results_earnings, sign;
  int fares = 0;
  bool menu = false;
  for (const auto& l : read_trace(trace)) {
    const std::string type = l["type"];
    if (type == "log") {
      const std::string text = l["text"];
      if (text.find("mapa_0_linha_completa") != std::string::npos) script_errors.push_back(text);
      if (text.rfind("Linha: ", 0) != 0) continue;
      line.push_back(text);
      if (text.find(" servida às ") != std::string::npos) served.push_back(text);
      if (text.find(" entregue") != std::string::npos) ++fares;
      if (text.rfind("Linha: fim da linha", 0) == 0) end = text;
    }
    if (type == "label" && l["object"] == "ResultadoGanhos") results_earnings = l["text"];
    if (type == "scene" && l["name"] == "start_menu") menu = true;
  }
  EXPECT_TRUE(script_errors.empty()) << script_errors.front();
  std::string all;
  for (const auto& t : line) all += t + "\n";

  // Every stop, in order, served standing with the door open; the first on time, the
  // others early (the script puts the bus before each stop long before its time).
  ASSERT_EQ(served.size(), 4u) << all;
  const char* stops[] = {"Erechim", "Passo Fundo", "Concórdia", "Caçador"};
  for (int i = 0; i < 4; ++i) EXPECT_NE(served[static_cast<std::size_t>(i)].find(std::string("parada ") + stops[i]), std::string::npos) << served[static_cast<std::size_t>(i)];
  EXPECT_NE(served[0].find("no horário): +R$ 2,00"), std::string::npos) << served[0];
  EXPECT_NE(served[1].find("adiantado"), std::string::npos) << served[1];
  EXPECT_EQ(all.find("pulada"), std::string::npos) << "no stop skipped:\n" << all;
  EXPECT_EQ(all.find("brusca"), std::string::npos) << "a light pedal and a gentle brake are no harsh driving:\n" << all;
  EXPECT_EQ(all.find("colisão"), std::string::npos) << all;
  EXPECT_GE(fares, 3) << "passengers alight at Passo Fundo, Concórdia and Caçador";

  // The results: one line, the panel, the record kept in the data directory.
  ASSERT_FALSE(end.empty()) << all;
  EXPECT_NE(end.find("1 de 4 paradas no horário"), std::string::npos) << end;
  EXPECT_NE(end.find("conforto 100%"), std::string::npos) << end;
  EXPECT_NE(end.find("0 colisões"), std::string::npos) << end;
  EXPECT_NE(end.find("Novo recorde da linha!"), std::string::npos) << end;
  EXPECT_EQ(results_earnings.rfind("Ganhos: R$ ", 0), 0u) << results_earnings;
  EXPECT_NE(end.find(results_earnings.substr(8, results_earnings.find(" em ") - 8)), std::string::npos)
      << "the panel and the log agree: " << results_earnings << " / " << end;
  std::ifstream in(data / "melhores_resultados.json");
  const std::string record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(record.find("\"mapa_0\""), std::string::npos) << record;
  EXPECT_TRUE(menu) << "the results panel's button opens the start menu";
}

// The whole line driven on the road by the autopilot, through the player's controls:
// every stop served standing with the front door open, in the line's order and on
// time, the fares paid, and the results kept.
TEST(MapLine, TheDrivenLineServesEveryStopOnTimeWithTheDoors) {
  TempAssets dir;
  const auto trace = trace_of(dir);
  const auto data = data_of(dir);
  const BusaoRun r = play_mapa_0(dir, "mapa_0_linha_dirigida", 1065);
  ASSERT_EQ(r.status, 0) << r.output;

  std::vector<std::string> served, errors;
  std::string all, end, results_earnings;
  int fares = 0, stop_presses = 0;
  bool arrived = false, menu = false;
  for (const auto& l : read_trace(trace)) {
    const std::string type = l["type"];
    if (type == "log") {
      const std::string text = l["text"];
      if (text.find("mapa_0_linha_dirigida") != std::string::npos) errors.push_back(text);
      if (text.rfind("autopilot: standing at the end of the line", 0) == 0) arrived = true;
      if (text.rfind("Linha: ", 0) != 0) continue;
      all += text + "\n";
      if (text.find(" servida às ") != std::string::npos) served.push_back(text);
      if (text.find(" entregue") != std::string::npos) ++fares;
      if (text.rfind("Linha: fim da linha", 0) == 0) end = text;
    }
    if (type == "click" && l["object"] == "BotaoParada") ++stop_presses;
    if (type == "label" && l["object"] == "ResultadoGanhos") results_earnings = l["text"];
    if (type == "scene" && l["name"] == "start_menu") menu = true;
  }
  EXPECT_TRUE(errors.empty()) << "the script's actions all ran: " << errors.front();

  // A stop counts as served only standing with a door open: four of them, in order,
  // none passed by, no door open on the move, and none reached early or late at a
  // realistic cruise.
  ASSERT_EQ(served.size(), 4u) << all;
  const char* stops[] = {"Erechim", "Passo Fundo", "Concórdia", "Caçador"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NE(served[i].find(std::string("parada ") + stops[i] + " servida"), std::string::npos) << served[i];
    EXPECT_NE(served[i].find("no horário): +R$ 2,00"), std::string::npos) << served[i];
  }
  EXPECT_EQ(all.find("pulada"), std::string::npos) << "no stop skipped:\n" << all;
  EXPECT_EQ(all.find("porta aberta em movimento"), std::string::npos) << all;
  EXPECT_EQ(all.find("colisão"), std::string::npos) << all;
  EXPECT_GE(stop_presses, 4) << "the stop button pressed at every stop";
  EXPECT_GE(fares, 3) << "passengers alight at Passo Fundo, Concórdia and Caçador:\n" << all;
  EXPECT_TRUE(arrived) << "the autopilot stands at the end of the line";

  ASSERT_FALSE(end.empty()) << all;
  EXPECT_NE(end.find("4 de 4 paradas no horário"), std::string::npos) << end;
  EXPECT_NE(end.find("conforto 100%"), std::string::npos) << "eased pedals, no harsh driving: " << end;
  EXPECT_NE(end.find("Novo recorde da linha!"), std::string::npos) << end;
  EXPECT_EQ(results_earnings.rfind("Ganhos: R$ ", 0), 0u) << results_earnings;
  std::ifstream in(data / "melhores_resultados.json");
  const std::string record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(record.find("\"mapa_0\""), std::string::npos) << record;
  EXPECT_TRUE(menu) << "the results panel's button opens the start menu";
}

}  // namespace
}  // namespace busao::testing
