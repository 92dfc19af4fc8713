#pragma once
// A small physics scene for tests: a world with the physics system, helpers to put
// grounds, boxes and bodies in it, and a loop that runs frames of fixed length.
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigid_body.hpp"

namespace motor::testing {

/// Writes down every trigger call its object gets, with the other collider's object.
class TriggerLog : public Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBodyEntered | motor::kBodyLeft;
  struct Entry {
    bool entered;
    std::string other;
    double game_time;
  };
  std::vector<Entry> entries;
  std::vector<Entry>* copy_to = nullptr;  // outlives the log when its object is removed

  void body_entered(Collider& other) { note(true, other); }
  void body_left(Collider& other) { note(false, other); }
  void note(bool entered, Collider& other) {
    entries.push_back({entered, other.object().name(), world().time().game_time});
    if (copy_to) copy_to->push_back(entries.back());
  }

  int entered() const { return count(true); }
  int left() const { return count(false); }
  int count(bool entered) const {
    int n = 0;
    for (auto& e : entries) n += e.entered == entered;
    return n;
  }
};

/// Moves its object by `step` (m) in each physics step, as a mover script would.
class Mover : public Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kEachPhysicsStep;
  Vec3 step{0, 0, 0};
  void each_physics_step() { node().set_position(node().position() + step); }
};

class PhysicsScene {
 public:
  PhysicsScene() {
    world.provide(&physics);
    world.add_system(&physics);
    world.log().set_quiet(true);
  }
  ~PhysicsScene() { world.clear(); }

  /// A static box whose top face lies at y = top.
  SceneObject& ground(float top = 0, Vec3 size = {100, 1, 100}) {
    SceneObject& o = world.create_object("ground");
    o.node().set_position({0, top - size.y / 2, 0});
    auto& c = o.add_component<BoxCollider>();
    c.size = size;
    c.refresh();
    return o;
  }
  SceneObject& box(const std::string& name, Vec3 position, Vec3 size = {1, 1, 1}, bool trigger = false) {
    SceneObject& o = world.create_object(name);
    o.node().set_position(position);
    auto& c = o.add_component<BoxCollider>();
    c.size = size;
    c.is_trigger = trigger;
    c.refresh();
    return o;
  }
  /// A box with a rigid body; the body is added after the collider on purpose, so
  /// that the collider has to move over to it.
  SceneObject& body_box(const std::string& name, Vec3 position, float mass = 1, bool kinematic = false,
                        Vec3 size = {1, 1, 1}) {
    SceneObject& o = box(name, position, size);
    auto& b = o.add_component<RigidBody>();
    b.set_mass(mass);
    b.set_kinematic(kinematic);
    return o;
  }

  /// Runs frames of `frame_time` seconds until `seconds` of game time have passed.
  void run(double seconds, double frame_time = 0.02) {
    const int frames = int(seconds / frame_time + 0.5);
    for (int i = 0; i < frames; ++i) world.run_frame(frame_time);
  }
  /// Runs frames until `done` holds; returns false when `max_seconds` pass first.
  template <class F>
  bool run_until(F done, double max_seconds, double frame_time = 0.02) {
    const double end = world.time().game_time + max_seconds;
    while (world.time().game_time < end) {
      world.run_frame(frame_time);
      if (done()) return true;
    }
    return false;
  }

  PhysicsWorld physics;  // outlives the world's objects: declared first
  World world;
};

}  // namespace motor::testing
