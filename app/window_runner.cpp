#include "app/window_runner.hpp"

#include <SDL.h>

#include <chrono>
#include <optional>
#include <iostream>

#include "app/engine.hpp"
#include "app/headless.hpp"
#include "app/script.hpp"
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
constexpr double kMaxFrameTime = 0.1;   // seconds
constexpr double kScreenshotFrameTime = 1.0 / 60.0;  // fixed, so a screenshot is repeatable
}  // namespace

int run_windowed(const WindowRunOptions& options) {
  const bool capture = !options.screenshot.empty();
  if (capture && options.frames <= 0) {
    std::cerr << "busao: --screenshot needs --frames N (N at least 1)\n";
    return 2;
  }
  try {
    Engine engine;
    engine.world.random().seed(options.seed);
    motor::WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.fullscreen = options.fullscreen;
    wo.vsync = !capture;
    auto window = std::make_unique<motor::SdlWindow>(wo);
    auto backend = std::make_unique<motor::gl::GlBackend>(engine.assets.root() / "shaders");
    motor::gl::GlBackend& gl = *backend;
    engine.renderer.set_backend(std::move(backend));
    auto gui = std::make_unique<motor::gl::ImGuiGui>(window->handle(), window->gl_context(), gl);
    engine.renderer.set_gui(gui.get());
    // The player's last size and quality come back; the command line overrides them
    // for this run without becoming the kept choice.
    auto& keeper = engine.keep_graphics_settings(motor::data_directory().root());
    keeper.restore(!options.size_given && !capture);
    if (options.quality >= 0) engine.renderer.set_quality_level(options.quality, true);
    keeper.accept_current();

    motor::SdlInput sdl_input;
    bool closed = false;
    sdl_input.on_event = [&gui](const SDL_Event& e) { gui->process_event(e); };
    sdl_input.on_quit = [&closed] { closed = true; };
    engine.input.set_backend(&sdl_input);
    // A screenshot of a menu's second panel: a script presses the buttons on the way.
    std::optional<Script> script;
    if (capture && !options.script.empty()) {
      script = Script::read(options.script);
      script->attach(engine, nullptr);
      engine.input.set_backend(&*script);
    }
    engine.audio.open(motor::AudioBackendKind::Auto, engine.world.log());

    const auto sync_screen = [&] {
      window->sync(engine.renderer);
      sdl_input.set_window_size(engine.renderer.screen_size());
      engine.ui.set_screen_size(engine.renderer.screen_size());
    };
    sync_screen();
    load_start_scene(engine, options.scene);

    auto last = std::chrono::steady_clock::now();
    for (int frame = 1; !closed && !engine.world.quit_requested(); ++frame) {
      sync_screen();
      const auto now = std::chrono::steady_clock::now();
      double dt = std::chrono::duration<double>(now - last).count();
      last = now;
      if (capture) dt = kScreenshotFrameTime;
      if (capture && frame == options.frames) engine.renderer.request_screenshot(options.screenshot);
      engine.world.run_frame(std::min(dt, kMaxFrameTime));
      window->swap();
      if (capture && frame >= options.frames) break;
    }

    // Objects leave while the context still stands; then the GL parts go.
    engine.input.set_backend(nullptr);
    engine.world.clear();
    engine.renderer.set_gui(&engine.headless_gui);
    gui.reset();
    engine.renderer.set_backend(motor::make_headless_backend());
    window.reset();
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
