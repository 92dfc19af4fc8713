#pragma once
// The loaded scenes, their objects and the frame loop.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object_template.hpp"
#include "engine/core/phases.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"

namespace motor {

class RoutineScheduler;

/// A part of the engine that takes its turn in the frame (phases.hpp).
class System {
 public:
  virtual ~System() = default;
  virtual void poll_input(World&) {}              // step 1
  virtual void apply_pending_loads(World&) {}     // step 2
  virtual void physics_step(World&, double) {}    // step 4, after each_physics_step
  virtual void render(World&) {}                  // step 8
  virtual void end_of_frame(World&) {}            // step 9, after removals
};

/// What the trace and tests watch.
class WorldObserver {
 public:
  virtual ~WorldObserver() = default;
  virtual void active_changed(const SceneObject&, bool /*active*/) {}
  virtual void scene_loaded(const std::string& /*name*/, int /*build_index*/) {}
  /// A named change a module reports, e.g. kind "label" with a text label's new text.
  virtual void note(std::string_view /*kind*/, const SceneObject*, std::string_view /*value*/) {}
};

struct LoadedScene {
  int handle = 0;
  std::string name;
  int build_index = -1;
};

class World {
 public:
  static constexpr int kSurvivorScene = 0;

  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  Log& log() { return log_; }

  /// Services (input, renderer, audio, scenes, ...) by type; null when absent.
  template <class S>
  S* service() const {
    auto it = services_.find(typeid(S));
    return it == services_.end() ? nullptr : static_cast<S*>(it->second);
  }
  template <class S>
  void provide(S* service) {
    if (service)
      services_[typeid(S)] = service;
    else
      services_.erase(typeid(S));
  }
  void add_system(System* system) { systems_.push_back(system); }
  void remove_system(System* system) { std::erase(systems_, system); }
  void add_observer(WorldObserver* o) { observers_.push_back(o); }
  void remove_observer(WorldObserver* o) { std::erase(observers_, o); }
  void note(std::string_view kind, const SceneObject* object, std::string_view value);
  const std::vector<WorldObserver*>& observers() const { return observers_; }

  /// A new empty object in the active scene, active, at the origin (or under parent).
  SceneObject& create_object(std::string name, SceneObject* parent = nullptr);
  /// Makes a detached object for a loader; it joins the world through adopt().
  std::unique_ptr<SceneObject> make_detached(std::string name);
  /// Takes in objects built by a loader (parents before children), then runs
  /// on_creation / on_enabled for every component in order.
  void adopt(std::vector<std::unique_ptr<SceneObject>> objects, int scene_handle);

  /// Copies a template; null (and a log line) when the template is empty.
  SceneObject* instantiate(const TemplateRef& tmpl, Vec3 position, Quat rotation);

  /// Every object in creation order, active or not.
  std::vector<SceneObject*> objects() const;
  /// The same without a copy, for code that walks every object each frame: it holds
  /// until objects are created or destroyed.
  std::span<const std::unique_ptr<SceneObject>> object_list() const { return objects_; }
  std::size_t object_count() const { return objects_.size(); }
  SceneObject* find(std::string_view name) const;
  SceneObject* find_with_tag(std::string_view tag) const;
  std::vector<SceneObject*> find_all_with_tag(std::string_view tag) const;
  /// First component of type T on an active object of the loaded scenes.
  template <class T>
  T* find_component() const {
    for (auto& o : objects_)
      if (o->active_in_hierarchy())
        if (auto* c = o->get_component<T>()) return c;
    return nullptr;
  }
  /// The same list as find_components<T>() (components on active objects), kept from
  /// call to call while no component or object changes state, so that a frame asks
  /// for it without walking the objects or allocating. The span holds until the next
  /// change: copy it before calling code that may create, switch or remove things.
  template <class T>
  std::span<T* const> active_components() const {
    return kept_components<T>(queries_, false);
  }
  /// The same for find_components<T>(true): every T of the loaded scenes, on switched-off
  /// objects too, kept until a T is added or an object with one is created or destroyed.
  template <class T>
  std::span<T* const> all_components() const {
    return kept_components<T>(all_queries_, true);
  }
  template <class T>
  std::vector<T*> find_components(bool include_inactive = false) const {
    std::vector<T*> out;
    for (auto& o : objects_)
      if (include_inactive || o->active_in_hierarchy())
        for (auto* c : o->get_components<T>()) out.push_back(c);
    return out;
  }

  /// Scenes: the loader opens a scene (all new objects go to it), and unloads the
  /// previous one. Survivors stay in kSurvivorScene.
  int open_scene(std::string name, int build_index);
  void unload_scene(int handle);
  const LoadedScene& active_scene() const { return active_scene_; }
  void mark_scene_loaded() { time_.scene_loaded_at = time_.game_time; }

  /// One frame of `frame_time` real seconds (scaled by time_scale into game time).
  void run_frame(double frame_time);
  /// Runs a listed phase for every live component that defines it.
  void dispatch(Phase phase);
  /// Calls body_entered / body_left on the live components of `object`.
  void dispatch_body_entered(SceneObject& object, Collider& other);
  void dispatch_body_left(SceneObject& object, Collider& other);
  void dispatch_after_camera_renders(SceneObject& object);

  /// Destroys objects whose removal is pending now (also the end of run_frame).
  void destroy_removed();
  /// Destroys every object at once, survivors too (shutdown, tests).
  void clear();

  /// Grows each time destroy_removed() destroys objects: code that keeps plain
  /// pointers to objects checks its references again only when it moved.
  std::uint64_t removal_count() const { return removal_count_; }

  RoutineScheduler& routines() { return *routines_; }
  bool quit_requested() const { return quit_requested_; }
  void request_quit() { quit_requested_ = true; }

 private:
  friend class SceneObject;
  friend class Component;
  void join(std::unique_ptr<SceneObject> object, int scene_handle);
  void create_components(SceneObject& object);
  void refresh_live(Component& c);
  void make_live(Component& c);
  void make_unlive(Component& c);
  void hierarchy_changed(SceneObject& root, bool now_active);
  void schedule_removal(SceneObject& object, double at_game_time);
  void destroy_tree(SceneObject& object);
  void compact_phase_lists();
  void run_before_first_frame();
  void run_physics_steps(double game_delta);

  /// Marks every cached active_components() list stale.
  void membership_changed() { ++membership_version_; }
  /// Marks stale the lists that hold (or would hold) `c`: a change of one kind of
  /// component leaves the lists of the other kinds alone.
  void component_changed(const Component& c) {
    for (auto& [type, q] : queries_)
      if (!q->stale && q->accepts(c)) q->stale = true;
    for (auto& [type, q] : all_queries_)
      if (!q->stale && q->accepts(c)) q->stale = true;
  }
  void components_changed(const SceneObject& o) {
    for (auto& c : o.components()) component_changed(*c);
  }
  struct QueryBase {
    virtual ~QueryBase() = default;
    virtual bool holds(const Component& c) const = 0;
    /// Whether `c`'s kind belongs in this list, worked out once per kind.
    bool accepts(const Component& c) {
      for (const auto& [type, yes] : kinds)
        if (type == &c.type()) return yes;
      const bool yes = holds(c);
      kinds.emplace_back(&c.type(), yes);
      return yes;
    }
    std::uint64_t version = ~std::uint64_t{0};
    bool stale = true;
    std::vector<std::pair<const ComponentType*, bool>> kinds;
  };
  using Queries = std::unordered_map<std::type_index, std::unique_ptr<QueryBase>>;
  template <class T>
  struct Query;
  template <class T>
  std::span<T* const> kept_components(Queries& queries, bool include_inactive) const;
  template <class T>
  struct Query : QueryBase {
    bool holds(const Component& c) const override { return dynamic_cast<const T*>(&c) != nullptr; }
    std::vector<T*> list;
  };

  Time time_;
  Random random_;
  Log log_;
  std::unordered_map<std::type_index, void*> services_;
  std::vector<System*> systems_;
  std::vector<WorldObserver*> observers_;

  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::uint64_t next_order_ = 1;
  /// One live component of a phase list with the function to call. The call stays
  /// empty until the component has had its first frame, so that walking a list reads
  /// the list alone and touches a component only to run it. Sixteen bytes: four to a
  /// cache line.
  struct PhaseEntry {
    Component* component = nullptr;
    ComponentType::Call call = nullptr;
  };
  std::array<std::vector<PhaseEntry>, kListedPhaseCount> phase_lists_;
  /// Where each live listed component sits in each phase list (-1: not in it), one
  /// row per component, kept here so that every component's base stays small; rows of
  /// components that stop being live are reused.
  using SlotRow = std::array<std::int32_t, kListedPhaseCount>;
  std::vector<SlotRow> slot_rows_;
  std::vector<std::int32_t> free_slot_rows_;
  bool phase_lists_dirty_ = false;
  std::vector<Ref<Component>> start_queue_;
  struct DelayedRemoval {
    Ref<SceneObject> object;
    double at = 0;
  };
  std::vector<DelayedRemoval> delayed_removals_;
  std::vector<Ref<SceneObject>> removal_queue_;
  std::unique_ptr<RoutineScheduler> routines_;
  double physics_accumulator_ = 0;
  LoadedScene active_scene_{};
  int next_scene_handle_ = 1;
  bool quit_requested_ = false;
  struct HierarchyScratch {
    std::vector<Ref<SceneObject>> flips;
    std::vector<SceneObject*> stack;
  };
  std::vector<std::unique_ptr<HierarchyScratch>> hierarchy_scratch_;
  std::size_t hierarchy_depth_ = 0;
  std::uint64_t membership_version_ = 0;
  std::uint64_t removal_count_ = 0;
  mutable Queries queries_;
  mutable Queries all_queries_;
};

template <class T>
std::span<T* const> World::kept_components(Queries& queries, bool include_inactive) const {
  auto& slot = queries[typeid(T)];
  if (!slot) slot = std::make_unique<Query<T>>();
  auto& q = static_cast<Query<T>&>(*slot);
  if (q.stale || q.version != membership_version_) {
    q.list.clear();
    for (auto& o : objects_)
      if (include_inactive || o->active_in_hierarchy())
        for (auto& c : o->components())
          if (auto* t = dynamic_cast<T*>(c.get())) q.list.push_back(t);
    q.version = membership_version_;
    q.stale = false;
  }
  return q.list;
}

}  // namespace motor
