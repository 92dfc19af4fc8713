#include "app/headless.hpp"

#include <cmath>
#include <iostream>

#include "app/engine.hpp"
#include "engine/storage/data_directory.hpp"

namespace busao {

void load_start_scene(EngineServices& engine, const std::string& scene) {
  engine.scenes.load_build_list();
  if (scene.empty())
    engine.scenes.load_now(0);
  else
    engine.scenes.load_now(scene);
}

int run_headless(const RunOptions& options) {
  const double dt = options.dt.value_or(1.0 / 60.0);
  const double seconds = options.seconds.value_or(10.0);
  if (dt <= 0 || seconds < 0) {
    std::cerr << "busao: --dt must be above 0 and --seconds at least 0\n";
    return 2;
  }
  try {
    Engine engine;
    engine.world.random().seed(options.seed);
    // As in a window, so a headless run starts with the player's settings and a
    // script that presses a settings button keeps it.
    engine.keep_graphics_settings(motor::data_directory().root()).restore();
    engine.touch_controls.keep_in(motor::data_directory().root(), engine.world.log());
    Recording recording(engine, options);
    if (Script* script = recording.script()) {
      if (int line = script->first_screenshot_line()) {
        std::cerr << "busao: " << script->file() << ":" << line
                  << ": a screenshot needs the window, and this run is --headless\n";
        return 2;
      }
      engine.input.set_backend(script);
    }
    load_start_scene(engine, options.scene);
    const auto frames = static_cast<long long>(std::ceil(seconds / dt - 1e-9));
    for (long long i = 0; i < frames && !engine.world.quit_requested(); ++i) engine.world.run_frame(dt);
    engine.input.set_backend(nullptr);
    return 0;
  } catch (const motor::SceneError& e) {
    std::cerr << "busao: " << e.what() << "\n";
    return 2;
  }
}

}  // namespace busao
