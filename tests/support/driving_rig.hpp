#pragma once
// A bus on flat (or sloping) ground for driving tests and the driving benchmark:
// a world with physics and input, one bus of the fleet built from its figures, and
// a loop that runs fixed frames. The driver's pedal and steering go in through the
// named axes, as the keyboard, a controller or the touch controls would give them.
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/driving/bus_drive.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/physics/wheel.hpp"
#include "tools/bus_fleet.hpp"

namespace motor::testing {

struct BuiltBus {
  SceneObject* object = nullptr;
  RigidBody* body = nullptr;
  BusDrive* drive = nullptr;
  std::vector<Wheel*> wheels;  // axle by axle, left before right
};

/// Presses and releases keys and hands pointer events over at the next poll, as a
/// backend does (the input clears the last frame's events as it polls).
class QueuedKeys : public InputBackend {
 public:
  void press(Key k) { queue_.push_back({k, true}); }
  void release(Key k) { queue_.push_back({k, false}); }
  void pointer(PointerEvent e) { pointers_.push_back(e); }
  void poll(Input& input) override {
    for (auto [k, down] : queue_) down ? input.press(k) : input.release(k);
    for (const auto& e : pointers_) input.pointer(e);
    queue_.clear();
    pointers_.clear();
  }

 private:
  std::vector<std::pair<Key, bool>> queue_;
  std::vector<PointerEvent> pointers_;
};

class DrivingRig {
 public:
  /// A world stepping physics every `fixed_step` seconds; frames are one step long.
  explicit DrivingRig(double fixed_step = 0.02) : step(fixed_step) {
    world.time().fixed_step = fixed_step;
    world.provide(&physics);
    world.provide(&input);
    input.set_backend(&keys);
    world.add_system(&input);
    world.add_system(&physics);
    world.log().set_quiet(true);
  }
  ~DrivingRig() { world.clear(); }

  /// A flat ground (top at y = 0) `size` metres across, optionally tilted about x by
  /// `slope_degrees` (positive: the ground rises toward +z).
  SceneObject& ground(float slope_degrees = 0, float size = 6000) {
    SceneObject& o = world.create_object("chao");
    o.node().set_euler({-slope_degrees, 0, 0});
    auto mesh = std::make_shared<TriangleMesh>(TriangleMesh::flat_grid(size, 30));
    o.add_component<MeshCollider>().set_mesh(mesh);
    return o;
  }

  /// Builds bus `model` with `mass_kg`, its centre of mass over `at` (x, z) and facing
  /// +z turned by `yaw_degrees`; its wheels just touch the ground at their rest length.
  BuiltBus bus(const busao::fleet::Bus& model, float mass_kg, Vec3 at = {0, 0, 0}, float yaw_degrees = 0,
               float ground_y = 0) {
    BuiltBus out;
    SceneObject& o = world.create_object(model.name);
    o.set_tag("Player");
    const float ride = model.cg_height + model.static_sag;  // the springs are at rest length here
    o.node().set_position({at.x, ground_y + ride + 0.01f, at.z});
    o.node().set_euler({0, yaw_degrees, 0});
    auto& shell = o.add_component<BoxCollider>();
    const float floor = model.floor_height - model.cg_height;
    shell.size = {model.width, model.height - model.floor_height, model.length};
    const float front = model.axles[0].z + model.front_overhang;
    shell.center = {0, floor + shell.size.y / 2, front - model.length / 2};
    shell.refresh();
    out.body = &o.add_component<RigidBody>();
    out.body->set_mass(mass_kg);
    out.body->angular_damping = 0.05f;
    out.drive = &o.add_component<BusDrive>();
    BusDrive& d = *out.drive;
    busao::fleet::set_drive(d, model);
    for (int a = 0; a < model.axle_count; ++a) {
      const auto& axle = model.axles[a];
      for (float side : {-1.0f, 1.0f}) {
        SceneObject& w = world.create_object("roda", &o);
        w.node().set_local_position({side * axle.track / 2, model.mount_y(), axle.z});
        auto& wheel = w.add_component<Wheel>();
        busao::fleet::set_wheel(wheel, model, a);
        wheel.refresh();
        out.wheels.push_back(&wheel);
        auto& list = axle.steered ? d.steered_wheels : axle.driven ? d.driven_wheels : d.other_wheels;
        list.push_back(&wheel);
      }
    }
    // The drive joined before its wheels were listed: let it look at them afresh.
    d.set_enabled(false);
    d.set_enabled(true);
    out.object = &o;
    return out;
  }

  void run(double seconds) {
    const long frames = std::lround(seconds / step);
    for (long i = 0; i < frames; ++i) world.run_frame(step);
  }
  /// Runs until `done` holds; false when `max_seconds` pass first.
  template <class F>
  bool run_until(F done, double max_seconds) {
    const long frames = std::lround(max_seconds / step);
    for (long i = 0; i < frames; ++i) {
      world.run_frame(step);
      if (done()) return true;
    }
    return false;
  }
  double time() const { return world.time().game_time; }

  /// Presses `key` for one frame.
  void tap(Key key) {
    keys.press(key);
    run(step);
    keys.release(key);
    run(step);
  }
  void pedal(float value) { input.set_axis(Axis::Vertical, value); }
  void steer(float value) { input.set_axis(Axis::Horizontal, value); }

  PhysicsWorld physics;  // outlives the world's objects: declared first
  QueuedKeys keys;
  Input input;
  World world;
  double step;

};

}  // namespace motor::testing
