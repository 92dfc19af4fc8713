#pragma once
// The base of every component. Phases are declared per class (component_type.hpp).
#include <cstdint>
#include <vector>

#include "engine/core/component_type.hpp"
#include "engine/core/pool.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"

namespace motor {

class SceneObject;
class World;
class Node;
class RoutineScheduler;

class Component {
 public:
  /// The phases of this class (component_type.hpp); a class that defines one declares its own.
  static constexpr PhaseSet kPhases = kNoPhases;

  Component() = default;
  virtual ~Component();
  // Components of a kind made one after another lie side by side (pool.hpp).
  static void* operator new(std::size_t size) { return pool_allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept { pool_free(block, size); }
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  SceneObject& object() const { return *object_; }
  inline Node& node() const;    // defined in scene_object.hpp
  World& world() const;
  const ComponentType& type() const { return *type_; }
  const Lifetime& lifetime() const { return lifetime_; }

  bool enabled() const { return enabled_; }
  /// Enables or disables the component; on_enabled / on_disabled follow when its
  /// object is active. Routines keep running (they end with the object).
  void set_enabled(bool enabled);
  /// Created, enabled and its object active in the hierarchy.
  bool is_live() const { return live_; }

  /// Starts a routine owned by this component; it runs up to its first wait now.
  void start_routine(Routine routine);
  /// Ends every routine of this component.
  void stop_routines();

 private:
  friend class World;
  friend class SceneObject;
  friend class RoutineScheduler;
  // What a component's frame reads of its base (its object) comes right after the
  // table pointer, the flags last: a class derived from this one lays its first fields
  // in the flags' padding, so that the base takes 41 bytes of a small component's line
  // and a component with a flag, a number and a reference fits in 64.
  const ComponentType* type_ = nullptr;
  SceneObject* object_ = nullptr;
  Lifetime lifetime_;
  int routine_count_ = 0;
  // This component's row of slots in the world's phase lists (World::slot_rows_),
  // while it is live in a class that takes part in a listed phase; else -1.
  std::int32_t slot_row_ = -1;
  bool enabled_ = true;
  bool created_ = false;
  bool live_ = false;
  bool started_ = false;
  bool start_queued_ = false;
};

}  // namespace motor
