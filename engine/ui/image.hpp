#pragma once
// A picture (or a plain colour) in its element's rectangle. The component's enabled
// flag (Component::set_enabled, "enabled" in a scene file) shows or hides the picture
// without touching the object. A filled image shows only its left part:
// `fill_amount` of its width, from the left edge (a progress bar). A picture cut from an
// atlas of equal cells names its grid and its cell, counted row by row from the
// top-left: the HUD's icons are cells of one texture.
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
  int atlas_columns = 1;   ///< the texture's cells across
  int atlas_rows = 1;      ///< and down
  int atlas_cell = 0;      ///< which cell, row by row; one outside the grid draws the whole texture

  /// `fill_amount` clamped to 0..1 (1 when not filled).
  float visible_fraction() const;
  /// The part of `rect` to draw: the left `visible_fraction()` of it.
  UiBox filled_part(const UiBox& rect) const;
  /// The texture coordinates of `filled_part`: the cell's box, its right edge
  /// moved in by the fill (v runs down, like canvas space).
  UiBox texture_part() const;

  BOOST_DESCRIBE_CLASS(Image, (), (color, texture, filled, fill_amount, atlas_columns, atlas_rows, atlas_cell), (), ())
};

}  // namespace motor
