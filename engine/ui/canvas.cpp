#include "engine/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

namespace motor {

float Canvas::scale_for(Vec2 screen_size) const {
  if (!scale_with_screen || reference_resolution.x <= 0 || reference_resolution.y <= 0) return 1;
  if (screen_size.x <= 0 || screen_size.y <= 0) return 1;
  const float t = std::clamp(match, 0.0f, 1.0f);
  const float by_width = std::log2(screen_size.x / reference_resolution.x);
  const float by_height = std::log2(screen_size.y / reference_resolution.y);
  return std::exp2(by_width + (by_height - by_width) * t);
}

}  // namespace motor
