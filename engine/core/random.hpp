#pragma once
// The one seedable random generator, so that a replay with the same seed repeats.
#include <cstdint>
#include <random>

namespace motor {

class Random {
 public:
  explicit Random(std::uint64_t seed = 5489u) : gen_(seed) {}
  void seed(std::uint64_t seed) { gen_.seed(seed); }

  /// Uniform whole number from `min` up to but not including `max`; `min` itself
  /// when max <= min.
  int range(int min, int max);
  /// Uniform float in [min, max].
  float uniform(float min, float max);
  /// Uniform float in [0, 1].
  float value() { return uniform(0.0f, 1.0f); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace motor
