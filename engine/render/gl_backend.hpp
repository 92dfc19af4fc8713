#pragma once
// The OpenGL 3.3 core backend (through libepoxy). It needs a current GL context
// (the SDL window makes one; tests use a hidden window).
#include <memory>

#include "engine/render/renderer.hpp"

namespace motor {

/// Made with the context current; `shader_dir` holds assets/shaders.
std::unique_ptr<RenderBackend> make_gl_backend(const std::filesystem::path& shader_dir);

}  // namespace motor
