// Rays against lone boxes, worked out exactly. Bullet casts a ray into a box by
// stepping towards its surface; on a large box (a long ground slab) the steps end short
// of the face, or miss it, the farther the ray is from the box's centre: a bus's wheels
// lost the ground and it bounced along. A box's faces are planes, so the answer is exact.
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/physics/bullet_world.hpp"

namespace motor::detail {

bool ray_into_box(const btCollisionObject& object, const btVector3& from, const btVector3& to, btScalar& fraction,
                  btVector3& normal) {
  const auto* box = static_cast<const btBoxShape*>(object.getCollisionShape());
  const btTransform& pose = object.getWorldTransform();
  const btTransform to_local = pose.inverse();
  const btVector3 a = to_local * from;
  const btVector3 d = to_local * to - a;
  const btVector3 half = box->getHalfExtentsWithMargin();
  btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
  int face = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < SIMD_EPSILON) {
      if (std::abs(a[i]) > half[i]) return false;  // parallel to this pair of faces, outside them
      continue;
    }
    btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > enter) enter = t0, face = i;
    leave = std::min(leave, t1);
  }
  // A segment starting inside the box does not hit it, as with every other shape.
  if (face < 0 || enter > leave || enter < 0 || enter > 1) return false;
  btVector3 local(0, 0, 0);
  local[face] = d[face] > 0 ? -1 : 1;
  fraction = enter;
  normal = pose.getBasis() * local;
  return true;
}

bool BoxesOnTheWay::take(const btCollisionObject* object) const {
  if (object->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE || count == kMost) return false;
  found[std::size_t(count++)] = object;
  return true;
}

void cast_ray(btCollisionWorld& world, const btVector3& from, const btVector3& to,
              btCollisionWorld::RayResultCallback& cb, const BoxesOnTheWay& boxes) {
  boxes.count = 0;
  world.rayTest(from, to, cb);
  for (int i = 0; i < boxes.count; ++i) {
    const btCollisionObject* o = boxes.found[std::size_t(i)];
    btScalar fraction;
    btVector3 normal;
    if (!ray_into_box(*o, from, to, fraction, normal) || fraction >= cb.m_closestHitFraction) continue;
    btCollisionWorld::LocalRayResult r(o, nullptr, normal, fraction);
    cb.addSingleResult(r, true);
  }
}

}  // namespace motor::detail
