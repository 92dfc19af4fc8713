#include "engine/driving/bus_drive.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigid_body.hpp"

namespace motor {

namespace {

constexpr float kMpsToKmh = 3.6f;
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;

RigidBody* body_above(SceneObject* object) {
  for (; object; object = object->parent())
    if (auto* body = object->get_component<RigidBody>()) return body;
  return nullptr;
}

float clean(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f; }

/// Connection point of a wheel in its body's axes (m).
Vec3 mount_point(const Wheel& wheel, const RigidBody& body) {
  const Vec3 world_point = wheel.node().transform_point(wheel.center);
  return body.node().inverse_transform_point(world_point);
}

}  // namespace

void BusDrive::on_enabled() {
  body_ = body_above(&object());
  gearbox_.select(start_selector);
  gearbox_.reset(engine);
  placed_ = false;
}

void BusDrive::on_disabled() {
  for (auto* list : {&steered_wheels, &driven_wheels, &other_wheels})
    for (auto& w : *list)
      if (w) {
        w->set_motor_torque(0);
        w->set_brake_torque(0);
      }
  if (engine_sound) engine_sound->stop();
  if (horn_sound && horn_held_) horn_sound->stop();
  for (auto* loop : {&tyre_sound, &squeal_sound, &wind_sound})
    if (AudioPlayer* p = loop->get()) p->stop();
  have_velocity_ = false;
  horn_held_ = false;
  body_ = nullptr;
}

void BusDrive::set_driver_inputs(float throttle, float brake, float steering) {
  external_throttle_ = clean(throttle, 0, 1);
  external_brake_ = clean(brake, 0, 1);
  external_steer_ = clean(steering, -1, 1);
}

void BusDrive::select(GearSelector selector) {
  gearbox_.select(selector);
  repress_armed_ = false;
}

void BusDrive::sound_horn() {
  if (horn_sound) horn_sound->play();
}

std::string BusDrive::gear_text() const {
  if (gearbox_.selector() == GearSelector::Reverse) return "R";
  if (gearbox_.selector() == GearSelector::Neutral) return "N";
  return std::to_string(gearbox_.gear());
}

float BusDrive::wheel_rpm() const {
  float sum = 0;
  int n = 0;
  for (auto& w : driven_wheels)
    if (w) {
      sum += w->rpm();
      ++n;
    }
  return n ? sum / static_cast<float>(n) : 0.0f;
}

void BusDrive::read_keys(const Input& input) {
  // Key::None is never down: an unbound key does nothing.
  if (input.key_went_down(controls.parking_brake_key)) toggle_parking_brake();
  if (input.key_went_down(controls.drive_key)) select_drive();
  if (input.key_went_down(controls.neutral_key)) select_neutral();
  if (input.key_went_down(controls.reverse_key)) select_reverse();
  const bool held = input.key_held(controls.horn_key);
  if (held != horn_key_held_) {
    horn_key_held_ = held;
    horn_held_ = held;
    if (horn_sound) {
      if (held)
        horn_sound->play();
      else
        horn_sound->stop();
    }
  }
}

void BusDrive::each_frame() {
  if (controls.read_input)
    if (const Input* input = world().service<Input>()) read_keys(*input);
  if (AudioPlayer* sound = engine_sound.get()) {
    const float span = std::max(engine.rated_rpm - engine.idle_rpm, 1.0f);
    const float r = (gearbox_.engine_rpm() - engine.idle_rpm) / span;
    sound->pitch = std::max(engine_sound_settings.idle_pitch + (engine_sound_settings.rated_pitch - engine_sound_settings.idle_pitch) * r, 0.05f);
    sound->volume = engine_sound_settings.idle_volume +
                    (engine_sound_settings.full_volume - engine_sound_settings.idle_volume) * gearbox_.throttle();
    if (!sound->is_playing()) sound->play();
  }
  set_loops();
}

void BusDrive::set_loops() {
  const DrivingSoundSettings& s = sound_settings;
  auto ramp = [](float x, float from, float full) {
    return full > from ? std::clamp((x - from) / (full - from), 0.0f, 1.0f) : (x >= from ? 1.0f : 0.0f);
  };
  // A loop starts when it is first heard and stops when silent, so each start is one
  // sound; the gap between the two keeps a bus creeping to a stop from restarting it.
  auto set = [](AudioPlayer* p, float volume, float pitch) {
    if (!p) return;
    p->volume = volume;
    p->pitch = pitch;
    if (volume > 0.05f && !p->is_playing()) p->play();
    else if (volume <= 0.01f && p->is_playing()) p->stop();
  };
  const float kmh = std::abs(speed_kmh_);
  bool grounded = false;
  float slip = 0;
  for (auto* list : {&steered_wheels, &driven_wheels, &other_wheels})
    for (auto& w : *list)
      if (w && w->is_grounded()) {
        grounded = true;
        slip = std::max(slip, w->slip());
      }
  const float rolling = grounded && kmh > 0.5f ? ramp(kmh, 0.0f, s.tyre_full_kmh) : 0.0f;
  set(tyre_sound.get(), s.tyre_volume * std::sqrt(rolling), 0.7f + 0.6f * rolling);
  set(squeal_sound.get(), kmh > 3 ? ramp(slip, s.squeal_from_slip, s.squeal_full_slip) : 0.0f, 1.0f);
  const float wind = ramp(kmh, s.wind_from_kmh, s.wind_full_kmh);
  set(wind_sound.get(), 0.8f * wind, 0.8f + 0.4f * wind);
}

void BusDrive::sound_brake_release() {
  // The relay valve lets the air out of the chambers when the pedal comes up: once per
  // release, as loud as the pressure that was built up.
  constexpr float kReleased = 0.05f;
  brake_peak_ = std::max(brake_peak_, brake_pressure_);
  if (last_brake_ >= kReleased && brake_ < kReleased) {
    if (brake_peak_ >= sound_settings.brake_release_pressure)
      if (AudioPlayer* p = brake_release_sound.get()) {
        p->volume = std::clamp(brake_peak_, 0.3f, 1.0f);
        p->play();
      }
    brake_peak_ = 0;
  }
  last_brake_ = brake_;
}

void BusDrive::listen_for_knocks(float dt) {
  // A knock is a change of the body's horizontal speed faster than tyres and brakes
  // can give: something was hit (or hit the bus). Its strength is the speed it
  // changed, added up over the steps the hit takes.
  Vec3 v = body_->velocity();
  v.y = 0;
  since_impact_ += dt;
  if (have_velocity_ && dt > 0) {
    const float change_kmh = glm::length(v - last_velocity_) * kMpsToKmh;
    const DrivingSoundSettings& s = sound_settings;
    if (change_kmh / kMpsToKmh / dt >= s.impact_from_mps2) {
      const bool same_hit = since_impact_ < s.impact_gap_seconds;
      if (same_hit) {
        last_impact_ += change_kmh;
      } else {
        since_impact_ = 0;
        last_impact_ = change_kmh;
        ++impacts_;
      }
      if (AudioPlayer* p = impact_sound.get()) {
        const float full = std::max(s.impact_full_kmh, 0.1f);
        p->volume = 0.25f + 0.75f * std::sqrt(std::clamp(last_impact_ / full, 0.0f, 1.0f));
        if (!same_hit) p->play();
      }
    }
  }
  last_velocity_ = v;
  have_velocity_ = true;
}

void BusDrive::ramp_keys(float key, float dt) {
  // A key moves its pedal at a steady rate; pressing the other pedal's key takes the
  // foot off this one at once.
  const float rate = controls.key_pedal_seconds > 0 ? dt / controls.key_pedal_seconds : 1.0f;
  auto follow = [rate](float& value, bool pressed, bool other) {
    if (other) value = 0;
    else value = std::clamp(value + (pressed ? rate : -rate), 0.0f, 1.0f);
  };
  follow(key_up_, key > 0, key < 0);
  follow(key_down_, key < 0, key > 0);
}

bool BusDrive::any_door_open() const {
  for (const auto& ref : doors) {
    const Animator* a = ref.get();
    if (!a) continue;
    if (a->any_bool()) return true;
    // Closing: every parameter is back to false but the clip still plays.
    for (const AnimState& st : a->states)
      if (st.name == a->current_state()) {
        if (!st.clip.loop && a->state_time() < st.clip.length) return true;
        break;
      }
  }
  return false;
}

void BusDrive::read_pedals(float steering, float pedal, float dt) {
  steer_ask_ = std::clamp(steering + external_steer_, -1.0f, 1.0f);
  const bool standing = std::abs(speed_kmh_) < limiter.stopped_speed_kmh;
  // With auto-reverse the pedals swap in reverse (the brake side backs up); without
  // it the accelerator drives whichever way the selector says and the brake brakes.
  auto split = [&] {
    const bool swapped = controls.auto_reverse && gearbox_.selector() == GearSelector::Reverse;
    const float forward = swapped ? -pedal : pedal;
    throttle_ = std::max(std::max(forward, 0.0f), external_throttle_);
    brake_ = std::max(std::max(-forward, 0.0f), external_brake_);
  };
  split();
  // Auto-reverse: at a standstill, the pedal against the selected direction let go
  // and pressed again selects the other direction. Held, it only holds the bus.
  constexpr float kPressed = 0.05f;
  const bool reverse = gearbox_.selector() == GearSelector::Reverse;
  const bool against = reverse ? pedal > kPressed : pedal < -kPressed;
  if (!controls.auto_reverse || !standing || gearbox_.selector() == GearSelector::Neutral) {
    repress_armed_ = false;
  } else if (against_ && !against) {
    repress_armed_ = true;
  } else if (!against_ && against && repress_armed_) {
    gearbox_.select(reverse ? GearSelector::Drive : GearSelector::Reverse);
    repress_armed_ = false;
    split();
  }
  against_ = against;
  // The door brake: no accelerator and the service brake on while a door is open.
  door_brake_on_ = door_brake.enabled && any_door_open();
  if (door_brake_on_) {
    throttle_ = 0;
    brake_ = std::max(brake_, std::clamp(door_brake.brake, 0.0f, 1.0f));
  }
}

void BusDrive::place_wheels() {
  placed_ = true;
  wheelbase_ = 0;
  if (!body_) return;
  auto mean_z = [this](const std::vector<Ref<Wheel>>& wheels, float& z) {
    int n = 0;
    z = 0;
    for (auto& w : wheels)
      if (w) {
        z += mount_point(*w, *body_).z;
        ++n;
      }
    if (n) z /= static_cast<float>(n);
    return n > 0;
  };
  float front = 0, rear = 0;
  if (mean_z(steered_wheels, front) && mean_z(driven_wheels, rear)) wheelbase_ = std::abs(front - rear);

  // Each left wheel pairs with the right wheel of its list nearest to it along the bus:
  // the two ends of one axle's bar.
  roll_pairs_.clear();
  auto pair_up = [this](const std::vector<Ref<Wheel>>& wheels, float stiffness) {
    if (stiffness <= 0) return;
    for (auto& l : wheels) {
      if (!l || mount_point(*l, *body_).x >= 0) continue;
      const float lz = mount_point(*l, *body_).z;
      Wheel* best = nullptr;
      for (auto& r : wheels)
        if (r && mount_point(*r, *body_).x > 0 &&
            (!best || std::abs(mount_point(*r, *body_).z - lz) < std::abs(mount_point(*best, *body_).z - lz)))
          best = r.get();
      if (best) roll_pairs_.push_back({l, best, stiffness});
    }
  };
  pair_up(steered_wheels, anti_roll.steered_n_per_m);
  pair_up(driven_wheels, anti_roll.driven_n_per_m);
  pair_up(other_wheels, anti_roll.other_n_per_m);
}

void BusDrive::apply_anti_roll() {
  // A lifted wheel hangs at full droop, so the bar still feels the whole difference;
  // the force goes in only where a wheel stands on the ground to carry it.
  const Vec3 up = body_->node().up();
  for (const RollPair& p : roll_pairs_) {
    Wheel* l = p.left.get();
    Wheel* r = p.right.get();
    if (!l || !r) continue;
    auto squeeze = [](const Wheel& w) { return w.is_grounded() ? w.suspension_compression() : -w.max_suspension_travel; };
    const float force = p.stiffness * (squeeze(*l) - squeeze(*r));
    if (l->is_grounded()) body_->add_force_at(up * force, l->node().transform_point(l->center));
    if (r->is_grounded()) body_->add_force_at(-up * force, r->node().transform_point(r->center));
  }
}

float BusDrive::lock_degrees(float speed_kmh) const {
  const SteeringSettings& s = steering;
  const float kmh = std::abs(speed_kmh);
  const float t = std::clamp(kmh / std::max(s.fast_speed_kmh, 1.0f), 0.0f, 1.0f);
  float lock = s.full_lock_degrees + (s.fast_lock_degrees - s.full_lock_degrees) * t;
  // On a turn of radius wheelbase / tan(lock) the bus at v needs v² tan(lock) / wheelbase
  // sideways: past what its tyres and its width can take it slides or tips.
  const float v = kmh / kMpsToKmh;
  if (s.max_lateral_g > 0 && wheelbase_ > 0 && v > 0.5f) {
    const float limit = std::atan(s.max_lateral_g * kGravity * wheelbase_ / (v * v)) * kDegrees;
    lock = std::min(lock, limit);
  }
  return lock;
}

void BusDrive::apply_steering(float dt) {
  const SteeringSettings& s = steering;
  const float target = steer_ask_ * lock_degrees(speed_kmh_);
  const float max_turn = std::max(s.rate_degrees, 0.0f) * dt;
  steer_degrees_ += std::clamp(target - steer_degrees_, -max_turn, max_turn);

  const float mean = steer_degrees_;
  for (auto& ref : steered_wheels) {
    Wheel* w = ref.get();
    if (!w) continue;
    float angle = mean;
    if (s.ackermann && wheelbase_ > 0 && body_ && std::abs(mean) > 0.01f) {
      // Every steered wheel points square to the line from the turn's centre, which
      // lies on the driven axle's line.
      const float side = mean > 0 ? 1.0f : -1.0f;
      const float radius = wheelbase_ / std::tan(std::abs(mean) / kDegrees);
      const float x = mount_point(*w, *body_).x;
      angle = side * std::atan2(wheelbase_, radius - side * x) * kDegrees;
    }
    w->set_steer_angle(angle);
  }
}

void BusDrive::apply_wheels(float axle_torque, float dt) {
  // Air brakes build up and release with a time constant, the same at any step.
  const float follow = brakes.response_seconds > 0 ? 1.0f - std::exp(-dt / brakes.response_seconds) : 1.0f;
  brake_pressure_ += (brake_ - brake_pressure_) * follow;
  const float pressure = std::abs(speed_kmh_) < brakes.hold_speed_kmh && brake_ > 0 ? std::max(brake_pressure_, brake_)
                                                                                      : brake_pressure_;

  int driven = 0;
  for (auto& w : driven_wheels)
    if (w) ++driven;

  auto rolling = [this](const Wheel& w) {
    return w.is_grounded() ? resistance.rolling_coefficient * w.suspension_force() * w.radius : 0.0f;
  };
  for (auto& w : steered_wheels)
    if (w) {
      w->set_motor_torque(0);
      w->set_brake_torque(pressure * brakes.steered_torque_nm + rolling(*w));
    }
  for (auto& w : other_wheels)
    if (w) {
      w->set_motor_torque(0);
      w->set_brake_torque(pressure * brakes.other_torque_nm + rolling(*w));
    }
  for (auto& w : driven_wheels)
    if (w) {
      w->set_motor_torque(driven ? axle_torque / static_cast<float>(driven) : 0.0f);
      w->set_brake_torque(pressure * brakes.driven_torque_nm + (parking_brake ? brakes.parking_torque_nm : 0.0f) +
                          rolling(*w));
    }
}

void BusDrive::hold_standing(float dt) {
  // The raycast wheels' brake only cancels the rolling left at each step, so gravity
  // moves a braked bus a little every step and it creeps down a slope. A tyre held
  // by its brake grips statically: standing with the parking brake on (or the pedal
  // down), the grip takes up the pull along the bus and what is left of its rolling,
  // as far as the brakes' torque allows.
  const bool standing = std::abs(speed_kmh_) < brakes.hold_speed_kmh;
  if (!standing || dt <= 0) return;
  float capacity = 0;  // N at the ground
  auto add = [&capacity](const std::vector<Ref<Wheel>>& wheels, float torque) {
    for (auto& w : wheels)
      if (w && w->is_grounded() && torque > 0) capacity += torque / std::max(w->radius, 0.01f);
  };
  const float pedal = brake_pressure_ > 0.05f ? std::max(brake_pressure_, brake_) : 0.0f;
  add(steered_wheels, pedal * brakes.steered_torque_nm);
  add(other_wheels, pedal * brakes.other_torque_nm);
  add(driven_wheels, pedal * brakes.driven_torque_nm + (parking_brake ? brakes.parking_torque_nm : 0.0f));
  if (capacity <= 0) return;
  const PhysicsWorld* physics = world().service<PhysicsWorld>();
  const Vec3 g = physics ? physics->gravity() : Vec3{0, -kGravity, 0};
  const Vec3 forward = body_->node().forward();
  const float along = glm::dot(g, forward) + glm::dot(body_->velocity(), forward) / dt;
  const float needed = -body_->mass * along;
  body_->add_force(forward * std::clamp(needed, -capacity, capacity));
}

void BusDrive::apply_drag() {
  if (!body_) return;
  const Vec3 v = body_->velocity();
  const float speed = glm::length(v);
  if (speed < 0.01f) return;
  const float k = 0.5f * resistance.air_density * resistance.drag_coefficient * resistance.frontal_area_m2;
  body_->add_force(-v * (k * speed));
}

void BusDrive::each_physics_step() {
  if (!body_) body_ = body_above(&object());
  if (!body_) return;
  if (!placed_) place_wheels();
  const float dt = static_cast<float>(world().time().fixed_step);
  speed_kmh_ = glm::dot(body_->velocity(), body_->node().forward()) * kMpsToKmh;

  float steer = 0, pedal = 0, key = 0;
  if (controls.read_input)
    if (const Input* input = world().service<Input>()) {
      steer = input->axis(controls.steering_axis);
      key = input->key_axis(controls.pedal_axis);
      // What is not the keys' (a controller, the touch pedals, a script) goes in as it is.
      pedal = clean(input->axis(controls.pedal_axis) - key, -1, 1);
    }
  ramp_keys(key, dt);
  read_pedals(clean(steer, -1, 1), std::clamp(pedal + key_up_ - key_down_, -1.0f, 1.0f), dt);
  sound_brake_release();
  listen_for_knocks(dt);

  // The road-speed governor (and the reverse limit) close the throttle across a band
  // centred on the cap, so the speed settles on it.
  float throttle = throttle_;
  const float band = std::max(limiter.band_kmh, 0.1f);
  if (gearbox_.selector() == GearSelector::Reverse)
    throttle *= std::clamp((limiter.reverse_speed_kmh + band / 2 + speed_kmh_) / band, 0.0f, 1.0f);
  else
    throttle *= std::clamp((limiter.governed_speed_kmh + band / 2 - speed_kmh_) / band, 0.0f, 1.0f);

  const auto out = gearbox_.step(engine, gearbox, wheel_rpm(), throttle, dt);
  axle_torque_ = out.axle_torque_nm;
  apply_steering(dt);
  apply_wheels(axle_torque_, dt);
  apply_anti_roll();
  if (std::abs(axle_torque_) < 1.0f || parking_brake) hold_standing(dt);
  apply_drag();
}

}  // namespace motor
