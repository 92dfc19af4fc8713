// Line tests and ray casts against the colliders of the physics world.
#include "engine/core/scene_object.hpp"
#include "engine/physics/bullet_world.hpp"

namespace motor {

using namespace detail;

namespace {

class LineCallback : public btCollisionWorld::RayResultCallback {
 public:
  LineCallback(const PhysicsWorld::Impl& impl, LineTestOptions options) : impl_(impl), options_(options) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* x = static_cast<const Proxy*>(object->getUserPointer());
    if (!x) return false;
    if (x->solo) return accepts(*x->solo->collider, x->solo->trigger) && !boxes.take(object);
    return !x->body->children.empty();  // a body's colliders are judged one by one
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    Collider* c = hit_collider(r);
    if (!c || !accepts(*c, c->is_trigger)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    collider = c;
    normal = normal_in_world ? r.m_hitNormalLocal : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }

  Collider* collider = nullptr;
  btVector3 normal{0, 1, 0};
  BoxesOnTheWay boxes;

 private:
  bool accepts(const Collider& c, bool trigger) const {
    if (trigger && options_.triggers == TriggerHits::Ignore) return false;
    return (options_.layers >> c.object().layer()) & 1u;
  }

  Collider* hit_collider(const btCollisionWorld::LocalRayResult& r) const {
    const auto* x = static_cast<const Proxy*>(r.m_collisionObject->getUserPointer());
    if (!x) return nullptr;
    if (x->solo) return x->solo->collider;
    const LocalShapeInfoCompat info = read(r.m_localShapeInfo);
    if (info.part == -1) return impl_.collider_of(r.m_collisionObject, info.index);
    // A triangle of a mesh inside a compound names its triangle, not its child: the
    // body's first mesh stands for it.
    for (ColliderRecord* child : x->body->children)
      if (child->shape.is_triangle_mesh) return child->collider;
    return impl_.collider_of(r.m_collisionObject, 0);
  }

  struct LocalShapeInfoCompat {
    int part = -1;
    int index = 0;
  };
  static LocalShapeInfoCompat read(const btCollisionWorld::LocalShapeInfo* info) {
    if (!info) return {};
    return {info->m_shapePart, info->m_triangleIndex};
  }

  const PhysicsWorld::Impl& impl_;
  LineTestOptions options_;
};

}  // namespace

bool PhysicsWorld::Impl::cast(Vec3 a, Vec3 b, LineHit* hit, LineTestOptions options) {
  if (a == b) return false;
  const btVector3 from = to_bt(a), to = to_bt(b);
  LineCallback cb(*this, options);
  cast_ray(world, from, to, cb, cb.boxes);
  if (!cb.collider) return false;
  if (hit) {
    const float f = cb.m_closestHitFraction;
    hit->point = a + (b - a) * f;
    hit->distance = glm::length(b - a) * f;
    hit->normal = glm::normalize(from_bt(cb.normal));
    hit->collider = cb.collider;
  }
  return true;
}

}  // namespace motor
