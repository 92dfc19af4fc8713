#include "game/rules/motorista_de_trafego.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/scene/catalog.hpp"
#include "engine/traffic/traffic_car.hpp"
#include "game/rules/gestor_de_trafego.hpp"
#include "game/world/recuperacao.hpp"

namespace busao {

namespace {

constexpr float kMpsToKmh = 3.6f;
constexpr float kRadToDeg = 57.2957795f;
constexpr float kLostLane = 30.0f;       // m from the lane beyond which the car looks for it along the whole road
constexpr float kCurveSpan = 30.0f;      // m of lane over which a curve's radius is measured
constexpr float kLaneMargin = 0.6f;      // m each side of the lane in which a body counts as ahead
constexpr float kOtherHalfLength = 6.0f; // m, nose to centre of a body with no box collider (a bus)
constexpr float kSpeedGain = 0.6f;       // throttle per m/s below the aimed speed
constexpr float kBrakeGain = 0.5f;       // foot brake per m/s above it
constexpr float kCoastBand = 0.3f;       // m/s above the aimed speed in which the car just rolls
constexpr float kHoldSpeed = 0.3f;       // m/s: an aimed speed below this is a stop
constexpr int kPlayerSearchSteps = 50;   // physics steps between looks for a missing bus
constexpr float kStuckGap = 4.0f;        // m beyond its distance behind a slow body within which the car is stuck
constexpr float kCutInRoom = 6.0f;       // m between the passed body's front and the car's rear to cut back in
constexpr float kPassAcceleration = 1.5f;  // m/s² the car is reckoned to speed up with when it pulls out
constexpr float kCrawl = 1.5f;           // m/s while it edges out close behind what it passes
constexpr float kEdgeOutGap = 8.0f;      // m: closer than this behind it, the car edges out at a crawl
constexpr float kEdgeOutLook = 4.0f;     // m ahead it steers for while edging out
constexpr float kGivesUpFaster = 0.8f;   // part of the cruise: a passed body this fast is let go ahead
constexpr float kPassTimeFactor = 2.0f;  // a pass that takes this many times its reckoned time is given up

motor::Vec3 flat(motor::Vec3 v) { return {v.x, 0, v.z}; }

/// Half the length of a body along its forward axis, from its box collider.
float half_length(const motor::SceneObject& o) {
  if (const auto* box = o.get_component<motor::BoxCollider>())
    return box->size.z * o.node().lossy_scale().z / 2 + std::abs(box->center.z);
  return kOtherHalfLength;
}

}  // namespace

void MotoristaDeTrafego::before_first_frame() {
  find_parts();
  build_lane();
}

void MotoristaDeTrafego::find_parts() {
  car_ = object().get_component<motor::TrafficCar>();
  body_ = object().get_component<motor::RigidBody>();
  outros_.clear();
  for (MotoristaDeTrafego* d : world().find_components<MotoristaDeTrafego>(true))
    if (d != this) outros_.push_back(&d->object());
  player_ = world().find_with_tag("Player");
}

bool MotoristaDeTrafego::preparar() {
  if (!body_) find_parts();
  if (estrada.get() != feita_de_ || local_.empty()) build_lane();
  return refresh_world_lane() && lane_.size() >= 2;
}

float MotoristaDeTrafego::ao_longo(motor::Vec3 p, float* lateral) const {
  if (lane_.size() < 2) return 0;
  const Projecao q = project(p, 0, lane_.size() - 1);
  if (lateral) *lateral = q.lateral;
  return q.s;
}

void MotoristaDeTrafego::recolocar(motor::Vec3 position, motor::Vec3 direction, float speed_mps) {
  node().set_position(position);
  node().set_rotation(motor::look_rotation(direction, motor::kUp));
  if (motor::RigidBody* body = body_.get()) {
    body->set_velocity(direction * speed_mps);
    body->set_angular_velocity({0, 0, 0});
  }
  achado_ = false;
  manobra_ = false;
  afastamento_ = 0;
  preso_s_ = 0;
  ultrapassado_ = nullptr;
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

std::size_t MotoristaDeTrafego::segment_beyond(std::size_t from, float s) const {
  std::size_t to = from;
  while (to + 1 < lane_.size() && arc_[to] < s) ++to;
  return to;
}

template <class F>
void MotoristaDeTrafego::for_each_body(F&& f) const {
  auto visit = [&](motor::SceneObject* o) {
    if (o && o != &object() && o->active_in_hierarchy()) f(*o);
  };
  visit(player_.get());
  for (const auto& o : outros_) visit(o.get());
  for (const auto& o : obstaculos) visit(o.get());
}

// The speed at which the car can still stop `distancia_minima` short of the nearest
// body ahead in the lane, at that body's own pace.
float MotoristaDeTrafego::leader_speed_limit(const Projecao& me, float centre, const motor::SceneObject* skip,
                                             Lider& lider) const {
  lider = Lider{};
  float limit = std::numeric_limits<float>::infinity();
  // The lane's segments from the car to `alcance` ahead (and one behind, for a body alongside).
  const std::size_t to = segment_beyond(me.segmento, me.s + alcance + kOtherHalfLength);
  const std::size_t from = me.segmento == 0 ? 0 : me.segmento - 1;
  const motor::Vec3 ahead_dir = direction_at(me.s);
  for_each_body([&](motor::SceneObject& o) {
    if (&o == skip) return;
    const Projecao q = project(o.node().position(), from, to + 1);
    if (std::abs(q.lateral - centre) > largura_da_faixa / 2 + kLaneMargin) return;
    const float along = q.s - me.s;
    if (along <= 0 || along > alcance + kOtherHalfLength) return;
    const float meio = half_length(o);
    const float g = along - meio_comprimento - meio;
    float pace = 0;
    if (const auto* body = o.get_component<motor::RigidBody>()) pace = std::max(0.0f, glm::dot(body->velocity(), ahead_dir));
    const float room = std::max(0.0f, g - distancia_minima);
    limit = std::min(limit, std::sqrt(pace * pace + 2 * desaceleracao * room) * (g > distancia_minima ? 1.0f : 0.0f));
    if (g < lider.folga) lider = Lider{&o, q.s, meio, pace, g};
  });
  return limit;
}

// The pass, reckoned from now: the car's centre must gain on the passed body until its
// rear is `kCutInRoom` past that body's front, at its cruise against the body's pace.
// Every body in the other lane ahead must lie beyond the road the car covers meanwhile
// plus what that body covers coming the other way, plus the margin; and the car must
// see that far.
bool MotoristaDeTrafego::other_lane_clear(const Projecao& me, float v, const Lider& lider) const {
  const float cruise = velocidade_kmh / kMpsToKmh;
  const float gain = std::max(0.0f, lider.s + lider.meio + kCutInRoom + meio_comprimento - me.s);
  const float time = gain / std::max(cruise - lider.ritmo, 1.0f) + std::max(0.0f, cruise - v) / (2 * kPassAcceleration);
  const float covered = gain + lider.ritmo * time;
  // Traffic it cannot see yet is reckoned as coming at its own cruise.
  if (covered + cruise * time + margem_de_seguranca > alcance_da_ultrapassagem) return false;
  const float other = -2 * desvio;
  const std::size_t to = segment_beyond(me.segmento, me.s + alcance_da_ultrapassagem);
  const std::size_t from = me.segmento == 0 ? 0 : me.segmento - 1;
  const motor::Vec3 ahead_dir = direction_at(me.s);
  bool clear = true;
  for_each_body([&](motor::SceneObject& o) {
    if (!clear || &o == lider.objeto) return;
    const Projecao q = project(o.node().position(), from, to + 1);
    if (std::abs(q.lateral - other) > largura_da_faixa / 2 + kLaneMargin) return;
    const float along = q.s - me.s;
    const float meio = half_length(o);
    if (along < -(meio_comprimento + meio + 2) || along > alcance_da_ultrapassagem) return;
    float coming = 0;
    if (const auto* body = o.get_component<motor::RigidBody>()) coming = std::max(0.0f, -glm::dot(body->velocity(), ahead_dir));
    if (along - meio < covered + coming * time + margem_de_seguranca) clear = false;
  });
  return clear;
}

bool MotoristaDeTrafego::room_to_return(const Projecao& me) const {
  const std::size_t to = segment_beyond(me.segmento, me.s + alcance);
  const std::size_t from = me.segmento < 3 ? 0 : me.segmento - 3;
  bool room = true;
  for_each_body([&](motor::SceneObject& o) {
    if (!room) return;
    const Projecao q = project(o.node().position(), from, to + 1);
    if (std::abs(q.lateral) > largura_da_faixa / 2 + kLaneMargin) return;
    const float along = q.s - me.s, meio = half_length(o);
    if (along > -(meio_comprimento + meio + 2) && along < meio_comprimento + meio + distancia_minima + 2) room = false;
  });
  return room;
}

void MotoristaDeTrafego::plan_overtake(const Projecao& me, float v, const Lider& lider, float dt) {
  const float cruise = velocidade_kmh / kMpsToKmh;
  if (!manobra_) {
    const bool stuck = ultrapassa && lider.objeto && lider.folga < distancia_minima + kStuckGap &&
                       lider.ritmo < fracao_lenta * cruise && v < fracao_lenta * cruise + 1.0f;
    preso_s_ = stuck ? preso_s_ + dt : 0.0f;
    if (preso_s_ >= espera_para_ultrapassar_s && other_lane_clear(me, v, lider)) {
      manobra_ = true;
      manobra_s_ = 0;
      afastamento_ = 2 * desvio;
      ultrapassado_ = lider.objeto;
      ++ultrapassagens_;
    }
    return;
  }
  manobra_s_ += dt;
  bool back = false;
  motor::SceneObject* o = ultrapassado_.get();
  if (!o || !o->active_in_hierarchy()) {
    back = room_to_return(me);
  } else {
    const std::size_t to = segment_beyond(me.segmento, me.s + alcance);
    const std::size_t from = me.segmento < 10 ? 0 : me.segmento - 10;
    const Projecao q = project(o->node().position(), from, to + 1);
    Lider passed;
    passed.objeto = o;
    passed.s = q.s;
    passed.meio = half_length(*o);
    if (const auto* body = o->get_component<motor::RigidBody>())
      passed.ritmo = std::max(0.0f, glm::dot(body->velocity(), direction_at(me.s)));
    passed.folga = q.s - passed.meio - me.s - meio_comprimento;
    if (me.s - meio_comprimento > q.s + passed.meio + kCutInRoom) {
      back = room_to_return(me);  // past it
    } else if (passed.folga > 1.0f) {
      // Not yet alongside, so it can still drop back behind: it does when the other
      // lane stops being clear, when what it passes speeds up, or when the pass drags on.
      const bool too_long = manobra_s_ > kPassTimeFactor * (espera_para_ultrapassar_s + 10.0f);
      back = !other_lane_clear(me, v, passed) || passed.ritmo > kGivesUpFaster * cruise || too_long;
    }
  }
  if (back) {
    manobra_ = false;
    afastamento_ = 0;
    preso_s_ = 0;
    ultrapassado_ = nullptr;
  }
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

  // What is ahead in its lane, and whether to pass it.
  Lider lider;
  const float own_limit = leader_speed_limit(me, 0, nullptr, lider);
  plan_overtake(me, v, lider, static_cast<float>(world().time().frame_time));

  // Steering: pure pursuit of a point on the lane ahead (out in the other lane while
  // passing); close behind what it passes, a nearer point swings the nose out sharply.
  const bool edging = manobra_ && lider.objeto == ultrapassado_.get() && lider.folga < kEdgeOutGap && me.lateral > -desvio;
  const float look = edging ? kEdgeOutLook : std::clamp(speed * 0.9f + 4.0f, 6.0f, 25.0f);
  const motor::Vec3 ahead_dir = direction_at(me.s + look);
  const motor::Vec3 left{-ahead_dir.z, 0, ahead_dir.x};
  const motor::Vec3 target = flat(point_at(me.s + look) + left * afastamento_ - position);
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
  if (manobra_) {
    // Out in the other lane: keep distance to what is there; close behind what it
    // passes, edge out at a crawl until clear of it.
    Lider there;
    aim = std::min(aim, leader_speed_limit(me, -2 * desvio, ultrapassado_.get(), there));
    folga_ = there.folga;
    if (edging) aim = std::min(aim, kCrawl);
  } else {
    aim = std::min(aim, own_limit);
    folga_ = lider.folga;
  }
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

void register_traffic_driver(motor::Catalog& catalog) {
  catalog.add<MotoristaDeTrafego>();
  catalog.add<GestorDeTrafego>();
}

}  // namespace busao
