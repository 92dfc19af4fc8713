#include "engine/core/world.hpp"

#include <algorithm>

#include "engine/core/routine_scheduler.hpp"

namespace motor {

namespace {
/// How many entries ahead a phase walk asks for a component's memory: enough to cover
/// a miss to main memory with short components, few enough that the lines are still
/// there. Its object is asked for half as far ahead, through the component's line,
/// which has arrived by then.
constexpr std::size_t kPrefetchAhead = 16;
constexpr std::size_t kObjectPrefetchAhead = kPrefetchAhead / 2;
}  // namespace

World::World() : routines_(std::make_unique<RoutineScheduler>(*this)) {}

World::~World() { clear(); }

void World::note(std::string_view kind, const SceneObject* object, std::string_view value) {
  for (auto* o : observers_) o->note(kind, object, value);
}

std::unique_ptr<SceneObject> World::make_detached(std::string name) {
  return std::make_unique<SceneObject>(*this, std::move(name));
}

void World::join(std::unique_ptr<SceneObject> object, int scene_handle) {
  object->in_world_ = true;
  object->details_->scene_handle = object->parent_ ? object->parent_->details_->scene_handle : scene_handle;
  object->details_->order = next_order_++;
  if (!object->details_->components.empty()) membership_changed();
  objects_.push_back(std::move(object));
}

SceneObject& World::create_object(std::string name, SceneObject* parent) {
  auto owned = make_detached(std::move(name));
  SceneObject& o = *owned;
  join(std::move(owned), parent ? parent->details_->scene_handle : active_scene_.handle);
  if (parent) o.set_parent(parent, false);
  o.update_hierarchy_state();
  return o;
}

void World::adopt(std::vector<std::unique_ptr<SceneObject>> batch, int scene_handle) {
  // Only the objects that have components are visited again, to create them: a
  // component another one adds on creation is created by attach, every flag being set.
  std::vector<SceneObject*> with_components;
  // Room for a whole scene at once, growing as push_back would for small batches.
  if (const std::size_t need = objects_.size() + batch.size(); need > objects_.capacity())
    objects_.reserve(std::max(need, objects_.capacity() * 2));
  for (auto& owned : batch) {
    SceneObject* o = owned.get();
    if (!o->details_->components.empty()) with_components.push_back(o);
    join(std::move(owned), scene_handle);
    // Parents come before children, so this one pass settles the hierarchy flags.
    o->active_in_hierarchy_ = o->active_self_ && (!o->parent_ || o->parent_->active_in_hierarchy_);
  }
  membership_changed();
  for (SceneObject* o : with_components) {
    Ref<SceneObject> alive(o);
    if (alive && o->active_in_hierarchy_) create_components(*o);
  }
}

SceneObject* World::instantiate(const TemplateRef& tmpl, Vec3 position, Quat rotation) {
  if (!tmpl) {
    log_.error("instantiate: no object template set");
    return nullptr;
  }
  return &tmpl->instantiate(*this, position, rotation);
}

void World::create_components(SceneObject& object) {
  // on_creation may add components; walk by index.
  for (std::size_t i = 0; i < object.details_->components.size(); ++i) {
    Component& c = *object.details_->components[i];
    if (c.created_) {
      refresh_live(c);
      continue;
    }
    c.created_ = true;
    if (c.type_->on_creation) c.type_->on_creation(c);
    if (!object.active_in_hierarchy_) return;  // switched itself off
    refresh_live(c);
  }
}

void World::refresh_live(Component& c) {
  const bool should = c.created_ && c.enabled_ && c.object_->active_in_hierarchy_ && c.object_->in_world_;
  if (should && !c.live_) make_live(c);
  if (!should && c.live_) make_unlive(c);
}

void World::make_live(Component& c) {
  c.live_ = true;
  component_changed(c);
  if (std::any_of(std::begin(c.type_->listed), std::end(c.type_->listed), [](auto call) { return call; })) {
    if (free_slot_rows_.empty()) {
      c.slot_row_ = static_cast<std::int32_t>(slot_rows_.size());
      slot_rows_.emplace_back();
    } else {
      c.slot_row_ = free_slot_rows_.back();
      free_slot_rows_.pop_back();
    }
    SlotRow& row = slot_rows_[static_cast<std::size_t>(c.slot_row_)];
    row.fill(-1);
    for (std::size_t p = 0; p < kListedPhaseCount; ++p) {
      if (!c.type_->listed[p]) continue;
      row[p] = static_cast<std::int32_t>(phase_lists_[p].size());
      phase_lists_[p].push_back({&c, c.started_ ? c.type_->listed[p] : nullptr});
    }
  }
  if (!c.started_ && !c.start_queued_) {
    c.start_queued_ = true;
    start_queue_.emplace_back(&c);
  }
  if (c.type_->on_enabled) c.type_->on_enabled(c);
}

void World::make_unlive(Component& c) {
  c.live_ = false;
  component_changed(c);
  if (c.slot_row_ >= 0) {
    const SlotRow& row = slot_rows_[static_cast<std::size_t>(c.slot_row_)];
    for (std::size_t p = 0; p < kListedPhaseCount; ++p) {
      if (row[p] < 0) continue;
      phase_lists_[p][static_cast<std::size_t>(row[p])] = {};
      phase_lists_dirty_ = true;
    }
    free_slot_rows_.push_back(c.slot_row_);
    c.slot_row_ = -1;
  }
  if (c.type_->on_disabled) c.type_->on_disabled(c);
}

void World::hierarchy_changed(SceneObject& root, bool now_active) {
  // Lists kept from call to call, one pair per level of nesting (an on_enabled may
  // switch other objects), so that culling scenery on and off allocates nothing.
  if (hierarchy_depth_ == hierarchy_scratch_.size()) hierarchy_scratch_.push_back(std::make_unique<HierarchyScratch>());
  HierarchyScratch& scratch = *hierarchy_scratch_[hierarchy_depth_++];
  struct Leave {
    std::size_t& depth;
    ~Leave() { --depth; }
  } leave{hierarchy_depth_};
  // Objects whose state flips, parents first; descendants switched off by their own
  // flag keep their state and hide their subtree.
  auto& flips = scratch.flips;
  auto& stack = scratch.stack;
  flips.clear();
  stack.clear();
  stack.push_back(&root);
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (o != &root && !o->active_self_) continue;
    if (o->active_in_hierarchy_ == now_active) continue;
    o->active_in_hierarchy_ = now_active;
    components_changed(*o);
    flips.emplace_back(o);
    for (auto it = o->details_->children.rbegin(); it != o->details_->children.rend(); ++it) stack.push_back(*it);
  }
  for (auto& ref : flips) {
    SceneObject* o = ref.get();
    if (!o || o->active_in_hierarchy_ != now_active) continue;
    if (now_active) {
      create_components(*o);
    } else {
      for (std::size_t i = 0; i < o->details_->components.size(); ++i) {
        Component& c = *o->details_->components[i];
        if (c.live_) make_unlive(c);
        routines_->stop_all_of(c);
      }
    }
  }
  flips.clear();  // lets go of the objects' lifetimes; the room stays
}

std::vector<SceneObject*> World::objects() const {
  std::vector<SceneObject*> out;
  out.reserve(objects_.size());
  for (auto& o : objects_) out.push_back(o.get());
  return out;
}

SceneObject* World::find(std::string_view name) const {
  for (auto& o : objects_)
    if (o->active_in_hierarchy_ && !o->removal_pending_ && o->details_->name == name) return o.get();
  return nullptr;
}

SceneObject* World::find_with_tag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o->active_in_hierarchy_ && !o->removal_pending_ && o->details_->tag == tag) return o.get();
  return nullptr;
}

std::vector<SceneObject*> World::find_all_with_tag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  for (auto& o : objects_)
    if (o->active_in_hierarchy_ && !o->removal_pending_ && o->details_->tag == tag) out.push_back(o.get());
  return out;
}

int World::open_scene(std::string name, int build_index) {
  active_scene_ = LoadedScene{next_scene_handle_++, std::move(name), build_index};
  return active_scene_.handle;
}

void World::unload_scene(int handle) {
  for (auto& o : objects_)
    if (o->details_->scene_handle == handle && !o->parent_) schedule_removal(*o, time_.game_time);
  destroy_removed();
}

void World::schedule_removal(SceneObject& object, double at_game_time) {
  if (object.removal_pending_) return;
  if (at_game_time <= time_.game_time) {
    object.removal_pending_ = true;
    removal_queue_.emplace_back(&object);
  } else {
    delayed_removals_.push_back({Ref<SceneObject>(&object), at_game_time});
  }
}

void World::destroy_tree(SceneObject& root) {
  auto take_out = [this](SceneObject& o) {
    o.removal_pending_ = true;
    components_changed(o);
    for (auto& c : o.details_->components) {
      if (c->live_) make_unlive(*c);
      routines_->stop_all_of(*c);
    }
  };
  auto unlink = [&root] {
    if (root.parent_) std::erase(root.parent_->details_->children, &root);
    root.parent_ = nullptr;
  };
  // Most objects of a large scene are single posts and trees: no list for those.
  if (root.details_->children.empty()) {
    take_out(root);
    unlink();
    root.in_world_ = false;
    return;
  }
  std::vector<SceneObject*> tree{&root};
  for (std::size_t i = 0; i < tree.size(); ++i)
    for (SceneObject* c : tree[i]->details_->children) tree.push_back(c);
  for (SceneObject* o : tree) take_out(*o);
  unlink();
  for (SceneObject* o : tree) o->in_world_ = false;
}

void World::destroy_removed() {
  // Due delayed removals join this frame's list.
  std::erase_if(delayed_removals_, [this](DelayedRemoval& d) {
    SceneObject* o = d.object.get();
    if (!o) return true;
    if (time_.game_time + kTimeSlack < d.at) return false;
    if (!o->removal_pending_) {
      o->removal_pending_ = true;
      removal_queue_.emplace_back(o);
    }
    return true;
  });
  if (removal_queue_.empty()) return;
  // on_disabled of a removed component may ask for more removals: loop until quiet.
  while (!removal_queue_.empty()) {
    auto queue = std::move(removal_queue_);
    removal_queue_.clear();
    for (auto& ref : queue)
      if (SceneObject* o = ref.get(); o && o->in_world_) destroy_tree(*o);
  }
  std::erase_if(objects_, [this](const std::unique_ptr<SceneObject>& o) {
    if (o->in_world_) return false;
    components_changed(*o);  // a list built since destroy_tree must not keep them
    return true;
  });
  ++removal_count_;
}

void World::clear() {
  for (auto& o : objects_)
    if (!o->parent_) schedule_removal(*o, time_.game_time);
  destroy_removed();
  routines_->stop_everything();
  start_queue_.clear();
  delayed_removals_.clear();
  compact_phase_lists();
}

void World::compact_phase_lists() {
  if (!phase_lists_dirty_) return;
  for (std::size_t p = 0; p < kListedPhaseCount; ++p) {
    auto& list = phase_lists_[p];
    std::erase_if(list, [](const PhaseEntry& e) { return e.component == nullptr; });
    for (std::size_t i = 0; i < list.size(); ++i)
      slot_rows_[static_cast<std::size_t>(list[i].component->slot_row_)][p] = static_cast<std::int32_t>(i);
  }
  phase_lists_dirty_ = false;
}

void World::dispatch(Phase phase) {
  const auto p = static_cast<std::size_t>(phase);
  auto& list = phase_lists_[p];
  // Components that become live during the walk sit past `n` and wait a frame.
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    // A long list of small components is bound by fetching each one's memory, not by
    // the work: ask for the memory of a component a few places ahead (the end of its
    // base, where its own fields begin), and for the object of one half as far ahead,
    // whose pointer that earlier request has brought in, so that both have arrived
    // when their turn comes. The list is read by index: a call may grow it.
    if (i + kPrefetchAhead < n) {
      if (const Component* ahead = list[i + kPrefetchAhead].component) {
        const char* tail = reinterpret_cast<const char*>(&ahead->object_);
        prefetch(tail);
        prefetch(tail + kPoolLine);
      }
    }
    if (i + kObjectPrefetchAhead < n) {
      if (const Component* ahead = list[i + kObjectPrefetchAhead].component) prefetch(ahead->object_);
    }
    const PhaseEntry e = list[i];
    if (e.call) e.call(*e.component);
  }
}

void World::dispatch_body_entered(SceneObject& object, Collider& other) {
  for (std::size_t i = 0; i < object.details_->components.size(); ++i) {
    Component& c = *object.details_->components[i];
    if (c.live_ && c.type_->body_entered) c.type_->body_entered(c, other);
  }
}

void World::dispatch_body_left(SceneObject& object, Collider& other) {
  for (std::size_t i = 0; i < object.details_->components.size(); ++i) {
    Component& c = *object.details_->components[i];
    if (c.live_ && c.type_->body_left) c.type_->body_left(c, other);
  }
}

void World::dispatch_after_camera_renders(SceneObject& object) {
  for (std::size_t i = 0; i < object.details_->components.size(); ++i) {
    Component& c = *object.details_->components[i];
    if (c.live_ && c.type_->after_camera_renders) c.type_->after_camera_renders(c);
  }
}

void World::run_before_first_frame() {
  const std::size_t n = start_queue_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = start_queue_[i].get();
    if (!c) continue;
    c->start_queued_ = false;
    if (!c->live_ || c->started_) continue;  // made live again later re-queues it
    c->started_ = true;
    if (c->slot_row_ >= 0) {
      const SlotRow& row = slot_rows_[static_cast<std::size_t>(c->slot_row_)];
      for (std::size_t p = 0; p < kListedPhaseCount; ++p)
        if (row[p] >= 0) phase_lists_[p][static_cast<std::size_t>(row[p])].call = c->type_->listed[p];
    }
    if (c->type_->before_first_frame) c->type_->before_first_frame(*c);
  }
  start_queue_.erase(start_queue_.begin(), start_queue_.begin() + static_cast<std::ptrdiff_t>(n));
}

void World::run_physics_steps(double game_delta) {
  physics_accumulator_ += game_delta;
  const double frame_time = time_.frame_time;
  int steps = 0;
  while (physics_accumulator_ + kTimeSlack >= time_.fixed_step && steps < kMaxPhysicsSteps) {
    physics_accumulator_ -= time_.fixed_step;
    time_.in_physics_step = true;
    time_.frame_time = time_.fixed_step;
    dispatch(Phase::EachPhysicsStep);
    for (auto* s : systems_) s->physics_step(*this, time_.fixed_step);
    time_.in_physics_step = false;
    ++steps;
  }
  // A long stall drops its backlog rather than spiralling.
  if (steps == kMaxPhysicsSteps) physics_accumulator_ = std::min(physics_accumulator_, time_.fixed_step);
  if (physics_accumulator_ < 0) physics_accumulator_ = 0;
  time_.frame_time = frame_time;
}

void World::run_frame(double frame_time) {
  const double game_delta = frame_time * time_.time_scale;
  ++time_.frame;
  time_.frame_time = game_delta;
  time_.game_time += game_delta;
  time_.real_time += frame_time;

  for (auto* s : systems_) s->poll_input(*this);
  for (auto* s : systems_) s->apply_pending_loads(*this);
  run_before_first_frame();
  run_physics_steps(game_delta);
  dispatch(Phase::EachFrame);
  routines_->resume_due();
  dispatch(Phase::AfterEachFrame);
  for (auto* s : systems_) s->render(*this);
  destroy_removed();
  compact_phase_lists();
  for (auto* s : systems_) s->end_of_frame(*this);
}

}  // namespace motor
