#pragma once
#include <string>

#include "app/engine_services.hpp"
#include "app/run_options.hpp"

namespace busao {

/// Runs a scene with no window, no GPU and no sound. Returns the process exit code;
/// a scene or script that cannot be read gives one message on stderr and 2.
int run_headless(const RunOptions& options);

/// Loads the scene of the options (or build index 0) into `engine`. Throws SceneError.
void load_start_scene(EngineServices& engine, const std::string& scene);

}  // namespace busao
