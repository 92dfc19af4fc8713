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

/// How an element is drawn turned: its own rotation added to its ancestors'. A point
/// `p` of the unturned rectangle is drawn at drawn_pivot + R(rotation) * (p - pivot).
struct LaidOutElement {
  SceneObject* object = nullptr;
  UiBox screen;           ///< unturned rectangle, pixels from the screen's top-left
  int depth = 0;          ///< 0 for the canvas object itself
  bool shown = false;     ///< the object is active in the hierarchy
  float rotation = 0;     ///< degrees clockwise on screen, ancestors' turns included
  Vec2 pivot{0, 0};       ///< the element's pivot point in `screen` (pixels)
  Vec2 drawn_pivot{0, 0}; ///< where that point is drawn once the ancestors have turned

  /// Where the point `p` of the unturned layout is drawn.
  Vec2 drawn(Vec2 p) const;
};

struct CanvasLayout {
  const Canvas* canvas = nullptr;
  float scale = 1;  ///< pixels per canvas unit
  /// Draw order: the canvas object first, then depth first in child order.
  std::vector<LaidOutElement> elements;
};

/// Screen-space turn of `v` by `degrees` clockwise (+y down).
Vec2 turn_clockwise(Vec2 v, float degrees);

/// Lays out one canvas on a screen of `screen_size` pixels. Hidden subtrees are left
/// out unless `include_hidden` (their rects are still computed then).
CanvasLayout layout_canvas(const Canvas& canvas, Vec2 screen_size, bool include_hidden = false);

/// Every live canvas of the world, lowest sort_order first (ties: creation order).
std::vector<CanvasLayout> layout_canvases(const World& world, Vec2 screen_size, bool include_hidden = false);

/// The same two into `out`, reusing the room its lists already have: code that lays
/// the canvases out every frame keeps `out` and allocates nothing once the lists have
/// reached their working size.
void layout_canvas(const Canvas& canvas, Vec2 screen_size, CanvasLayout& out, bool include_hidden = false);
void layout_canvases(const World& world, Vec2 screen_size, std::vector<CanvasLayout>& out, bool include_hidden = false);

}  // namespace motor
