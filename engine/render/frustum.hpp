#pragma once
// The six planes of a view-projection's visible volume, for culling by bounding
// spheres: the renderer's "can this camera see that surface" and the backends'
// per-object culling share it.
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "engine/math/math.hpp"

namespace motor {

struct Frustum {
  Vec4 planes[6];  ///< normals point inward; w is the offset

  explicit Frustum(const Mat4& view_projection) {
    const Mat4 t = glm::transpose(view_projection);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
  }
  /// True when a sphere at `center` of `radius` is at least partly inside.
  bool sees(Vec3 center, float radius) const {
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), center) + p.w < -radius) return false;
    return true;
  }
  /// True unless a box along the world's axes, `half_size` each way from `center`, lies
  /// wholly outside one plane. Tighter than the sphere round it for flat, wide things:
  /// a tile of terrain kilometres off has a sphere that reaches into any view.
  bool sees_box(Vec3 center, Vec3 half_size) const {
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), center) + p.w < -glm::dot(glm::abs(Vec3(p)), half_size)) return false;
    return true;
  }
};

}  // namespace motor
