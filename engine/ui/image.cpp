#include "engine/ui/image.hpp"

#include <algorithm>

namespace motor {

float Image::visible_fraction() const { return filled ? std::clamp(fill_amount, 0.0f, 1.0f) : 1.0f; }

UiBox Image::filled_part(const UiBox& rect) const {
  return UiBox{rect.min, Vec2{rect.size.x * visible_fraction(), rect.size.y}};
}

}  // namespace motor
