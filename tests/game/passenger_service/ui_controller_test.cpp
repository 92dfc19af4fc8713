/*
 * Checks the HUD side of the service: button, counter and feedback text. Most tests call
 * UiController directly and read the labels back, while the last ones go through a click or a
 * pointer tap to reach the stop. load() has already run one frame, so the initial texts are in
 * place before a test begins.
 */
#include "tests/game/passenger_service/service_fixture.hpp"

namespace busao::testing {
namespace {

using UiControllerTest = ServiceFixture;

TEST_F(UiControllerTest, AfterTheFirstFrameTheButtonIsHiddenTheCounterZeroTheFeedbackEmpty) {
  load({{{"s", "Erechim"}}});
  EXPECT_FALSE(button_shown());
  EXPECT_EQ(button_label(), "Embarque");
  EXPECT_EQ(counter(), "0");
  EXPECT_EQ(feedback(), "");
  EXPECT_TRUE(feedback_shown()) << "its shown state is the scene's";
}

TEST_F(UiControllerTest, TheButtonsLabelIsTakenFromTheButtonAfterTheFirstWrite) {
  SceneSetup setup{{{"s", "Erechim"}}};
  // An empty reference makes load() write null for text_busStopText, which leaves the label to be
  // looked up.
  setup.button_text_ref.clear();
  load(setup);
  EXPECT_EQ(button_label(), "?") << "nothing known to write on before the first frame; the scene's text stays";
  hud().ManageBusStopButton(true, 2);
  EXPECT_EQ(button_label(), "Desembarque") << "the label found in the (hidden) button";
}

// Each show starts its own 3 s timer and a later show does not cancel it. With A at 0 s and B at 2
// s, A's timer hides B at 3 s, after only one second; B's own timer then ends at 5 s with nothing
// left to hide.
TEST_F(UiControllerTest, FeedbackHidesWhenItsEarliestPendingTimerEnds) {
  struct Show {
    double at;
    const char* text;
  };
  struct Case {
    std::vector<Show> shows;
    // (time, shown, text) samples
    std::vector<std::tuple<double, bool, const char*>> expect;
  };
  const Case cases[] = {
      {{{0, "A"}}, {{0.1, true, "A"}, {2.9, true, "A"}, {3.05, false, "A"}}},
      {{{0, "A"}, {2, "B"}}, {{1.9, true, "A"}, {2.1, true, "B"}, {3.05, false, "B"}, {5.05, false, "B"}}},
      {{{0, "A"}, {4, "B"}}, {{3.05, false, "A"}, {4.1, true, "B"}, {6.9, true, "B"}, {7.05, false, "B"}}},
  };
  for (const auto& c : cases) {
    engine.world.clear();
    load({{{"s", "Erechim"}}});
    // The clock is already running after load(), so show and sample times are measured from here.
    const double t0 = engine.world.time().game_time;
    std::size_t next_show = 0, next_check = 0;
    while (next_check < c.expect.size()) {
      const double now = engine.world.time().game_time - t0;
      // Shows that are due go out before the frame runs; 1e-9 absorbs rounding in the summed frame
      // times.
      while (next_show < c.shows.size() && c.shows[next_show].at <= now + 1e-9)
        hud().ShowFeedbackText(c.shows[next_show++].text);
      frames(1);
      const double after = engine.world.time().game_time - t0;
      const auto& [at, shown, text] = c.expect[next_check];
      // At most one sample is checked per frame, so the samples of a case must be in ascending
      // time.
      if (after + 1e-9 < at) continue;
      EXPECT_EQ(feedback_shown(), shown) << "at " << at << " s, " << c.shows.size() << " shows";
      EXPECT_EQ(feedback(), text) << "at " << at;
      ++next_check;
    }
  }
}

TEST_F(UiControllerTest, TheButtonShowsAndLabelsByItsArguments) {
  load({{{"s", "Erechim"}}});
  struct Case {
    bool show;
    int num;
    const char* label;
  };
  // Only num 1 reads "Embarque"; 0, 2 and 3 all read "Desembarque". The label is written even when
  // the button is hidden.
  const Case cases[] = {{true, 2, "Desembarque"}, {true, 3, "Desembarque"}, {false, 1, "Embarque"},
                        {false, 2, "Desembarque"}, {true, 0, "Desembarque"}, {true, 1, "Embarque"}};
  for (const auto& c : cases) {
    hud().ManageBusStopButton(c.show, c.num);
    EXPECT_EQ(button_shown(), c.show) << c.show << "," << c.num;
    EXPECT_EQ(button_label(), c.label) << c.show << "," << c.num;
  }
  hud().DisableBusStopButton();
  EXPECT_FALSE(button_shown());
  EXPECT_EQ(button_label(), "Embarque");
  hud().ManageHud(false);
  EXPECT_FALSE(object("Painel").active_self());
  hud().ManageHud(true);
  EXPECT_TRUE(object("Painel").active_self());
}

TEST_F(UiControllerTest, TheCounterIsPlainDigits) {
  load({{{"s", "Erechim"}}});
  // 1234 shows that no thousands separator is added, and -3 that negative counts are not clamped.
  for (auto [n, text] : {std::pair{40, "40"}, {0, "0"}, {7, "7"}, {-3, "-3"}, {1234, "1234"}}) {
    hud().UpdatePassengerOnBoard(n);
    EXPECT_EQ(counter(), text);
  }
}

TEST_F(UiControllerTest, EachClickOfTheStopButtonStartsOneOperation) {
  load({{{"s", "Erechim", 3, 3}}});
  EXPECT_FALSE(press()) << "hidden before a stop is reported";
  arrive("s");
  ASSERT_TRUE(press());
  EXPECT_EQ(walking("s"), 3);
  // The three walkers have not entered the volume and are not counted yet, so this brings the
  // count to exactly 40, where the next press reports a full bus.
  put_on_board(40 - 0);
  ASSERT_TRUE(press());
  EXPECT_EQ(feedback_notes, (std::vector<std::string>{"Ônibus Lotado"})) << "one click, one call";
}

TEST_F(UiControllerTest, ATapOnTheButtonClicksItThroughThePointer) {
  struct Taps : motor::InputBackend {
    std::vector<motor::Vec2> at;
    // Down and up are sent in the same poll and the list is then emptied, so each point gives one
    // tap.
    void poll(motor::Input& input) override {
      for (auto p : at) {
        input.pointer({motor::PointerEvent::Kind::Down, 0, p});
        input.pointer({motor::PointerEvent::Kind::Up, 0, p});
      }
      at.clear();
    }
  } taps;
  load({{{"s", "Erechim", 2, 2}}});
  engine.input.set_backend(&taps);
  engine.ui.set_screen_size({1280, 720});
  arrive("s");
  // On a 1280x720 screen the button covers x 1020 to 1260 and y 610 to 700, which contains this
  // point.
  taps.at = {{1150, 650}};  // the button: 240x90 at the bottom-right corner, 20 in
  frames(1);
  EXPECT_EQ(walking("s"), 2);
  // `taps` is local while the engine belongs to the fixture, so the backend is detached before it
  // goes out of scope.
  engine.input.set_backend(nullptr);
}

TEST_F(UiControllerTest, WithoutAControllerTheButtonDoesNothing) {
  load({{{"s", "Erechim", 2, 2}}, false, true});
  hud().ManageBusStopButton(true, 1);
  // click() tells that the button could be clicked, not that anything came of it.
  EXPECT_TRUE(press());
  EXPECT_EQ(walking("s"), 0);
  // Counts from the start of the test, loading included, and ignores other errors.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), "Não tem GameController na scene"), 2);
}

}  // namespace
}  // namespace busao::testing
