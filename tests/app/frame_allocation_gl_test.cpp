// A windowed frame allocates nothing once it is under way, as a headless one does: the
// same pieces as a played game (an SDL window and its events, the OpenGL renderer, the
// canvas painter drawing the HUD's panels, pictures and texts, the immediate-mode GUI
// pass) over frames of the test track and of map 0 with the bus driving, and of the
// start menu and the loading screen. Every global operator new of this binary is
// counted, and the GUI library's memory comes through it too.
//
// BUSAO_ALLOC_TRACE=1 prints the call stack of each counted allocation to stderr.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "app/engine.hpp"
#include "app/headless.hpp"
#include "engine/input/sdl_input.hpp"
#include "engine/render/gl/gl_backend_impl.hpp"
#include "engine/render/gl/imgui_gui.hpp"
#include "engine/render/headless_backend.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/layout.hpp"
#include "engine/window/sdl_window.hpp"
#include "game/frontend/load.hpp"
#include "tests/support/alloc_counter.hpp"
#include "tests/support/gl_context.hpp"

namespace busao::testing {
namespace {

/// The window's events, then the throttle held half down, as a player would.
class WindowAndThrottle : public motor::InputBackend {
 public:
  explicit WindowAndThrottle(motor::SdlInput& window) : window_(window) {}
  void poll(motor::Input& input) override {
    window_.poll(input);
    input.set_axis("Vertical", throttle);
  }
  float throttle = 0;

 private:
  motor::SdlInput& window_;
};

/// The window runner's parts around the Engine bundle, without its loop.
class WindowedGame {
 public:
  WindowedGame() {
    motor::WindowOptions o;
    // Small, to keep a software renderer quick: what a frame allocates does not depend on it.
    o.width = 640;
    o.height = 360;
    o.hidden = true;
    o.vsync = false;
    o.gles = gles_under_test();
    window = std::make_unique<motor::SdlWindow>(o);
    engine = std::make_unique<Engine>(BUSAO_SOURCE_ASSETS);
    engine->world.log().set_quiet(true);
    auto backend = std::make_unique<motor::gl::GlBackend>(engine->assets.root() / "shaders");
    motor::gl::GlBackend& gl = *backend;
    engine->renderer.set_backend(std::move(backend));
    gui = std::make_unique<motor::gl::ImGuiGui>(window->handle(), window->gl_context(), gl);
    engine->renderer.set_gui(gui.get());
    sdl_input.on_event = [this](const SDL_Event& e) { gui->process_event(e); };
    engine->input.set_backend(&input);
    sync_screen();
  }
  ~WindowedGame() {
    engine->input.set_backend(nullptr);
    engine->world.clear();
    engine->renderer.set_gui(&engine->headless_gui);
    gui.reset();
    engine->renderer.set_backend(motor::make_headless_backend());
    engine.reset();
    window.reset();
  }
  void sync_screen() {
    window->sync(engine->renderer);
    sdl_input.set_window_size(engine->renderer.screen_size());
    engine->ui.set_screen_size(engine->renderer.screen_size());
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      sync_screen();
      engine->world.run_frame(1.0 / 60);
      window->swap();
    }
  }
  /// Labels with text on the screen now: the canvas painter lays them out each frame.
  int texts_shown() const {
    int n = 0;
    for (const motor::CanvasLayout& c : motor::layout_canvases(engine->world, engine->renderer.screen_size()))
      for (const motor::LaidOutElement& e : c.elements)
        if (const auto* l = e.object->get_component<motor::Label>(); e.shown && l && l->is_live() && !l->text.empty())
          ++n;
    return n;
  }

  std::unique_ptr<motor::SdlWindow> window;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<motor::gl::ImGuiGui> gui;
  motor::SdlInput sdl_input;
  WindowAndThrottle input{sdl_input};
};

struct WindowedScene {
  const char* test_name;
  const char* scene;
  bool driving;
  void (*prepare)(Engine&) = nullptr;  ///< after the load, before the first frame
  friend std::ostream& operator<<(std::ostream& out, const WindowedScene& s) { return out << s.scene; }
};

/// The loading screen's frames without the loading, which allocates by its nature: its
/// timed mode, with a wait longer than the test, fills the bar and counts the percentage up.
void wait_on_the_loading_screen(Engine& engine) {
  LOAD* screen = engine.world.find_component<LOAD>();
  ASSERT_NE(screen, nullptr);
  screen->TipoDeCarregamento = LOAD::TipoCarreg::TempoFixo;
  screen->TempoFixoSeg = 60;
}

class WindowedFrameAllocation : public ::testing::TestWithParam<WindowedScene> {
 protected:
  void SetUp() override {
    if (!motor::SdlWindow::display_available())
      GTEST_SKIP() << "no display can be opened (run under xvfb-run); the OpenGL tests are skipped";
  }
};

TEST_P(WindowedFrameAllocation, AFrameAllocatesNothingAfterWarmUp) {
  const WindowedScene& s = GetParam();
  WindowedGame game;
  game.engine->scenes.load_build_list();
  game.engine->scenes.load_now(std::string(s.scene));
  ASSERT_GT(game.engine->world.object_count(), 3u) << "the scene loaded";
  if (s.prepare) s.prepare(*game.engine);
  game.input.throttle = s.driving ? 0.6f : 0.0f;
  game.frames(120);
  ASSERT_GT(game.texts_shown(), 0) << "the scene's canvas shows texts, so their drawing is counted too";
  const long n = allocations_in([&] { game.frames(60); });
  EXPECT_EQ(n, 0) << "allocations in 60 windowed frames of " << s.scene << " (BUSAO_ALLOC_TRACE=1 shows where)";
}

INSTANTIATE_TEST_SUITE_P(Scenes, WindowedFrameAllocation,
                         ::testing::Values(WindowedScene{"TestTrack", "TORA TESTE", true},
                                           WindowedScene{"Map0", "mapa_0", true},
                                           WindowedScene{"StartMenu", "start_menu", false},
                                           WindowedScene{"LoadingScreen", "carregamento", false, wait_on_the_loading_screen}),
                         [](const auto& info) { return std::string(info.param.test_name); });

}  // namespace
}  // namespace busao::testing
