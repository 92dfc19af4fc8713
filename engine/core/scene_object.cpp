/*
 * Works out world poses on demand and keeps the parent and child links, active state and removal
 * requests of scene objects. A change to a pose only marks it and the poses below it stale; the
 * next query recomputes them from the parent downwards and keeps the result in ObjectDetails.
 * Re-parenting goes through the same path, then hands active-state changes to World, which
 * creates, enables or disables components. Removal is only scheduled here; World destroys the
 * objects later.
 */
#include "engine/core/scene_object.hpp"

#include <algorithm>

#include "engine/core/world.hpp"

namespace motor {

Node* Node::parent() const {
  SceneObject* p = object().parent();
  return p ? &p->node() : nullptr;
}

void Node::set_local_scale(Vec3 s) {
  object().details_->scale = s;
  moved();
}

Vec3 Node::child_position() const { return Vec3(parent()->world_matrix() * Vec4(position_, 1.0f)); }

Quat Node::rotation() const {
  const Node* p = parent();
  if (!p) return rotation_;
  // Called for its side effect: it brings the parent's kept world_rotation up to date before the
  // next line reads it.
  p->world_matrix();
  return glm::normalize(p->object().details_->world_rotation * rotation_);
}

const Mat4& Node::world_matrix() const {
  ObjectDetails& d = *object().details_;
  if (world_stale_) {
    const Node* p = parent();
    if (p) {
      d.world = p->world_matrix() * local_matrix();
      d.world_rotation = glm::normalize(p->object().details_->world_rotation * rotation_);
    } else {
      d.world = local_matrix();
      d.world_rotation = rotation_;
    }
    world_stale_ = false;
    // The kept inverse belongs to the old matrix, so it is recomputed only if world_to_local asks
    // for it.
    inverse_stale_ = true;
  }
  return d.world;
}

void Node::mark_stale() {
  world_stale_ = true;
  // moved() stops at a child that is already stale, so moving a parent repeatedly between queries
  // walks its subtree once.
  for (SceneObject* child : object().children()) child->node().moved();
}

Vec3 Node::lossy_scale() const {
  const Node* p = parent();
  return p ? p->lossy_scale() * local_scale() : local_scale();
}

Mat4 Node::world_to_local() const {
  // Must come before the test of inverse_stale_, because refreshing the matrix is what sets that
  // flag.
  const Mat4& world = world_matrix();
  ObjectDetails& d = *object().details_;
  if (inverse_stale_) {
    d.world_inverse = glm::inverse(world);
    inverse_stale_ = false;
  }
  return d.world_inverse;
}

Vec3 Node::transform_point(Vec3 p) const { return Vec3(world_matrix() * Vec4(p, 1.0f)); }

Vec3 Node::inverse_transform_point(Vec3 p) const { return Vec3(world_to_local() * Vec4(p, 1.0f)); }

void Node::set_position(Vec3 world_position) {
  const Node* p = parent();
  position_ = p ? p->inverse_transform_point(world_position) : world_position;
  moved();
}

void Node::set_rotation(Quat world_rotation) {
  const Node* p = parent();
  rotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * world_rotation : world_rotation);
  moved();
}

// Goes through the world position so that the parent's rotation and scale are undone: under an
// unrotated parent of scale 2, a world delta of 2 changes position_ by 1.
void Node::translate_child(Vec3 world_delta) { set_position(position() + world_delta); }

SceneObject::SceneObject(World& world, std::string name)
    // Not make_unique: that would clear the block before its members are set, writing
    // the memory of every object twice, which a load of many thousands of them feels.
    : world_(world), details_(new ObjectDetails) {
  details_->name = std::move(name);
}

SceneObject::~SceneObject() { details_->lifetime.end(); }

void SceneObject::set_layer(int layer) { layer_ = std::clamp(layer, 0, 31); }

SceneObject* SceneObject::child(int index) const {
  if (index < 0 || index >= child_count()) return nullptr;
  return details_->children[static_cast<std::size_t>(index)];
}

int SceneObject::sibling_index() const {
  if (!parent_) return 0;
  auto& siblings = parent_->details_->children;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// An object does not count as its own descendant, so set_parent tests for that case separately.
bool SceneObject::is_descendant_of(const SceneObject& ancestor) const {
  for (const SceneObject* p = parent_; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

SceneObject* SceneObject::find_in_tree(std::string_view name) {
  if (details_->name == name) return this;
  for (SceneObject* child : details_->children)
    if (SceneObject* found = child->find_in_tree(name)) return found;
  return nullptr;
}

SceneObject& SceneObject::root() {
  SceneObject* top = this;
  while (top->parent_) top = top->parent_;
  return *top;
}

void SceneObject::set_parent(SceneObject* parent, bool keep_world_pose) {
  if (parent == parent_) return;
  // A cycle would leave the parent walks in root() and world_matrix() without an end.
  if (parent == this || (parent && parent->is_descendant_of(*this))) return;
  // The world pose has to be read while parent_ is still the old one.
  const Vec3 world_position = node().position();
  const Quat world_rotation = node().rotation();
  const Vec3 world_scale = node().lossy_scale();
  if (parent_) std::erase(parent_->details_->children, this);
  parent_ = parent;
  node().moved();
  if (parent_) {
    parent_->details_->children.push_back(this);
    // A child lives in its parent's scene.
    details_->scene_handle = parent_->details_->scene_handle;
  }
  if (keep_world_pose) {
    node().set_position(world_position);
    node().set_rotation(world_rotation);
    const Vec3 parent_scale = parent_ ? parent_->node().lossy_scale() : Vec3(1);
    // A world scale of 6 under a parent of scale 2 gives a local scale of 3.
    node().set_local_scale(world_scale / parent_scale);
  }
  // Objects still being built are skipped; World::adopt sets their flag when they join.
  if (in_world_) update_hierarchy_state();
}

void SceneObject::switch_active(bool active) {
  active_self_ = active;
  if (in_world_) {
    // Observers hear of the object's own flag even when an inactive parent leaves the hierarchy
    // state as it was.
    for (auto* o : world_.observers_) o->active_changed(*this, active);
    update_hierarchy_state();
  }
}

void SceneObject::update_hierarchy_state() {
  const bool now = active_self_ && (!parent_ || parent_->active_in_hierarchy_);
  // World writes active_in_hierarchy_ itself, since it skips objects that already have the new
  // value.
  if (now != active_in_hierarchy_) world_.hierarchy_changed(*this, now);
}

Component& SceneObject::attach(std::unique_ptr<Component> component, const ComponentType& type) {
  component->object_ = this;
  component->type_ = &type;
  Component& c = *component;
  details_->components.push_back(std::move(component));
  if (in_world_) world_.component_changed(c);
  // Added at run time to an object already in the world: it is created at once.
  if (in_world_ && active_in_hierarchy_) {
    // Walks the whole list, but components already created are only refreshed. On an inactive
    // object, creation waits until it is switched on.
    world_.create_components(*this);
  }
  return c;
}

void SceneObject::remove() { world_.schedule_removal(*this, world_.time().game_time); }

void SceneObject::remove_after(double seconds) {
  // A negative delay acts like remove(). A waiting delay does not set removal_pending_, so an
  // earlier remove() still takes effect.
  world_.schedule_removal(*this, world_.time().game_time + std::max(0.0, seconds));
}

void SceneObject::survive_scene_loads() {
  if (parent_) set_parent(nullptr, true);
  details_->scene_handle = World::kSurvivorScene;
  for (SceneObject* c : details_->children) {
    std::vector<SceneObject*> stack{c};
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      // Descendants need the handle too: one detached later becomes a root with its own handle,
      // which unload_scene compares.
      o->details_->scene_handle = World::kSurvivorScene;
      for (SceneObject* cc : o->details_->children) stack.push_back(cc);
    }
  }
}

}  // namespace motor
