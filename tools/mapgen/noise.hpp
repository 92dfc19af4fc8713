#pragma once
// Seeded noise and random numbers for the generator. Everything is computed from
// integer hashes so the same description gives the same bytes on every run (the
// standard library's distributions are not the same from one library to another).
#include <cmath>
#include <cstdint>

namespace mapgen {

inline std::uint64_t mix64(std::uint64_t z) {
  z += 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

/// A small deterministic random source.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(mix64(seed)) {}
  std::uint64_t next() { return state_ = mix64(state_); }
  /// Uniform in [0, 1).
  double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  /// Uniform whole number in [0, n).
  int below(int n) { return n > 0 ? static_cast<int>(next() % static_cast<std::uint64_t>(n)) : 0; }

 private:
  std::uint64_t state_;
};

/// A value in [0, 1) for a lattice point.
inline double lattice(std::int64_t x, std::int64_t z, std::uint64_t seed) {
  const std::uint64_t h = mix64(static_cast<std::uint64_t>(x) * 0x8da6b343ull ^ mix64(static_cast<std::uint64_t>(z) * 0xd8163841ull ^ seed));
  return static_cast<double>(h >> 11) * (1.0 / 9007199254740992.0);
}

/// Smooth value noise in [-1, 1] with features one unit apart.
inline double value_noise(double x, double z, std::uint64_t seed) {
  const double fx = std::floor(x), fz = std::floor(z);
  const auto ix = static_cast<std::int64_t>(fx), iz = static_cast<std::int64_t>(fz);
  double tx = x - fx, tz = z - fz;
  tx = tx * tx * (3 - 2 * tx);
  tz = tz * tz * (3 - 2 * tz);
  const double a = lattice(ix, iz, seed), b = lattice(ix + 1, iz, seed), c = lattice(ix, iz + 1, seed),
               d = lattice(ix + 1, iz + 1, seed);
  return 2 * ((a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz) - 1;
}

/// Fractal noise: `octaves` layers, each twice as fine and half as strong. About [-1, 1].
inline double fbm(double x, double z, std::uint64_t seed, int octaves = 4) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * value_noise(x, z, seed + static_cast<std::uint64_t>(o) * 1013);
    norm += amp;
    x *= 2.03;
    z *= 2.03;
    amp *= 0.5;
  }
  return sum / norm;
}

inline double smoothstep(double e0, double e1, double x) {
  double t = (x - e0) / (e1 - e0);
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return t * t * (3 - 2 * t);
}

}  // namespace mapgen
