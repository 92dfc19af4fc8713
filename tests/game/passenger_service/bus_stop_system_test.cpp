/*
 * Plays a bus stop's work from the outside: figures are queued, walk to the vehicle and are
 * counted on board, and passengers are counted off again. Most tests load a scene of stops, bring
 * the vehicle with arrive, press the button and then send figures into the stop's volume; others
 * call the stop directly to reach one state. Results are read from the counter, the button, the
 * feedback text and the stop's own fields. A frame is run before a queue is counted after
 * boarding, because boarded figures are gone from it only then.
 */
#include <set>

#include "tests/game/passenger_service/service_fixture.hpp"

namespace busao::testing {
namespace {

using BusStopTest = ServiceFixture;
using motor::Vec3;

// The size is drawn from min up to max - 1, so 3 and 6 give 3, 4 or 5. When max is not above min
// there is nothing to draw and min itself is used, as 5 and 2 give 5.
TEST_F(BusStopTest, QueueSizesAreDrawnFromMinimumUpToButNotIncludingMaximum) {
  struct Case {
    int min, max;
    std::set<int> sizes;
  };
  const Case cases[] = {{3, 6, {3, 4, 5}}, {4, 4, {4}}, {0, 0, {0}}, {5, 2, {5}} /* minimum above: the minimum */};
  for (const auto& c : cases) {
    engine.world.clear();
    load({{{"s", "Erechim", c.min, c.max}}});
    std::set<int> seen;
    // With even draws, 60 tries miss one of three sizes with a chance of about 3 * (2/3)^60, far
    // below one in a billion, so comparing the whole set is steady.
    for (int i = 0; i < 60; ++i) {
      object("s").set_active(false);
      object("s").set_active(true);  // a new queue on each switch-on
      frames(1);
      seen.insert(static_cast<int>(queue("s").size()));
      // The figures under the node must match the stop's own number, so any left over from the
      // previous queue would show here.
      EXPECT_EQ(field(stop("s"), "i_passengersNumber"), static_cast<int>(queue("s").size()));
    }
    EXPECT_EQ(seen, c.sizes) << c.min << ".." << c.max;
  }
}

TEST_F(BusStopTest, FiguresStandInALineAlongTheQueueNodeWithTheirOwnRotation) {
  load({{}, true, true, "[]", R"({ "id": "p", "name": "p", "position": [10, 0, 5], "rotation": [0, 90, 0],
      "components": [ { "type": "BusStopSystem", "trans_passengerQueue": { "ref": "pf" },
                        "i_numeroMinimoDePassageiros": 4, "i_numeroMaximoDePassageiros": 4,
                        "f_passengerQueueDistance": 0.5, "passagerx": 0, "passagery": 45, "passagerz": 0,
                        "go_passengerPrefab": { "template": "figura" } } ],
      "children": [ { "id": "pb", "children": [ { "id": "pf", "name": "p_fila", "position": [0, 0, 2] } ] } ] },)"});
  const auto figures = queue("p");
  ASSERT_EQ(figures.size(), 4u);
  for (std::size_t j = 0; j < figures.size(); ++j) {
    // Figure j stands 0.5 * j along the node's local x: 0, 0.5, 1 and 1.5.
    EXPECT_TRUE(motor::nearly_equal(figures[j]->node().local_position(), Vec3(0.5f * j, 0, 0))) << j;
    EXPECT_NEAR(figures[j]->node().euler().y, 45, 0.01f) << j;
  }
  // The stop is turned 90 degrees: the queue node's local x is the world's -z.
  EXPECT_TRUE(motor::nearly_equal(figures[3]->node().position(), Vec3(12, 0, 3.5f)));
  EXPECT_EQ(field(stop("p"), "f_passengerQueueDistanceAccumulated"), 0.0f);
}

// The vehicle holds 40. Reaching that number ends the boarding even with figures still waiting,
// and the per-stop counter goes back to 0 only when the whole queue got in.
TEST_F(BusStopTest, FillingTheVehicleStopsTheQueueAndShowsTheFullText) {
  struct Case {
    int queue_size, on_board_before, arrive;
    const char* last_text;
    int counter_after;
  };
  const Case cases[] = {
      {5, 38, 2, "Ônibus Lotado", 2},       // the second makes 40; not all in
      {2, 39, 1, "Ônibus Lotado", 1},       // the first makes 40; 1 of 2
      {2, 38, 2, "Embarque Concluído", 0},  // the last fills it: both, the second replaces the first
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("queue " + std::to_string(c.queue_size) + ", " + std::to_string(c.on_board_before) + " on board");
    engine.world.clear();
    load({{{"s", "Erechim", c.queue_size, c.queue_size}}});
    put_on_board(c.on_board_before);
    arrive("s");
    press();
    ASSERT_EQ(walking("s"), c.queue_size);
    // Drops what arriving and pressing may have shown, so the notes hold only the texts caused by
    // boarding.
    feedback_notes.clear();
    board("s", c.arrive);
    EXPECT_EQ(on_board(), 40);
    EXPECT_EQ(counter(), "40");
    EXPECT_EQ(walking("s"), 0) << "every figure of the queue stops";
    EXPECT_EQ(feedback(), c.last_text);
    EXPECT_EQ(feedback_notes.front(), "Ônibus Lotado");
    EXPECT_EQ(feedback_notes.size(), c.counter_after == 0 ? 2u : 1u) << "complete and full: both, in that order";
    EXPECT_EQ(field(stop("s"), "i_passengersOnBoardCounter"), c.counter_after);
    frames(1);
    // Only boarded figures leave the queue: of 5 with 2 arrived, 3 remain standing.
    EXPECT_EQ(queue("s").size(), static_cast<std::size_t>(c.queue_size - c.arrive));
  }
}

TEST_F(BusStopTest, AFullVehicleRefusesToBoardAndNobodyWalks) {
  load({{{"s", "Erechim", 3, 3}}});
  arrive("s");
  put_on_board(40);
  // Coming back with 40 already on board makes the button label checked below the one for a full
  // vehicle.
  depart("s");
  arrive("s");
  ASSERT_EQ(button_label(), "Embarque") << "all 40 belong to this stop";
  press();
  EXPECT_EQ(feedback(), "Ônibus Lotado");
  EXPECT_TRUE(feedback_shown());
  EXPECT_EQ(walking("s"), 0);
}

TEST_F(BusStopTest, TheThirdOfThreeCompletesTheBoarding) {
  load({{{"s", "Erechim", 3, 3}}});
  put_on_board(10);
  arrive("s");
  press();
  // The list is taken once, before anyone enters, because the queue shrinks as its figures board.
  auto figures = queue("s");
  for (auto* f : figures) enter("s", *f);
  // 10 + 3 is far below 40, so the closing text comes from the queue being done and not from a
  // full vehicle.
  EXPECT_EQ(on_board(), 13);
  EXPECT_EQ(feedback(), "Embarque Concluído");
  EXPECT_TRUE(feedback_shown());
  EXPECT_EQ(field(stop("s"), "i_passengersOnBoardCounter"), 0);
  frames(1);
  EXPECT_TRUE(queue("s").empty());
  seconds(3.0);
  EXPECT_FALSE(feedback_shown());
}

TEST_F(BusStopTest, AlightingCountsOffOnePerSecondThenOffersBoarding) {
  load({{{"s", "Erechim"}}});
  put_on_board(6);
  arrive("s");
  std::vector<std::pair<double, std::string>> counts;
  stop("s").PassengersDisembark(3);
  // If the second call were added to the first, five would get off and the counter would end at 1
  // instead of 3.
  stop("s").PassengersDisembark(2);  // ignored while the first runs
  const double start = engine.world.time().game_time;
  for (int i = 0; i < 250; ++i) {
    const std::string before = counter();
    frames(1);
    if (counter() != before) counts.emplace_back(engine.world.time().game_time - start, counter());
  }
  ASSERT_EQ(counts.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // The first passenger leaves one second after the call, not at once, so the changes fall at 1,
    // 2 and 3 s and read 5, 4 and 3.
    EXPECT_NEAR(counts[i].first, i + 1.0, 1e-6);
    EXPECT_EQ(counts[i].second, std::to_string(5 - i));
  }
  EXPECT_EQ(feedback(), "Desembarque Concluído");
  EXPECT_TRUE(button_shown());
  EXPECT_EQ(button_label(), "Embarque") << "the stop is current again";
  EXPECT_EQ(field(stop("s"), "b_isDisembarkActivate"), false);
}

TEST_F(BusStopTest, LeavingDuringAnAlightingHidesTheButtonUntilItCompletes) {
  load({{{"s", "Erechim"}, {"t", "campos"}}});
  put_on_board(4);  // attributed to s, at index 0
  arrive("t");
  ASSERT_EQ(button_label(), "Desembarque");
  press();
  seconds(0.5);
  depart("t");
  EXPECT_FALSE(button_shown());
  // With the 0.5 s before leaving this makes 4.1 s, enough for three passengers at one a second.
  seconds(3.6);  // at most 3 alight
  EXPECT_LT(on_board(), 4);
  EXPECT_TRUE(button_shown()) << "shown again when it completes, outside the volume";
  EXPECT_EQ(button_label(), "Embarque");
}

TEST_F(BusStopTest, SwitchingTheStopOffEndsItsAlightingAndItCanAlightAgain) {
  load({{{"s", "Erechim"}}});
  put_on_board(5);
  stop("s").PassengersDisembark(3);
  // One passenger is off after 1 s and the second is due at 2 s, so switching off here cuts the
  // routine between two counts.
  seconds(1.5);
  EXPECT_EQ(on_board(), 4);
  object("s").set_active(false);
  seconds(3.0);
  EXPECT_EQ(on_board(), 4) << "the routine ended with the object";
  object("s").set_active(true);
  // A call is ignored while an alighting runs, so this one works only if switching the stop off
  // also ended that state.
  stop("s").PassengersDisembark(2);
  seconds(2.0);
  EXPECT_EQ(on_board(), 2) << "not stuck in the alighting state";
}

TEST_F(BusStopTest, WithoutAControllerTheQueueIsStillPlaced) {
  load({{{"s", "Erechim", 2, 2}}, false, true});
  EXPECT_EQ(std::count(errors.begin(), errors.end(), "Não tem GameController na scene"), 2) << "the stop and the HUD";
  EXPECT_EQ(queue("s").size(), 2u);
  // From here on nothing is counted; boarding and alighting must simply run through without a
  // controller and leave the button hidden.
  arrive("s");
  stop("s").PassengersBoard();
  board("s", 2);
  stop("s").PassengersDisembark(1);
  seconds(2);
  EXPECT_FALSE(button_shown());
}

TEST_F(BusStopTest, ChildrenWithoutAPassengerAreSkippedAndOtherStopsFiguresCount) {
  load({{{"s", "Erechim", 2, 2}, {"t", "campos", 1, 1}}});
  // A plain object under the queue node, with no passenger component, must neither walk nor break
  // the walk of the two real figures.
  engine.world.create_object("poste", &object("s_fila"));
  arrive("s");
  press();
  EXPECT_EQ(walking("s"), 2);
  enter("s", *queue("t").front());  // a figure of t walks into s's volume
  EXPECT_EQ(on_board(), 1);
  // The stop counts whoever enters its volume, without asking whose queue the figure came from.
  EXPECT_EQ(field(stop("s"), "i_passengersOnBoardCounter"), 1);
  leave("s", *queue("s").front());  // figures leaving are ignored
  EXPECT_EQ(on_board(), 1);
}

TEST_F(BusStopTest, ScenesNameCitiesByTheirOwnNames) {
  // The order is part of the test: each name's place in this list must equal its value in the city
  // enum. Case and accents count too, as the refused "Cacador" below shows.
  const char* names[] = {"Erechim",  "PassoFundo", "Concordia",      "Caçador",  "cachoeiro", "cachocity", "campos",
                         "camposcity", "distritocampos", "euclides", "mucururé", "abaré",     "chorrocho"};
  for (int i = 0; i < 13; ++i) {
    engine.world.clear();
    load({{{"s", names[i]}}});
    EXPECT_EQ(static_cast<int>(stop("s").GetBusStopEnumCity()), i) << names[i];
    EXPECT_EQ(field(stop("s"), "enum_city"), names[i]);
  }
  assets.write("scenes/errada.json", R"({ "objects": [ { "id": "x", "components": [
      { "type": "BusStopSystem", "enum_city": "Cacador" } ] } ] })");
  try {
    engine.scenes.load_now("errada");
    FAIL() << "an unknown city loads";
  } catch (const motor::SceneError& e) {
    // The error must quote the unknown name, so that whoever edits the scene can find it.
    EXPECT_NE(std::string(e.what()).find("\"Cacador\""), std::string::npos) << e.what();
  }
}

TEST_F(BusStopTest, TextsLeftEmptyAreShownEmpty) {
  load({{}, true, true, "[]", R"({ "id": "s", "name": "s", "components": [ { "type": "BusStopSystem",
      "str_mensagemOnibusLotado": "", "trans_passengerQueue": { "ref": "sf" } } ],
      "children": [ { "id": "sb", "children": [ { "id": "sf", "name": "s_fila" } ] } ] },)"});
  put_on_board(40);
  // Boarding is asked of the stop directly, with no arrival or press; the 40 on board lead
  // straight to the full-vehicle text, which this scene sets itself.
  stop("s").PassengersBoard();
  EXPECT_TRUE(feedback_shown());
  EXPECT_EQ(feedback(), "");
}

}  // namespace
}  // namespace busao::testing
