#include "game/rules/motorista_de_trafego.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/scene/catalog.hpp"
#include "engine/traffic/traffic_car.hpp"
#include "game/world/recuperacao.hpp"

namespace busao {

namespace {

constexpr float kMpsToKmh = 3.6f;
constexpr float kRadToDeg = 57.2957795f;
constexpr float kNoGap = 1e9f;
constexpr float kLostLane = 30.0f;       // m from the lane beyond which the car looks for it along the whole road
constexpr float kCurveSpan = 30.0f;      // m of lane over which a curve's radius is measured
constexpr float kLaneMargin = 0.6f;      // m each side of the lane in which a body counts as ahead
constexpr float kOtherHalfLength = 6.0f; // m, nose to centre of a body with no box collider (a bus)
constexpr float kSpeedGain = 0.6f;       // throttle per m/s below the aimed speed
constexpr float kBrakeGain = 0.5f;       // foot brake per m/s above it
constexpr float kCoastBand = 0.3f;       // m/s above the aimed speed in which the car just rolls
constexpr float kHoldSpeed = 0.3f;       // m/s: an aimed speed below this is a stop
constexpr int kPlayerSearchSteps = 50;   // physics steps between looks for a missing bus

motor::Vec3 flat(motor::Vec3 v) { return {v.x, 0, v.z}; }

/// Half the length of a body along its forward axis, from its box collider.
float half_length(const motor::SceneObject& o) {
  if (const auto* box = o.get_component<motor::BoxCollider>())
    return box->size.z * o.node().lossy_scale().z / 2 + std::abs(box->center.z);
  return kOtherHalfLength;
}

}  // namespace

void MotoristaDeTrafego::before_first_frame() {
  car_ = object().get_component<motor::TrafficCar>();
  body_ = object().get_component<motor::RigidBody>();
  for (MotoristaDeTrafego* d : world().find_components<MotoristaDeTrafego>(true))
    if (d != this) outros_.push_back(&d->object());
  player_ = world().find_with_tag("Player");
  build_lane();
}

void MotoristaDeTrafego::build_lane() {
  local_.clear();
  lane_.clear();
  arc_.clear();
  achado_ = false;
  feita_de_ = estrada.get();
  if (!feita_de_ || feita_de_->pontos.size() < 2) return;
  std::vector<motor::Vec3> c = feita_de_->pontos;
  if (contramao) std::reverse(c.begin(), c.end());
  // Each point moves right of the mean direction of its two segments.
  for (std::size_t i = 0; i < c.size(); ++i) {
    const motor::Vec3 a = c[i == 0 ? 0 : i - 1], b = c[std::min(i + 1, c.size() - 1)];
    motor::Vec3 d = flat(b - a);
    const float n = glm::length(d);
    d = n > 1e-6f ? d / n : motor::Vec3{0, 0, 1};
    const motor::Vec3 right{d.z, 0, -d.x};
    local_.push_back(c[i] + right * desvio);
  }
  origem_ = motor::Vec3{std::numeric_limits<float>::quiet_NaN()};
  refresh_world_lane();
  arc_.push_back(0);
  for (std::size_t i = 1; i < lane_.size(); ++i) arc_.push_back(arc_.back() + glm::length(flat(lane_[i] - lane_[i - 1])));
}

// The road moves with the world at a floating-origin shift: the lane follows it.
bool MotoristaDeTrafego::refresh_world_lane() {
  if (!feita_de_ || local_.empty()) return false;
  const motor::Vec3 o = feita_de_->node().transform_point(local_[0]);
  if (lane_.size() == local_.size() && o == origem_) return true;
  lane_.resize(local_.size());
  for (std::size_t i = 0; i < local_.size(); ++i) lane_[i] = feita_de_->node().transform_point(local_[i]);
  origem_ = o;
  return true;
}

MotoristaDeTrafego::Projecao MotoristaDeTrafego::project(motor::Vec3 p, std::size_t from, std::size_t to) const {
  Projecao best;
  float best_d2 = std::numeric_limits<float>::infinity();
  to = std::min(to, lane_.size() - 1);
  for (std::size_t i = from; i < to; ++i) {
    const motor::Vec3 a = flat(lane_[i]), ab = flat(lane_[i + 1]) - a;
    const float len2 = glm::dot(ab, ab);
    if (len2 <= 1e-8f) continue;
    const float t = std::clamp(glm::dot(flat(p) - a, ab) / len2, 0.0f, 1.0f);
    const motor::Vec3 q = a + ab * t, off = flat(p) - q;
    const float d2 = glm::dot(off, off);
    if (d2 < best_d2) {
      best_d2 = d2;
      const float len = std::sqrt(len2);
      best.s = arc_[i] + t * len;
      // Right of the segment's direction is +.
      best.lateral = (off.x * ab.z - off.z * ab.x) / len;
      best.segmento = i;
    }
  }
  return best;
}

motor::Vec3 MotoristaDeTrafego::point_at(float s) const {
  if (s <= 0) return lane_.front();
  const auto it = std::upper_bound(arc_.begin(), arc_.end(), s);
  if (it == arc_.end()) return lane_.back();
  const std::size_t i = static_cast<std::size_t>(it - arc_.begin()) - 1;
  const float span = arc_[i + 1] - arc_[i];
  const float t = span > 1e-6f ? (s - arc_[i]) / span : 0.0f;
  return lane_[i] + (lane_[i + 1] - lane_[i]) * t;
}

motor::Vec3 MotoristaDeTrafego::direction_at(float s) const {
  const auto it = std::upper_bound(arc_.begin(), arc_.end(), std::clamp(s, 0.0f, arc_.back()));
  std::size_t i = it == arc_.end() ? arc_.size() - 2 : static_cast<std::size_t>(it - arc_.begin()) - 1;
  i = std::min(i, lane_.size() - 2);
  const motor::Vec3 d = flat(lane_[i + 1] - lane_[i]);
  const float n = glm::length(d);
  return n > 1e-6f ? d / n : motor::Vec3{0, 0, 1};
}

// The speed at which the car can still stop `distancia_minima` short of the nearest
// body ahead in its lane, at that body's own pace.
float MotoristaDeTrafego::leader_speed_limit(const Projecao& me, float& gap) const {
  gap = kNoGap;
  float limit = std::numeric_limits<float>::infinity();
  // The lane's segments from the car to `alcance` ahead (and one behind, for a body alongside).
  std::size_t to = me.segmento;
  while (to + 1 < lane_.size() && arc_[to] < me.s + alcance + kOtherHalfLength) ++to;
  const std::size_t from = me.segmento == 0 ? 0 : me.segmento - 1;
  const motor::Vec3 ahead_dir = direction_at(me.s);
  auto consider = [&](const motor::SceneObject* o) {
    if (!o || o == &object() || !o->active_in_hierarchy()) return;
    const motor::Vec3 p = o->node().position();
    const Projecao q = project(p, from, to + 1);
    if (std::abs(q.lateral) > largura_da_faixa / 2 + kLaneMargin) return;
    const float along = q.s - me.s;
    if (along <= 0 || along > alcance + kOtherHalfLength) return;
    const float g = along - meio_comprimento - half_length(*o);
    float pace = 0;
    if (const auto* body = o->get_component<motor::RigidBody>()) pace = std::max(0.0f, glm::dot(body->velocity(), ahead_dir));
    const float room = std::max(0.0f, g - distancia_minima);
    limit = std::min(limit, std::sqrt(pace * pace + 2 * desaceleracao * room) * (g > distancia_minima ? 1.0f : 0.0f));
    gap = std::min(gap, g);
  };
  consider(player_.get());
  for (const auto& o : outros_) consider(o.get());
  for (const auto& o : obstaculos) consider(o.get());
  return limit;
}

void MotoristaDeTrafego::each_physics_step() {
  motor::TrafficCar* car = car_.get();
  if (!car) return;
  if (estrada.get() != feita_de_) build_lane();
  if (!refresh_world_lane() || !body_) return;
  if (!player_ && --procura_jogador_ <= 0) {
    player_ = world().find_with_tag("Player");
    procura_jogador_ = kPlayerSearchSteps;
  }

  const motor::Vec3 position = object().node().position();
  const motor::Vec3 forward = flat(object().node().forward());
  // Follow the car along its lane from the last step's segment; if it has been put far
  // from there (or this is the first step), look along the whole road.
  Projecao me = achado_ ? project(position, segmento_ == 0 ? 0 : segmento_ - 1, segmento_ + 3)
                        : project(position, 0, lane_.size() - 1);
  if (std::abs(me.lateral) > kLostLane) me = project(position, 0, lane_.size() - 1);
  achado_ = true;
  segmento_ = me.segmento;
  s_ = me.s;
  lateral_ = me.lateral;

  const float v = car->speed_kmh() / kMpsToKmh;  // m/s along the car, last step
  const float speed = std::max(v, 0.0f);

  // Steering: pure pursuit of a point on the lane ahead.
  const float look = std::clamp(speed * 0.9f + 4.0f, 6.0f, 25.0f);
  const motor::Vec3 target = flat(point_at(me.s + look) - position);
  const float fl = glm::length(forward);
  float steering = 0;
  if (fl > 1e-6f && glm::length(target) > 1e-3f) {
    const motor::Vec3 f = forward / fl, right{f.z, 0, -f.x};
    const float alpha = std::atan2(glm::dot(target, right), glm::dot(target, f));
    const float wheel_deg = std::atan2(2 * entre_eixos * std::sin(alpha), look) * kRadToDeg;
    const motor::TrafficCarSettings& s = car->settings;
    const float lock = s.full_lock_degrees + (s.fast_lock_degrees - s.full_lock_degrees) *
                                                 std::clamp(std::abs(car->speed_kmh()) / std::max(s.fast_steer_speed_kmh, 1.0f), 0.0f, 1.0f);
    steering = std::clamp(wheel_deg / std::max(lock, 1.0f), -1.0f, 1.0f);
  }

  // Speed: the cruise, slowed for the curve ahead, for the road's end and for what is ahead.
  float aim = velocidade_kmh / kMpsToKmh;
  const motor::Vec3 d0 = direction_at(me.s), d1 = direction_at(me.s + kCurveSpan);
  const float turn = std::acos(std::clamp(glm::dot(d0, d1), -1.0f, 1.0f));
  if (turn > 1e-3f) aim = std::min(aim, std::sqrt(aceleracao_lateral * kCurveSpan / turn));
  const float to_end = arc_.back() - margem_do_fim - me.s - meio_comprimento;
  aim = std::min(aim, std::sqrt(2 * desaceleracao * std::max(0.0f, to_end - 1.0f)));
  aim = std::min(aim, leader_speed_limit(me, folga_));
  alvo_kmh_ = aim * kMpsToKmh;

  const float stopped = (car->settings.stopped_speed_kmh + 1.0f) / kMpsToKmh;
  const float error = aim - v;
  if (aim < kHoldSpeed && v < stopped) {
    car->move(0, 0, 1, steering);  // standing: the hand brake holds it
  } else if (error >= 0) {
    car->move(std::clamp(error * kSpeedGain, 0.0f, 1.0f), 0, 0, steering);
  } else if (error > -kCoastBand) {
    car->move(0, 0, 0, steering);
  } else if (v < stopped) {
    car->move(0, 0, std::clamp(-error * kBrakeGain, 0.0f, 1.0f), steering);  // the foot brake would back it up
  } else {
    car->move(0, -std::clamp(-error * kBrakeGain, 0.0f, 1.0f), 0, steering);
  }
}

void register_traffic_driver(motor::Catalog& catalog) { catalog.add<MotoristaDeTrafego>(); }

}  // namespace busao
