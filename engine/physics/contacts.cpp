// What a body touched in the last step: read from the solver's contact manifolds, so
// it costs nothing unless asked.
#include <algorithm>

#include "engine/physics/bullet_world.hpp"

namespace motor {

using namespace detail;

std::vector<BodyContact> PhysicsWorld::contacts_of(const RigidBody& body) const {
  std::vector<BodyContact> out;
  const BodyRecord* rec = body.record_;
  if (!rec || !rec->in_world) return out;
  const btCollisionObject* mine = rec->rb.get();
  btCollisionDispatcher& dispatcher = impl_->dispatcher;
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const bool first = m->getBody0() == mine;
    if (!first && m->getBody1() != mine) continue;
    const btCollisionObject* theirs = first ? m->getBody1() : m->getBody0();
    const auto* proxy = static_cast<const Proxy*>(theirs->getUserPointer());
    if (!proxy || (proxy->solo && proxy->solo->trigger)) continue;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      // A point found a little ahead of a touch counts too when the solver pushed on
      // it: that is how a fast hit is stopped before the bodies meet.
      if (pt.getAppliedImpulse() <= 0) continue;
      BodyContact c;
      c.other = impl_->collider_of(theirs, first ? pt.m_index1 : pt.m_index0);
      // Bullet's normal points from body 1 toward body 0.
      const btVector3 n = first ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
      c.point = from_bt(first ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
      c.normal = from_bt(n);
      c.impulse = float(pt.getAppliedImpulse());
      out.push_back(c);
    }
  }
  std::sort(out.begin(), out.end(), [](const BodyContact& a, const BodyContact& b) { return a.impulse > b.impulse; });
  return out;
}

}  // namespace motor
