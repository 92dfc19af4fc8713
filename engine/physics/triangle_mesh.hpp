#pragma once
// A plain triangle list for collision: what a mesh collider is built from.
#include <cstdint>
#include <vector>

#include "engine/math/math.hpp"

namespace motor {

/// Positions and triangle indices (three per triangle), in the collider's local space.
struct TriangleMesh {
  std::vector<Vec3> positions;
  std::vector<std::uint32_t> indices;

  std::size_t triangle_count() const { return indices.size() / 3; }

  /// A flat square ground on the x/z plane at y = 0, `size` metres across, centred on
  /// the origin, in `cells` × `cells` squares facing up. Vehicles want a mesh ground:
  /// ray casts against one huge box lose precision, a mesh's triangles do not.
  static TriangleMesh flat_grid(float size, int cells) {
    TriangleMesh mesh;
    const float cell = size / static_cast<float>(cells), h = size / 2;
    for (int i = 0; i <= cells; ++i)
      for (int j = 0; j <= cells; ++j) mesh.positions.push_back({-h + i * cell, 0, -h + j * cell});
    for (int i = 0; i < cells; ++i)
      for (int j = 0; j < cells; ++j) {
        const auto a = static_cast<std::uint32_t>(i * (cells + 1) + j), b = a + 1, c = a + cells + 1, d = c + 1;
        mesh.indices.insert(mesh.indices.end(), {a, b, c, b, d, c});
      }
    return mesh;
  }
};

}  // namespace motor
