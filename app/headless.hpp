#pragma once
#include <cstdint>
#include <string>

#include "app/engine.hpp"

namespace busao {

struct RunOptions {
  std::string scene;       // empty: build index 0
  double seconds = 10;     // seconds of game time
  double dt = 1.0 / 60.0;  // fixed frame time
  std::string script;
  std::string trace;
  std::uint64_t seed = 1;
};

/// Runs a scene with no window, no GPU and no sound. Returns the process exit code;
/// a scene or script that cannot be read gives one message on stderr and 2.
int run_headless(const RunOptions& options);

/// Loads the scene of the options (or build index 0) into `engine`. Throws SceneError.
void load_start_scene(Engine& engine, const std::string& scene);

}  // namespace busao
