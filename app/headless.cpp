#include "app/headless.hpp"

#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "app/script.hpp"
#include "app/trace.hpp"
#include "engine/storage/data_directory.hpp"

namespace busao {

void load_start_scene(Engine& engine, const std::string& scene) {
  engine.scenes.load_build_list();
  if (scene.empty())
    engine.scenes.load_now(0);
  else
    engine.scenes.load_now(scene);
}

int run_headless(const RunOptions& options) {
  if (options.dt <= 0 || options.seconds < 0) {
    std::cerr << "busao: --dt must be above 0 and --seconds at least 0\n";
    return 2;
  }
  try {
    Engine engine;
    engine.world.random().seed(options.seed);
    // As in a window, so a headless run starts with the player's settings and a
    // script that presses a settings button keeps it.
    engine.keep_graphics_settings(motor::data_directory().root()).restore();
    std::ofstream trace_file;
    std::unique_ptr<Trace> trace;
    if (!options.trace.empty()) {
      trace_file.open(options.trace, std::ios::binary | std::ios::trunc);
      if (!trace_file) {
        std::cerr << "busao: cannot write the trace file " << options.trace << "\n";
        return 2;
      }
      trace = std::make_unique<Trace>(engine, trace_file);
    }
    std::optional<Script> script;
    if (!options.script.empty()) {
      script = Script::read(options.script);
      script->attach(engine, trace.get());
      engine.input.set_backend(&*script);
    }
    load_start_scene(engine, options.scene);
    const auto frames = static_cast<long long>(std::ceil(options.seconds / options.dt - 1e-9));
    for (long long i = 0; i < frames && !engine.world.quit_requested(); ++i) engine.world.run_frame(options.dt);
    engine.input.set_backend(nullptr);
    trace.reset();
    return 0;
  } catch (const motor::SceneError& e) {
    std::cerr << "busao: " << e.what() << "\n";
    return 2;
  }
}

}  // namespace busao
