#include "app/autopilot.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/core/clickable.hpp"
#include "engine/driving/bus_drive.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigid_body.hpp"
#include "game/passenger_service/bus_stop_system.hpp"
#include "game/passenger_service/game_controller.hpp"
#include "game/route/linha.hpp"
#include "game/world/recuperacao.hpp"

namespace busao {
namespace {

using motor::Vec3;

constexpr float kLane = 1.75f;    // m right of the centre line
constexpr double kSettled = 2.0;  // s with the same count on board: nobody is still getting on or off

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }
Vec3 right_of(Vec3 d) { return {d.z, 0, -d.x}; }

}  // namespace

Vec3 Autopilot::Stop::volume() const {
  const motor::BoxCollider* b = box.get();
  return b ? b->node().transform_point(b->center) : Vec3(0);
}

Autopilot::Autopilot(EngineServices& engine, Settings settings) : engine_(engine), settings_(settings) { find_road(); }

motor::SceneObject* Autopilot::bus() const { return engine_.world.find_with_tag("Player"); }

void Autopilot::find_road() {
  // The main road is the first the map lists; the others are the far bank's.
  for (PontosDaEstrada* r : engine_.world.find_components<PontosDaEstrada>())
    if (!road_ && r->pontos.size() >= 2) road_ = motor::Ref(r);
  line_ = motor::Ref(engine_.world.find_component<Linha>());
  if (!road_) return;
  points_ = road_->world_points();
  // The line's stops when the map has a line, else every stop of the map.
  std::vector<BusStopSystem*> systems;
  if (const Linha* line = line_.get()) {
    for (const auto& ref : line->paradas)
      if (motor::SceneObject* o = ref.get())
        if (auto* s = o->get_component<BusStopSystem>()) systems.push_back(s);
  } else {
    systems = engine_.world.find_components<BusStopSystem>();
  }
  for (BusStopSystem* s : systems) {
    auto* box = s->object().get_component<motor::BoxCollider>();
    if (!box) continue;
    stops_.push_back({motor::Ref(box), nearest(0, points_.size(), box->node().transform_point(box->center))});
  }
  std::stable_sort(stops_.begin(), stops_.end(), [](const Stop& a, const Stop& b) { return a.index < b.index; });
}

bool Autopilot::line_ended() const {
  const Linha* line = line_.get();
  return line && line->terminada();
}

bool Autopilot::last_stop_of_line() const { return line_ && next_stop_ + 1 == stops_.size(); }

void Autopilot::frame(motor::Input& input) {
  if (door_key_down_) {  // the front door's key tapped last frame comes back up
    input.release(motor::Key::Alpha7);
    door_key_down_ = false;
  }
  motor::SceneObject* b = bus();
  const PontosDaEstrada* road = road_.get();
  if (!b || !road || points_.size() < 2) return;
  if (arrived_) {
    set(input, 0, -1);
    return;
  }
  // The floating origin moves the world under the bus: the points are read each frame.
  points_ = road->world_points();
  const Vec3 p = b->node().position();
  if (!located_) progress_ = nearest(0, points_.size(), p);
  located_ = true;
  advance(p);
  const auto* body = b->get_component<motor::RigidBody>();
  const float v_kmh = body ? glm::dot(body->velocity(), b->node().forward()) * 3.6f : 0.0f;

  const bool road_end = progress_ + 3 >= points_.size();
  // The end of a line: its last stop served, or the line ended by its own rules.
  const bool line_done = line_ && serving_ < 0 && (next_stop_ >= stops_.size() || line_ended());
  if ((road_end || line_done) && !settings_.loop) {
    arrived_ = true;
    set(input, 0, -1);
    return;
  }
  if (road_end) {  // back to the road's start
    restart(*b);
    return;
  }
  // The next stop along the road, and how far to it.
  while (next_stop_ < stops_.size() && stops_[next_stop_].index + 1 < progress_) ++next_stop_;
  float to_stop = 1e9f, stop_offset = kLane;
  if (next_stop_ < stops_.size()) {
    const Stop& s = stops_[next_stop_];
    const Vec3 centre = s.volume();
    to_stop = along(progress_, p, centre);
    stop_offset = std::clamp(lateral(s.index, centre), 0.5f, 4.0f);
  }
  if (serving_ >= 0) {
    serve(input);
    set(input, 0, -1);
    pedal_ = 0;  // the start after the stop eases in from a released pedal
    last_v_kmh_ = v_kmh;
    return;
  }
  // Steer for a point ahead in the lane (or, near a stop, in its volume).
  const float ahead = 9 + 0.5f * std::abs(v_kmh) / 3.6f;
  const float offset = to_stop < 80 ? stop_offset : kLane;
  const Vec3 target = point_ahead(p, ahead, offset);
  const Vec3 f = flat(b->node().forward());
  const Vec3 d = flat(target - p);
  const float cross = f.z * d.x - f.x * d.z;
  const float angle = glm::degrees(std::atan2(cross, glm::dot(f, d)));
  const float steer = std::clamp(angle / 20.0f, -1.0f, 1.0f);
  // Speed: the cruise, less on a bend ahead, and a stop coming up (at 1 m/s², a
  // comfortable brake for those standing).
  float want = std::min(settings_.cruise_kmh, bend_speed_kmh());
  if (to_stop < 1e8f) want = std::min(want, std::sqrt(2 * 1.0f * std::max(to_stop - 1.0f, 0.0f)) * 3.6f);
  if (to_stop < 1.5f && std::abs(v_kmh) < 1.0f) {
    serving_ = 0;
    since_press_ = 0;
  }
  float pedal = std::clamp((want - v_kmh) * 0.12f, -1.0f, 1.0f);
  if (to_stop < 3 && want < 3) pedal = settings_.comfort_mps2 > 0 ? -0.2f : -0.6f;
  if (settings_.comfort_mps2 > 0) pedal = gentle(pedal, v_kmh, engine_.world.time().frame_time);
  set(input, steer, pedal);
}

// The pedal eased as a driver eases it: it moves at most kPedalRate a second, and each
// way it goes only as far as keeps the felt acceleration (smoothed as a standing
// passenger feels it) under the comfort limit, giving way fast when that is passed.
float Autopilot::gentle(float pedal, float v_kmh, double dt) {
  constexpr float kPedalRate = 1.0f;  // per second
  constexpr float kFeel_s = 0.3f;     // s, the smoothing of the felt acceleration
  if (dt <= 0) return pedal_;
  const float step = static_cast<float>(dt);
  const float a = (v_kmh - last_v_kmh_) / 3.6f / step;
  last_v_kmh_ = v_kmh;
  felt_mps2_ += (a - felt_mps2_) * std::min(1.0f, step / kFeel_s);
  const float limit = settings_.comfort_mps2;
  auto adapt = [&](float& cap, bool over) {
    cap = std::clamp(cap + (over ? -2.0f : 0.25f) * step, 0.05f, 1.0f);
  };
  adapt(throttle_cap_, felt_mps2_ > limit * 0.8f);
  adapt(brake_cap_, felt_mps2_ < -limit * 0.8f);
  const float wanted = std::clamp(pedal, -brake_cap_, throttle_cap_);
  pedal_ += std::clamp(wanted - pedal_, -kPedalRate * step, kPedalRate * step);
  return pedal_;
}

void Autopilot::release(motor::Input& input) {
  if (door_key_down_) input.release(motor::Key::Alpha7);
  door_key_down_ = false;
  set(input, 0, 0);
}

std::size_t Autopilot::nearest(std::size_t from, std::size_t to, Vec3 p) const {
  std::size_t best = from;
  float best_d = 1e30f;
  for (std::size_t i = from; i < std::min(to, points_.size() - 1); ++i) {
    const Vec3 a = flat(points_[i]), ab = flat(points_[i + 1]) - a;
    const float t = std::clamp(glm::dot(flat(p) - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    const float d = glm::length(flat(p) - (a + ab * t));
    if (d < best_d) {
      best_d = d;
      best = i;
    }
  }
  return best;
}

void Autopilot::advance(Vec3 p) {
  const std::size_t from = progress_ > 2 ? progress_ - 2 : 0;
  progress_ = std::max(progress_, nearest(from, progress_ + 12, p));
}

Vec3 Autopilot::direction(std::size_t i) const {
  const Vec3 d = flat(points_[i + 1] - points_[i]);
  const float l = glm::length(d);
  return l > 1e-4f ? d / l : Vec3(0, 0, 1);
}

/// Metres along the road from `p` (on segment `i`) to `q`.
float Autopilot::along(std::size_t i, Vec3 p, Vec3 q) const {
  const std::size_t j = nearest(i, i + 60, q);
  float s = -glm::dot(flat(p - points_[i]), direction(i));
  for (std::size_t k = i; k < j; ++k) s += glm::length(flat(points_[k + 1] - points_[k]));
  return s + glm::dot(flat(q - points_[j]), direction(j));
}

float Autopilot::lateral(std::size_t i, Vec3 q) const {
  return glm::dot(flat(q - points_[i]), right_of(direction(i)));
}

Vec3 Autopilot::point_ahead(Vec3 p, float distance, float offset) const {
  std::size_t i = progress_;
  float left = distance + glm::dot(flat(p - points_[i]), direction(i));
  while (i + 2 < points_.size()) {
    const float l = glm::length(flat(points_[i + 1] - points_[i]));
    if (left <= l) break;
    left -= l;
    ++i;
  }
  return points_[i] + direction(i) * left + right_of(direction(i)) * offset;
}

/// The speed a bend over the next 80 m allows, at 0.15 g sideways.
float Autopilot::bend_speed_kmh() const {
  float turn = 0, length = 0;
  for (std::size_t i = progress_; i + 2 < points_.size() && length < 80; ++i) {
    const Vec3 a = direction(i), b = direction(i + 1);
    turn += std::abs(std::atan2(a.z * b.x - a.x * b.z, glm::dot(a, b)));
    length += glm::length(flat(points_[i + 1] - points_[i]));
  }
  if (turn < 1e-3f) return 1e9f;
  const float radius = length / turn;
  return std::sqrt(0.15f * 9.81f * radius) * 3.6f;
}

void Autopilot::serve(motor::Input& input) {
  // The stop button as a player presses it, once to let passengers off (or on, when
  // none are for here), and again after a while to take new ones on; at the end of a
  // line only the first, as nobody rides on from there. The stop button only works
  // standing with the front door open (the map's stop rules), so the door opens first
  // and closes again before the bus leaves.
  // Each wait lasts while passengers are still getting on or off (one a second).
  // A door that did not open (the bus still rolling) is asked again a second later.
  const double dt = engine_.world.time().frame_time;
  if (serving_ == 0 && (since_press_ == 0 || since_door_tap_ > 1) && !front_door_open()) tap_front_door(input);
  since_press_ += dt;
  since_door_tap_ += dt;
  const int on_board = passengers_on_board();
  steady_s_ = on_board == last_on_board_ ? steady_s_ + dt : 0;
  last_on_board_ = on_board;
  const bool settled = steady_s_ > kSettled;
  const bool boards_again = settings_.loop || !last_stop_of_line();
  if ((serving_ == 0 && since_press_ > 3) || (serving_ == 1 && since_press_ > 12 && settled && boards_again)) {
    presses_ += click("BotaoParada") ? 1 : 0;
    ++serving_;
    since_press_ = 0;
  } else if (serving_ == 1 && !boards_again && since_press_ > 12 && settled) {
    serving_ = 2;
    since_press_ = 15;
  }
  if (serving_ == 2 && since_press_ > 15 && settled) {
    if (front_door_open()) tap_front_door(input);
    serving_ = -1;
    ++served_;
    ++next_stop_;
  }
}

int Autopilot::passengers_on_board() const {
  const auto* service = engine_.world.find_component<GameController>();
  return service ? service->GetPassengersOnBoard() : 0;
}

bool Autopilot::front_door_open() const {
  motor::SceneObject* b = bus();
  const auto* drive = b ? b->get_component<motor::BusDrive>() : nullptr;
  const motor::Animator* door = drive && !drive->doors.empty() ? drive->doors.front().get() : nullptr;
  return door && door->any_bool();
}

void Autopilot::tap_front_door(motor::Input& input) {
  input.press(motor::Key::Alpha7);
  door_key_down_ = true;
  since_door_tap_ = 0;
}

bool Autopilot::click(const std::string& name) {
  bool clicked = false;
  if (motor::SceneObject* o = engine_.world.find(name))
    for (const auto& c : o->components())
      if (auto* button = dynamic_cast<motor::Clickable*>(c.get())) {
        clicked = button->click();
        break;
      }
  if (on_click) on_click(name, clicked);
  return clicked;
}

void Autopilot::restart(motor::SceneObject& b) {
  // Put back at the road's start as a respawn would: in the lane, facing along it.
  const Vec3 d = direction(0);
  Vec3 start = points_[0] + right_of(d) * kLane;
  motor::LineHit hit;
  if (engine_.physics.line_test(start + Vec3(0, 60, 0), start - Vec3(0, 60, 0), &hit)) start = hit.point;
  b.node().set_position(start + Vec3(0, 1.6f, 0));
  b.node().set_rotation(motor::look_rotation(d, motor::kUp));
  progress_ = 0;
  next_stop_ = 0;
  serving_ = -1;
  ++laps_;
}

void Autopilot::set(motor::Input& input, float steer, float pedal) {
  input.set_axis(motor::Axis::Horizontal, steer);
  input.set_axis(motor::Axis::Vertical, pedal);
}

}  // namespace busao
