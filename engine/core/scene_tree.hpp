#pragma once
// Operations on an object together with everything under it.
#include "engine/core/scene_object.hpp"

namespace motor {

/// Puts `top` and every object under it on `layer` (clamped to 0..31, as set_layer does).
inline void set_layer_of_tree(SceneObject& top, int layer) {
  top.set_layer(layer);
  for (SceneObject* child : top.children()) set_layer_of_tree(*child, layer);
}

}  // namespace motor
