// The ad services as the engine serves them: the settings file, the one delivery
// point of events, the network's latency and pace, what the local backend draws and
// how its buttons behave, the hold on full-screen ads, and the house-ad pictures.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/ads/ad_backend.hpp"
#include "engine/ads/ad_overlay.hpp"
#include "engine/ads/offline_ad_backend.hpp"
#include "engine/scene/assets.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/layout.hpp"
#include "tests/support/temp_assets.hpp"

namespace motor {
namespace {

using nlohmann::json;
// Drives the ad services through a bare World with fixed frames and reads back their events, their
// overlay objects and the real time that has passed. The Ads fixture builds a local backend from
// settings in memory and attaches it to the world; calls such as load and show only ask for
// something, and the answer arrives when a later frame runs. Tests therefore alternate calls with
// frames, and many expected values are frame numbers or multiples of 0.02 s. The remaining tests
// cover the settings file, the fallback when it cannot be read, and the checked-in house-ad
// pictures.
constexpr double kFrame = 0.02;

// The base settings answer every load with an ad, with no latency and no pause between loads, so a
// test changes only what it is about. Of the two videos, "moedas" runs 1 s and cannot be skipped,
// while "video" runs 2 s and can be skipped after 0.5 s.
json settings_json(const json& patch = json::object()) {
  json s = json::parse(R"({
    "backend": "local", "app_id": "a", "banner_unit_id": "b", "interstitial_unit_id": "i", "rewarded_game_id": "g",
    "placements": { "coins": "moedas", "default": "video" },
    "network": { "fill_rate": 1, "load_latency": 0, "min_load_interval": 0 },
    "local": { "interstitial_close_delay": 1, "reference_height": 360,
               "videos": { "moedas": { "length": 1 }, "video": { "length": 2, "skippable": true, "skip_after": 0.5 } } } })");
  // A merge patch goes into nested objects key by key: {"network": {"fill_rate": 0}} changes that
  // one value and keeps the latency and the interval.
  s.merge_patch(patch);
  return s;
}

class Ads : public ::testing::Test {
 protected:
  // SetUp has already attached a backend with the base settings, so a test that calls this again
  // replaces it and must do so before creating any ads.
  void use(const json& patch = json::object()) {
    backend = make_ad_backend(parse_ad_settings(settings_json(patch), "ads.json"));
    backend->attach(world);
  }
  void SetUp() override { use(); }
  void TearDown() override {
    // The world's objects go first, while the backend that put the overlay there still exists.
    world.clear();
    backend.reset();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.run_frame(kFrame);
  }
  /// The events an interstitial delivers, in order, with the frame each came in.
  std::vector<std::string> watch(InterstitialAd& ad) {
    // Each entry is built as name, optional message and frame, such as "failed:nada hoje@1" or
    // "loaded@2". The handlers keep writing to the fixture's list, so tests read that member.
    for (auto [e, name] : {std::pair{InterstitialEvent::Loaded, "loaded"}, {InterstitialEvent::FailedToLoad, "failed"},
                           {InterstitialEvent::Opening, "opening"}, {InterstitialEvent::Closed, "closed"}})
      ad.add_handler(e, [this, name](InterstitialAd&, const AdEventArgs& a) {
        events.push_back(std::string(name) + (a.message.empty() ? "" : ":" + a.message) + "@" +
                         std::to_string(world.time().frame));
      });
    // This is a copy taken at registration and does not grow with later events.
    return events;
  }
  /// A button of the overlay by name, shown or not.
  Button* button(const char* name) {
    // Objects waiting for removal are passed over, so a button of an overlay that is being torn
    // down is not returned. Inactive ones are still found, which lets tests check that a button is
    // hidden.
    for (SceneObject* o : world.objects())
      if (o->name() == name && !o->removal_pending()) return o->get_component<Button>();
    return nullptr;
  }
  // A stage that does not exist and one that is switched off both count as closed.
  bool stage_open() {
    SceneObject* s = world.find(kAdStageName);
    return s && s->active_in_hierarchy();
  }

  World world;
  std::shared_ptr<AdBackend> backend;
  std::vector<std::string> events;
};

TEST(AdSettingsFile, TheShippedFileNamesTheGamesIdsAndPlacements) {
  const AdSettings s = read_ad_settings(std::filesystem::path(BUSAO_SOURCE_ASSETS) / "settings/ads.json", "ads.json");
  EXPECT_EQ(s.backend, AdBackendKind::Local);
  EXPECT_FALSE(s.config.app_id.empty());
  EXPECT_FALSE(s.config.banner_unit_id.empty());
  EXPECT_FALSE(s.config.interstitial_unit_id.empty());
  EXPECT_FALSE(s.config.rewarded_game_id.empty());
  // Two lookups follow each other here: the config maps a role of the game, such as "coins", to a
  // placement name, and the settings then map that name to its video entry.
  EXPECT_EQ(s.config.placement("interstitial"), "Interstitial");
  EXPECT_EQ(s.config.placement("coins"), "moedas");
  ASSERT_NE(s.placement("moedas"), nullptr);
  EXPECT_FALSE(s.placement("moedas")->skippable) << "a paid video is watched to the end";
  // The catalogue's paths are relative to the assets folder, so they are joined to it before the
  // files are looked up.
  for (const HouseAd& ad : s.catalogue) {
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(BUSAO_SOURCE_ASSETS) / ad.banner)) << ad.banner;
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(BUSAO_SOURCE_ASSETS) / ad.picture)) << ad.picture;
  }
}

TEST(AdSettingsFile, ABadValueIsRefusedNamingTheFileAndTheKey) {
  // The fourth case is valid by itself and fails only against another part of the file:
  // "moedinhas" is proper text, but no video has that name.
  const std::vector<std::pair<json, std::string>> cases = {
      {{{"backend", "nuvem"}}, "key \"backend\": unknown backend \"nuvem\""},
      {{{"network", {{"fill_rate", 2}}}}, "key \"network.fill_rate\": must lie in"},
      {{{"network", {{"failure_message", 3}}}}, "key \"network.failure_message\""},
      {{{"placements", {{"coins", "moedinhas"}}}}, "placement \"moedinhas\" has no entry in local.videos"},
      {{{"local", {{"videos", {{"video", {{"skippable", "sim"}}}}}}}}, "key \"local.videos.video.skippable\""},
  };
  for (const auto& [patch, message] : cases) {
    try {
      parse_ad_settings(settings_json(patch), "settings/ads.json");
      ADD_FAILURE() << "accepted " << patch.dump();
    } catch (const std::runtime_error& e) {
      // Searching backwards from position 0 can match only at the very start, so this checks that
      // the message begins with the file's name.
      EXPECT_EQ(std::string(e.what()).rfind("settings/ads.json: ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

TEST(AdSettingsFile, AMissingOrBrokenFileGivesOneLineAndTheOfflineBackend) {
  // The empty text stands for a missing file, since nothing is written for it; the other is JSON
  // cut off in the middle.
  for (const char* text : {"", "{ \"backend\": "}) {
    busao::testing::TempAssets dir;
    if (*text) dir.write("settings/ads.json", text);
    World world;
    world.log().set_quiet(true);
    std::vector<std::string> errors;
    world.log().add_listener([&](const LogLine& l) {
      if (l.level == LogLevel::Error) errors.push_back(l.text);
    });
    AssetStore assets(dir.root());
    auto backend = open_ads(world, assets);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("settings/ads.json"), std::string::npos) << errors[0];
    EXPECT_NE(dynamic_cast<OfflineAdBackend*>(backend.get()), nullptr);
    // The fallback is also registered with the world, so game code that looks up the banner
    // service still finds one.
    EXPECT_EQ(world.service<BannerAdService>(), backend.get());
    world.clear();
  }
}

TEST_F(Ads, EventsComeInALaterFrameThanTheCallEvenWithNoLatency) {
  auto ad = backend->create_interstitial("i");
  watch(*ad);
  frames(1);
  // With no latency the answer could come inside the call, but it must wait for the next frame.
  // One frame has already run, so loading is answered in frame 2 and the show that follows opens
  // in frame 3.
  ad->load(AdRequest{});
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(ad->is_loaded());
  frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded@2"}));
  ad->show();
  EXPECT_FALSE(stage_open()) << "the stage opens at the next delivery, not inside show()";
  frames(1);
  EXPECT_TRUE(stage_open());
  EXPECT_EQ(events.back(), "opening@3");
}

TEST_F(Ads, ALoadIsAnsweredAfterTheLatencyAndTheNetworkKeepsItsPace) {
  // All three loads are asked for at 0.02 s. The interval lets them start at 0.02, 0.52 and 1.02
  // s, and 2 s of latency on each gives 2.02, 2.52 and 3.02 s. These are whole multiples of the
  // frame, so the tight tolerance holds.
  use({{"network", {{"load_latency", 2}, {"min_load_interval", 0.5}}}});
  frames(1);  // real time 0.02
  std::vector<std::shared_ptr<InterstitialAd>> ads;
  std::vector<double> loaded_at;
  for (int i = 0; i < 3; ++i) {
    ads.push_back(backend->create_interstitial("i"));
    ads.back()->add_handler(InterstitialEvent::Loaded,
                            [&](InterstitialAd&, const AdEventArgs&) { loaded_at.push_back(world.time().real_time); });
    ads.back()->load(AdRequest{});
  }
  while (world.time().real_time < 4) frames(1);
  ASSERT_EQ(loaded_at.size(), 3u);
  EXPECT_NEAR(loaded_at[0], 2.02, 1e-6) << "loads after 2 s";
  EXPECT_NEAR(loaded_at[1], 2.52, 1e-6) << "the second starts half a second after the first";
  EXPECT_NEAR(loaded_at[2], 3.02, 1e-6);
}

TEST_F(Ads, EveryLoadFailsWithTheConfiguredMessageAtFillRateZero) {
  use({{"network", {{"fill_rate", 0}, {"failure_message", "nada hoje"}}}});
  auto ad = backend->create_interstitial("i");
  watch(*ad);
  auto banner = backend->create_banner("b", {}, AdPosition::Top);
  ad->load(AdRequest{});
  banner->load(AdRequest{});
  // Two frames more than the answer needs, so the single expected entry also shows that the
  // failure is reported once and not retried.
  frames(3);
  EXPECT_EQ(events, (std::vector<std::string>{"failed:nada hoje@1"}));
  EXPECT_FALSE(banner->showing());
  EXPECT_EQ(world.find(kAdBannerName), nullptr);
}

TEST_F(Ads, AnEmptyUnitIdFailsOnItsOwnWithoutReachingAnyAd) {
  // The base fill rate of 1 would answer this load with an ad, so the failure can come only from
  // the empty id. It still arrives through the usual delivery, in the next frame.
  auto ad = backend->create_interstitial("");
  watch(*ad);
  ad->load(AdRequest{});
  frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"failed:id de unidade vazio@1"}));
}

TEST_F(Ads, TheBannerIs320By50UnitsAtTheTopScaledToTheScreensDensity) {
  auto banner = backend->create_banner("b", {320, 50}, AdPosition::Top);
  banner->load(AdRequest{});
  frames(1);
  ASSERT_TRUE(banner->showing());
  // The scale is the screen's height over the reference height of 360. At 1280x720 it is 2, so
  // 320x50 becomes 640x100 and centring puts the left edge at (1280 - 640) / 2 = 320. The other
  // two screens give scales of 1 and 3.
  for (auto [screen, expected] : {std::pair{Vec2{1280, 720}, UiBox{{320, 0}, {640, 100}}},
                                  std::pair{Vec2{640, 360}, UiBox{{160, 0}, {320, 50}}},
                                  std::pair{Vec2{2400, 1080}, UiBox{{720, 0}, {960, 150}}}}) {
    bool found = false;
    for (const auto& canvas : layout_canvases(world, screen))
      for (const auto& e : canvas.elements)
        if (e.object->name() == kAdBannerName) {
          found = true;
          EXPECT_NEAR(e.screen.min.x, expected.min.x, 0.01f) << screen.x;
          EXPECT_NEAR(e.screen.min.y, expected.min.y, 0.01f) << screen.x;
          EXPECT_NEAR(e.screen.size.x, expected.size.x, 0.01f) << screen.x;
          EXPECT_NEAR(e.screen.size.y, expected.size.y, 0.01f) << screen.x;
        }
    // Without this the loop would pass on a layout that has no banner at all.
    EXPECT_TRUE(found);
  }
  banner->destroy();
  banner->load(AdRequest{});
  frames(2);
  EXPECT_FALSE(banner->showing()) << "a destroyed view loads nothing";
}

TEST_F(Ads, TheInterstitialsCloseButtonWorksOnlyAfterItsDelayAndTheStageTakesEveryClick) {
  auto ad = backend->create_interstitial("i");
  watch(*ad);
  ad->load(AdRequest{});
  frames(1);
  ad->show();
  frames(1);
  ASSERT_TRUE(stage_open());
  // The pointer is kept across frames, so the stage must go on using the same button object until
  // the ad is closed.
  Button* close = button(kAdCloseButtonName);
  ASSERT_NE(close, nullptr);
  // The ad opened at 0.04 s and its close delay is 1 s, so the click is refused now and accepted
  // after the loop below has passed 1.1 s.
  EXPECT_FALSE(close->click());
  EXPECT_EQ(button(kAdSkipButtonName)->object().active_in_hierarchy(), false) << "an interstitial has no skip";
  EXPECT_NE(world.find(kAdStageName)->get_component<Button>(), nullptr) << "clicks stop at the stage";
  while (world.time().real_time < 1.1) frames(1);
  EXPECT_TRUE(close->click());
  // Closing has two parts: the click hides the stage immediately, while the closed event is
  // delivered with the next frame.
  EXPECT_FALSE(stage_open()) << "it leaves the screen at once";
  EXPECT_EQ(events.back().rfind("opening", 0), 0u) << "the event itself waits for the delivery";
  frames(1);
  EXPECT_EQ(events.back().rfind("closed", 0), 0u);
  EXPECT_FALSE(ad->is_loaded()) << "an ad is shown once";
}

TEST_F(Ads, ADestroyedAdLeavesTheStageAndSaysNothingMore) {
  auto ad = backend->create_interstitial("i");
  watch(*ad);
  ad->load(AdRequest{});
  frames(1);
  ad->show();
  frames(1);
  ASSERT_TRUE(stage_open());
  ad->destroy();
  frames(3);
  EXPECT_FALSE(stage_open());
  // No closed event follows, although the ad was on the stage when it was destroyed; code that
  // waits for that event must not destroy the ad first.
  EXPECT_EQ(events, (std::vector<std::string>{"loaded@1", "opening@2"}));
}

TEST_F(Ads, RewardedVideosRunTheirLengthAndOnlySkippableOnesCanBeSkipped) {
  // The second argument turns test mode on, which adds the mark looked for below. Placements
  // become ready with a delivery, so one frame has to run before they are asked about.
  backend->initialize("g", true);
  frames(1);
  ASSERT_TRUE(backend->is_ready("moedas"));
  EXPECT_FALSE(backend->is_ready("outra"));
  std::vector<ShowResult> results;
  auto record = ShowOptions{[&](ShowResult r) { results.push_back(r); }};

  backend->show("moedas", record);
  frames(1);
  ASSERT_TRUE(stage_open());
  EXPECT_FALSE(button(kAdSkipButtonName)->object().active_in_hierarchy()) << "the coin video cannot be skipped";
  EXPECT_NE(world.find("ModoTeste"), nullptr) << "test mode is marked on the video";
  while (stage_open()) frames(1);
  frames(1);
  EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Finished}));
  // The video opens at 0.04 s and runs for 1 s, and the frames that notice the end and deliver the
  // result bring the clock to about 1.08 s. The tolerance allows one frame either way.
  EXPECT_NEAR(world.time().real_time, 1.08, 0.03) << "ran its 1 s";

  frames(1);
  ASSERT_TRUE(backend->is_ready("video"));
  backend->show("video", record);
  frames(1);
  Button* skip = button(kAdSkipButtonName);
  ASSERT_TRUE(skip->object().active_in_hierarchy());
  EXPECT_FALSE(skip->click()) << "not before skip_after";
  // Thirty frames are 0.6 s, past the 0.5 s after which skipping is allowed and well short of the
  // video's 2 s, so the stage is still open for the click.
  frames(30);
  EXPECT_TRUE(skip->click());
  frames(1);
  EXPECT_EQ(results.back(), ShowResult::Skipped);
  backend->show("outra", record);
  frames(1);
  EXPECT_EQ(results.back(), ShowResult::Failed) << "an unknown placement fails";
  // Three shows gave three results, so each request is answered exactly once, the failed one
  // included.
  EXPECT_EQ(results.size(), 3u);
}

TEST_F(Ads, FullScreenAdsWaitWhileHeldAndOneShowsAtATime) {
  backend->initialize("g", false);
  auto ad = backend->create_interstitial("i");
  watch(*ad);
  ad->load(AdRequest{});
  frames(1);
  // Only the address matters: it identifies who holds the ads, and the same one must be passed to
  // release them.
  int holder = 0;
  backend->hold_full_screen_ads(&holder, true);
  // Both requests are made while the hold is on. They are neither refused nor dropped but wait in
  // the order they were asked.
  ad->show();
  backend->show("moedas");
  frames(10);
  EXPECT_FALSE(stage_open());
  backend->hold_full_screen_ads(&holder, false);
  frames(1);
  EXPECT_TRUE(stage_open());
  EXPECT_EQ(world.find("ModoTeste"), nullptr) << "no test mode: no mark";
  EXPECT_EQ(events.back().rfind("opening", 0), 0u) << "the interstitial asked first, so it shows first";
  while (world.time().real_time < 1.5) frames(1);
  // The interstitial opened in frame 12, at 0.24 s, so its 1 s delay is over by 1.5 s. Closing it
  // lets the waiting video take the stage in the next frame.
  ASSERT_TRUE(button(kAdCloseButtonName)->click());
  frames(1);
  EXPECT_TRUE(stage_open()) << "then the video";
  EXPECT_FALSE(button(kAdCloseButtonName)->object().active_in_hierarchy());
}

TEST(HouseAds, TheCheckedInPicturesAreWhatTheToolDraws) {
  busao::testing::TempAssets out;
  // Runs the drawing tool into an empty temporary folder, so the checked-in pictures are only
  // read. Its normal output is discarded, but its errors still show.
  const std::string command = std::string(BUSAO_MAKE_ADS) + " " + out.root().string() + " > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  int compared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(out.root())) {
    if (entry.path().extension() != ".png") continue;
    const auto checked_in = std::filesystem::path(BUSAO_SOURCE_ASSETS) / "textures/ads" / entry.path().filename();
    // A picture missing from the assets reads as empty and so fails the comparison.
    std::ifstream a(entry.path(), std::ios::binary), b(checked_in, std::ios::binary);
    std::stringstream sa, sb;
    sa << a.rdbuf();
    sb << b.rdbuf();
    // Comparing inside EXPECT_TRUE keeps a failure from printing both pictures' raw bytes.
    EXPECT_TRUE(sa.str() == sb.str()) << checked_in << " differs from the tool's output: run the ads target";
    ++compared;
  }
  // The loop alone would pass if the tool drew nothing, so the count is fixed; adding or removing
  // a house-ad picture means changing it.
  EXPECT_EQ(compared, 8);
}

}  // namespace
}  // namespace motor
