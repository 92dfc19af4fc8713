// The wheels of a body, on Bullet's raycast vehicle. Our units go in as they are
// said (N/m, N·s/m, N·m); Bullet's suspension works per kilogram of chassis, so the
// spring and damper rates are divided by the body's mass at every step.
#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.hpp"
#include "engine/physics/bullet_world.hpp"

namespace motor {

using namespace detail;

namespace detail {

/// Casts a wheel's suspension ray, seeing neither its own chassis nor trigger volumes.
class VehicleRaycaster : public btVehicleRaycaster {
 public:
  VehicleRaycaster(PhysicsWorld::Impl& impl, const btRigidBody& chassis, int wheel_count)
      : impl_(impl), chassis_(chassis), hits(std::size_t(wheel_count), nullptr) {}

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
      Callback(const btVector3& a, const btVector3& b, const btCollisionObject* chassis)
          : ClosestRayResultCallback(a, b), chassis(chassis) {}
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == chassis || !o->hasContactResponse()) return false;
        const auto* x = static_cast<const Proxy*>(o->getUserPointer());
        if (!x || (x->body && x->body->children.empty())) return false;
        return !(x->solo && boxes.take(o));
      }
      btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        child = r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1 ? r.m_localShapeInfo->m_triangleIndex : 0;
        return ClosestRayResultCallback::addSingleResult(r, normal_in_world);
      }
      const btCollisionObject* chassis;
      int child = 0;
      BoxesOnTheWay boxes;
    } cb(from, to, &chassis_);
    cast_ray(impl_.world, from, to, cb, cb.boxes);
    const std::size_t wheel = hits.empty() ? 0 : std::size_t(calls++) % hits.size();
    if (!cb.hasHit()) {
      if (wheel < hits.size()) hits[wheel] = nullptr;
      return nullptr;
    }
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    if (wheel < hits.size()) hits[wheel] = impl_.collider_of(cb.m_collisionObject, cb.child);
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
  }

  int calls = 0;  // the vehicle casts its wheels in order, once each per step

 private:
  PhysicsWorld::Impl& impl_;
  const btRigidBody& chassis_;

 public:
  std::vector<Collider*> hits;
};

Vehicle::~Vehicle() = default;

}  // namespace detail

void PhysicsWorld::Impl::destroy_vehicle(BodyRecord& body) {
  if (!body.vehicle) return;
  body.vehicle.reset();
  for (WheelRecord* w : body.wheels) w->index = -1;
}

void PhysicsWorld::Impl::rebuild_vehicle(BodyRecord& body) {
  destroy_vehicle(body);
  if (body.wheels.empty()) return;
  std::sort(body.wheels.begin(), body.wheels.end(),
            [](const WheelRecord* a, const WheelRecord* b) { return a->serial < b->serial; });
  auto v = std::make_unique<Vehicle>();
  v->raycaster = std::make_unique<VehicleRaycaster>(*this, *body.rb, int(body.wheels.size()));
  btRaycastVehicle::btVehicleTuning tuning;
  v->vehicle = std::make_unique<btRaycastVehicle>(tuning, body.rb.get(), v->raycaster.get());
  v->vehicle->setCoordinateSystem(0, 1, 2);
  const Node& node = body.component->node();
  const btTransform to_body = to_bt(node.position(), node.rotation()).inverse();
  int index = 0;
  for (WheelRecord* rec : body.wheels) {
    Wheel& w = *rec->wheel;
    const btVector3 connection = to_body * to_bt(w.node().transform_point(w.center));
    // Axle along -x so that Bullet's forward (up × axle) is our +z.
    v->vehicle->addWheel(connection, btVector3(0, -1, 0), btVector3(-1, 0, 0), std::max(w.suspension_rest_length, 0.0f),
                         std::max(w.radius, 1e-3f), tuning, false);
    rec->index = index++;
  }
  body.vehicle = std::move(v);
}

void PhysicsWorld::Impl::apply_wheel_inputs(double dt) {
  for (auto& [serial, body] : bodies) {
    if (!body->vehicle) continue;
    btRaycastVehicle& vehicle = *body->vehicle->vehicle;
    body->vehicle->raycaster->calls = 0;
    const btScalar inv_mass = body->rb->getInvMass();
    const float mass = inv_mass > 0 ? float(1 / inv_mass) : std::max(body->component->mass, 1e-3f);
    bool wake = false;
    for (WheelRecord* rec : body->wheels) {
      const Wheel& w = *rec->wheel;
      btWheelInfo& info = vehicle.getWheelInfo(rec->index);
      const float radius = std::max(w.radius, 1e-3f);
      info.m_wheelsRadius = radius;
      info.m_suspensionRestLength1 = std::max(w.suspension_rest_length, 0.0f);
      info.m_maxSuspensionTravelCm = std::max(w.max_suspension_travel, 0.0f) * 100;
      info.m_suspensionStiffness = std::max(w.suspension_stiffness, 0.0f) / mass;
      info.m_wheelsDampingCompression = std::max(w.suspension_damping, 0.0f) / mass;
      info.m_wheelsDampingRelaxation = info.m_wheelsDampingCompression;
      info.m_maxSuspensionForce = std::max(w.max_suspension_force, 0.0f);
      info.m_frictionSlip = std::max(w.friction, 0.0f);
      info.m_rollInfluence = w.roll_influence;
      info.m_steering = glm::radians(w.steer_angle);
      // Bullet's wheel is either driven or braked in a step; the two torques are
      // netted here: the brake holds against the motor, and what is left over acts.
      const float motor = w.motor_torque;
      const float brake = std::max(w.brake_torque, 0.0f);
      if (brake >= std::abs(motor)) {
        info.m_engineForce = 0;
        info.m_brake = (brake - std::abs(motor)) / radius * float(dt);  // largest impulse, N·s
      } else {
        info.m_engineForce = std::copysign(std::abs(motor) - brake, motor) / radius;  // N
        info.m_brake = 0;
      }
      // A sleeping vehicle wakes when the driver changes what its wheels do.
      if (w.motor_torque != rec->last_motor || w.brake_torque != rec->last_brake || w.steer_angle != rec->last_steer)
        wake = true;
      rec->last_motor = w.motor_torque;
      rec->last_brake = w.brake_torque;
      rec->last_steer = w.steer_angle;
    }
    if (wake && !body->kinematic && body->component->sleep_threshold < RigidBody::kNeverWake) body->rb->activate();
    // The wheels push before the step, so that the body's velocity after it is the
    // sum of everything that acted (a car at rest reads zero and can fall asleep).
    // A sleeping chassis is left alone: pushes on it would pile up into a jolt.
    if (body->rb->isActive() && !body->kinematic) vehicle.updateVehicle(btScalar(dt));
  }
}

void PhysicsWorld::Impl::read_wheels(double dt) {
  for (auto& [serial, body] : bodies) {
    if (!body->vehicle) continue;
    btRaycastVehicle& vehicle = *body->vehicle->vehicle;
    const btRigidBody& rb = *body->rb;
    const bool awake = rb.isActive();
    const Quat body_rotation = from_bt(rb.getWorldTransform().getRotation());
    for (WheelRecord* rec : body->wheels) {
      Wheel& w = *rec->wheel;
      btWheelInfo& info = vehicle.getWheelInfo(rec->index);
      // The rays were cast before the body moved: bring the hard point up to date,
      // keeping what the ray found.
      const bool contact = info.m_raycastInfo.m_isInContact;
      vehicle.updateWheelTransformsWS(info, false);
      info.m_raycastInfo.m_isInContact = contact;
      auto& s = w.state_;
      const auto& ray = info.m_raycastInfo;
      s.stepped = true;
      s.grounded = ray.m_isInContact;
      s.ground_point = from_bt(ray.m_contactPointWS);
      s.ground_normal = from_bt(ray.m_contactNormalWS);
      s.ground = s.grounded ? body->vehicle->raycaster->hits[std::size_t(rec->index)] : nullptr;
      s.suspension_length = ray.m_suspensionLength;
      // Bullet keeps the uncapped figure; what pushed on the body is the capped one.
      s.suspension_force = s.grounded ? std::min(info.m_wheelsSuspensionForce, info.m_maxSuspensionForce) : 0;
      s.rpm = awake && dt > 0 ? float(info.m_deltaRotation / dt * 60 / (2 * M_PI)) : 0;
      s.spin_degrees = wrap_degrees(glm::degrees(float(info.m_rotation)));
      s.position = from_bt(ray.m_hardPointWS + ray.m_wheelDirectionWS * ray.m_suspensionLength);
      const Quat steered = body_rotation * glm::angleAxis(glm::radians(w.steer_angle), kUp);
      s.rotation = glm::normalize(steered * glm::angleAxis(float(info.m_rotation), kRight));
      const Vec3 v = from_bt(rb.getVelocityInLocalPoint(ray.m_contactPointWS - rb.getCenterOfMassPosition()));
      s.forward_speed = glm::dot(v, steered * kForward);
      s.lateral_speed = glm::dot(v, steered * kRight);
      constexpr float kSlowest = 0.1f;  // m/s; below it the slip angle means nothing
      s.slip_angle = s.grounded && glm::length(v) > kSlowest
                         ? glm::degrees(std::atan2(s.lateral_speed, std::abs(s.forward_speed)))
                         : 0.0f;
      s.slip = s.grounded ? std::clamp(1.0f - float(info.m_skidInfo), 0.0f, 1.0f) : 0.0f;
    }
  }
}

void PhysicsWorld::add_wheel(Wheel& w) {
  if (w.record_) return;
  Impl& m = *impl_;
  auto rec = std::make_unique<WheelRecord>();
  rec->wheel = &w;
  rec->serial = m.next_serial++;
  rec->body = m.find_body_for(w.object());
  w.record_ = rec.get();
  w.physics_ = this;
  WheelRecord& r = *rec;
  m.wheels.emplace(r.serial, std::move(rec));
  if (r.body) {
    r.body->wheels.push_back(&r);
    m.rebuild_vehicle(*r.body);
  }
}

void PhysicsWorld::remove_wheel(Wheel& w) {
  WheelRecord* rec = w.record_;
  if (!rec) return;
  Impl& m = *impl_;
  if (BodyRecord* body = rec->body) {
    std::erase(body->wheels, rec);
    m.rebuild_vehicle(*body);
  }
  w.record_ = nullptr;
  w.state_.ground = nullptr;
  m.wheels.erase(rec->serial);
}

void PhysicsWorld::refresh_wheel(Wheel& w) {
  if (w.record_ && w.record_->body) impl_->rebuild_vehicle(*w.record_->body);
}

}  // namespace motor
