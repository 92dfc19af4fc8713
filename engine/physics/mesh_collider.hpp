#pragma once
// A collision shape made from a triangle mesh. Static and kinematic bodies collide
// with the triangles themselves; on a dynamic body the mesh stands in as its convex
// hull (a triangle soup has no inside to push out of). A mesh trigger is hollow:
// it reports bodies that touch its surface, not those wholly inside.
#include <memory>

#include "engine/physics/collider.hpp"
#include "engine/physics/triangle_mesh.hpp"
#include "engine/scene/assets.hpp"

namespace motor {

class MeshCollider : public Collider {
 public:
  /// The triangles, in the object's local space; `{ "asset": path }` in a scene file.
  Asset<TriangleMesh> mesh;

  /// Replaces the mesh at run time; the shape is rebuilt at once. Null removes it.
  void set_mesh(std::shared_ptr<TriangleMesh> new_mesh);
  const TriangleMesh* shared_mesh() const { return mesh.get(); }

  detail::ShapeDesc shape_desc(Vec3 scale) const override;

  BOOST_DESCRIBE_CLASS(MeshCollider, (Collider), (mesh), (), ())
};

}  // namespace motor
