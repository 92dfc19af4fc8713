#pragma once
// Private to engine/physics: the Bullet side of the physics world. Nothing outside
// this folder includes it.
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/ref.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/physics/wheel.hpp"

namespace motor {

inline btVector3 to_bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 from_bt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion to_bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat from_bt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform to_bt(Vec3 p, const Quat& q) { return btTransform(to_bt(q), to_bt(p)); }

namespace detail {

struct BodyRecord;
struct ColliderRecord;

/// What a Bullet collision object's user pointer points at.
struct Proxy {
  ColliderRecord* solo = nullptr;  // a collider standing alone (static or trigger)
  BodyRecord* body = nullptr;      // a rigid body and its compound of colliders
};

/// A built Bullet shape and the data it refers to.
struct ShapeHolder {
  std::unique_ptr<btCollisionShape> shape;
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> triangles;
  bool is_triangle_mesh = false;
};

struct ColliderRecord {
  enum class Place { None, Solo, Member };
  Collider* collider = nullptr;
  std::uint64_t serial = 0;
  Proxy proxy;
  BodyRecord* body = nullptr;  // the body it belongs to, member or trigger alike
  bool trigger = false;
  Place place = Place::None;
  ShapeHolder shape;
  std::unique_ptr<btCollisionObject> object;  // when Solo
  btTransform pose = btTransform::getIdentity();
  bool ending = false;  // its overlaps are being ended
};

struct WheelRecord {
  Wheel* wheel = nullptr;
  std::uint64_t serial = 0;
  BodyRecord* body = nullptr;
  int index = -1;  // in the body's vehicle
  float last_motor = 0, last_brake = 0, last_steer = 0;
};

class VehicleRaycaster;

struct Vehicle {
  std::unique_ptr<VehicleRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  ~Vehicle();
};

struct BodyRecord {
  RigidBody* component = nullptr;
  std::uint64_t serial = 0;
  Proxy proxy;
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape empty;
  std::vector<ColliderRecord*> members;   // solid colliders moving with the body
  std::vector<ColliderRecord*> children;  // compound child index -> collider
  std::vector<WheelRecord*> wheels;
  std::unique_ptr<Vehicle> vehicle;
  bool kinematic = false;
  bool in_world = false;
  bool velocity_set = false;  // game code set a velocity since the last step
  float sweep_radius = 0;     // m; > 0: swept between steps (continuous collision)
  btVector3 origin_before_step{0, 0, 0};
  btTransform written = btTransform::getIdentity();  // last pose given to the object
  Vec3 node_position{0, 0, 0};
  Quat node_rotation{1, 0, 0, 0};
};

/// The lone boxes a ray's broadphase walk came by, set aside to be hit exactly after it
/// (box_ray.cpp): a callback's needsCollision is const and cannot report a hit itself.
/// Room for a fixed number keeps a ray free of allocations; boxes past it go to Bullet.
struct BoxesOnTheWay {
  static constexpr int kMost = 16;
  /// True when `object` is a lone box and was set aside; false leaves it to Bullet.
  bool take(const btCollisionObject* object) const;
  mutable std::array<const btCollisionObject*, kMost> found{};
  mutable int count = 0;
};

/// Where the segment from -> to first enters a lone box collider, as a fraction of it,
/// and the face's world normal. False when it passes by or starts inside the box.
bool ray_into_box(const btCollisionObject& object, const btVector3& from, const btVector3& to, btScalar& fraction,
                  btVector3& normal);

/// `world.rayTest`, then the boxes `cb` set aside in `boxes`, hit exactly and handed to
/// `cb` as any hit would be.
void cast_ray(btCollisionWorld& world, const btVector3& from, const btVector3& to,
              btCollisionWorld::RayResultCallback& cb, const BoxesOnTheWay& boxes);

/// Which pairs Bullet looks at (see physics_world.hpp for the trigger rules).
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

/// A trigger overlap, keyed by the two colliders' serials (lower first).
struct Overlap {
  Ref<Collider> a, b;
};
using OverlapKey = std::pair<std::uint64_t, std::uint64_t>;

/// Room for this many contact manifolds and pair algorithms is made up front (each
/// written to when made, so all of it is resident); more are allocated one by one.
/// A map with the bus driving through town holds under a hundred at a time.
constexpr int kContactPoolSize = 1024;

inline btDefaultCollisionConstructionInfo collision_pools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = kContactPoolSize;
  info.m_defaultMaxCollisionAlgorithmPoolSize = kContactPoolSize;
  return info;
}

}  // namespace detail

struct PhysicsWorld::Impl {
  Impl();
  ~Impl();

  btDefaultCollisionConfiguration config{detail::collision_pools()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  detail::PairFilter filter;

  std::map<std::uint64_t, std::unique_ptr<detail::ColliderRecord>> colliders;
  std::map<std::uint64_t, std::unique_ptr<detail::BodyRecord>> bodies;
  std::map<std::uint64_t, std::unique_ptr<detail::WheelRecord>> wheels;
  // The pairs overlapping now, in key order (a list rather than a tree: a pair that
  // begins to overlap takes no allocation once the list has grown to its size).
  std::vector<std::pair<detail::OverlapKey, detail::Overlap>> overlaps;
  // update_overlaps' lists, kept from step to step for their room: this step's pairs in
  // key order, the pairs that ended and those that began.
  std::vector<std::pair<detail::OverlapKey, detail::Overlap>> overlaps_now;
  std::vector<detail::Overlap> overlaps_left;
  std::vector<std::pair<detail::OverlapKey, detail::Overlap>> overlaps_entered;
  std::uint64_t next_serial = 1;
  long long steps = 0;
  int added_since_step = 0;  // objects put into the broadphase since the last step
  double last_dt = kDefaultFixedStep;

  // Placement of colliders, bodies and wheels (physics_world.cpp).
  detail::BodyRecord* find_body_for(const SceneObject& object) const;
  void place(detail::ColliderRecord& rec);
  void unplace(detail::ColliderRecord& rec);
  void rebuild_body(detail::BodyRecord& body);
  void readd_body(detail::BodyRecord& body);
  void apply_body_settings(detail::BodyRecord& body);
  void sync_before_step();
  void sweep_fast_bodies();
  void write_back_after_step();

  // Vehicles (vehicle.cpp).
  void rebuild_vehicle(detail::BodyRecord& body);
  void destroy_vehicle(detail::BodyRecord& body);
  void apply_wheel_inputs(double dt);
  void read_wheels(double dt);

  // Trigger overlaps (trigger_volume.cpp).
  void update_overlaps();
  void end_overlaps(detail::ColliderRecord& rec);
  void dispatch_overlap(const detail::Overlap& o, bool entered);
  static void targets_of(const Collider& c, Ref<SceneObject>& own, Ref<SceneObject>& body);
  Collider* collider_of(const btCollisionObject* object, int child_index) const;

  // Line tests (line_test.cpp).
  bool cast(Vec3 a, Vec3 b, LineHit* hit, LineTestOptions options);
};

/// Builds the Bullet shape of a collider; `dynamic` asks for a convex stand-in for a mesh.
detail::ShapeHolder build_shape(const detail::ShapeDesc& desc, bool dynamic);
/// The collider's world pose: its object's pose moved by `center`.
btTransform collider_world_pose(const Collider& c);

}  // namespace motor
