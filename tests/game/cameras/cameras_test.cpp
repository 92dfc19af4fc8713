// The camera rig: set-up, showing, switching, volume and the angle limit.
#include "engine/audio/audio_listener.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/scene_error.hpp"
#include "tests/game/cameras/rig_fixture.hpp"

namespace busao::testing {
namespace {

using motor::Vec3;
using RigTest = RigFixture;

// An angle past one full turn is shifted by a single 360 before min and max apply: -370 becomes
// -10, which fits -65..65 and comes back unchanged.
TEST(ClampAngle, TakesOneTurnAwayThenLimits) {
  struct Case {
    float angulo, min, max, expected;
  };
  // 200 with limits -20..20 has to give 20. Were angles first folded into -180..180, 200 would
  // turn into -160 and come out as -20. The limits of ±1000 are wide enough that the turn step
  // shows by itself: 800 - 360 = 440.
  const Case cases[] = {
      {-370, -65, 65, -10},  // one turn added below −360
      {370, 0, 85, 10},      // one turn taken above 360
      {200, -20, 20, 20},    // within ±360: only the limit
      {800, -1000, 1000, 440},  // only one turn, never two
      {-800, -1000, 1000, -440},
      {-360, -1000, 1000, -360},  // −360 and 360 themselves are kept
      {360, -1000, 1000, 360},
      {-30, 0, 85, 0},
      {30, 0, 85, 30},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(Cameras::ClampAngle(c.angulo, c.min, c.max), c.expected)
        << c.angulo << " in " << c.min << ".." << c.max;
}

TEST_F(RigTest, BeforeTheFirstFrameOnlyEntryZeroIsShown) {
  // Loading alone hides nothing, so the first check still lists three cameras; the choice of a
  // single one shows up after a frame has run.
  load({{"a", "parada"}, {"b", "parada"}, {"c", "parada"}});
  EXPECT_EQ(shown({"a", "b", "c"}), (std::vector<std::string>{"a", "b", "c"})) << "as the scene left them";
  frames(1);
  EXPECT_EQ(shown({"a", "b", "c"}), std::vector<std::string>{"a"});
}

TEST_F(RigTest, TheKeyStepsThroughTheEntriesAndWraps) {
  struct Case {
    std::vector<std::string> ids;
    std::vector<std::string> after_each_press;
  };
  // Three entries get four presses, so the third press wraps from c to a and the fourth steps on
  // again. A single entry wraps onto itself and must stay shown.
  const Case cases[] = {
      {{"a", "b", "c"}, {"b", "c", "a", "b"}},
      {{"a"}, {"a", "a"}},
  };
  for (const auto& c : cases) {
    // The cases reuse the same ids, so the previous scene has to go before the next one is loaded.
    engine.world.clear();
    std::vector<CamSetup> cams;
    for (const auto& id : c.ids) cams.push_back({id, "parada"});
    load(cams);
    frames(1);
    for (const auto& expected : c.after_each_press) {
      press_c();
      EXPECT_EQ(shown(c.ids), std::vector<std::string>{expected}) << c.ids.size() << " entries";
    }
  }
}

TEST_F(RigTest, AHeldKeyCountsOnce) {
  load({{"a", "parada"}, {"b", "parada"}, {"c", "parada"}});
  frames(1);
  // The key is never released here. If each frame with the key down counted, the 11 frames would
  // make 11 steps and end on index 11 mod 3 = 2, which is c, instead of b.
  frame_with([](motor::Input& in) { in.press(motor::Key::C); });
  frames(10);  // still held
  EXPECT_EQ(shown({"a", "b", "c"}), std::vector<std::string>{"b"});
  EXPECT_EQ(rig().indice(), 1);
}

TEST_F(RigTest, TheSceneChoosesTheSwitchingKey) {
  // The second argument holds fields for the rig itself, here replacing the key that press_c()
  // presses.
  load({{"a", "parada"}, {"b", "parada"}}, R"({ "TeclaTrocarDeCamera": "V" })");
  frames(1);
  press_c();
  EXPECT_EQ(shown({"a", "b"}), std::vector<std::string>{"a"}) << "C is not the key any more";
  frame_with([](motor::Input& in) { in.press(motor::Key::V); });
  EXPECT_EQ(shown({"a", "b"}), std::vector<std::string>{"b"});
}

TEST_F(RigTest, AnUnknownKeyNameFailsTheLoadNamingTheField) {
  try {
    load({{"a", "parada"}}, R"({ "TeclaTrocarDeCamera": "Tecla C" })");
    // Reached only when load() returns normally; FAIL() leaves the test without throwing, so the
    // handler below is not involved.
    FAIL() << "loaded";
  } catch (const motor::SceneError& e) {
    // The message has to carry both the field and the rejected text, so that a scene's writer can
    // find the entry to correct.
    EXPECT_NE(std::string(e.what()).find("TeclaTrocarDeCamera"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Tecla C"), std::string::npos) << e.what();
  }
}

TEST_F(RigTest, TheOnScreenButtonStepsLikeTheKeySoEveryCameraIsReachableByTouch) {
  load({{"a", "parada"}, {"b", "parada"}, {"c", "parada"}});
  frames(1);
  const std::vector<std::string> expected = {"b", "c", "a"};
  for (const auto& id : expected) {
    // Calls the operation directly with no key involved, then runs a frame before looking at what
    // is shown.
    rig().TeclaTrocarDeCamera();
    frames(1);
    EXPECT_EQ(shown({"a", "b", "c"}), std::vector<std::string>{id});
  }
  // The lookup goes by the text of the class and operation names, so renaming either in the
  // catalog breaks this check even if the C++ call above still compiles.
  EXPECT_NE(engine.catalog.find("Cameras")->operation("TeclaTrocarDeCamera"), nullptr) << "bound by buttons";
}

TEST_F(RigTest, MarkersAreNamedByTheEntrysIndex) {
  std::vector<CamSetup> cams;
  // Eleven entries with markers at 4, 6 and 10 tell the entry's index apart from a running count
  // of markers, which would give 0, 1 and 2, and cover a two-digit index.
  for (int i = 0; i < 11; ++i) cams.push_back({"c" + std::to_string(i), "parada"});
  cams[4].mode = "SeguirPlayer";
  cams[10].mode = "paradaRetilinea";
  cams[6].mode = "OrbitalQueSegue";
  load(cams);
  std::vector<std::string> markers;
  // The cameras are children of the vehicle too, so markers are picked out as the children that
  // have no Camera.
  for (motor::SceneObject* child : bus().children())
    if (!child->get_component<motor::Camera>()) markers.push_back(child->name());
  EXPECT_EQ(markers, (std::vector<std::string>{"posicaoDaCameraSeguir4", "posicaoDaCameraSeguir6",
                                               "posicaoDaCameraParadaRetilinea10"}));
}

TEST_F(RigTest, MarkersSitWhereTheirCamerasWereAndRideWithTheVehicle) {
  // A yaw of 90 turns the aiming camera towards +x, so one unit ahead of (2, 1, 4) is (3, 1, 4).
  // The chase marker takes the camera's own position with no offset.
  load({{"chase", "SeguirPlayer", {0, 3, -8}}, {"aim", "paradaRetilinea", {2, 1, 4}, {0, 90, 0}}});
  motor::SceneObject& seguir = object("posicaoDaCameraSeguir0");
  motor::SceneObject& mira = object("posicaoDaCameraParadaRetilinea1");
  EXPECT_EQ(seguir.parent(), &bus());
  EXPECT_EQ(mira.parent(), &bus());
  EXPECT_TRUE(motor::nearly_equal(seguir.node().local_position(), Vec3(0, 3, -8)));
  EXPECT_TRUE(motor::nearly_equal(mira.node().position(), Vec3(3, 1, 4), 1e-3f)) << "one unit ahead of the camera";
  // Only the vehicle is moved. The markers are its children, so their world x grows by 100, from 3
  // to 103 for the aiming one.
  bus().node().set_position({100, 0, 0});
  EXPECT_TRUE(motor::nearly_equal(seguir.node().position(), Vec3(100, 3, -8)));
  EXPECT_TRUE(motor::nearly_equal(mira.node().position(), Vec3(103, 1, 4), 1e-3f));
}

TEST_F(RigTest, TheVehicleMovesToLayerTwoOnlyForChaseAndOrbitModes) {
  struct Case {
    std::vector<std::string> modes;
    bool layer2;
  };
  // One chase or orbit entry anywhere in the list is enough, whether first, last or alone; the
  // first case gathers modes that must leave the layers untouched.
  const Case cases[] = {
      {{"OlharParaOPlayer", "primeiraPessoa", "parada", "paradaRetilinea", "CameraEstiloCAB"}, false},
      {{"parada", "SeguirPlayer"}, true},
      {{"orbital"}, true},
      {{"OrbitalQueSegue", "parada"}, true},
  };
  // An inactive part of the vehicle, with an inactive child of its own.
  const std::string parts = R"({ "id": "porta", "layer": 5, "active": false, "children": [ { "id": "vidro", "layer": 7 } ] },)";
  for (const auto& c : cases) {
    engine.world.clear();
    std::vector<CamSetup> cams;
    for (std::size_t i = 0; i < c.modes.size(); ++i) cams.push_back({"c" + std::to_string(i), c.modes[i]});
    // The third argument adds an object beside the vehicle and the fourth adds parts inside it.
    // Their layers 4, 5 and 7 differ from both 0 and 2, so a layer that was kept cannot be
    // mistaken for one that was reset.
    load(cams, "", R"({ "id": "longe", "layer": 4 },)", parts);
    SCOPED_TRACE(c.modes.back());
    EXPECT_EQ(bus().layer(), c.layer2 ? 2 : 0);
    // The door and its glass are inactive, so the walk that sets layers must visit inactive
    // descendants as well.
    EXPECT_EQ(object("porta").layer(), c.layer2 ? 2 : 5);
    EXPECT_EQ(object("vidro").layer(), c.layer2 ? 2 : 7);
    EXPECT_EQ(object("c0").layer(), c.layer2 ? 2 : 0);
    EXPECT_EQ(object("longe").layer(), 4) << "outside the vehicle";
  }
}

TEST_F(RigTest, EveryCameraGetsOneAudioListener) {
  // Entry b brings its own listener while a and c have none, so a count of one covers both adding
  // what is missing and not doubling what is there.
  load({{"a", "parada"}, {"b", "orbital", {0, 0, 0}, {0, 0, 0}, false, 1, true, R"({ "type": "AudioListener" },)"},
        {"c", "SeguirPlayer"}});
  for (const char* id : {"a", "b", "c"})
    EXPECT_EQ(object(id).get_components<motor::AudioListener>().size(), 1u) << id;
  frames(1);
  EXPECT_TRUE(object("a").get_component<motor::AudioListener>()->is_active()) << "the shown camera hears";
  press_c();
  EXPECT_TRUE(object("b").get_component<motor::AudioListener>()->is_active());
}

TEST_F(RigTest, EveryEntryStartsAtTheMinimumOrbitDistanceAndOrbitsStartFromTheCamerasAngles) {
  load({{"a", "parada"}, {"b", "orbital", {0, 0, 0}, {10, 30, 0}, false}, {"c", "OrbitalQueSegue", {0, 0, 0}, {20, 200, 0}}},
       R"({ "cameraOrbital": { "distanciaMinima": 7 } })");
  EXPECT_EQ(field("distanciaCameraOrbit"), (motor::Json{7.0f, 7.0f, 7.0f}));
  // The axes cross over: xOrbit starts from the camera's yaw (30) and yOrbit from its pitch (10).
  EXPECT_NEAR(field("xOrbit")[1].get<float>(), 30, 1e-3);
  EXPECT_NEAR(field("yOrbit")[1].get<float>(), 10, 1e-3);
  EXPECT_NEAR(field("xOrbit")[2].get<float>(), 200, 1e-3);
  EXPECT_NEAR(field("yOrbit")[2].get<float>(), 20, 1e-3);
  EXPECT_EQ(field("xOrbit")[0], 0.0f);
}

TEST_F(RigTest, TheShownEntrysVolumeIsTheMasterVolume) {
  load({{"a", "parada", {}, {}, true, 1.0f}, {"b", "parada", {}, {}, true, 0.3f}, {"c", "parada", {}, {}, true, 0.0f}});
  frames(1);
  EXPECT_FLOAT_EQ(engine.audio.master_volume(), 1.0f);
  // The volume is read while the key is still down, right after the frame of the press, so a
  // change that came one frame late would fail.
  frame_with([](motor::Input& in) { in.press(motor::Key::C); });
  EXPECT_FLOAT_EQ(engine.audio.master_volume(), 0.3f) << "in the first frame the new camera is shown";
  // Without this release the key would still count as held and the next press would not step.
  frame_with([](motor::Input& in) { in.release(motor::Key::C); });
  press_c();
  EXPECT_FLOAT_EQ(engine.audio.master_volume(), 0.0f) << "silent";
  press_c();
  EXPECT_FLOAT_EQ(engine.audio.master_volume(), 1.0f) << "the sound comes back";
}

TEST_F(RigTest, AnEntryWithoutACameraIsReportedAndSkippedByEveryLaterStep) {
  // The last field leaves x without a camera. Its mode would otherwise move the vehicle to layer 2
  // and add a marker, and its volume of 0.2 would be heard if the entry were ever selected.
  load({{"a", "parada"}, {"x", "SeguirPlayer", {}, {}, true, 0.2f, false}, {"b", "parada"}});
  EXPECT_EQ(errors, std::vector<std::string>{"Não existe nenhuma camera linkada no indice  1"});
  EXPECT_EQ(bus().layer(), 0) << "an entry that cannot be set up moves nothing";
  EXPECT_EQ(bus().child_count(), 2) << "and gets no marker";
  frames(1);
  press_c();
  EXPECT_EQ(shown({"a", "b"}), std::vector<std::string>{"b"}) << "stepped over";
  // One press goes from index 0 to 2: the index still counts the unusable entry, it just never
  // rests there.
  EXPECT_EQ(rig().indice(), 2);
  EXPECT_FLOAT_EQ(engine.audio.master_volume(), 1.0f);
  press_c();
  EXPECT_EQ(shown({"a", "b"}), std::vector<std::string>{"a"});
}

TEST_F(RigTest, AFirstEntryWithoutACameraStartsAtTheNextOne) {
  load({{"x", "parada", {}, {}, true, 1, false}, {"a", "parada"}, {"b", "parada"}});
  frames(1);
  EXPECT_EQ(shown({"a", "b"}), std::vector<std::string>{"a"});
  // The start moves to the first usable entry and keeps that entry's place in the list, so a is 1
  // and not 0.
  EXPECT_EQ(rig().indice(), 1);
}

TEST_F(RigTest, AnEmptyListDoesNothing) {
  load({});
  frames(1);
  // With no entries there is nothing to wrap around; a step that took the remainder by the count
  // would divide by zero here.
  press_c();
  EXPECT_EQ(rig().indice(), 0);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(bus().child_count(), 0);
}

}  // namespace
}  // namespace busao::testing
