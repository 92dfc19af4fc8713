#include "engine/ui/image.hpp"

#include <algorithm>

namespace motor {

float Image::visible_fraction() const { return filled ? std::clamp(fill_amount, 0.0f, 1.0f) : 1.0f; }

UiBox Image::filled_part(const UiBox& rect) const {
  return UiBox{rect.min, Vec2{rect.size.x * visible_fraction(), rect.size.y}};
}

UiBox Image::texture_part() const {
  UiBox cell{{0, 0}, {1, 1}};
  if (atlas_columns > 0 && atlas_rows > 0 && atlas_cell >= 0 && atlas_cell < atlas_columns * atlas_rows) {
    cell.size = {1.0f / static_cast<float>(atlas_columns), 1.0f / static_cast<float>(atlas_rows)};
    cell.min = {static_cast<float>(atlas_cell % atlas_columns) * cell.size.x,
                static_cast<float>(atlas_cell / atlas_columns) * cell.size.y};
  }
  cell.size.x *= visible_fraction();
  return cell;
}

}  // namespace motor
