// The local backend's ads as a player sees them in a window: the demo scene drawn by
// the OpenGL backend under a real (or virtual) display, read back from the screen.
// BUSAO_AD_SHOTS=dir also writes the three pictures there, to look at.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/engine.hpp"
#include "engine/ads/ad_overlay.hpp"
#include "engine/render/gl/gl_backend_impl.hpp"
#include "engine/render/headless_backend.hpp"
#include "engine/ui/button.hpp"
#include "engine/window/sdl_window.hpp"
#include "game/monetization/ad_controller.hpp"
#include "game/monetization/controle_ads.hpp"

namespace busao::testing {
namespace {

constexpr int kW = 1280, kH = 720;

struct Rgb {
  int r, g, b;
};

class AdsInAWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!motor::SdlWindow::display_available())
      GTEST_SKIP() << "no display can be opened (run under xvfb-run); the OpenGL tests are skipped";
    motor::WindowOptions o;
    o.width = kW;
    o.height = kH;
    o.hidden = true;
    o.vsync = false;
    window = std::make_unique<motor::SdlWindow>(o);
    engine = std::make_unique<Engine>(BUSAO_SOURCE_ASSETS);
    engine->world.log().set_quiet(true);
    engine->renderer.set_backend(
        std::make_unique<motor::gl::GlBackend>(std::filesystem::path(BUSAO_SOURCE_ASSETS) / "shaders"));
    engine->renderer.set_screen({kW, kH}, false);
    engine->ui.set_screen_size({kW, kH});
    engine->scenes.load_build_list();
    engine->scenes.load_now("ads_demo");
  }
  void TearDown() override {
    if (!engine) return;
    engine->world.clear();
    engine->renderer.set_backend(motor::make_headless_backend());
    engine.reset();
    window.reset();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->world.run_frame(1.0 / 60);
  }
  /// The next frame's pixels; written to $BUSAO_AD_SHOTS/name.png when that is set.
  std::vector<std::uint8_t> shot(const std::string& name) {
    if (const char* dir = std::getenv("BUSAO_AD_SHOTS"))
      engine->renderer.request_screenshot(std::filesystem::path(dir) / (name + ".png"));
    frames(1);
    return engine->renderer.read_screen();
  }
  /// The colour at (x, y) pixels from the top-left.
  static Rgb at(const std::vector<std::uint8_t>& px, int x, int y) {
    const std::uint8_t* p = &px[static_cast<std::size_t>(y * kW + x) * 4];
    return {p[0], p[1], p[2]};
  }
  static bool near(Rgb a, Rgb b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
  }
  bool click(const char* name) {
    motor::SceneObject* o = engine->world.find(name);
    auto* b = o ? o->get_component<motor::Button>() : nullptr;
    return b && b->click();
  }

  std::unique_ptr<motor::SdlWindow> window;
  std::unique_ptr<Engine> engine;
};

TEST_F(AdsInAWindow, TheBannerInterstitialAndRewardedVideoAreDrawnWithTheirPictures) {
  // The start menu's banner: the strip's left panel in the first house ad's blue.
  frames(90);
  auto px = shot("banner");
  const Rgb blue{0x1f, 0x5f, 0xa8};
  EXPECT_TRUE(near(at(px, 330, 8), blue)) << at(px, 330, 8).r << "," << at(px, 330, 8).g << "," << at(px, 330, 8).b;
  EXPECT_FALSE(near(at(px, 330, 140), blue)) << "the strip is 100 pixels high at 720";

  // An interstitial over everything, the close button still waiting.
  AdController::instance->RequestInterstitial();
  for (int i = 0; i < 200 && !engine->world.find(motor::kAdStageName); ++i) frames(1);
  frames(30);
  px = shot("interstitial");
  EXPECT_TRUE(near(at(px, 4, kH / 2), {10, 13, 20})) << "the stage covers the menu";
  EXPECT_FALSE(near(at(px, kW / 2, kH / 2), {10, 13, 20})) << "with the picture in the middle";
  frames(200);
  ASSERT_TRUE(click(motor::kAdCloseButtonName));
  frames(2);

  // The coin video, part-way: the progress bar fills from the left in yellow.
  for (int i = 0; i < 600 && !engine->ads->is_ready("moedas"); ++i) frames(1);
  ASSERT_TRUE(engine->ads->is_ready("moedas"));
  engine->world.find_component<ControleADS>()->ShowRewardedAd("moedas");
  frames(6 * 60);
  px = shot("rewarded");
  EXPECT_TRUE(near(at(px, 40, kH - 3), {255, 199, 31}, 20)) << "the bar has filled its first part";
  EXPECT_FALSE(near(at(px, kW - 40, kH - 3), {255, 199, 31}, 20)) << "but not the rest";
}

}  // namespace
}  // namespace busao::testing
