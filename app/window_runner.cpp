#include "app/window_runner.hpp"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>

#include "app/engine.hpp"
#include "app/headless.hpp"
#include "engine/input/sdl_input.hpp"
#include "engine/render/gl/gl_backend_impl.hpp"
#include "engine/render/gl/imgui_gui.hpp"
#include "engine/render/gl_backend.hpp"
#include "engine/render/headless_backend.hpp"
#include "engine/storage/data_directory.hpp"
#include "engine/window/sdl_window.hpp"

namespace busao {

namespace {
// Frame time is measured, but one long stall (a scene load, a dragged window)
// must not throw the game forward by seconds.
constexpr double kMaxFrameTime = 0.1;                // seconds
constexpr double kScreenshotFrameTime = 1.0 / 60.0;  // fixed, so a screenshot is repeatable

/// The player's input, then the script's, in the same frame.
class PlayerAndScript : public motor::InputBackend {
 public:
  PlayerAndScript(motor::InputBackend& player, motor::InputBackend* script) : player_(player), script_(script) {}
  void poll(motor::Input& input) override {
    player_.poll(input);
    if (script_) script_->poll(input);
  }

 private:
  motor::InputBackend& player_;
  motor::InputBackend* script_;
};

/// The time a file was last written, or nothing when it is not there.
std::optional<std::filesystem::file_time_type> written_at(const std::string& file) {
  std::error_code ec;
  const auto t = std::filesystem::last_write_time(file, ec);
  if (ec) return std::nullopt;
  return t;
}

/// True when SDL would open a window someone can see. With no X or Wayland display,
/// SDL falls back to drivers that draw nowhere, and the game would run unseen for ever.
bool display_present() {
#if defined(__linux__) && !defined(__ANDROID__)
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && *driver) return true;  // asked for by name: the caller knows what it wants
  const auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY");
#else
  return true;  // a desktop or a phone always has its screen
#endif
}
}  // namespace

int run_windowed(const RunOptions& options) {
  if (!display_present()) {
    std::cerr << "busao: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset); "
                 "run it on a desktop, under xvfb-run, or with --headless\n";
    return 2;
  }
  // A run that writes a screenshot steps a fixed frame time, so the same options give
  // the same picture; --dt fixes it for any run.
  const bool screenshot = !options.screenshot.empty();
  try {
    Engine engine;
    engine.world.random().seed(options.seed);
    Recording recording(engine, options);
    const bool script_screenshots = recording.script() && recording.script()->first_screenshot_line() != 0;
    const double fixed_dt = options.dt.value_or(screenshot || script_screenshots ? kScreenshotFrameTime : 0.0);
    long long screenshot_frame = options.frames;
    if (screenshot && options.at)
      screenshot_frame = std::max(1LL, static_cast<long long>(std::ceil(*options.at / fixed_dt - 1e-9)));

    motor::WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.fullscreen = options.fullscreen;
    wo.gles = options.gles;
    wo.density = options.density;
    // A screenshot run goes as fast as it can; any other keeps to the display's pace.
    wo.vsync = !screenshot && !script_screenshots;
    auto window = std::make_unique<motor::SdlWindow>(wo);
    auto backend = std::make_unique<motor::gl::GlBackend>(engine.assets.root() / "shaders");
    motor::gl::GlBackend& gl = *backend;
    engine.renderer.set_backend(std::move(backend));
    auto gui = std::make_unique<motor::gl::ImGuiGui>(window->handle(), window->gl_context(), gl);
    gui->set_density(window->density());
    engine.renderer.set_gui(gui.get());
    // The player's last size and quality come back; the command line overrides them
    // for this run without becoming the kept choice, and a screenshot keeps its size.
    auto& keeper = engine.keep_graphics_settings(motor::data_directory().root());
    keeper.restore(!options.size_given && !screenshot);
    if (options.quality >= 0) engine.renderer.set_quality_level(options.quality, true);
    keeper.accept_current();
    engine.touch_controls.keep_in(motor::data_directory().root(), engine.world.log());
    engine.touch_controls.set_touch_only(options.touch_only);

    motor::SdlInput sdl_input;
    sdl_input.touch_only = options.touch_only;
    if (options.touch_only) SDL_ShowCursor(SDL_DISABLE);
    bool closed = false;
    sdl_input.on_event = [&gui](const SDL_Event& e) { gui->process_event(e); };
    sdl_input.on_quit = [&closed] { closed = true; };
    PlayerAndScript input(sdl_input, recording.script());
    engine.input.set_backend(&input);
    engine.audio.open(motor::AudioBackendKind::Auto, engine.world.log());

    const auto sync_screen = [&] {
      window->sync(engine.renderer);
      sdl_input.set_window_size(engine.renderer.screen_size());
      engine.ui.set_screen_size(engine.renderer.screen_size());
    };
    sync_screen();
    load_start_scene(engine, options.scene);

    const auto before = screenshot ? written_at(options.screenshot) : std::nullopt;
    auto last = std::chrono::steady_clock::now();
    long long frames_run = 0;
    for (long long frame = 1; !closed && !engine.world.quit_requested(); ++frame) {
      if (options.seconds && engine.world.time().game_time + motor::kTimeSlack >= *options.seconds) break;
      sync_screen();
      const auto now = std::chrono::steady_clock::now();
      double dt = std::min(std::chrono::duration<double>(now - last).count(), kMaxFrameTime);
      last = now;
      if (fixed_dt > 0) dt = fixed_dt;
      if (screenshot && frame == screenshot_frame) engine.renderer.request_screenshot(options.screenshot);
      engine.world.run_frame(dt);
      frames_run = frame;
      window->swap();
      if (screenshot && frame >= screenshot_frame) break;
    }
    const bool missed = screenshot && (written_at(options.screenshot) == before || !written_at(options.screenshot));

    // Objects leave while the context still stands; then the GL parts go.
    engine.input.set_backend(nullptr);
    engine.world.clear();
    engine.renderer.set_gui(&engine.headless_gui);
    gui.reset();
    engine.renderer.set_backend(motor::make_headless_backend());
    window.reset();
    if (missed) {
      std::cerr << "busao: the screenshot " << options.screenshot << " was not written"
                << (frames_run < screenshot_frame ? " (the run ended before its frame)" : "") << "\n";
      return 2;
    }
    return 0;
  } catch (const motor::SceneError& e) {
    std::cerr << "busao: " << e.what() << "\n";
    return 2;
  } catch (const std::runtime_error& e) {
    std::cerr << "busao: " << e.what() << "\n";
    return 2;
  }
}

}  // namespace busao
