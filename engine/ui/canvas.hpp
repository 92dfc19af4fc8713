#pragma once
// The root of a HUD. Its object's descendants are the canvas's elements; they are
// shown and hidden by their scene objects' active flags and drawn in tree order
// (parent first, children in child order, a later sibling on top).
//
// Scaling: the canvas lays out in units of `reference_resolution`; on a screen of
// another size every unit becomes `scale_for(screen)` pixels, a blend (in log space)
// between fitting the width (match 0) and fitting the height (match 1). With
// scale_with_screen false a unit is one pixel.
#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/math/math.hpp"

namespace motor {

class Canvas : public Component {
 public:
  Vec2 reference_resolution{1280, 720};  ///< canvas units across the reference screen
  float match = 0.5f;                    ///< 0 fit width .. 1 fit height
  bool scale_with_screen = true;         ///< false: one canvas unit per pixel
  int sort_order = 0;                    ///< canvases draw (and take clicks) in this order, higher on top

  /// Pixels per canvas unit on a screen of `screen_size` pixels.
  float scale_for(Vec2 screen_size) const;

  BOOST_DESCRIBE_CLASS(Canvas, (), (reference_resolution, match, scale_with_screen, sort_order), (), ())
};

}  // namespace motor
