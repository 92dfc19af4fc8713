#pragma once
// The shape of a camera shake: how far the camera stands off its pose at a moment of the
// shake, along its own sideways and up axes.
#include <cmath>

#include "engine/math/math.hpp"

namespace busao {

/// The offset (m, x sideways and y up in the camera's own axes) `t` seconds into a shake
/// of `forca_m` that dies away over `duracao_s`; zero outside the shake. Two uneven waves,
/// so that it does not look like a swing.
inline motor::Vec3 onda_do_tremor(float forca_m, float t, float duracao_s) {
  if (!(t >= 0) || t >= duracao_s || forca_m <= 0) return motor::Vec3(0);
  const float resta = 1.0f - t / duracao_s;
  const float amplitude = forca_m * resta * resta;
  return amplitude * motor::Vec3(std::sin(t * 61.0f), 0.7f * std::sin(t * 47.0f + 1.3f), 0);
}

}  // namespace busao
