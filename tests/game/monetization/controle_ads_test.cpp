// ControleADS: rewarded videos and the coins they pay, through the real rewarded-video
// interface of the local backend.
#include "tests/game/monetization/ads_fixture.hpp"

namespace busao::testing {
namespace {

// Waits in SetUp until three placements have a video loaded, so each test starts with shows that
// can succeed at once.
class ControleAdsTest : public AdsFixture {
 protected:
  void SetUp() override {
    // The backend answers loads only after 0.1 s, so ControleADS's own request for the default
    // placement in the first 0.02 s frame finds nothing ready and no video is left playing.
    load("menu", ad_objects() + menu_objects());
    frames(1);
    ASSERT_TRUE(until([&] { return ads().is_ready("moedas") && ads().is_ready("video") && ads().is_ready("Moedas"); }));
  }
  /// Asks for a placement's video and lets it run to its end, or skips it.
  void watch(const std::string& placement, bool skip = false) {
    coins().ShowRewardedAd(placement);
    ASSERT_TRUE(until([&] { return stage_open(); }, 1)) << placement;
    if (skip) {
      // The skip button works from 0.2 s; 0.3 s is past that and still short of the video's 1 s
      // end.
      seconds(0.3);
      ASSERT_TRUE(click(motor::kAdSkipButtonName));
    }
    ASSERT_TRUE(until([&] { return !stage_open(); }, 2));
    frames(2);  // the result is delivered
  }
};

TEST_F(ControleAdsTest, ThreeFinishedCoinVideosPayTenEachAndTheLabelAndLogFollow) {
  EXPECT_EQ(coins().coins(), 0);
  for (int i = 0; i < 3; ++i) {
    // A shown video uses up its placement, so each round waits for the next load.
    ASSERT_TRUE(until([&] { return ads().is_ready("moedas"); }));
    watch("moedas");
  }
  EXPECT_EQ(coins().coins(), 30);
  EXPECT_EQ(coin_label(), "30");
  EXPECT_EQ(labels.of("TextoMoedas"), (std::vector<std::string>{"10", "20", "30"}));
  EXPECT_EQ(infos, (std::vector<std::string>{"10", "20", "30"})) << "each new count is an info line";
}

TEST_F(ControleAdsTest, NothingIsPaidForASkippedVideoAnotherPlacementOrAnotherSpelling) {
  // "Moedas" has a video of its own in the settings, so it really plays to its end; only the
  // spelling keeps it from paying.
  struct Case {
    const char* what;
    const char* placement;
    bool skip;
  };
  for (const Case& c : {Case{"skipped", "moedas", true}, Case{"another placement", "video", false},
                        Case{"case matters", "Moedas", false}}) {
    ASSERT_TRUE(until([&] { return ads().is_ready(c.placement); })) << c.what;
    watch(c.placement, c.skip);
    EXPECT_EQ(coins().coins(), 0) << c.what;
  }
  EXPECT_EQ(coin_label(), "0");
  EXPECT_TRUE(infos.empty());
}

TEST_F(ControleAdsTest, APlacementThatIsNotReadyShowsNothingAndPaysNothing) {
  use_ads(ad_settings({{"network", {{"fill_rate", 0}}}}));
  // The menu is loaded again after the backend is replaced, so its components start with the
  // backend that fills nothing.
  load("menu", ad_objects() + menu_objects());
  frames(1);
  seconds(1);
  coins().ShowRewardedAd("moedas");
  seconds(1);
  EXPECT_FALSE(stage_open());
  EXPECT_EQ(coins().coins(), 0);
}

TEST_F(ControleAdsTest, TheResultIsJudgedAgainstTheLastRequestedPlacementEvenOneThatWasNotReady) {
  coins().ShowRewardedAd("moedas");
  ASSERT_TRUE(until([&] { return stage_open(); }, 1));
  coins().ShowRewardedAd("nenhuma");  // not ready: nothing shows, but it is the last asked for
  ASSERT_TRUE(until([&] { return !stage_open(); }, 2));
  frames(2);
  EXPECT_EQ(coins().coins(), 0);
  // Asked again for "moedas" while its video plays: the result counts.
  ASSERT_TRUE(until([&] { return ads().is_ready("moedas"); }));
  coins().ShowRewardedAd("moedas");
  ASSERT_TRUE(until([&] { return stage_open(); }, 1));
  coins().ShowRewardedAd("nenhuma");
  coins().ShowRewardedAd("moedas");
  ASSERT_TRUE(until([&] { return !stage_open(); }, 2));
  frames(2);
  // 10 and not 20: the first video paid nothing, and asking twice for the second does not pay
  // twice.
  EXPECT_EQ(coins().coins(), 10);
}

TEST_F(ControleAdsTest, ReloadingTheSceneStartsTheCountAtZero) {
  watch("moedas");
  EXPECT_EQ(coins().coins(), 10);
  load("menu", ad_objects() + menu_objects());
  frames(1);
  EXPECT_EQ(coins().coins(), 0);
  EXPECT_EQ(coin_label(), "0");
}

TEST_F(ControleAdsTest, BeforeItsFirstFrameItAsksForTheDefaultPlacement) {
  // Unlike the load in SetUp, this one happens with "video" already loaded, so the component's
  // first request opens the stage.
  load("menu", ad_objects() + menu_objects());
  frames(2);
  EXPECT_TRUE(stage_open()) << "the default placement was ready, so its video plays";
  EXPECT_FALSE(ads().is_ready("video"));
  ASSERT_TRUE(until([&] { return !stage_open(); }, 2));
  EXPECT_EQ(coins().coins(), 0);
}

}  // namespace
}  // namespace busao::testing
