// A whole line on a generated map, run as a player would: the executable drives the bus on
// mapa_0 with assets/scripts/mapa_0_linha.script, boards at Erechim and alights at Passo
// Fundo, and the trace must tell that story in order.
#include <gtest/gtest.h>

#include <algorithm>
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

TEST(MapLine, TheBusBoardsAtErechimAndAlightsAtPassoFundo) {
  TempAssets dir;
  const auto trace = dir.root() / "t.jsonl";
  const std::string script = std::string(BUSAO_SOURCE_ASSETS) + "/scripts/mapa_0_linha.script";
  // A frame of 1/30 s keeps the sanitizer build's run short; the script's pedal times
  // bring the bus to a stand inside each stop's trigger at 1/60 s as well.
  const BusaoRun r = run_busao("--headless --scene mapa_0 --seconds 34 --dt 0.0333333 --data-dir " +
                               (dir.root() / "data").string() + " --script " + script + " --trace " + trace.string());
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

}  // namespace
}  // namespace busao::testing
