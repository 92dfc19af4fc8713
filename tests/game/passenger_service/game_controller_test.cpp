/*
 * Checks how boarding and alighting are counted, by driving the real components in a small loaded
 * scene. A test loads its stops, reports the bus at one with arrive(), presses the HUD button and
 * hands queue figures to the stop with board(). The controller finds its current index by the
 * stop's city and adds boarders to that entry of arrayI_passengersOrigin; whoever is on board
 * beyond that entry may alight there. Arrival has to come before the press, because the button is
 * hidden until then.
 */
#include <set>

#include "tests/game/passenger_service/service_fixture.hpp"

namespace busao::testing {
namespace {

// Five stops of distinct cities; the one at index 2 has a queue of five.
SceneSetup five_stops() {
  // Equal bounds (5, 5) fix the queue at five whatever the random seed; the other stops keep 0, 0
  // and have no queue.
  return {{{"s0", "Erechim"}, {"s1", "PassoFundo"}, {"s2", "Concordia", 5, 5}, {"s3", "Caçador"}, {"s4", "abaré"}}};
}

using GameControllerTest = ServiceFixture;

TEST_F(GameControllerTest, AFreshSceneShowsZeroAndOffersBoardingAtEveryStop) {
  load(five_stops());
  EXPECT_EQ(counter(), "0");
  EXPECT_EQ(origins(), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_FALSE(button_shown());
  EXPECT_EQ(feedback(), "");
  // The message is evaluated only when the check fails, so front() is not reached on an empty
  // list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  for (const char* s : {"s0", "s1", "s2", "s3", "s4"}) {
    arrive(s);
    EXPECT_TRUE(button_shown()) << s;
    EXPECT_EQ(button_label(), "Embarque") << s;
    depart(s);
    EXPECT_FALSE(button_shown()) << s;
  }
}

TEST_F(GameControllerTest, BoardersAreAttributedToTheStopAndMayNotAlightThere) {
  load(five_stops());
  arrive("s2");
  ASSERT_TRUE(press());
  // The press only sets the figures walking; they count as on board once board() reports them
  // inside the volume.
  EXPECT_EQ(walking("s2"), 5);
  board("s2", 5);
  EXPECT_EQ(on_board(), 5);
  EXPECT_EQ(counter(), "5");
  EXPECT_EQ(origins(), (std::vector<int>{0, 0, 5, 0, 0}));
  depart("s2");
  arrive("s2");
  EXPECT_EQ(button_label(), "Embarque") << "k = 0 at the stop they boarded at";
}

// With five on board and none from s4, k is 5 and the draw n lies in 1..4. For n = 3, origins
// become {0, 0, 0, 0, 2} at the press, while the counter falls 4, 3, 2 over the next three
// seconds.
TEST_F(GameControllerTest, AlightingAtAnotherStopDrawsAndCountsOffOnePerSecond) {
  std::set<int> drawn;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Each seed starts from an empty world, so object names are not found twice and errors of one
    // round do not leak into the next.
    engine.world.clear();
    errors.clear();
    load(five_stops());
    arrive("s2");
    press();
    board("s2", 5);
    frames(1);
    depart("s2");
    arrive("s4");
    EXPECT_EQ(button_label(), "Desembarque");
    // Seeding right before the press makes the draw depend on this seed and not on random numbers
    // used while loading.
    engine.world.random().seed(seed);
    press();
    // Those who stay are re-attributed to the current stop, so entry 4 gives the draw indirectly:
    // n = 5 - stays.
    const int stays = origins()[4];
    const int n = 5 - stays;
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 4) << "of two or more, one always stays";
    drawn.insert(n);
    EXPECT_EQ(origins(), (std::vector<int>{0, 0, 0, 0, stays})) << "all at once, at the press";
    EXPECT_EQ(on_board(), 5);
    for (int second = 1; second <= n; ++second) {
      seconds(1.0);
      EXPECT_EQ(counter(), std::to_string(5 - second)) << "after " << second << " s";
    }
    EXPECT_EQ(feedback(), "Desembarque Concluído");
    EXPECT_TRUE(button_shown());
    EXPECT_EQ(button_label(), "Embarque");
    seconds(2.0);
    EXPECT_EQ(on_board(), stays) << "nobody more leaves";
  }
  EXPECT_EQ(drawn, (std::set<int>{1, 2, 3, 4})) << "uniform over 1..k-1";
}

// The rule that one always stays needs at least two who may alight. With k = 1 the draw is 1 and
// the bus empties.
TEST_F(GameControllerTest, WithOneWhoMayAlightExactlyOneAlights) {
  load({{{"s0", "Erechim", 1, 1}, {"s1", "PassoFundo"}}});
  arrive("s0");
  press();
  board("s0", 1);
  arrive("s1");
  EXPECT_EQ(button_label(), "Desembarque");
  press();
  EXPECT_EQ(origins(), (std::vector<int>{0, 0}));
  seconds(1.0);
  EXPECT_EQ(on_board(), 0);
  EXPECT_EQ(counter(), "0");
  EXPECT_EQ(feedback(), "Desembarque Concluído");
}

// The index is looked up by city, and the last match wins: "campos" stands at 0 and 2, so both
// stops give 2.
TEST_F(GameControllerTest, TwoStopsOfOneCitySelectTheHigherIndex) {
  load({{{"a", "campos", 2, 2}, {"b", "euclides"}, {"c", "campos"}}});
  for (const char* at : {"a", "c"}) {
    arrive(at);
    EXPECT_EQ(field(controller(), "i_currentBusStopIndex"), 2) << at;
  }
  arrive("a");
  press();
  board("a", 2);
  EXPECT_EQ(origins(), (std::vector<int>{0, 0, 2})) << "boarders of a are counted at index 2";
}

// "fora" stands in the scene but not in the stop list, so its city matches nothing and the index 1
// set by s1 is kept.
TEST_F(GameControllerTest, AStopOfAnUnlistedCityKeepsThePreviousIndex) {
  load({{{"s0", "Erechim"}, {"s1", "PassoFundo", 3, 3}, {"fora", "chorrocho", 2, 2}},
        true,
        true,
        R"([{ "ref": "s0" }, { "ref": "s1" }])"});
  arrive("s1");
  arrive("fora");
  EXPECT_EQ(field(controller(), "i_currentBusStopIndex"), 1);
  press();
  board("fora", 2);
  EXPECT_EQ(origins(), (std::vector<int>{0, 2})) << "attributed at the previously matched index";
}

// A press redraws the origins at once, but the removal already running goes on with the first n.
// Origins and passengers on board may therefore disagree afterwards; the test pins down both.
TEST_F(GameControllerTest, ASecondPressWhileAlightingRedrawsButStartsNothing) {
  load(five_stops());
  arrive("s2");
  press();
  board("s2", 5);
  arrive("s4");
  engine.world.random().seed(7);
  press();
  const int first_stays = origins()[4];
  const int n = 5 - first_stays;
  seconds(0.5);
  ASSERT_EQ(button_label(), "Desembarque") << "still the alighting path";
  press();  // k is n again (nobody has left yet): a new draw n2 from 1 up to n
  // Solved from origins[4] = first_stays + (n - n2). With n = 3, first_stays is 2; a second draw
  // of 1 leaves 4 in the entry, and 2 + 3 - 4 gives 1 back.
  const int n2 = first_stays + n - origins()[4];
  EXPECT_GE(n2, 1);
  // The max covers n = 1, where the only possible second draw is 1.
  EXPECT_LE(n2, std::max(1, n - 1));
  EXPECT_EQ(origins(), (std::vector<int>{0, 0, 0, 0, first_stays + n - n2}));
  EXPECT_EQ(walking("s2") + walking("s4"), 0) << "no boarding starts";
  // Together with the half second above this is n + 1.1 s after the first press, past its last
  // removal at n s.
  seconds(n + 0.6);
  EXPECT_EQ(on_board(), 5 - n) << "only the first alighting ran";
  EXPECT_EQ(button_label(), "Embarque");
  // Long enough for a second alighting to show itself, had the second press started one.
  seconds(3);
  EXPECT_EQ(on_board(), 5 - n);
}

TEST_F(GameControllerTest, AnEmptyStopListIsToldOnceAndNothingBreaks) {
  // "[]" is an empty list to the scene; an empty string would make load() list every stop.
  load({{{"s0", "Erechim", 2, 2}}, true, true, "[]"});
  EXPECT_EQ(errors, (std::vector<std::string>{"GameController: arrayGo_busStops está vazio"}));
  arrive("s0");
  EXPECT_EQ(button_label(), "Embarque");
  press();
  board("s0", 2);
  EXPECT_EQ(on_board(), 2) << "counting goes on";
  EXPECT_EQ(origins(), std::vector<int>{});
  depart("s0");
  arrive("s0");
  EXPECT_EQ(button_label(), "Desembarque") << "no origin entry: everybody may alight";
  // With two who may alight the draw can only be 1, so exactly one is left on board.
  press();
  seconds(3);
  EXPECT_EQ(on_board(), 1);
  EXPECT_EQ(errors.size(), 1u);
}

// The element without a stop keeps its slot: origins has three entries and s1 stays at index 2, in
// step with the scene's list.
TEST_F(GameControllerTest, AnElementWithoutABusStopIsToldOnceAndPassedOver) {
  load({{{"s0", "Erechim"}, {"s1", "PassoFundo", 3, 3}},
        true,
        true,
        R"([{ "ref": "s0" }, { "ref": "vazio" }, { "ref": "s1" }])",
        R"({ "id": "vazio", "name": "NaoEParada" },)"});
  EXPECT_EQ(errors, (std::vector<std::string>{"GameController: arrayGo_busStops[1] não tem BusStopSystem"}));
  EXPECT_EQ(origins(), (std::vector<int>{0, 0, 0}));
  arrive("s1");
  press();
  board("s1", 3);
  EXPECT_EQ(origins(), (std::vector<int>{0, 0, 3}));
  arrive("s0");
  EXPECT_EQ(button_label(), "Desembarque");
  EXPECT_EQ(errors.size(), 1u) << "told once, on creation";
}

TEST_F(GameControllerTest, WithoutAHudTheServiceGoesOn) {
  load({{{"s0", "Erechim", 3, 3}}, true, false});
  EXPECT_EQ(errors, (std::vector<std::string>{"Não tem UiController na scene"}));
  arrive("s0");
  // There is no button to press without a HUD, so boarding is started on the stop itself.
  stop("s0").PassengersBoard();
  board("s0", 3);
  EXPECT_EQ(on_board(), 3);
  controller().ShowFeedbackText("x");
  controller().HideFeedbackText();
  controller().DisableBusStopButton();
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(GameControllerTest, DecreasingHasNoLowerBound) {
  load(five_stops());
  controller().DecreasePassengerOnBoard();
  EXPECT_EQ(counter(), "-1");
}

TEST_F(GameControllerTest, ASceneMaySetTheStopListButNotTheServicesOwnCounts) {
  // The stop list and the HUD are the scene's (load() sets them); the counts, the
  // current stop and a stop's own progress are the service's, and a scene that gives
  // one is refused with its name.
  struct Case {
    // Component type, field name and JSON value, pasted into the scene text below.
    const char* type;
    const char* field;
    const char* value;
  };
  const Case cases[] = {
      {"GameController", "i_passengersOnBoard", "12"},
      {"GameController", "i_currentBusStopIndex", "1"},
      {"GameController", "arrayI_passengersOrigin", "[3, 0]"},
      {"BusStopSystem", "i_passengersOnBoardCounter", "4"},
      {"BusStopSystem", "b_isDisembarkActivate", "true"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // The object is called GameController in every row, also where it carries a BusStopSystem, so
    // the lookup after the load works for all of them.
    assets.write("scenes/estado.json", std::string(R"({ "objects": [ { "id": "gc", "name": "GameController",
      "components": [ { "type": ")") + c.type + R"(", ")" + c.field + R"(": )" + c.value + " } ] } ] }");
    // Stays empty if the load does not throw, and then both searches below fail.
    std::string message;
    try {
      engine.scenes.load_now("estado");
    } catch (const motor::SceneError& e) {
      message = e.what();
    }
    EXPECT_NE(message.find(std::string("component ") + c.type), std::string::npos) << message;
    EXPECT_NE(message.find(std::string("\"") + c.field + "\" is run-time state"), std::string::npos) << message;
    EXPECT_EQ(engine.world.find("GameController"), nullptr) << "nothing of the refused scene is built";
  }
  load(five_stops());
  EXPECT_EQ(field(controller(), "i_passengersOnBoard"), 0) << "the trace still reads it";
}

}  // namespace
}  // namespace busao::testing
