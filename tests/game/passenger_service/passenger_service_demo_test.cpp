// The demo scene run end to end by the headless runner with its documented script:
// real physics triggers, the real templates, the trace as a bug report would show it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/headless.hpp"

namespace busao::testing {
namespace {

using nlohmann::json;

// One text written to a label, with its time in the run in seconds.
struct Event {
  double t;
  std::string object, text;
};

// The demo is run once for the whole suite, and its exit code and parsed trace are kept in static
// members. The helpers only filter those lines and keep their order in the trace.
class DemoRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const auto trace_file = std::filesystem::temp_directory_path() / "busao_passenger_demo_trace.jsonl";
    RunOptions options;
    options.scene = "passenger_service_demo";
    options.script = std::string(BUSAO_SOURCE_ASSETS) + "/scripts/passenger_service_demo.script";
    options.trace = trace_file.string();
    options.seconds = 10;  // the runner's default
    options.dt = 1.0 / 60;
    exit_code = run_headless(options);
    std::ifstream in(trace_file);
    // The trace holds one JSON document per line, so each line is parsed by itself.
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    std::filesystem::remove(trace_file);
  }
  static std::vector<Event> labels(const std::string& object) {
    std::vector<Event> out;
    for (const auto& l : lines)
      if (l["type"] == "label" && l["object"] == object) out.push_back({l["t"], object, l["text"]});
    return out;
  }
  static std::vector<double> clicks() {
    std::vector<double> out;
    for (const auto& l : lines)
      if (l["type"] == "click" && l["object"] == "BotaoParada") out.push_back(l["t"]);
    return out;
  }
  // The comparison with `after` is strict; the default of -1 lets an event at time 0 through.
  static std::optional<double> first(const std::vector<Event>& events, const std::string& text, double after = -1) {
    for (const auto& e : events)
      if (e.text == text && e.t > after) return e.t;
    return std::nullopt;
  }

  // -1 until the runner has returned, so a run that never happened cannot pass for success.
  static inline int exit_code = -1;
  static inline std::vector<json> lines;
};

TEST_F(DemoRun, BoardsTheQueueOneByOneThenAlightsOnePerSecondAtTheNextStop) {
  ASSERT_EQ(exit_code, 0);
  const auto click = clicks();
  // An assertion and not an expectation, because click[0] and click[1] are indexed below.
  ASSERT_EQ(click.size(), 2u) << "both clicks found a shown button";
  const auto button = labels("BotaoParadaTexto");
  const auto count = labels("Contador");
  const auto feedback = labels("Feedback");

  const auto boarding_text = first(button, "Embarque");
  ASSERT_TRUE(boarding_text);
  EXPECT_LT(*boarding_text, click[0]);

  // Boarding: 1, 2, ..., m as the figures reach the volume, 0.3 s apart (0.6 m at 2 m/s).
  std::vector<Event> up, down;
  // The second click divides the counter's history: what was written before it is boarding, the
  // rest alighting.
  for (const auto& e : count) (e.t < click[1] ? up : down).push_back(e);
  ASSERT_GE(up.size(), 6u) << "the stop of Erechim queues 6 to 9";
  for (std::size_t i = 0; i < up.size(); ++i) {
    EXPECT_EQ(up[i].text, std::to_string(i + 1));
    EXPECT_GT(up[i].t, click[0]);
    if (i > 0) {
      // 0.3 s is 18 frames at 1/60 s; the tolerance of 0.02 s is a little more than one frame.
      EXPECT_NEAR(up[i].t - up[i - 1].t, 0.3, 0.02) << i;
    }
  }
  const int m = static_cast<int>(up.size());
  const auto boarded = first(feedback, "Embarque Concluído");
  ASSERT_TRUE(boarded);
  // Exact equality holds only if both labels were written at the same trace time, so the message
  // may not come even a frame late.
  EXPECT_DOUBLE_EQ(*boarded, up.back().t) << "with the last of the queue";

  // At the next stop the button offers alighting; each second one fewer on board.
  const auto alighting_text = first(button, "Desembarque", *boarded);
  ASSERT_TRUE(alighting_text);
  EXPECT_LT(*alighting_text, click[1]);
  ASSERT_GE(down.size(), 1u);
  ASSERT_LE(down.size(), static_cast<std::size_t>(m - 1)) << "at least one stays on board";
  for (std::size_t i = 0; i < down.size(); ++i) {
    // With m = 7 the counter reads 6, 5, 4 and so on, at 1, 2 and 3 s after the click.
    EXPECT_EQ(down[i].text, std::to_string(m - 1 - static_cast<int>(i)));
    EXPECT_NEAR(down[i].t - click[1], static_cast<double>(i + 1), 0.02);
  }
  const auto alighted = first(feedback, "Desembarque Concluído");
  ASSERT_TRUE(alighted);
  EXPECT_DOUBLE_EQ(*alighted, down.back().t);
  // first() skips events at exactly `after`; stepping back a microsecond admits a button text
  // written at the same time as the feedback.
  EXPECT_TRUE(first(button, "Embarque", *alighted - 1e-6)) << "then boarding is offered again";

  // Entries without a level read as an empty string, so only log lines of level "error" fail here.
  for (const auto& l : lines) EXPECT_NE(l.value("level", ""), "error") << l.dump();
}

}  // namespace
}  // namespace busao::testing
