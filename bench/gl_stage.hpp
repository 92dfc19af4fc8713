#pragma once
// One hidden 1280×720 window with the OpenGL renderer for a whole benchmark run: opening a
// context per benchmark costs seconds. Null when no display can be opened.
#include <filesystem>
#include <memory>

#include "app/engine.hpp"
#include "engine/render/gl/gl_backend_impl.hpp"
#include "engine/window/sdl_window.hpp"

namespace busao::bench {

struct GlStage {
  std::unique_ptr<motor::SdlWindow> window;
  std::unique_ptr<busao::Engine> engine;
  motor::gl::GlBackend* gl = nullptr;

  /// The run's one stage, of type S (a GlStage with a benchmark's own helpers).
  template <class S = GlStage>
  static S* get() {
    static std::unique_ptr<S> stage = [] {
      std::unique_ptr<S> s;
      if (!motor::SdlWindow::display_available()) return s;
      s = std::make_unique<S>();
      motor::WindowOptions o;
      o.width = 1280;
      o.height = 720;
      o.hidden = true;
      o.vsync = false;
      s->window = std::make_unique<motor::SdlWindow>(o);
      s->engine = std::make_unique<busao::Engine>(BUSAO_SOURCE_ASSETS);
      s->engine->world.log().set_quiet(true);
      auto b = std::make_unique<motor::gl::GlBackend>(std::filesystem::path(BUSAO_SOURCE_ASSETS) / "shaders");
      s->gl = b.get();
      s->engine->renderer.set_backend(std::move(b));
      s->engine->renderer.set_screen({1280, 720}, false);
      return s;
    }();
    return stage.get();
  }
};

}  // namespace busao::bench
