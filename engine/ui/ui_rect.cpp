#include "engine/ui/ui_rect.hpp"

namespace motor {

UiBox place_rect(const UiBox& parent, Vec2 anchor_min, Vec2 anchor_max, Vec2 pivot, Vec2 offset, Vec2 size) {
  const Vec2 box_min = parent.min + anchor_min * parent.size;
  const Vec2 box_max = parent.min + anchor_max * parent.size;
  const Vec2 own_size = (anchor_max - anchor_min) * parent.size + size;
  const Vec2 pivot_point = box_min + (box_max - box_min) * pivot + offset;
  return UiBox{pivot_point - own_size * pivot, own_size};
}

UiBox UiRect::place_in(const UiBox& parent) const {
  return place_rect(parent, anchor_min, anchor_max, pivot, offset, size);
}

}  // namespace motor
