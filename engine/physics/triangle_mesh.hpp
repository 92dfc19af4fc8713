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
};

}  // namespace motor
