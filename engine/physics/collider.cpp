#include "engine/physics/collider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/bullet_world.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/sphere_collider.hpp"

namespace motor {

Collider::~Collider() {
  // A collider destroyed without on_disabled (its world went first) just lets go.
  if (record_ && physics_) physics_->remove_collider(*this);
}

void Collider::on_enabled() {
  physics_ = world().service<PhysicsWorld>();
  if (physics_) physics_->add_collider(*this);
}

void Collider::on_disabled() {
  if (physics_ && record_) physics_->remove_collider(*this);
}

RigidBody* Collider::attached_body() const { return record_ && record_->body ? record_->body->component : nullptr; }

void Collider::refresh() {
  if (physics_ && record_) physics_->refresh_collider(*this);
}

void Collider::set_trigger(bool trigger) {
  if (is_trigger == trigger) return;
  is_trigger = trigger;
  refresh();
}

detail::ShapeDesc BoxCollider::shape_desc(Vec3 scale) const {
  detail::ShapeDesc d;
  d.kind = detail::ShapeDesc::Kind::Box;
  d.half_extents = glm::abs(size * scale) * 0.5f;
  return d;
}

detail::ShapeDesc SphereCollider::shape_desc(Vec3 scale) const {
  detail::ShapeDesc d;
  d.kind = detail::ShapeDesc::Kind::Sphere;
  const Vec3 s = glm::abs(scale);
  d.radius = std::abs(radius) * std::max({s.x, s.y, s.z});
  return d;
}

detail::ShapeDesc CapsuleCollider::shape_desc(Vec3 scale) const {
  detail::ShapeDesc d;
  d.kind = detail::ShapeDesc::Kind::Capsule;
  d.axis = std::clamp(direction, 0, 2);
  const Vec3 s = glm::abs(scale);
  const float along = s[d.axis];
  const float across = std::max(s[(d.axis + 1) % 3], s[(d.axis + 2) % 3]);
  d.radius = std::abs(radius) * across;
  d.height = std::max(std::abs(height) * along, 2 * d.radius);
  return d;
}

void MeshCollider::set_mesh(std::shared_ptr<TriangleMesh> new_mesh) {
  mesh.ptr = std::move(new_mesh);
  mesh.path.clear();
  refresh();
}

detail::ShapeDesc MeshCollider::shape_desc(Vec3 scale) const {
  detail::ShapeDesc d;
  d.kind = detail::ShapeDesc::Kind::Mesh;
  d.mesh = mesh.get();
  d.scale = scale;
  return d;
}

btTransform collider_world_pose(const Collider& c) {
  const Node& n = c.node();
  return to_bt(n.transform_point(c.center), n.rotation());
}

detail::ShapeHolder build_shape(const detail::ShapeDesc& desc, bool dynamic) {
  using Kind = detail::ShapeDesc::Kind;
  constexpr float kSmallest = 1e-3f;  // m; Bullet needs shapes with some extent
  detail::ShapeHolder h;
  switch (desc.kind) {
    case Kind::Box:
      h.shape = std::make_unique<btBoxShape>(to_bt(glm::max(desc.half_extents, Vec3(kSmallest))));
      break;
    case Kind::Sphere:
      h.shape = std::make_unique<btSphereShape>(std::max(desc.radius, kSmallest));
      break;
    case Kind::Capsule: {
      const float r = std::max(desc.radius, kSmallest);
      const float between = std::max(desc.height - 2 * r, 0.0f);
      if (desc.axis == 0)
        h.shape = std::make_unique<btCapsuleShapeX>(r, between);
      else if (desc.axis == 2)
        h.shape = std::make_unique<btCapsuleShapeZ>(r, between);
      else
        h.shape = std::make_unique<btCapsuleShape>(r, between);
      break;
    }
    case Kind::Mesh: {
      const TriangleMesh* m = desc.mesh;
      const std::size_t vertex_count = m ? m->positions.size() : 0;
      std::size_t triangle_count = m ? m->triangle_count() : 0;
      // Triangles that name a missing vertex are dropped rather than read past the end.
      if (m) {
        for (std::size_t t = 0; t < triangle_count; ++t) {
          const std::uint32_t* tri = &m->indices[t * 3];
          if (tri[0] >= vertex_count || tri[1] >= vertex_count || tri[2] >= vertex_count) continue;
          h.indices.insert(h.indices.end(), {int(tri[0]), int(tri[1]), int(tri[2])});
        }
        h.vertices.reserve(vertex_count * 3);
        for (Vec3 p : m->positions) {
          const Vec3 s = p * desc.scale;
          h.vertices.insert(h.vertices.end(), {s.x, s.y, s.z});
        }
      }
      triangle_count = h.indices.size() / 3;
      if (triangle_count == 0) {
        h.shape = std::make_unique<btEmptyShape>();
      } else if (dynamic) {
        auto hull = std::make_unique<btConvexHullShape>(h.vertices.data(), int(vertex_count), int(3 * sizeof(btScalar)));
        hull->optimizeConvexHull();
        h.shape = std::move(hull);
      } else {
        h.triangles = std::make_unique<btTriangleIndexVertexArray>(int(triangle_count), h.indices.data(),
                                                                   int(3 * sizeof(int)), int(vertex_count),
                                                                   h.vertices.data(), int(3 * sizeof(btScalar)));
        h.shape = std::make_unique<btBvhTriangleMeshShape>(h.triangles.get(), true);
        h.is_triangle_mesh = true;
      }
      break;
    }
  }
  return h;
}

}  // namespace motor
