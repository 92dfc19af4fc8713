#include "engine/traffic/traffic_car.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/rigid_body.hpp"

namespace motor {

namespace {

constexpr float kMpsToKmh = 3.6f;

/// Share of the drive left at `speed` when it fades to nothing at `limit` (both km/h).
float fade(float speed, float limit) {
  if (limit <= 0) return 0;
  return std::clamp(1.0f - speed / limit, 0.0f, 1.0f);
}

RigidBody* body_above(SceneObject* object) {
  for (; object; object = object->parent())
    if (auto* body = object->get_component<RigidBody>()) return body;
  return nullptr;
}

}  // namespace

void TrafficCar::on_enabled() {
  body_ = body_above(&object());
  speed_kmh_ = 0;
}

void TrafficCar::on_disabled() { body_ = nullptr; }

float TrafficCar::speed_now_kmh() const {
  if (!body_) return 0;
  return glm::dot(body_->velocity(), body_->node().forward()) * kMpsToKmh;
}

void TrafficCar::move(float acceleration, float foot_brake, float hand_brake, float steering) {
  // Non-finite inputs (a broken axis) count as released.
  auto clean = [](float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f; };
  acceleration_ = clean(acceleration, 0, 1);
  brake_ = clean(-foot_brake, 0, 1);
  hand_brake_ = clean(hand_brake, 0, 1);
  steering_ = clean(steering, -1, 1);

  const float dt = static_cast<float>(world().time().fixed_step);
  const TrafficCarSettings& s = settings;
  speed_kmh_ = speed_now_kmh();
  const float stopped = std::max(s.stopped_speed_kmh, 0.0f);

  // The foot brake becomes reverse once the car has (nearly) stopped, and stays so
  // while it is held; the accelerator brakes a car that is rolling backward.
  if (brake_ <= 0)
    reversing_ = false;
  else if (speed_kmh_ < stopped)
    reversing_ = true;

  float torque = 0;      // N·m at the driven wheels together, + forward
  float brake = 0;       // 0..1 of the foot brake torque on every wheel
  if (reversing_) {
    torque = -s.reverse_torque * brake_ * fade(-speed_kmh_, s.reverse_speed_kmh);
    if (acceleration_ > 0 && speed_kmh_ < -stopped) brake = acceleration_;
  } else {
    brake = brake_;
    if (acceleration_ > 0) {
      if (speed_kmh_ < -stopped)
        brake = std::max(brake, acceleration_);
      else
        torque = s.drive_torque * acceleration_ * fade(speed_kmh_, s.top_speed_kmh);
    }
  }

  std::vector<Wheel*>& driven = driven_;
  driven.clear();
  auto collect = [&driven](const std::vector<Ref<Wheel>>& wheels) {
    for (auto& w : wheels)
      if (w) driven.push_back(w.get());
  };
  if (torque != 0) {
    if (drive == TrafficDrive::Front || drive == TrafficDrive::All) collect(front_wheels);
    if (drive == TrafficDrive::Rear || drive == TrafficDrive::All) collect(rear_wheels);
  }

  // Steering narrows with speed and turns at a limited rate.
  const float lock = s.full_lock_degrees +
                     (s.fast_lock_degrees - s.full_lock_degrees) *
                         std::clamp(std::abs(speed_kmh_) / std::max(s.fast_steer_speed_kmh, 1.0f), 0.0f, 1.0f);
  const float target = steering_ * lock;
  const float max_turn = std::max(s.steer_rate_degrees, 0.0f) * dt;
  steer_degrees_ += std::clamp(target - steer_degrees_, -max_turn, max_turn);

  const bool coasting = torque == 0 && brake == 0;
  auto set = [&](const std::vector<Ref<Wheel>>& wheels, bool front) {
    for (auto& ref : wheels) {
      Wheel* w = ref.get();
      if (!w) continue;
      const bool is_driven = std::find(driven.begin(), driven.end(), w) != driven.end();
      w->set_motor_torque(is_driven ? torque / static_cast<float>(driven.size()) : 0.0f);
      float b = brake * s.brake_torque + (coasting ? s.rolling_torque : 0.0f);
      if (!front) b += hand_brake_ * s.hand_brake_torque;
      w->set_brake_torque(b);
      if (front) w->set_steer_angle(steer_degrees_);
    }
  };
  set(front_wheels, true);
  set(rear_wheels, false);
}

}  // namespace motor

#include "engine/scene/catalog.hpp"

namespace motor {
void register_traffic_components(Catalog& catalog) { catalog.add<TrafficCar>(); }
}  // namespace motor
