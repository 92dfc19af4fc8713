// The game's rule for ads in a map: no full-screen ad opens while the bus moves.
#include "game/monetization/sem_anuncio_em_movimento.hpp"

#include "tests/game/monetization/ads_fixture.hpp"

namespace busao::testing {
namespace {

class NoAdsWhileMoving : public AdsFixture {
 protected:
  void SetUp() override {
    load("mapa", ad_objects() + R"({ "id": "regra", "name": "Regra", "components": [ { "type": "SemAnuncioEmMovimento" } ] },
                                  { "id": "bus", "name": "Onibus", "tag": "Player" },)");
    frames(1);
  }
  /// Moves the bus `metres_per_frame` along +z each frame for `s` seconds.
  void drive(double s, float metres_per_frame) {
    motor::SceneObject& bus = *object("Onibus");
    for (int i = 0; i < static_cast<int>(s / kFrame); ++i) {
      bus.node().set_position(bus.node().position() + motor::Vec3(0, 0, metres_per_frame));
      frames(1);
    }
  }
};

TEST_F(NoAdsWhileMoving, ALoadedInterstitialWaitsUntilTheBusStopsThenOpens) {
  drive(0.2, 0.2f);  // 10 m/s
  controller().RequestInterstitial();
  drive(1.0, 0.2f);
  EXPECT_EQ(info(), "Anúnicio foi carregado") << "loaded and asked to show";
  EXPECT_FALSE(stage_open()) << "but held while the bus moves";
  drive(0.1, 0.0f);
  EXPECT_TRUE(stage_open()) << "opens once the bus has stopped";
  EXPECT_EQ(info(), "Anúnicio aberto");
}

TEST_F(NoAdsWhileMoving, CreepingBelowTheLimitDoesNotHoldAndTheHoldEndsWithTheComponent) {
  drive(0.2, 0.005f);  // 0.25 m/s
  EXPECT_FALSE(ads().full_screen_ads_held());
  drive(0.2, 0.2f);
  EXPECT_TRUE(ads().full_screen_ads_held());
  motor::SceneObject& rule = *object("Regra");
  rule.set_active(false);
  EXPECT_FALSE(ads().full_screen_ads_held());
  rule.set_active(true);
  drive(0.2, 0.2f);
  EXPECT_TRUE(ads().full_screen_ads_held());
  rule.remove();
  frames(1);
  EXPECT_FALSE(ads().full_screen_ads_held()) << "a removed rule holds nothing";
}

// A bus driven by its physics moves only in physics steps, and at 60 frames a second
// one frame in six has none: the hold must last through those frames, and still end
// soon after the bus stops.
struct StepMover : motor::Component {
  static constexpr motor::PhaseSet kPhases = motor::kEachPhysicsStep;
  float metres_per_step = 0.2f;  // 10 m/s at 0.02 s a step
  void each_physics_step() { node().set_position(node().position() + motor::Vec3(0, 0, metres_per_step)); }
};

TEST_F(NoAdsWhileMoving, TheHoldLastsThroughFramesWithoutAPhysicsStep) {
  motor::SceneObject& bus = *object("Onibus");
  StepMover& mover = bus.add_component<StepMover>();
  constexpr double k60Fps = 1.0 / 60;
  for (int i = 0; i < 10; ++i) engine.world.run_frame(k60Fps);
  int released = 0;
  for (int i = 0; i < 120; ++i) {
    engine.world.run_frame(k60Fps);
    if (!ads().full_screen_ads_held()) ++released;
  }
  EXPECT_EQ(released, 0) << "frames of 120 in which a moving bus let go of the hold";
  mover.metres_per_step = 0;
  for (int i = 0; i < 4; ++i) engine.world.run_frame(k60Fps);
  EXPECT_FALSE(ads().full_screen_ads_held()) << "a bus standing for a few frames holds nothing";
}

}  // namespace
}  // namespace busao::testing
