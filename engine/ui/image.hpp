#pragma once
// A picture (or a plain colour) in its element's rectangle. The component's enabled
// flag (Component::set_enabled, "enabled" in a scene file) shows or hides the picture
// without touching the object. A filled image shows only its left part:
// `fill_amount` of its width, from the left edge (a progress bar).
#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/math/math.hpp"
#include "engine/ui/ui_texture.hpp"
#include "engine/ui/ui_rect.hpp"

namespace motor {

class Image : public Component {
 public:
  Color color{1, 1, 1, 1};
  UiTexture texture;  ///< optional; tinted by `color`
  bool filled = false;     ///< horizontal fill from the left
  float fill_amount = 1;   ///< 0..1, values outside are clamped when drawn

  /// `fill_amount` clamped to 0..1 (1 when not filled).
  float visible_fraction() const;
  /// The part of `rect` to draw: the left `visible_fraction()` of it.
  UiBox filled_part(const UiBox& rect) const;
  /// The matching texture coordinates' right edge (u from 0 to this).
  float filled_u() const { return visible_fraction(); }

  BOOST_DESCRIBE_CLASS(Image, (), (color, texture, filled, fill_amount), (), ())
};

}  // namespace motor
