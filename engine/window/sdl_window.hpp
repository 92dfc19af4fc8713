#pragma once
// The game's window on SDL2 with an OpenGL 3.3 core context, or the OpenGL ES 3.0
// context a phone has (`gles`: Mesa gives one on a desktop too, so the phone's path
// runs here). It applies the renderer's resolution requests and reports its
// drawable size back.
#include <memory>
#include <string>

#include "engine/render/renderer.hpp"

struct SDL_Window;

namespace motor {

struct WindowOptions {
  std::string title = "Busão";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool hidden = false;   ///< tests and screenshots under a virtual display
  int msaa_samples = 0;  ///< of the default framebuffer
  bool vsync = true;
  bool gles = false;     ///< an OpenGL ES 3.0 context instead of GL 3.3 core
  /// Pixels per density-independent point of the screen simulated (a phone's 2.75,
  /// a desktop's 1): what the window reports as density(), for sizes meant in points.
  float density = 1;
};

class SdlWindow {
 public:
  /// Opens the window and makes its context current; throws std::runtime_error with
  /// SDL's reason when there is no display or no context of the kind asked.
  explicit SdlWindow(const WindowOptions& options);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  /// True when a display can be opened at all (SDL video initialises).
  static bool display_available();

  SDL_Window* handle() const { return window_; }
  void* gl_context() const { return context_; }
  Vec2 drawable_size() const;
  bool fullscreen() const { return fullscreen_; }
  /// True on an OpenGL ES context.
  bool gles() const { return gles_; }
  float density() const { return density_; }
  void set_size(int width, int height, bool fullscreen);
  /// Applies a pending resolution request of `renderer` and tells it the size.
  void sync(Renderer& renderer);
  void swap();

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  bool gles_ = false;
  float density_ = 1;
};

}  // namespace motor
