#pragma once
// Computes every UI element's screen rectangle: what the renderer draws and where
// pointer clicks land.
#include <vector>

#include "engine/math/math.hpp"
#include "engine/ui/ui_rect.hpp"

namespace motor {

class World;
class SceneObject;
class Canvas;

struct LaidOutElement {
  SceneObject* object = nullptr;
  UiBox screen;         ///< pixels from the screen's top-left
  int depth = 0;        ///< 0 for the canvas object itself
  bool shown = false;   ///< the object is active in the hierarchy
};

struct CanvasLayout {
  const Canvas* canvas = nullptr;
  float scale = 1;  ///< pixels per canvas unit
  /// Draw order: the canvas object first, then depth first in child order.
  std::vector<LaidOutElement> elements;
};

/// Lays out one canvas on a screen of `screen_size` pixels. Hidden subtrees are left
/// out unless `include_hidden` (their rects are still computed then).
CanvasLayout layout_canvas(const Canvas& canvas, Vec2 screen_size, bool include_hidden = false);

/// Every live canvas of the world, lowest sort_order first (ties: creation order).
std::vector<CanvasLayout> layout_canvases(const World& world, Vec2 screen_size, bool include_hidden = false);

}  // namespace motor
