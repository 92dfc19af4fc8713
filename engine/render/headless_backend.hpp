#pragma once
// The renderer's twin for runs with no display: it keeps every setting, runs every
// step of the render (cameras in order, after_camera_renders, the GUI pass) and
// draws nothing. Reading pixels gives the colour the last camera cleared to; it keeps
// no pixels of its own, and a texture copied from its target is filled only when read.
#include <memory>

#include "engine/render/renderer.hpp"

namespace motor {

std::unique_ptr<RenderBackend> make_headless_backend();

}  // namespace motor
