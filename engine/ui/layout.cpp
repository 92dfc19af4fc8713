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

void layout_canvas(const Canvas& canvas, Vec2 screen_size, CanvasLayout& layout, bool include_hidden) {
  layout.canvas = &canvas;
  layout.scale = canvas.scale_for(screen_size);
  layout.elements.clear();
  SceneObject& root = canvas.object();
  const bool shown = root.active_in_hierarchy();
  if (!shown && !include_hidden) return;
  // The canvas object covers the whole screen whatever its own UiRect says.
  const UiBox whole{Vec2{0, 0}, screen_size / layout.scale};
  layout.elements.push_back({&root, UiBox{Vec2{0, 0}, screen_size}, 0, shown});
  const LaidOutElement root_drawn = layout.elements.back();  // unturned: the canvas itself never turns
  for (SceneObject* child : root.children())
    lay_out(*child, whole, root_drawn, 1, layout.scale, include_hidden, layout.elements);
}

CanvasLayout layout_canvas(const Canvas& canvas, Vec2 screen_size, bool include_hidden) {
  CanvasLayout layout;
  layout_canvas(canvas, screen_size, layout, include_hidden);
  return layout;
}

void layout_canvases(const World& world, Vec2 screen_size, std::vector<CanvasLayout>& out, bool include_hidden) {
  // The world's kept lists: walking them copies nothing.
  const std::span<Canvas* const> canvases =
      include_hidden ? world.all_components<Canvas>() : world.active_components<Canvas>();
  std::size_t n = 0;
  for (const Canvas* c : canvases) {
    if (!include_hidden && !c->is_live()) continue;
    if (n == out.size()) out.emplace_back();
    layout_canvas(*c, screen_size, out[n++], include_hidden);
  }
  out.resize(n);
  // Lowest sort_order first, ties in creation order: an insertion sort, stable and in
  // place (there are a handful of canvases, and a stable sort's buffer would allocate).
  const auto by_order = [](const CanvasLayout& a, const CanvasLayout& b) {
    return a.canvas->sort_order < b.canvas->sort_order;
  };
  for (auto it = out.begin(); it != out.end(); ++it)
    std::rotate(std::upper_bound(out.begin(), it, *it, by_order), it, it + 1);
}

std::vector<CanvasLayout> layout_canvases(const World& world, Vec2 screen_size, bool include_hidden) {
  std::vector<CanvasLayout> out;
  layout_canvases(world, screen_size, out, include_hidden);
  return out;
}

}  // namespace motor
