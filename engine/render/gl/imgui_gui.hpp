#pragma once
// The immediate-mode GUI on Dear ImGui with its SDL2 and OpenGL3 backends: one
// transparent full-screen window per pass, items placed at screen pixels.
#include <string>

#include "engine/render/gui.hpp"

struct SDL_Window;
union SDL_Event;

namespace motor::gl {

class GlBackend;

class ImGuiGui : public Gui {
 public:
  /// Needs the window's GL context current; the font is the canvas's TrueType font.
  ImGuiGui(SDL_Window* window, void* gl_context, GlBackend& backend);
  ~ImGuiGui() override;

  /// Every SDL event goes here first (SdlInput::on_event).
  void process_event(const SDL_Event& event);
  /// Text and frames `density` times their desktop size (a phone's pixels per point).
  void set_density(float density);

  bool button(ScreenRect rect, const std::string& text) override;
  void image(ScreenRect rect, const Texture& texture) override;
  void label(ScreenRect rect, const std::string& text) override;
  void begin_pass(World& world) override;
  void end_pass(World& world) override;

 private:
  GlBackend& backend_;
  int next_id_ = 0;
  bool in_pass_ = false;
};

}  // namespace motor::gl
