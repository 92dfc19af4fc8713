// Trigger volumes: which colliders overlap which triggers after each step, and the
// body_entered / body_left calls that the changes make.
#include <algorithm>

#include "engine/core/world.hpp"
#include "engine/physics/bullet_world.hpp"

namespace motor {

using namespace detail;

namespace {

OverlapKey key_of(const ColliderRecord& a, const ColliderRecord& b) {
  return a.serial < b.serial ? OverlapKey{a.serial, b.serial} : OverlapKey{b.serial, a.serial};
}

}  // namespace

/// The objects that hear about `c`'s overlaps: its own, and its body's when that is another.
void PhysicsWorld::Impl::targets_of(const Collider& c, Ref<SceneObject>& own, Ref<SceneObject>& body) {
  own = Ref<SceneObject>(&c.object());
  body = nullptr;
  const ColliderRecord* rec = c.record_;
  if (rec && rec->body && &rec->body->component->object() != &c.object())
    body = Ref<SceneObject>(&rec->body->component->object());
}

// Callbacks may switch objects off or remove colliders: every call re-checks that
// both colliders still exist.
void PhysicsWorld::Impl::dispatch_overlap(const Overlap& o, bool entered) {
  Collider* a = o.a.get();
  Collider* b = o.b.get();
  if (!a || !b) return;
  Ref<SceneObject> a_own, a_body, b_own, b_body;
  targets_of(*a, a_own, a_body);
  targets_of(*b, b_own, b_body);
  World& world = a->world();
  auto send = [&](const Ref<SceneObject>& to, const Ref<Collider>& other) {
    SceneObject* target = to.get();
    Collider* c = other.get();
    if (!target || !c || !o.a || !o.b) return;
    if (entered)
      world.dispatch_body_entered(*target, *c);
    else
      world.dispatch_body_left(*target, *c);
  };
  send(a_own, o.b);
  send(a_body, o.b);
  send(b_own, o.a);
  send(b_body, o.a);
}

Collider* PhysicsWorld::Impl::collider_of(const btCollisionObject* object, int child_index) const {
  const auto* x = static_cast<const Proxy*>(object->getUserPointer());
  if (!x) return nullptr;
  if (x->solo) return x->solo->collider;
  const auto& children = x->body->children;
  if (children.empty()) return nullptr;
  if (child_index < 0 || std::size_t(child_index) >= children.size()) child_index = 0;
  return children[std::size_t(child_index)]->collider;
}

void PhysicsWorld::Impl::update_overlaps() {
  // This step's pairs in key order, the first contact of a pair kept.
  auto& now = overlaps_now;
  now.clear();
  auto by_key = [](const std::pair<OverlapKey, Overlap>& e, const OverlapKey& k) { return e.first < k; };
  auto find_now = [&](const OverlapKey& k) {
    auto it = std::lower_bound(now.begin(), now.end(), k, by_key);
    return it != now.end() && it->first == k ? it : now.end();
  };
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int contacts = m->getNumContacts();
    if (contacts == 0) continue;
    const auto* x0 = static_cast<const Proxy*>(m->getBody0()->getUserPointer());
    const auto* x1 = static_cast<const Proxy*>(m->getBody1()->getUserPointer());
    if (!x0 || !x1) continue;
    const bool t0 = x0->solo && x0->solo->trigger;
    const bool t1 = x1->solo && x1->solo->trigger;
    if (!t0 && !t1) continue;
    for (int j = 0; j < contacts; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() > 0) continue;
      // A body's compound tells which of its colliders touched by the child index.
      Collider* c0 = collider_of(m->getBody0(), pt.m_index0);
      Collider* c1 = collider_of(m->getBody1(), pt.m_index1);
      if (!c0 || !c1 || !c0->record_ || !c1->record_) continue;
      const OverlapKey key = key_of(*c0->record_, *c1->record_);
      auto at = std::lower_bound(now.begin(), now.end(), key, by_key);
      if (at != now.end() && at->first == key) continue;
      const bool c0_first = c0->record_->serial < c1->record_->serial;
      now.insert(at, {key, Overlap{Ref<Collider>(c0_first ? c0 : c1), Ref<Collider>(c0_first ? c1 : c0)}});
    }
  }
  auto& left = overlaps_left;
  left.clear();
  for (auto it = overlaps.begin(); it != overlaps.end();) {
    if (find_now(it->first) != now.end()) {
      ++it;
    } else {
      left.push_back(it->second);
      it = overlaps.erase(it);
    }
  }
  auto find_kept = [&](const OverlapKey& k) {
    auto it = std::lower_bound(overlaps.begin(), overlaps.end(), k, by_key);
    return it != overlaps.end() && it->first == k ? it : overlaps.end();
  };
  auto& entered = overlaps_entered;
  entered.clear();
  for (auto& [key, o] : now)
    if (find_kept(key) == overlaps.end()) entered.emplace_back(key, o);

  for (const Overlap& o : left) dispatch_overlap(o, false);
  for (auto& [key, o] : entered) {
    // An earlier call may have taken one of the two out of the world.
    if (!o.a || !o.b || !o.a->record_ || !o.b->record_) continue;
    if (key_of(*o.a->record_, *o.b->record_) != key) continue;
    auto at = std::lower_bound(overlaps.begin(), overlaps.end(), key, by_key);
    if (at != overlaps.end() && at->first == key) continue;
    overlaps.insert(at, {key, o});
    dispatch_overlap(o, true);
  }
  // Let go of the colliders' lifetimes; the room stays.
  now.clear();
  left.clear();
  entered.clear();
}

void PhysicsWorld::Impl::end_overlaps(ColliderRecord& rec) {
  if (rec.ending) return;
  rec.ending = true;
  std::vector<Overlap> ended;
  for (auto it = overlaps.begin(); it != overlaps.end();) {
    if (it->first.first == rec.serial || it->first.second == rec.serial) {
      ended.push_back(it->second);
      it = overlaps.erase(it);
    } else {
      ++it;
    }
  }
  for (const Overlap& o : ended) dispatch_overlap(o, false);
  rec.ending = false;
}

}  // namespace motor
