#pragma once
// Where a UI element sits inside its parent's rectangle.
//
// Canvas space: units of the canvas's reference resolution, origin at the top-left,
// +x right, +y down (the same way up as pointer events). Anchors and pivot are
// fractions of a rectangle: (0, 0) its top-left corner, (1, 1) its bottom-right.
//
//   anchor box   = parent.min + anchor_min * parent.size  ..  parent.min + anchor_max * parent.size
//   own size     = (anchor_max - anchor_min) * parent.size + size
//   pivot point  = anchor box's point at `pivot` + offset
//   rect.min     = pivot point - own size * pivot
//
// So with anchor_min == anchor_max, `size` is the element's size and `offset` moves its
// pivot away from the anchor; with anchors (0, 0)..(1, 1) and size (0, 0) it fills
// its parent, and a negative size insets it.
//
// `rotation` turns the drawn element (degrees, clockwise on screen) about its pivot
// point; its children are placed in its unturned rectangle and turn with it.
#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/math/math.hpp"

namespace motor {

/// An axis-aligned rectangle: canvas units or screen pixels, origin top-left, +y down.
struct UiBox {
  Vec2 min{0, 0};
  Vec2 size{0, 0};

  Vec2 max() const { return min + size; }
  Vec2 center() const { return min + size * 0.5f; }
  /// Inclusive of the top-left edges, exclusive of the bottom-right ones.
  bool contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y; }
  friend bool operator==(const UiBox&, const UiBox&) = default;
};

/// The layout of one UI element. An object under a canvas without one fills its parent.
class UiRect : public Component {
 public:
  Vec2 anchor_min{0.5f, 0.5f};  ///< fraction of the parent rect (0,0 top-left)
  Vec2 anchor_max{0.5f, 0.5f};  ///< fraction of the parent rect
  Vec2 pivot{0.5f, 0.5f};       ///< fraction of this rect that sits at the anchor point
  Vec2 offset{0, 0};            ///< pivot's distance from the anchor point (canvas units)
  Vec2 size{100, 30};           ///< added to the anchors' span (canvas units)
  float rotation = 0;           ///< degrees, clockwise on screen, about the pivot point

  /// This element's rectangle inside `parent` (both in the same units).
  UiBox place_in(const UiBox& parent) const;

  BOOST_DESCRIBE_CLASS(UiRect, (), (anchor_min, anchor_max, pivot, offset, size, rotation), (), ())
};

/// The rule above as a free function, for callers without a component.
UiBox place_rect(const UiBox& parent, Vec2 anchor_min, Vec2 anchor_max, Vec2 pivot, Vec2 offset, Vec2 size);

}  // namespace motor
