#pragma once
// The windowed frame loop: an SDL window, the OpenGL renderer, the SDL input
// backend, the immediate-mode GUI and the audio device around the Engine bundle.
#include <cstdint>
#include <string>

namespace busao {

struct WindowRunOptions {
  std::string scene;       // empty: build index 0
  int width = 1280;
  int height = 720;
  bool size_given = false; // the command line chose the size: the kept one is not put back
  bool fullscreen = false;
  int quality = -1;        // -1: the renderer's default level
  std::string screenshot;  // with frames: write frame `frames` here and quit
  std::string script;      // with screenshot: timed inputs instead of the window's (docs pictures of menus)
  int frames = 0;          // 0: run until the window closes
  std::uint64_t seed = 1;
};

/// Plays in a window. Returns the process exit code; a display that cannot be
/// opened or a scene that cannot be read gives one message on stderr and 2.
int run_windowed(const WindowRunOptions& options);

}  // namespace busao
