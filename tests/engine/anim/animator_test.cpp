/*
 * Tests keyframe sampling and clip time by themselves, then the Animator component inside a
 * running engine. The scene tests write a JSON controller into a temporary asset folder, load it
 * as a scene, set bool parameters, step the world in fixed frames and read back the current state
 * and the node transforms. The fixture gathers every error line from the world's log, so a test
 * can demand that none or exactly one was written.
 */
#include <gtest/gtest.h>

#include "app/engine_services.hpp"
#include "engine/anim/animator.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {
namespace {

using motor::ClipTrack;
using motor::Keyframe;
using motor::TrackProperty;
using motor::Vec3;

ClipTrack track(TrackProperty property, std::vector<Keyframe> keys, std::string path = "Braco") {
  return ClipTrack{std::move(path), property, std::move(keys)};
}

TEST(AnimationClip, SamplesPositionsBetweenKeysAndHoldsAtTheEnds) {
  // The keys lie one second apart, so 1.0 is half way and gives (1, 2, 0), and 1.25 is three
  // quarters and gives (1.5, 3, 0). 0.0 and 9.0 fall outside the keys and take the nearest one.
  const auto t = track(TrackProperty::position, {{0.5f, {0, 0, 0}}, {1.5f, {2, 4, 0}}});
  const std::pair<float, Vec3> cases[] = {
      {0.0f, {0, 0, 0}}, {0.5f, {0, 0, 0}}, {1.0f, {1, 2, 0}}, {1.25f, {1.5f, 3, 0}}, {9.0f, {2, 4, 0}}};
  for (auto [time, expected] : cases) EXPECT_TRUE(motor::nearly_equal(t.sample_position(time), expected)) << time;
}

TEST(AnimationClip, BlendsRotationsAsRotations) {
  const auto t = track(TrackProperty::rotation, {{0, {0, 350, 0}}, {1, {0, 10, 0}}});
  // Half way from 350 to 10 degrees of yaw is 0, the short way round, not 180.
  EXPECT_LT(motor::angle_between(t.sample_rotation(0.5f), motor::from_euler({0, 0, 0})), 0.01f);
  // A quarter of the 20 degree arc from 350 is 355. Blending the plain numbers would give 350 - 85
  // = 265.
  EXPECT_LT(motor::angle_between(t.sample_rotation(0.25f), motor::from_euler({0, 355, 0})), 0.01f);
}

TEST(AnimationClip, LoopingWrapsAndAOnceClipHoldsItsEnd) {
  motor::AnimationClip clip;
  clip.length = 1.0f;
  // Nothing has set loop yet, so this also pins looping as the default.
  EXPECT_NEAR(clip.clip_time(2.25), 0.25, 1e-6);
  clip.loop = false;
  EXPECT_NEAR(clip.clip_time(2.25), 1.0, 1e-6);
  EXPECT_NEAR(clip.clip_time(0.4), 0.4, 1e-6);
  // loop is still false here, so the time is held at an end of 0.
  clip.length = 0;
  EXPECT_EQ(clip.clip_time(3.0), 0.0f) << "a still pose";
}

// A figure with the walking controller the passenger template uses, written as JSON.
constexpr const char* kFigure = R"([
  { "id": "figura", "name": "Figura", "components": [ { "type": "Animator",
      "parameters": [ { "name": "Speed", "value": false }, { "name": "Stop", "value": true } ],
      "states": [
        { "name": "Parado", "clip": { "name": "parado", "length": 0,
            "tracks": [ { "path": "Corpo/Braco", "property": "rotation", "keys": [ { "time": 0, "value": [0, 0, 0] } ] } ] } },
        { "name": "Andando", "clip": { "name": "andar", "length": 1.0, "loop": true,
            "tracks": [ { "path": "Corpo/Braco", "property": "rotation",
                          "keys": [ { "time": 0, "value": [40, 0, 0] }, { "time": 0.5, "value": [320, 0, 0] },
                                    { "time": 1.0, "value": [40, 0, 0] } ] },
                        { "path": "Corpo", "property": "position",
                          "keys": [ { "time": 0, "value": [0, 1, 0] }, { "time": 0.5, "value": [0, 1.1, 0] },
                                    { "time": 1.0, "value": [0, 1, 0] } ] } ] } } ],
      "transitions": [
        { "from": "Parado", "to": "Andando", "conditions": [ { "parameter": "Speed", "value": true } ] },
        { "from": "*", "to": "Parado", "conditions": [ { "parameter": "Stop" } ] } ],
      "default_state": "Parado" } ],
    "children": [ { "id": "corpo", "name": "Corpo", "position": [0, 1, 0],
                    "children": [ { "id": "braco", "name": "Braco" } ] } ] } ])";

class AnimatorScene : public ::testing::Test {
 protected:
  AnimatorScene() : engine(assets.root()) {
    engine.world.log().set_quiet(true);
    // Quiet mode must still pass lines to listeners, since the tests below count the errors that
    // arrive here.
    engine.world.log().add_listener([this](const motor::LogLine& l) {
      if (l.level == motor::LogLevel::Error) errors.push_back(l.text);
    });
  }
  // The JSON passed in is the whole "objects" array. It must hold an object named "Figura" with an
  // Animator, because both lookups are dereferenced unchecked. A controller that is refused still
  // has to leave its component in place.
  motor::Animator& load(const std::string& json) {
    assets.write("scenes/figura.json", "{ \"objects\": " + json + " }");
    engine.scenes.load_now("figura");
    return *engine.world.find("Figura")->get_component<motor::Animator>();
  }
  // 0.125 is exact in binary, so eight frames add up to exactly 1.0 s and clip times land on the
  // keys without drift.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.world.run_frame(0.125);
  }
  // Signed, so a pitch a hair below zero reads as about 0 and not about 360, which the EXPECT_NEAR
  // checks would reject.
  float arm_pitch() { return motor::signed_degrees(engine.world.find("Braco")->node().local_euler().x); }

  // Must stay above engine: members are built in this order and the engine's constructor takes
  // assets.root(). The folder then also outlives the engine.
  TempAssets assets;
  EngineServices engine;
  std::vector<std::string> errors;
};

TEST_F(AnimatorScene, ParametersChooseTheStateAndItsClipMovesTheNodes) {
  auto& animator = load(kFigure);
  // The default state is current straight after loading, before a frame has run.
  EXPECT_EQ(animator.current_state(), "Parado");
  frames(1);
  EXPECT_NEAR(arm_pitch(), 0, 0.01f);

  animator.set_bool("Speed", true);
  // Stop starts as true in kFigure and drives the transition from any state to Parado, so it has
  // to be cleared for Andando to last.
  animator.set_bool("Stop", false);
  frames(1);  // enters Andando at its first pose
  EXPECT_EQ(animator.current_state(), "Andando");
  EXPECT_NEAR(arm_pitch(), 40, 0.01f);
  frames(2);  // 0.25 s in: half way from 40 to -40
  EXPECT_NEAR(arm_pitch(), 0, 0.01f);
  // The second track at the same instant: half way from 1 to 1.1.
  EXPECT_NEAR(engine.world.find("Corpo")->node().local_position().y, 1.05f, 1e-4f);
  // Two frames have run since the state was entered, so six more make 8 x 0.125 = 1.0 s.
  frames(6);  // 1.0 s: wrapped to the start
  EXPECT_NEAR(arm_pitch(), 40, 0.01f);

  animator.set_bool("Speed", false);
  animator.set_bool("Stop", true);
  frames(1);
  EXPECT_EQ(animator.current_state(), "Parado") << "from any state";
  EXPECT_NEAR(arm_pitch(), 0, 0.01f);
  // Taking a transition does not use up its parameter; Stop stays true until someone clears it.
  EXPECT_TRUE(animator.get_bool("Stop"));
  EXPECT_FALSE(animator.get_bool("Speed"));
  EXPECT_TRUE(errors.empty());
}

TEST_F(AnimatorScene, TracksBindToTheirNodesWhenTheStateIsEntered) {
  auto& animator = load(kFigure);
  animator.set_bool("Speed", true);
  animator.set_bool("Stop", false);
  frames(1);
  ASSERT_EQ(animator.current_state(), "Andando");
  // Renamed while its state plays: still the node the track bound to.
  engine.world.find("Braco")->set_name("Mao");
  // 0.25 s after entry the pitch should be 0. A lost binding would leave it at the 40 of the first
  // pose.
  frames(2);
  EXPECT_NEAR(motor::signed_degrees(engine.world.find("Mao")->node().local_euler().x), 0, 0.01f);
  // Gone while its state plays: the other track goes on, nothing breaks.
  engine.world.find("Mao")->remove();
  // Four frames since entry make 0.5 s, the key where the height is 1.1.
  frames(2);
  EXPECT_NEAR(engine.world.find("Corpo")->node().local_position().y, 1.1f, 1e-4f);
  // Entering a state binds again, by the paths as they are now.
  animator.set_bool("Stop", true);
  // Parado's one track names Corpo/Braco, which is gone by now. The state is entered all the same,
  // and no error is logged.
  frames(1);
  EXPECT_EQ(animator.current_state(), "Parado");
  EXPECT_TRUE(errors.empty());
}

TEST_F(AnimatorScene, AnUnknownParameterIsLoggedOnceAndChangesNothing) {
  auto& animator = load(kFigure);
  animator.set_bool("Correr", true);
  animator.set_bool("Correr", true);
  // Reading an unknown name gives false. The read comes before the count below, so it must not log
  // an error either.
  EXPECT_FALSE(animator.get_bool("Correr"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("\"Correr\""), std::string::npos);
}

TEST_F(AnimatorScene, ABadControllerSaysWhyAndPlaysNothing) {
  // Each pair is a JSON fragment spliced in after "states" and a piece of the expected message.
  // The second fragment has no "from", and as one error is allowed, leaving it out is not an error
  // in itself.
  const std::pair<std::string, std::string> cases[] = {
      {R"("transitions": [ { "from": "Parado", "to": "Voando" } ])", "unknown state \"Voando\""},
      {R"("transitions": [ { "to": "Parado", "conditions": [ { "parameter": "Pular" } ] } ])",
       "unknown parameter \"Pular\""},
      {R"("default_state": "Deitado")", "default_state \"Deitado\""},
  };
  for (const auto& [fields, message] : cases) {
    // The fixture gathers errors across loads, while each case expects exactly one of its own.
    errors.clear();
    auto& animator = load(R"([{ "id": "f", "name": "Figura", "components": [ { "type": "Animator",
        "parameters": [ { "name": "Speed" } ],
        "states": [ { "name": "Parado", "clip": { "tracks": [] } } ], )" + fields + " } ] }]");
    ASSERT_EQ(errors.size(), 1u) << fields;
    EXPECT_NE(errors[0].find(message), std::string::npos) << errors[0];
    EXPECT_EQ(animator.current_state(), "");
    // A refused controller must also get through a frame with no current state.
    frames(1);
  }
}

TEST_F(AnimatorScene, ADoorClipThatDoesNotLoopStaysOpen) {
  // No default_state is given, so reaching Abrindo depends on the first listed state, Fechada,
  // being the one it starts in.
  auto& animator = load(R"([{ "id": "porta", "name": "Figura", "components": [ { "type": "Animator",
      "parameters": [ { "name": "AbrirPortaM" } ],
      "states": [ { "name": "Fechada", "clip": { "length": 0, "tracks": [] } },
                  { "name": "Abrindo", "clip": { "length": 0.5, "loop": false,
                      "tracks": [ { "path": "Folha", "property": "rotation",
                                    "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 0.5, "value": [0, 90, 0] } ] } ] } } ],
      "transitions": [ { "from": "Fechada", "to": "Abrindo", "conditions": [ { "parameter": "AbrirPortaM" } ] },
                       { "from": "Abrindo", "to": "Fechada", "conditions": [ { "parameter": "AbrirPortaM", "value": false } ] } ] } ],
      "children": [ { "id": "folha", "name": "Folha" } ] }])");
  animator.set_bool("AbrirPortaM", true);
  // The first frame enters Abrindo and nine more make 1.125 s. A looping clip would then be at
  // 0.125 s, or 22.5 degrees, instead of holding 90.
  frames(10);
  EXPECT_NEAR(engine.world.find("Folha")->node().local_euler().y, 90, 0.01f);
  EXPECT_EQ(animator.current_state(), "Abrindo");
}

}  // namespace
}  // namespace busao::testing
