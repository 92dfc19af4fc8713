// The failed-load cycle on an offline phone: every load fails with "sem conexão" and
// AdController asks again at once, for as long as it runs. The cycle must not grow the
// stack, pile up ads or loads, take more than one answer per frame, or get in the
// player's way.
#include "tests/game/monetization/ads_fixture.hpp"

namespace busao::testing {
namespace {

/// The real service, with the stack depth noted at each interstitial the game makes.
class StackProbe : public motor::BannerAdService {
 public:
  explicit StackProbe(motor::BannerAdService& real) : real_(real) {}
  void initialize(const std::string& app_id) override { real_.initialize(app_id); }
  std::shared_ptr<motor::BannerView> create_banner(const std::string& unit, motor::AdSize size,
                                                   motor::AdPosition position) override {
    return real_.create_banner(unit, size, position);
  }
  std::shared_ptr<motor::InterstitialAd> create_interstitial(const std::string& unit) override {
    volatile char here = 0;
    depths.push_back(reinterpret_cast<std::uintptr_t>(&here));
    return real_.create_interstitial(unit);
  }
  std::vector<std::uintptr_t> depths;

 private:
  motor::BannerAdService& real_;
};

class OfflineCycle : public AdsFixture {
 protected:
  void SetUp() override {
    use_ads(ad_settings({{"backend", "offline"}, {"network", {{"load_latency", 0}, {"min_load_interval", 0}}}}));
    probe = std::make_unique<StackProbe>(*engine.ads);
    engine.world.provide<motor::BannerAdService>(probe.get());
    load("menu", ad_objects() + menu_objects() + R"({ "id": "c", "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "id": "estado", "name": "Estado", "components": [ { "type": "Label", "text": "parado" } ] },
        { "id": "botao", "name": "BotaoJogar",
          "components": [ { "type": "Button", "on_click": [ { "ref": "estado", "component": "Label", "call": "set_text", "arg": "jogando" } ] } ] } ] },)");
    frames(1);
  }
  std::unique_ptr<StackProbe> probe;
};

TEST_F(OfflineCycle, AThousandFailedLoadsInARowNeitherRecurseNorPileUpNorStopTheGame) {
  controller().RequestInterstitial();
  const double start = engine.world.time().game_time;
  int most_in_a_frame = 0;
  bool clicked = false;
  while (ads().counts().ad_loads < 1001) {
    const int before = ads().counts().ad_loads;
    frames(1);
    most_in_a_frame = std::max(most_in_a_frame, ads().counts().ad_loads - before);
    if (!clicked && before > 500) clicked = click("BotaoJogar");
    ASSERT_LT(engine.world.time().game_time - start, 60) << "the cycle stalled";
  }
  EXPECT_EQ(info(), "Falha ao carregar o Anúncio! erro:sem conexão");
  EXPECT_EQ(most_in_a_frame, 1) << "one answer per frame: a request made by a handler waits for the next frame";
  ASSERT_GE(probe->depths.size(), 1001u);
  // Every request after the first comes from a failure handler; all at one depth.
  for (std::size_t i = 2; i < probe->depths.size(); ++i) ASSERT_EQ(probe->depths[i], probe->depths[1]) << i;
  EXPECT_LE(ads().live_interstitials(), 2u) << "replaced interstitials are let go";
  EXPECT_LE(ads().loads_pending(), 1u);
  EXPECT_TRUE(clicked);
  EXPECT_EQ(object("Estado")->get_component<motor::Label>()->get_text(), "jogando") << "the menu still answers";
  EXPECT_FALSE(stage_open());
}

TEST_F(OfflineCycle, TheNetworkPacesTheRetriesWhileTheGameAsksAtOnce) {
  use_ads(ad_settings({{"backend", "offline"}, {"network", {{"load_latency", 0.2}, {"min_load_interval", 0.5}, {"retry_after", 60}}}}));
  load("menu", ad_objects());
  frames(1);
  controller().RequestInterstitial();
  seconds(10);
  const int loads = ads().counts().ad_loads;
  EXPECT_GE(loads, 15) << "the cycle goes on, every half second";
  EXPECT_LE(loads, 21) << "no more than one load per half second reaches the network";
  EXPECT_LE(ads().counts().loads_started, 21 + 3) << "with the placements' first loads";
  EXPECT_EQ(info(), "Falha ao carregar o Anúncio! erro:sem conexão");
}

TEST_F(OfflineCycle, NoRewardedVideoIsEverReadyAndAShowWithAResultFails) {
  seconds(2);
  EXPECT_FALSE(ads().is_ready("moedas"));
  motor::ShowResult result = motor::ShowResult::Finished;
  int calls = 0;
  ads().show("moedas", motor::ShowOptions{[&](motor::ShowResult r) {
    result = r;
    ++calls;
  }});
  EXPECT_EQ(calls, 0) << "delivered later, not inside the call";
  frames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(result, motor::ShowResult::Failed);
  coins().ShowRewardedAd("moedas");
  seconds(1);
  EXPECT_EQ(coins().coins(), 0);
}

}  // namespace
}  // namespace busao::testing
