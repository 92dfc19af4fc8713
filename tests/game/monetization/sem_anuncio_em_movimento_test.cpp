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

}  // namespace
}  // namespace busao::testing
