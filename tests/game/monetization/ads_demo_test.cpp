// The shipped templates and demo scene with the shipped settings (made quicker): the
// menu's banner, the coin button, the return from a map with its interstitial, and an
// offline phone.
#include <gtest/gtest.h>

#include "app/engine.hpp"
#include "engine/ads/ad_backend.hpp"
#include "engine/ads/ad_overlay.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "game/monetization/ad_controller.hpp"
#include "game/monetization/anuncios_da_cena.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {
namespace {

constexpr double kFrame = 0.02;

// Runs the shipped assets and keeps the one scene it adds, a map built on the shipped map
// template, in a temporary directory.
class AdsDemo : public ::testing::Test {
 protected:
  AdsDemo() : engine(BUSAO_SOURCE_ASSETS) {
    // The visited scenes are remembered in static state. Without this, a test run after another
    // would not count its first menu as a first visit, and an interstitial could show.
    AnunciosDaCena::forget_loaded_scenes();
    engine.world.log().set_quiet(true);
    engine.scenes.load_build_list();
    map_file = dir.root() / "mapa.json";
    dir.write("mapa.json", R"({ "name": "mapa", "objects": [ { "id": "regras", "template": "anuncios_mapa" },
                                                             { "id": "bus", "name": "Onibus", "tag": "Player" } ] })");
  }
  // Empties the world while the temporary directory and the engine's ad backend still exist.
  ~AdsDemo() override { engine.world.clear(); }

  /// The shipped settings with quick loads; `offline` for a phone with no connection.
  void use_shipped_settings(bool offline = false) {
    // Starts from the shipped file so that its placements and durations are what is tested; only
    // the waiting before and between loads is shortened.
    motor::AdSettings s =
        motor::read_ad_settings(std::filesystem::path(BUSAO_SOURCE_ASSETS) / "settings/ads.json", "ads.json");
    s.load_latency = 0.1;
    s.min_load_interval = 0;
    if (offline) s.backend = motor::AdBackendKind::Offline;
    // The old backend is dropped before the new one is made and attached, so the two never serve
    // the world together.
    engine.ads.reset();
    engine.ads = motor::make_ad_backend(s);
    engine.ads->attach(engine.world);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.world.run_frame(kFrame);
  }
  // Adding a half rounds to the nearest frame. A plain cast would lose one whenever the division
  // lands just under a whole number, such as 154.999 for 3.1 s.
  void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }
  std::string text(const char* name) {
    motor::SceneObject* o = engine.world.find(name);
    auto* l = o ? o->get_component<motor::Label>() : nullptr;
    return l ? l->get_text() : "<none>";
  }
  bool click(const char* name) {
    motor::SceneObject* o = engine.world.find(name);
    auto* b = o ? o->get_component<motor::Button>() : nullptr;
    return b && b->click();
  }
  bool stage_open() { return engine.world.find(motor::kAdStageName) != nullptr; }

  TempAssets dir;
  std::filesystem::path map_file;
  Engine engine;
};

TEST_F(AdsDemo, TheMenuShowsABannerPaysForTheCoinVideoAndShowsAnInterstitialOnTheWayBackFromAMap) {
  use_shipped_settings();
  engine.scenes.load_now("ads_demo");
  seconds(1);
  EXPECT_EQ(engine.ads->banners_showing(), 1u) << "the menu's banner";
  EXPECT_FALSE(stage_open()) << "no interstitial on the first visit";

  ASSERT_TRUE(engine.ads->is_ready("moedas"));
  ASSERT_TRUE(click("BotaoGanharMoedas"));
  seconds(0.1);
  EXPECT_TRUE(stage_open());
  // Nothing is paid at the start; the 10 coins appear once the video has run to its end.
  EXPECT_EQ(text("TextoMoedas"), "0");
  seconds(12.2);
  EXPECT_FALSE(stage_open());
  EXPECT_EQ(text("TextoMoedas"), "10");

  // Loaded by its path, as this map is not among the shipped scenes.
  engine.scenes.load_now(map_file.string());
  frames(2);
  EXPECT_EQ(engine.ads->banners_showing(), 0u) << "the map takes the banner off";

  engine.scenes.load_now("ads_demo");
  seconds(0.5);
  EXPECT_EQ(engine.ads->banners_showing(), 1u) << "one banner again, not two";
  // ControleADS asks for the default placement before its first frame: that video
  // comes first, and the interstitial of the return waits its turn.
  EXPECT_TRUE(stage_open());
  // The text still says loaded and not opened, which shows that the ad on the stage is the default
  // placement's video and not the interstitial.
  EXPECT_EQ(text("InfoAnuncio"), "Anúnicio foi carregado");
  seconds(3);
  ASSERT_TRUE(click(motor::kAdSkipButtonName));
  frames(2);
  EXPECT_TRUE(stage_open()) << "the interstitial of the return";
  EXPECT_EQ(text("InfoAnuncio"), "Anúnicio aberto");
  EXPECT_EQ(text("TextoMoedas"), "0") << "coins are not kept";
  // The second menu load brought another controller, and that copy has removed itself.
  EXPECT_EQ(engine.world.find_components<AdController>().size(), 1u);
  // The close button appears only after its delay, which the shipped settings keep at full length.
  seconds(3.1);
  ASSERT_TRUE(click(motor::kAdCloseButtonName));
  frames(1);
  EXPECT_EQ(text("InfoAnuncio"), "Anúnicio Fechado");
}

TEST_F(AdsDemo, OfflineTheStatusShowsTheFailureAndTheMenuGoesOn) {
  use_shipped_settings(true);
  engine.scenes.load_now("ads_demo");
  frames(1);
  ASSERT_TRUE(click("BotaoPedirIntersticial"));
  // With no connection the load fails, and its message reaches the same label that otherwise
  // reports a loaded ad.
  seconds(2);
  EXPECT_EQ(text("InfoAnuncio"), "Falha ao carregar o Anúncio! erro:sem conexão");
  EXPECT_EQ(engine.ads->banners_showing(), 0u);
  EXPECT_TRUE(click("BotaoGanharMoedas")) << "the buttons still answer";
  seconds(1);
  EXPECT_EQ(text("TextoMoedas"), "0");
  EXPECT_FALSE(stage_open());
}

}  // namespace
}  // namespace busao::testing
