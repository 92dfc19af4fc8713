#include "engine/ui/layout.hpp"

#include <algorithm>

#include "engine/core/world.hpp"
#include "engine/ui/canvas.hpp"

namespace motor {
namespace {

// Canvas units are turned into pixels only at the end, so that a rect's own
// arithmetic stays in the units the scene file wrote.
void lay_out(SceneObject& object, const UiBox& parent, int depth, float scale, bool include_hidden,
             std::vector<LaidOutElement>& out) {
  const bool shown = object.active_in_hierarchy();
  if (!shown && !include_hidden) return;
  const UiRect* rect = object.get_component<UiRect>();
  const UiBox own = rect ? rect->place_in(parent) : parent;
  out.push_back({&object, UiBox{own.min * scale, own.size * scale}, depth, shown});
  for (SceneObject* child : object.children()) lay_out(*child, own, depth + 1, scale, include_hidden, out);
}

}  // namespace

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
  for (SceneObject* child : root.children()) lay_out(*child, whole, 1, layout.scale, include_hidden, layout.elements);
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
