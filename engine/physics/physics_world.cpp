#include "engine/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_world.hpp"
#include "engine/physics/mesh_collider.hpp"

namespace motor {

using namespace detail;

namespace {

BodyRecord* owner_body(const Proxy& x) { return x.body ? x.body : x.solo->body; }
bool is_trigger(const Proxy& x) { return x.solo && x.solo->trigger; }
bool is_dynamic(const Proxy& x) { return x.body && !x.body->kinematic; }

// A collider whose object is on its way out is left unplaced; its own on_disabled follows.
bool leaving_world(const SceneObject& o) { return !o.active_in_hierarchy() || o.removal_pending() || !o.in_world(); }

constexpr float kSmallestMass = 1e-3f;  // kg; a dynamic body must have some mass

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  const auto* x0 = static_cast<const Proxy*>(o0->getUserPointer());
  const auto* x1 = static_cast<const Proxy*>(o1->getUserPointer());
  if (!x0 || !x1) return false;
  const BodyRecord* b0 = owner_body(*x0);
  const BodyRecord* b1 = owner_body(*x1);
  if (b0 && b0 == b1) return false;
  if (is_trigger(*x0) || is_trigger(*x1)) return b0 || b1;
  return is_dynamic(*x0) || is_dynamic(*x1);
}

PhysicsWorld::Impl::Impl() {
  world.setGravity(btVector3(0, -kGravity, 0));
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // Static colliders are many and rarely move: their bounds are refreshed when they do.
  world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
  for (auto& [serial, body] : bodies) {
    destroy_vehicle(*body);
    if (body->in_world) world.removeRigidBody(body->rb.get());
    body->in_world = false;
    body->component->record_ = nullptr;
    body->component->physics_ = nullptr;
  }
  for (auto& [serial, rec] : colliders) {
    if (rec->place == ColliderRecord::Place::Solo) world.removeCollisionObject(rec->object.get());
    rec->collider->record_ = nullptr;
    rec->collider->physics_ = nullptr;
  }
  for (auto& [serial, rec] : wheels) {
    rec->wheel->record_ = nullptr;
    rec->wheel->physics_ = nullptr;
  }
  overlaps.clear();
  wheels.clear();
  colliders.clear();
  bodies.clear();
}

BodyRecord* PhysicsWorld::Impl::find_body_for(const SceneObject& object) const {
  for (const SceneObject* o = &object; o; o = o->parent())
    for (auto* b : o->get_components<RigidBody>())
      if (b->record_) return b->record_;
  return nullptr;
}

void PhysicsWorld::Impl::place(ColliderRecord& rec) {
  Collider& c = *rec.collider;
  rec.trigger = c.is_trigger;
  if (rec.body) {
    rec.body->members.push_back(&rec);
    if (!rec.trigger) {
      rec.place = ColliderRecord::Place::Member;
      rebuild_body(*rec.body);
      return;
    }
  }
  rec.shape = build_shape(c.shape_desc(c.node().lossy_scale()), false);
  rec.object = std::make_unique<btCollisionObject>();
  rec.object->setCollisionShape(rec.shape.shape.get());
  rec.object->setUserPointer(&rec.proxy);
  rec.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                (rec.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  // Triggers stay awake so that sleeping bodies inside them keep their overlap.
  rec.object->forceActivationState(rec.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  rec.pose = collider_world_pose(c);
  rec.object->setWorldTransform(rec.pose);
  world.addCollisionObject(rec.object.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
  rec.place = ColliderRecord::Place::Solo;
  ++added_since_step;
}

void PhysicsWorld::Impl::unplace(ColliderRecord& rec) {
  if (rec.body) std::erase(rec.body->members, &rec);
  if (rec.place == ColliderRecord::Place::Solo) {
    world.removeCollisionObject(rec.object.get());
    rec.object.reset();
  } else if (rec.place == ColliderRecord::Place::Member) {
    rec.place = ColliderRecord::Place::None;
    rebuild_body(*rec.body);
  }
  rec.place = ColliderRecord::Place::None;
  rec.shape = {};
}

void PhysicsWorld::Impl::rebuild_body(BodyRecord& body) {
  btRigidBody& rb = *body.rb;
  if (body.in_world) world.removeRigidBody(&rb);
  body.in_world = false;
  const Node& node = body.component->node();
  const btTransform to_body = to_bt(node.position(), node.rotation()).inverse();
  const bool dynamic = !body.component->is_kinematic;
  auto compound = std::make_unique<btCompoundShape>(true, int(body.members.size()));
  std::vector<ShapeHolder> old_shapes;
  body.children.clear();
  for (ColliderRecord* m : body.members) {
    if (m->trigger || m->place != ColliderRecord::Place::Member) continue;
    Collider& c = *m->collider;
    ShapeHolder shape = build_shape(c.shape_desc(c.node().lossy_scale()), dynamic);
    old_shapes.push_back(std::move(m->shape));
    m->shape = std::move(shape);
    if (m->shape.shape->getShapeType() == EMPTY_SHAPE_PROXYTYPE) continue;
    compound->addChildShape(to_body * collider_world_pose(c), m->shape.shape.get());
    body.children.push_back(m);
  }
  rb.setCollisionShape(body.children.empty() ? static_cast<btCollisionShape*>(&body.empty) : compound.get());
  body.compound.swap(compound);
  apply_body_settings(body);
  world.addRigidBody(&rb);
  body.in_world = true;
}

void PhysicsWorld::Impl::readd_body(BodyRecord& body) {
  // Taking the body out and back in makes the broadphase look at its pairs afresh
  // (a body that stops being kinematic must find the ground it already touches).
  if (body.in_world) world.removeRigidBody(body.rb.get());
  world.addRigidBody(body.rb.get());
  body.in_world = true;
}

void PhysicsWorld::Impl::apply_body_settings(BodyRecord& body) {
  RigidBody& b = *body.component;
  btRigidBody& rb = *body.rb;
  const bool was_kinematic = body.kinematic;
  body.kinematic = b.is_kinematic;
  int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (body.kinematic) {
    rb.setMassProps(0, btVector3(0, 0, 0));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    const float mass = std::max(b.mass, kSmallestMass);
    btVector3 inertia(mass / 6, mass / 6, mass / 6);  // a 1 m cube when there is no shape
    if (!body.children.empty()) body.compound->calculateLocalInertia(mass, inertia);
    rb.setMassProps(mass, inertia);
    if (was_kinematic) {
      rb.forceActivationState(ACTIVE_TAG);
      rb.activate(true);
    }
  }
  rb.setCollisionFlags(flags);
  rb.updateInertiaTensor();
  if (b.use_gravity && !body.kinematic) {
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(world.getGravity());
  } else {
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
  rb.setDamping(std::clamp(b.linear_damping, 0.0f, 1.0f), std::clamp(b.angular_damping, 0.0f, 1.0f));
  // Kinetic energy per kilogram E = ½v²: below it the body may sleep; Bullet asks for
  // the speeds, which for E = ½v² and ½ω² are sqrt(2E).
  const double speed = b.sleep_threshold >= RigidBody::kNeverWake
                           ? 1e18
                           : std::sqrt(2.0 * std::max(0.0, double(b.sleep_threshold)));
  rb.setSleepingThresholds(btScalar(speed), btScalar(speed));
  // The sweep is a ball at the centre of mass a little smaller than the body's thinnest
  // half: it runs whenever a step moves the body further than that ball's radius.
  float sweep = 0;
  if (b.continuous_collision && !body.kinematic && !body.children.empty()) {
    btVector3 lo, hi;
    body.compound->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 half = (hi - lo) * 0.5f;
    sweep = 0.8f * std::min({half.x(), half.y(), half.z()});
  }
  body.sweep_radius = sweep;
}

namespace {

/// The first static, solid collider a ball swept from a body's old centre meets.
struct SweepHit : btCollisionWorld::ClosestConvexResultCallback {
  SweepHit(const btCollisionObject* self, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), self_(self) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return other != self_ && other->isStaticObject() && other->hasContactResponse();
  }
  const btCollisionObject* self_;
};

}  // namespace

void PhysicsWorld::Impl::sweep_fast_bodies() {
  // Bullet sweeps only bodies of one convex shape; ours are compounds, so the sweep is
  // done here: a step that carried the body further than its ball's radius is traced
  // back to where the ball first met a static collider, and the body stops there
  // against it (the part of its velocity into the surface is taken away).
  for (auto& [serial, body] : bodies) {
    if (body->sweep_radius <= 0 || body->kinematic) continue;
    btRigidBody& rb = *body->rb;
    const btVector3 from = body->origin_before_step;
    btTransform t = rb.getWorldTransform();
    const btVector3 to = t.getOrigin();
    if ((to - from).length2() <= body->sweep_radius * body->sweep_radius) continue;
    btSphereShape ball(body->sweep_radius);
    SweepHit hit(&rb, from, to);
    btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
    a.setOrigin(from);
    b.setOrigin(to);
    world.convexSweepTest(&ball, a, b, hit);
    if (!hit.hasHit() || hit.m_closestHitFraction >= 1) continue;
    // A sheet of triangles may face either way: the surface faces the body.
    btVector3 normal = hit.m_hitNormalWorld;
    if (normal.dot(to - from) > 0) normal = -normal;
    t.setOrigin(from + (to - from) * hit.m_closestHitFraction + normal * 0.01f);
    rb.setWorldTransform(t);
    rb.setInterpolationWorldTransform(t);
    const btVector3 v = rb.getLinearVelocity();
    const btScalar into = v.dot(normal);
    if (into < 0) rb.setLinearVelocity(v - normal * into);
    world.updateSingleAabb(&rb);
  }
}

void PhysicsWorld::Impl::sync_before_step() {
  for (auto& [serial, body] : bodies) {
    btRigidBody& rb = *body->rb;
    const Node& node = body->component->node();
    const Vec3 p = node.position();
    const Quat q = node.rotation();
    const bool velocity_told = body->velocity_set;
    body->velocity_set = false;
    if (body->kinematic) {
      // Followed every step, so that turning dynamic again is no placing.
      rb.setWorldTransform(to_bt(p, q));
      body->node_position = p;
      body->node_rotation = q;
      continue;
    }
    if (p != body->node_position || q != body->node_rotation) {
      // Put somewhere new by game code since the last step (a respawn, a script, a
      // saved place): the body starts there at rest, unless the same code also said
      // how fast it goes. A shift of the origin is no placing (see shift_origin).
      const btTransform t = to_bt(p, q);
      rb.setWorldTransform(t);
      rb.setInterpolationWorldTransform(t);
      if (!velocity_told) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.clearForces();
      }
      body->written = t;
      body->node_position = p;
      body->node_rotation = q;
      rb.activate();
      world.updateSingleAabb(&rb);
    }
    if (body->component->sleep_threshold >= RigidBody::kNeverWake && rb.isActive()) {
      rb.setActivationState(ISLAND_SLEEPING);
      rb.setLinearVelocity(btVector3(0, 0, 0));
      rb.setAngularVelocity(btVector3(0, 0, 0));
    }
  }
  for (auto& [serial, rec] : colliders) {
    if (rec->place != ColliderRecord::Place::Solo) continue;
    const btTransform t = collider_world_pose(*rec->collider);
    if (t == rec->pose) continue;
    rec->pose = t;
    rec->object->setWorldTransform(t);
    world.updateSingleAabb(rec->object.get());
  }
}

void PhysicsWorld::Impl::write_back_after_step() {
  for (auto& [serial, body] : bodies) {
    if (body->kinematic) continue;
    const btTransform& t = body->rb->getWorldTransform();
    if (t == body->written) continue;
    body->written = t;
    Node& node = body->component->node();
    node.set_position(from_bt(t.getOrigin()));
    node.set_rotation(from_bt(t.getRotation()));
    body->node_position = node.position();
    body->node_rotation = node.rotation();
  }
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::physics_step(World&, double dt) {
  Impl& m = *impl_;
  ++m.steps;
  m.last_dt = dt;
  // A scene load puts thousands of colliders in one by one; the broadphase's tree is
  // rebalanced once after that rather than left lopsided for every later query.
  constexpr int kRebalanceAfter = 256;
  if (m.added_since_step >= kRebalanceAfter) m.broadphase.optimize();
  m.added_since_step = 0;
  m.sync_before_step();
  m.apply_wheel_inputs(dt);
  // One step of exactly dt: no interpolation, no sub-steps, the same result each run.
  for (auto& [serial, body] : m.bodies) body->origin_before_step = body->rb->getWorldTransform().getOrigin();
  m.world.stepSimulation(btScalar(dt), 0, btScalar(dt));
  m.sweep_fast_bodies();
  m.write_back_after_step();
  m.read_wheels(dt);
  m.update_overlaps();
}

void PhysicsWorld::shift_origin(Vec3 offset) {
  total_origin_shift_ += offset;
  Impl& m = *impl_;
  const btVector3 d = to_bt(offset);
  for (auto& [serial, body] : m.bodies) {
    btRigidBody& rb = *body->rb;
    const Node& node = body->component->node();
    // The object already stands at its new place: the body takes exactly that
    // position (so the next step sees no move by game code) and keeps its turn.
    btTransform t = rb.getWorldTransform();
    t.setOrigin(to_bt(node.position()));
    rb.setWorldTransform(t);
    btTransform interpolated = rb.getInterpolationWorldTransform();
    interpolated.setOrigin(interpolated.getOrigin() - d);
    rb.setInterpolationWorldTransform(interpolated);
    body->written = t;
    body->node_position = node.position();
    body->node_rotation = node.rotation();
    if (body->in_world) m.world.updateSingleAabb(&rb);
    if (!body->vehicle) continue;
    btRaycastVehicle& vehicle = *body->vehicle->vehicle;
    for (WheelRecord* rec : body->wheels) {
      btWheelInfo& info = vehicle.getWheelInfo(rec->index);
      // What the last ray found moves with the ground; the hard point with the body.
      const bool contact = info.m_raycastInfo.m_isInContact;
      info.m_raycastInfo.m_contactPointWS -= d;
      vehicle.updateWheelTransform(rec->index, false);
      info.m_raycastInfo.m_isInContact = contact;
      Wheel::State& s = rec->wheel->state_;
      s.ground_point -= offset;
      s.position -= offset;
    }
  }
  for (auto& [serial, rec] : m.colliders) {
    if (rec->place != ColliderRecord::Place::Solo) continue;
    rec->pose = collider_world_pose(*rec->collider);
    rec->object->setWorldTransform(rec->pose);
    m.world.updateSingleAabb(rec->object.get());
  }
}

Vec3 PhysicsWorld::gravity() const { return from_bt(impl_->world.getGravity()); }

void PhysicsWorld::set_gravity(Vec3 g) {
  impl_->world.setGravity(to_bt(g));
  for (auto& [serial, body] : impl_->bodies) impl_->apply_body_settings(*body);
}

bool PhysicsWorld::line_test(Vec3 a, Vec3 b, LineHit* hit, LineTestOptions options) {
  return impl_->cast(a, b, hit, options);
}

bool PhysicsWorld::ray_cast(Vec3 origin, Vec3 direction, float max_distance, LineHit* hit, LineTestOptions options) {
  const float length = glm::length(direction);
  if (!(length > 0) || !(max_distance > 0)) return false;
  return impl_->cast(origin, origin + direction * (max_distance / length), hit, options);
}

std::vector<Collider*> PhysicsWorld::overlaps(const Collider& trigger) const {
  std::vector<Collider*> out;
  if (!trigger.record_) return out;
  const auto serial = trigger.record_->serial;
  for (auto& [key, o] : impl_->overlaps) {
    if (key.first == serial && o.b) out.push_back(o.b.get());
    if (key.second == serial && o.a) out.push_back(o.a.get());
  }
  return out;
}

std::size_t PhysicsWorld::body_count() const { return impl_->bodies.size(); }
std::size_t PhysicsWorld::collider_count() const { return impl_->colliders.size(); }
long long PhysicsWorld::step_count() const { return impl_->steps; }

void PhysicsWorld::add_collider(Collider& c) {
  if (c.record_) return;
  Impl& m = *impl_;
  auto rec = std::make_unique<ColliderRecord>();
  rec->collider = &c;
  rec->serial = m.next_serial++;
  rec->proxy.solo = rec.get();
  rec->body = m.find_body_for(c.object());
  c.record_ = rec.get();
  c.physics_ = this;
  ColliderRecord& r = *rec;
  m.colliders.emplace(r.serial, std::move(rec));
  m.place(r);
}

void PhysicsWorld::remove_collider(Collider& c) {
  ColliderRecord* rec = c.record_;
  if (!rec || rec->ending) return;
  Impl& m = *impl_;
  m.end_overlaps(*rec);
  rec = c.record_;
  if (!rec) return;
  m.unplace(*rec);
  c.record_ = nullptr;
  m.colliders.erase(rec->serial);
}

void PhysicsWorld::refresh_collider(Collider& c) {
  ColliderRecord* rec = c.record_;
  if (!rec) return;
  impl_->unplace(*rec);
  impl_->place(*rec);
}

void PhysicsWorld::add_body(RigidBody& b) {
  if (b.record_) return;
  Impl& m = *impl_;
  auto owned = std::make_unique<BodyRecord>();
  BodyRecord& body = *owned;
  body.component = &b;
  body.serial = m.next_serial++;
  body.proxy.body = &body;
  btRigidBody::btRigidBodyConstructionInfo info(std::max(b.mass, kSmallestMass), nullptr, &body.empty);
  body.rb = std::make_unique<btRigidBody>(info);
  body.rb->setUserPointer(&body.proxy);
  const Node& node = b.node();
  body.node_position = node.position();
  body.node_rotation = node.rotation();
  const btTransform t = to_bt(body.node_position, body.node_rotation);
  body.rb->setWorldTransform(t);
  body.rb->setInterpolationWorldTransform(t);
  body.written = t;
  body.kinematic = b.is_kinematic;
  b.record_ = &body;
  b.physics_ = this;
  m.bodies.emplace(body.serial, std::move(owned));

  // Colliders and wheels below that now belong to this body move over to it.
  std::vector<Collider*> colliders;
  b.object().collect_components_in_children(colliders);
  for (Collider* c : colliders) {
    ColliderRecord* rec = c->record_;
    if (!rec || c->physics_ != this || m.find_body_for(c->object()) != &body) continue;
    m.end_overlaps(*rec);
    if (!c->record_) continue;
    m.unplace(*rec);
    rec->body = &body;
    if (c->is_trigger) {
      m.place(*rec);
    } else {
      rec->trigger = false;
      rec->place = ColliderRecord::Place::Member;
      body.members.push_back(rec);
    }
  }
  std::vector<Wheel*> wheels;
  b.object().collect_components_in_children(wheels);
  for (Wheel* w : wheels) {
    WheelRecord* rec = w->record_;
    if (!rec || w->physics_ != this || m.find_body_for(w->object()) != &body) continue;
    if (BodyRecord* old = rec->body) {
      std::erase(old->wheels, rec);
      m.rebuild_vehicle(*old);
    }
    rec->body = &body;
    body.wheels.push_back(rec);
  }
  body.rb->setLinearVelocity(to_bt(b.pending_velocity_));
  body.rb->setAngularVelocity(to_bt(b.pending_angular_));
  m.rebuild_body(body);
  m.rebuild_vehicle(body);
}

void PhysicsWorld::remove_body(RigidBody& b) {
  BodyRecord* body = b.record_;
  if (!body) return;
  Impl& m = *impl_;
  for (ColliderRecord* rec : std::vector<ColliderRecord*>(body->members)) m.end_overlaps(*rec);
  body = b.record_;
  if (!body) return;
  b.pending_velocity_ = from_bt(body->rb->getLinearVelocity());
  b.pending_angular_ = from_bt(body->rb->getAngularVelocity());
  m.destroy_vehicle(*body);
  if (body->in_world) m.world.removeRigidBody(body->rb.get());
  body->in_world = false;
  const auto members = body->members;
  const auto wheels = body->wheels;
  for (ColliderRecord* rec : members) {
    if (rec->place == ColliderRecord::Place::Solo) m.world.removeCollisionObject(rec->object.get());
    rec->object.reset();
    rec->place = ColliderRecord::Place::None;
  }
  body->members.clear();
  b.record_ = nullptr;
  // The colliders stay; they join the next body up, or stand alone as static ones.
  for (ColliderRecord* rec : members) {
    rec->body = nullptr;
    rec->shape = {};
    if (leaving_world(rec->collider->object())) continue;
    rec->body = m.find_body_for(rec->collider->object());
    m.place(*rec);
  }
  for (WheelRecord* rec : wheels) {
    rec->body = leaving_world(rec->wheel->object()) ? nullptr : m.find_body_for(rec->wheel->object());
    rec->index = -1;
    if (rec->body) {
      rec->body->wheels.push_back(rec);
      m.rebuild_vehicle(*rec->body);
    }
  }
  m.bodies.erase(body->serial);
}

void PhysicsWorld::body_settings_changed(RigidBody& b) {
  BodyRecord* body = b.record_;
  if (!body) return;
  Impl& m = *impl_;
  if (body->kinematic == b.is_kinematic) {
    m.apply_body_settings(*body);
    return;
  }
  const bool has_mesh = std::any_of(body->children.begin(), body->children.end(),
                                    [](ColliderRecord* c) { return c->shape.is_triangle_mesh ||
                                                                   dynamic_cast<MeshCollider*>(c->collider); });
  if (has_mesh) {
    m.rebuild_body(*body);  // a mesh turns into its hull or back
  } else {
    m.apply_body_settings(*body);
    m.readd_body(*body);
  }
  if (!body->kinematic) {
    // Its pose was the object's while kinematic: carry on from there.
    const btTransform& t = body->rb->getWorldTransform();
    body->written = t;
    body->node_position = b.node().position();
    body->node_rotation = b.node().rotation();
  }
}

}  // namespace motor
