#pragma once
// What the command line asks of a run, headless or in a window, and the script and
// trace that both kinds of run share.
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/engine_services.hpp"
#include "app/script.hpp"
#include "app/trace.hpp"

namespace busao {

struct RunOptions {
  std::string scene;              // empty: build index 0
  std::optional<double> seconds;  // seconds of game time; headless 10, a window until it closes
  std::optional<double> dt;       // fixed frame time; headless 1/60, a window measures it
  std::string script;
  std::string trace;
  std::uint64_t seed = 1;
  // The window only.
  int width = 1280;
  int height = 720;
  bool size_given = false;        // --width or --height: the kept size is not put back
  bool fullscreen = false;
  int quality = -1;               // -1: the renderer's default level
  std::string screenshot;         // write one frame here and quit: frame `frames`, or the one at `at`
  int frames = 0;
  std::optional<double> at;       // seconds of game time
  // A phone on the desktop: its GL ES context, its pixels per point, fingers only.
  bool gles = false;
  float density = 1;
  bool touch_only = false;
};

/// The script and the trace of a run, opened before the start scene loads.
class Recording {
 public:
  /// Opens the trace file and reads the script; throws motor::SceneError with the
  /// file (and line) and the reason. A script that samples needs a trace.
  Recording(EngineServices& engine, const RunOptions& options);
  ~Recording();
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

  Script* script() { return script_ ? &*script_ : nullptr; }
  Trace* trace() { return trace_.get(); }

 private:
  std::ofstream trace_file_;
  std::unique_ptr<Trace> trace_;
  std::optional<Script> script_;
};

}  // namespace busao
