#pragma once
// A 100 × 100 canvas element centred at a screen point, for tests that press on-screen
// controls with a pointer or a finger.
#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/ui_rect.hpp"

namespace busao::testing {

inline motor::SceneObject& ui_element(motor::World& world, motor::SceneObject& canvas, const char* name,
                                      motor::Vec2 centre) {
  auto& o = world.create_object(name, &canvas);
  auto& r = o.add_component<motor::UiRect>();
  r.anchor_min = r.anchor_max = {0, 0};
  r.offset = centre;
  r.size = {100, 100};
  return o;
}

}  // namespace busao::testing
