#pragma once
// The scripted drives that measure a bus: launch, top speed, full braking, a circle
// at full lock and standing parked. Each drive loads the bus's own template
// (assets/templates/bus_N.json) through the game's engine and catalog, so what is
// measured is what is played; laden and empty differ only in the body's mass. Each
// builds its own world, so one drive cannot leave anything behind for the next.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/engine.hpp"
#include "engine/driving/bus_drive.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/physics/triangle_mesh.hpp"
#include "engine/physics/wheel.hpp"
#include "game/vehicle/controlarcarro.hpp"
#include "tools/bus_fleet.hpp"

namespace busao::bench {

using motor::Vec3;
using fleet::Bus;

/// The played bus: the template's root and what the drives read and press.
struct BuiltBus {
  motor::SceneObject* object = nullptr;
  motor::RigidBody* body = nullptr;
  motor::BusDrive* drive = nullptr;
  std::vector<motor::Wheel*> wheels;  // the template's order: axle by axle, left before right
};

/// The game's engine on the real assets, stepping physics every `fixed_step` seconds
/// with frames one step long; pedal and steering go in through the named axes.
class DrivingRig {
 public:
  explicit DrivingRig(double fixed_step) : engine(BUSAO_SOURCE_ASSETS), step(fixed_step) {
    engine.world.time().fixed_step = fixed_step;
    engine.world.log().set_quiet(true);
  }

  /// A flat ground (top at y = 0) `size` metres across.
  void ground(float size = 6000) {
    motor::SceneObject& o = engine.world.create_object("chao");
    auto mesh = std::make_shared<motor::TriangleMesh>(motor::TriangleMesh::flat_grid(size, 30));
    o.add_component<motor::MeshCollider>().set_mesh(mesh);
  }

  /// Places bus `index`'s template with `mass_kg`, its centre of mass over `at` (x, z)
  /// and its wheels just touching the ground at their rest length.
  BuiltBus bus(int index, float mass_kg, Vec3 at = {0, 0, 0}) {
    const Bus& figures = fleet::buses()[std::size_t(index)];
    const float ride = figures.cg_height + figures.static_sag + 0.01f;
    BuiltBus out;
    out.object = engine.world.instantiate(engine.templates.get(fleet::file_name(std::size_t(index))),
                                          {at.x, ride, at.z}, motor::Quat(1, 0, 0, 0));
    // The mirrors and cameras draw nothing the figures need, and cost a good deal.
    for (motor::SceneObject* o : engine.world.objects())
      if (o->name() == "Cameras" && o->parent() == out.object) o->set_active(false);
    out.body = out.object->get_component<motor::RigidBody>();
    out.drive = out.object->get_component<motor::BusDrive>();
    auto* carro = out.object->get_component<controlarcarro>();
    carro->pesoCarro = mass_kg;  // it gives the body its mass before the first frame
    out.body->set_mass(mass_kg);
    for (auto& w : carro->wc_rodas) out.wheels.push_back(w.get());
    return out;
  }

  void run(double seconds) {
    const long frames = std::lround(seconds / step);
    for (long i = 0; i < frames; ++i) engine.world.run_frame(step);
  }
  /// Runs until `done` holds; false when `max_seconds` pass first.
  template <class F>
  bool run_until(F done, double max_seconds) {
    const long frames = std::lround(max_seconds / step);
    for (long i = 0; i < frames; ++i) {
      engine.world.run_frame(step);
      if (done()) return true;
    }
    return false;
  }
  double time() const { return engine.world.time().game_time; }
  void pedal(float value) { engine.input.set_axis("Vertical", value); }
  void steer(float value) { engine.input.set_axis("Horizontal", value); }

  Engine engine;
  double step;
};

struct Launch {
  double to_50_s = -1;  // s from rest at full throttle; -1 when never reached
  double to_80_s = -1;
};

inline Launch launch(int index, float mass, double step) {
  DrivingRig rig(step);
  rig.ground();
  BuiltBus b = rig.bus(index, mass);
  rig.run(2);  // settle on the springs
  const double start = rig.time();
  rig.pedal(1);
  Launch out;
  rig.run_until(
      [&] {
        const float v = b.drive->speed_kmh();
        if (out.to_50_s < 0 && v >= 50) out.to_50_s = rig.time() - start;
        if (out.to_80_s < 0 && v >= 80) out.to_80_s = rig.time() - start;
        return out.to_80_s >= 0;
      },
      120);
  return out;
}

struct TopSpeed {
  double held_kmh = 0;  // mean over the last 20 s of a 150 s full-throttle run
  double peak_kmh = 0;
};

inline TopSpeed top_speed(int index, float mass, double step) {
  DrivingRig rig(step);
  rig.ground(9000);
  BuiltBus b = rig.bus(index, mass, {0, 0, -4000});
  rig.run(2);
  rig.pedal(1);
  TopSpeed out;
  double sum = 0;
  long n = 0;
  const double end = rig.time() + 150;
  rig.run_until(
      [&] {
        const double v = b.drive->speed_kmh();
        out.peak_kmh = std::max(out.peak_kmh, v);
        if (rig.time() > end - 20) {
          sum += v;
          ++n;
        }
        return rig.time() >= end;
      },
      151);
  out.held_kmh = n ? sum / double(n) : 0;
  return out;
}

struct Braking {
  double distance_m = 0;    // from the pedal going down to standing
  double time_s = 0;
  double mean_decel = 0;    // m/s², start speed over time
  bool wheels_kept_ground = true;  // no wheel left the ground while braking
  double heading_change_deg = 0;   // how far the bus turned (a spin would show here)
};

inline Braking full_braking(int index, float mass, double step) {
  DrivingRig rig(step);
  rig.ground();
  BuiltBus b = rig.bus(index, mass, {0, 0, -2000});
  rig.run(2);
  rig.pedal(1);
  rig.run_until([&] { return b.drive->speed_kmh() >= 50; }, 120);
  const float v0 = b.drive->speed_kmh() / 3.6f;
  const Vec3 p0 = b.object->node().position();
  const float yaw0 = b.object->node().euler().y;
  const double t0 = rig.time();
  rig.pedal(-1);
  Braking out;
  rig.run_until(
      [&] {
        for (auto* w : b.wheels) out.wheels_kept_ground = out.wheels_kept_ground && w->is_grounded();
        return b.drive->speed_kmh() < 0.1f;
      },
      30);
  rig.pedal(0);
  out.time_s = rig.time() - t0;
  const Vec3 d = b.object->node().position() - p0;
  out.distance_m = std::sqrt(d.x * d.x + d.z * d.z);
  out.mean_decel = out.time_s > 0 ? v0 / out.time_s : 0;
  float turn = std::abs(b.object->node().euler().y - yaw0);
  out.heading_change_deg = std::min(turn, 360 - turn);
  return out;
}

struct Circle {
  double outer_radius_m = 0;  // of the path of the body's outer front corner
};

/// Drives a full circle at full lock to the right at walking pace.
inline Circle full_lock_circle(int index, float mass, double step) {
  DrivingRig rig(step);
  rig.ground();
  BuiltBus b = rig.bus(index, mass);
  rig.run(2);
  rig.steer(1);
  rig.run(3);  // the wheels reach full lock
  auto& node = b.object->node();
  const Bus& bus = fleet::buses()[std::size_t(index)];
  const Vec3 corner_local{-bus.width / 2, 0, bus.axles[0].z + bus.front_overhang};
  // Creep at about 5 km/h: a touch of throttle, braking whenever it runs faster.
  std::vector<Vec3> path;
  float turned = 0, last_yaw = node.euler().y;
  rig.run_until(
      [&] {
        rig.pedal(b.drive->speed_kmh() < 5 ? 0.25f : 0.0f);
        const float yaw = node.euler().y;
        float dy = yaw - last_yaw;
        if (dy > 180) dy -= 360;
        if (dy < -180) dy += 360;
        turned += dy;
        last_yaw = yaw;
        path.push_back(node.transform_point(corner_local));
        return std::abs(turned) >= 400;  // a little more than a full turn
      },
      200);
  // The circle's centre is the middle of the corner's path; its radius the farthest point.
  Vec3 lo = path.front(), hi = path.front();
  for (auto& p : path) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  const Vec3 c = (lo + hi) * 0.5f;
  Circle out;
  for (auto& p : path) out.outer_radius_m = std::max<double>(out.outer_radius_m, std::hypot(p.x - c.x, p.z - c.z));
  return out;
}

struct Parked {
  double drift_m = 0;           // horizontal drift over 60 s with the parking brake on
  double sag_front_m = 0;       // static suspension squeeze of the front axle
  double sag_rear_m = 0;        // of the driven axle
  double load_over_cap = 0;     // largest suspension force / its cap seen while standing
};

inline Parked parked(int index, float mass, double step) {
  DrivingRig rig(step);
  rig.ground();
  BuiltBus b = rig.bus(index, mass);
  b.drive->set_parking_brake(true);
  rig.run(3);
  const Vec3 p0 = b.object->node().position();
  Parked out;
  rig.run_until(
      [&] {
        for (auto* w : b.wheels)
          out.load_over_cap = std::max<double>(out.load_over_cap, w->suspension_force() / w->max_suspension_force);
        return false;
      },
      60);
  const Vec3 d = b.object->node().position() - p0;
  out.drift_m = std::sqrt(d.x * d.x + d.z * d.z);
  out.sag_front_m = (b.wheels[0]->suspension_compression() + b.wheels[1]->suspension_compression()) / 2;
  out.sag_rear_m = (b.wheels[2]->suspension_compression() + b.wheels[3]->suspension_compression()) / 2;
  return out;
}

}  // namespace busao::bench
