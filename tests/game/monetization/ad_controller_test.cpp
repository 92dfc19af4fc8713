// AdController, MonetizationManager and MenuController through the real ad
// interfaces, served by the local backend.
#include "tests/game/monetization/ads_fixture.hpp"

namespace busao::testing {
namespace {

using motor::InterstitialEvent;

// Gives each test a menu scene with both the ad objects and the menu's own, already run for one
// frame.
class AdControllerTest : public AdsFixture {
 protected:
  void SetUp() override {
    load("menu", ad_objects() + menu_objects());
    frames(1);
  }
};

TEST_F(AdControllerTest, ALoadedInterstitialShowsItselfOpensAndClosesWithItsButtonAndNothingFollows) {
  controller().RequestInterstitial();
  EXPECT_EQ(info(), "") << "nothing is delivered inside the call that asked";
  // The label has had two texts by now, in this order: the load is announced first, and the ad
  // then opens without a further call.
  ASSERT_TRUE(until([&] { return stage_open(); }));
  EXPECT_EQ(labels.of("InfoAnuncio"), (std::vector<std::string>{"Anúnicio foi carregado", "Anúnicio aberto"}));

  EXPECT_FALSE(click(motor::kAdCloseButtonName)) << "the close button waits its few seconds";
  seconds(0.6);
  EXPECT_TRUE(stage_open());
  ASSERT_TRUE(click(motor::kAdCloseButtonName));
  frames(1);
  EXPECT_FALSE(stage_open());
  EXPECT_EQ(info(), "Anúnicio Fechado");

  // Holds a shared pointer of its own, so the ad can still be examined after the close whatever
  // the controller does with its reference.
  const auto ad = controller().interstitial();
  for (auto e : {InterstitialEvent::Loaded, InterstitialEvent::FailedToLoad, InterstitialEvent::Opening,
                 InterstitialEvent::Closed})
    EXPECT_EQ(ad->handler_count(e), 0u) << "every handler is removed after the close";
  EXPECT_TRUE(ad->destroyed());

  // Compared with a count taken after the close, so the 3 s that follow would reveal a request
  // made by itself.
  const int loads = ads().counts().ad_loads;
  seconds(3);
  EXPECT_EQ(ads().counts().ad_loads, loads) << "no new request until RequestInterstitial is called";
  EXPECT_EQ(labels.of("InfoAnuncio").size(), 3u);
  EXPECT_FALSE(stage_open());
}

TEST_F(AdControllerTest, EachFailureWritesItsMessageAndRequestsAgainAtOnce) {
  // A fill rate of 0 makes each load fail, and the three messages are used in turn, so each
  // failure can be told apart in the label.
  use_ads(ad_settings({{"network", {{"fill_rate", 0}, {"failure_message", {"sem rede", "tempo esgotado", "erro 3"}}}}}));
  controller().RequestInterstitial();
  // The list keeps the old ads alive. Were one freed, the next could be allocated at the same
  // address, and the pointer comparison below would miss the change.
  std::vector<std::shared_ptr<motor::InterstitialAd>> requested{controller().interstitial()};
  // Three failures, each followed by a new interstitial asked for in the same handler.
  while (requested.size() < 4) {
    ASSERT_TRUE(until([&] { return controller().interstitial() != requested.back(); }, 2));
    requested.push_back(controller().interstitial());
  }
  EXPECT_EQ(labels.of("InfoAnuncio"),
            (std::vector<std::string>{"Falha ao carregar o Anúncio! erro:sem rede",
                                      "Falha ao carregar o Anúncio! erro:tempo esgotado",
                                      "Falha ao carregar o Anúncio! erro:erro 3"}));
  EXPECT_EQ(info(), "Falha ao carregar o Anúncio! erro:erro 3") << "the label shows the last failure";
  // The first request plus three repeats make 4 loads; the last of them has not been answered yet.
  EXPECT_EQ(ads().counts().ad_loads, 4) << "one request, then one per failure";
  EXPECT_FALSE(stage_open());
  // The cycle goes on with no limit: the fourth request is already on its way.
  EXPECT_EQ(ads().loads_pending(), 1u);
}

TEST_F(AdControllerTest, WhenTheFillComesBackAfterFailuresTheCycleEndsInOneShownAd) {
  // The seed fixes the draws, so the number of failures before the fill does not change between
  // runs. The test does not rely on that number and looks only at the last text.
  use_ads(ad_settings({{"network", {{"fill_rate", 0.5}, {"seed", 3}}}}));
  controller().RequestInterstitial();
  ASSERT_TRUE(until([&] { return stage_open(); }));
  EXPECT_EQ(labels.of("InfoAnuncio").back(), "Anúnicio aberto");
  seconds(0.6);
  ASSERT_TRUE(click(motor::kAdCloseButtonName));
  // Long enough for another request to load and open, if the close had started one.
  seconds(3);
  EXPECT_EQ(info(), "Anúnicio Fechado");
  EXPECT_FALSE(stage_open()) << "at most one interstitial per cycle";
}

// Has no SetUp of its own, so each test picks its objects: publishing off in one, a menu with no
// manager in the other.
class BareAds : public AdsFixture {};

TEST_F(BareAds, WithPublishingOffBannerAndInterstitialGetAnEmptyUnitIdAndNothingLoads) {
  auto& f = *this;
  f.load("menu", AdsFixture::ad_objects(false));
  f.frames(1);
  f.controller().RequestBanner();
  f.controller().RequestInterstitial();
  // Gives a load time to arrive, so the zero counts below mean that none was started and not that
  // one is still under way.
  f.seconds(2);
  EXPECT_EQ(f.controller().banner()->unit_id(), "");
  EXPECT_EQ(f.controller().interstitial()->unit_id(), "");
  EXPECT_EQ(f.ads().counts().ad_loads, 0);
  EXPECT_EQ(f.ads().banners_showing(), 0u);
  EXPECT_EQ(f.info(), "") << "no event arrives, so the label keeps its text";
  EXPECT_EQ(f.controller().interstitial()->handler_count(InterstitialEvent::Loaded), 1u)
      << "the handlers are subscribed all the same";
}

TEST_F(AdControllerTest, EveryRequestBannerAddsAViewAndRemoveBannerDestroysOnlyTheLast) {
  controller().RemoveBanner();  // before any banner: nothing to do
  controller().RequestBanner();
  // The controller gives out only its latest banner, so the first must be kept here to be examined
  // after the second replaces it.
  const auto first = controller().banner();
  controller().RequestBanner();
  const auto second = controller().banner();
  seconds(0.5);
  EXPECT_EQ(first->unit_id(), "banner-teste");
  EXPECT_EQ(ads().live_banners(), 2u);
  EXPECT_EQ(ads().banners_showing(), 2u);
  controller().RemoveBanner();
  frames(1);
  EXPECT_TRUE(second->destroyed());
  EXPECT_FALSE(first->destroyed());
  EXPECT_TRUE(first->showing());
  EXPECT_EQ(ads().banners_showing(), 1u);
  int strips = 0;
  // An object already marked for removal may still be in the world's list, so it is left out. The
  // condition is a bool, which adds 1 or 0.
  for (auto* o : engine.world.objects()) strips += o->name() == motor::kAdBannerName && !o->removal_pending();
  EXPECT_EQ(strips, 1) << "one strip left on the screen";
}

TEST_F(AdControllerTest, ASecondAdControllerRemovesItselfAndTheKeptOneSurvivesTheLoad) {
  // The new scene brings a controller of its own, so comparing addresses shows which of the two
  // stayed.
  AdController* kept = &controller();
  load("mapa", ad_objects() + R"({ "id": "x", "name": "Mapa" },)");
  frames(1);
  EXPECT_EQ(AdController::instance.get(), kept);
  EXPECT_EQ(engine.world.find_components<AdController>().size(), 1u) << "the copy's object is gone";
  EXPECT_TRUE(kept->object().in_world());
  EXPECT_EQ(ads().counts().banner_inits, 1) << "only the kept instance starts the service";
  EXPECT_EQ(ads().app_id(), "app-teste") << "the configured app id";
  EXPECT_NE(object("InfoAnuncio"), nullptr) << "its label came along";
}

TEST_F(AdControllerTest, EveryLoadOfTheMenuAddsAKeptMonetizationManagerThatStartsTheServiceAgain) {
  EXPECT_EQ(ads().counts().rewarded_inits, 1);
  EXPECT_EQ(ads().game_id(), "jogo-teste");
  EXPECT_EQ(ads().test_mode(), motor::is_development_build());
  load("menu", ad_objects() + menu_objects());
  frames(1);
  // This scene has no ad objects, so the two managers found afterwards are those kept from the two
  // menu loads, and the count of starts stays at 2.
  load("mapa", R"({ "id": "x", "name": "Mapa" },)");
  frames(1);
  EXPECT_EQ(engine.world.find_components<MonetizationManager>().size(), 2u);
  EXPECT_EQ(ads().counts().rewarded_inits, 2);
}

TEST_F(AdControllerTest, TheInterstitialButtonAsksForItsPlacementReadyOrNot) {
  // Not ready yet (the placement is still loading): the ask goes out and nothing shows.
  ASSERT_FALSE(ads().is_ready("Interstitial"));
  // Counted from here and not from zero, because ControleADS in the same scene has already asked
  // for its default placement.
  const int asked = ads().counts().shows_asked;
  ASSERT_TRUE(click("BotaoIntersticial"));
  EXPECT_EQ(ads().counts().shows_asked, asked + 1);
  seconds(0.5);
  EXPECT_FALSE(stage_open());
  // Ready: the placement's video plays, and it can be skipped.
  ASSERT_TRUE(ads().is_ready("Interstitial"));
  ASSERT_TRUE(click("BotaoIntersticial"));
  frames(1);
  EXPECT_TRUE(stage_open());
  EXPECT_NE(object(motor::kAdSkipButtonName), nullptr);
  // The skip button does not answer from the first moment; 0.3 s is enough with these settings.
  seconds(0.3);
  EXPECT_TRUE(click(motor::kAdSkipButtonName));
  frames(1);
  EXPECT_FALSE(stage_open());
}

TEST_F(BareAds, WithNoManagerTheInterstitialButtonDoesNothing) {
  auto& f = *this;
  f.load("pausa", AdsFixture::menu_objects());
  f.frames(1);
  // The click itself succeeds because the button is there; what must be missing is a second ask.
  EXPECT_TRUE(f.click("BotaoIntersticial"));
  f.seconds(1);
  EXPECT_EQ(f.ads().counts().shows_asked, 1) << "only ControleADS's default placement";
  EXPECT_TRUE(f.errors.empty());
}

}  // namespace
}  // namespace busao::testing
