#include "engine/ui/layout.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/world.hpp"
#include "engine/ui/canvas.hpp"

namespace motor {
namespace {

// Canvas units are turned into pixels only at the end, so that a rect's own
// arithmetic stays in the units the scene file wrote. Turns compose: a child turned
// about its pivot inside a turned parent is the parent's turn applied to that, which
// is the sum of the angles about the child's pivot, drawn where the parent puts it.
void lay_out(SceneObject& object, const UiBox& parent, const LaidOutElement& parent_drawn, int depth, float scale,
             bool include_hidden, std::vector<LaidOutElement>& out) {
  const bool shown = object.active_in_hierarchy();
  if (!shown && !include_hidden) return;
  const UiRect* rect = object.get_component<UiRect>();
  const UiBox own = rect ? rect->place_in(parent) : parent;
  LaidOutElement e{&object, UiBox{own.min * scale, own.size * scale}, depth, shown};
  e.pivot = e.screen.min + e.screen.size * (rect ? rect->pivot : Vec2{0.5f, 0.5f});
  e.drawn_pivot = parent_drawn.drawn(e.pivot);
  e.rotation = parent_drawn.rotation + (rect ? rect->rotation : 0.0f);
  out.push_back(e);
  for (SceneObject* child : object.children()) lay_out(*child, own, e, depth + 1, scale, include_hidden, out);
}

}  // namespace

Vec2 turn_clockwise(Vec2 v, float degrees) {
  if (degrees == 0) return v;
  const float r = degrees * std::numbers::pi_v<float> / 180.0f;
  const float c = std::cos(r), s = std::sin(r);
  // With +y down, turning +x towards +y is clockwise as seen on the screen.
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Vec2 LaidOutElement::drawn(Vec2 p) const {
  if (rotation == 0 && drawn_pivot == pivot) return p;  // untouched: keep unturned pixels exact
  return drawn_pivot + turn_clockwise(p - pivot, rotation);
}

CanvasLayout layout_canvas(const Canvas& canvas, Vec2 screen_size, bool include_hidden) {
  CanvasLayout layout;
  layout.canvas = &canvas;
  layout.scale = canvas.scale_for(screen_size);
  SceneObject& root = canvas.object();
  const bool shown = root.active_in_hierarchy();
  if (!shown && !include_hidden) return layout;
  // The canvas object covers the whole screen whatever its own UiRect says.
  const UiBox whole{Vec2{0, 0}, screen_size / layout.scale};
  layout.elements.push_back({&root, UiBox{Vec2{0, 0}, screen_size}, 0, shown});
  const LaidOutElement root_drawn = layout.elements.back();  // unturned: the canvas itself never turns
  for (SceneObject* child : root.children())
    lay_out(*child, whole, root_drawn, 1, layout.scale, include_hidden, layout.elements);
  return layout;
}

std::vector<CanvasLayout> layout_canvases(const World& world, Vec2 screen_size, bool include_hidden) {
  std::vector<Canvas*> canvases = world.find_components<Canvas>(include_hidden);
  std::erase_if(canvases, [&](Canvas* c) { return !include_hidden && !c->is_live(); });
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });
  std::vector<CanvasLayout> out;
  out.reserve(canvases.size());
  for (const Canvas* c : canvases) out.push_back(layout_canvas(*c, screen_size, include_hidden));
  return out;
}

}  // namespace motor
