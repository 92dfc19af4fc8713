#include "engine/core/random.hpp"

namespace motor {

int Random::range(int min, int max) {
  if (max <= min) return min;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Multiply-shift keeps the mapping the same on every standard library.
  const auto draw = static_cast<unsigned __int128>(gen_()) * span;
  return static_cast<int>(min + static_cast<std::int64_t>(draw >> 64));
}

float Random::uniform(float min, float max) {
  const double unit = static_cast<double>(gen_() >> 11) * (1.0 / 9007199254740991.0);  // [0, 1]
  return static_cast<float>(min + (static_cast<double>(max) - min) * unit);
}

}  // namespace motor
