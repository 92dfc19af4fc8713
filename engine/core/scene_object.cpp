#include "engine/core/scene_object.hpp"

#include <algorithm>

#include "engine/core/world.hpp"

namespace motor {

Node* Node::parent() const {
  SceneObject* p = owner_.parent();
  return p ? &p->node() : nullptr;
}

Vec3 Node::child_position() const { return Vec3(parent()->world_matrix() * Vec4(position_, 1.0f)); }

Quat Node::rotation() const {
  const Node* p = parent();
  if (!p) return rotation_;
  p->world_matrix();
  return glm::normalize(p->world_rotation_ * rotation_);
}

const Mat4& Node::world_matrix() const {
  if (world_stale_) {
    const Node* p = parent();
    if (p) {
      world_ = p->world_matrix() * local_matrix();
      world_rotation_ = glm::normalize(p->world_rotation_ * rotation_);
    } else {
      world_ = local_matrix();
      world_rotation_ = rotation_;
    }
    world_stale_ = false;
    inverse_stale_ = true;
  }
  return world_;
}

void Node::mark_stale() {
  world_stale_ = true;
  for (SceneObject* child : owner_.children()) child->node().moved();
}

Vec3 Node::lossy_scale() const {
  const Node* p = parent();
  return p ? p->lossy_scale() * scale_ : scale_;
}

Mat4 Node::world_to_local() const {
  const Mat4& world = world_matrix();
  if (inverse_stale_) {
    world_inverse_ = glm::inverse(world);
    inverse_stale_ = false;
  }
  return world_inverse_;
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

void Node::translate_child(Vec3 world_delta) { set_position(position() + world_delta); }

SceneObject::SceneObject(World& world, std::string name) : world_(world), name_(std::move(name)) {}

SceneObject::~SceneObject() { lifetime_.end(); }

void SceneObject::set_layer(int layer) { layer_ = std::clamp(layer, 0, 31); }

SceneObject* SceneObject::child(int index) const {
  if (index < 0 || index >= child_count()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

int SceneObject::sibling_index() const {
  if (!parent_) return 0;
  auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

bool SceneObject::is_descendant_of(const SceneObject& ancestor) const {
  for (const SceneObject* p = parent_; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

SceneObject* SceneObject::find_in_tree(std::string_view name) {
  if (name_ == name) return this;
  for (SceneObject* child : children_)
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
  if (parent == this || (parent && parent->is_descendant_of(*this))) return;
  const Vec3 world_position = node_.position();
  const Quat world_rotation = node_.rotation();
  const Vec3 world_scale = node_.lossy_scale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  node_.moved();
  if (parent_) {
    parent_->children_.push_back(this);
    // A child lives in its parent's scene.
    scene_handle_ = parent_->scene_handle_;
  }
  if (keep_world_pose) {
    node_.set_position(world_position);
    node_.set_rotation(world_rotation);
    const Vec3 parent_scale = parent_ ? parent_->node_.lossy_scale() : Vec3(1);
    node_.set_local_scale(world_scale / parent_scale);
  }
  if (in_world_) update_hierarchy_state();
}

void SceneObject::switch_active(bool active) {
  active_self_ = active;
  if (in_world_) {
    for (auto* o : world_.observers_) o->active_changed(*this, active);
    update_hierarchy_state();
  }
}

void SceneObject::update_hierarchy_state() {
  const bool now = active_self_ && (!parent_ || parent_->active_in_hierarchy_);
  if (now != active_in_hierarchy_) world_.hierarchy_changed(*this, now);
}

Component& SceneObject::attach(std::unique_ptr<Component> component, const ComponentType& type) {
  component->object_ = this;
  component->type_ = &type;
  Component& c = *component;
  components_.push_back(std::move(component));
  if (in_world_) world_.component_changed(c);
  // Added at run time to an object already in the world: it is created at once.
  if (in_world_ && active_in_hierarchy_) {
    world_.create_components(*this);
  }
  return c;
}

void SceneObject::remove() { world_.schedule_removal(*this, world_.time().game_time); }

void SceneObject::remove_after(double seconds) {
  world_.schedule_removal(*this, world_.time().game_time + std::max(0.0, seconds));
}

void SceneObject::survive_scene_loads() {
  if (parent_) set_parent(nullptr, true);
  scene_handle_ = World::kSurvivorScene;
  for (SceneObject* c : children_) {
    std::vector<SceneObject*> stack{c};
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      o->scene_handle_ = World::kSurvivorScene;
      for (SceneObject* cc : o->children_) stack.push_back(cc);
    }
  }
}

}  // namespace motor
