#pragma once
// Scene objects and their nodes (transforms).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/pool.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"

namespace motor {

class World;
class SceneObject;

/// Position, rotation and scale of a scene object, relative to its parent.
class Node {
 public:
  explicit Node(SceneObject& owner) : owner_(owner) {}

  SceneObject& object() const { return owner_; }
  Node* parent() const;

  Vec3 local_position() const { return position_; }
  Quat local_rotation() const { return rotation_; }
  Vec3 local_scale() const { return scale_; }
  /// Local rotation as Euler degrees, each in [0, 360).
  Vec3 local_euler() const { return to_euler(rotation_); }
  void set_local_position(Vec3 p) {
    position_ = p;
    moved();
  }
  void set_local_rotation(Quat q) {
    rotation_ = glm::normalize(q);
    moved();
  }
  void set_local_euler(Vec3 degrees) {
    rotation_ = from_euler(degrees);
    moved();
  }
  void set_local_scale(Vec3 s) {
    scale_ = s;
    moved();
  }

  inline Vec3 position() const;
  Quat rotation() const;
  Vec3 euler() const { return to_euler(rotation()); }
  /// Product of the scales up the hierarchy (no shear).
  Vec3 lossy_scale() const;
  void set_position(Vec3 world_position);
  void set_rotation(Quat world_rotation);
  void set_euler(Vec3 world_degrees) { set_rotation(from_euler(world_degrees)); }

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 up() const { return rotation() * kUp; }
  Vec3 right() const { return rotation() * kRight; }

  Mat4 local_matrix() const { return compose(position_, rotation_, scale_); }
  Mat4 local_to_world() const { return world_matrix(); }
  Mat4 world_to_local() const;
  Vec3 transform_point(Vec3 local_point) const;
  Vec3 inverse_transform_point(Vec3 world_point) const;
  Vec3 transform_direction(Vec3 local_direction) const { return rotation() * local_direction; }

  /// Moves by `delta` given in the axes of `axes`: turned by its world rotation, not
  /// scaled. With no node, `delta` is in world axes.
  inline void translate(Vec3 delta, const Node* axes);
  /// Turns about this node's own axes by Euler degrees.
  void rotate_local(Vec3 degrees) { set_local_rotation(rotation_ * from_euler(degrees)); }
  /// Turns about the world's axes by Euler degrees.
  void rotate_world(Vec3 degrees) { set_rotation(from_euler(degrees) * rotation()); }
  /// Turns +z toward `target`.
  void look_at(Vec3 target, Vec3 up = kUp) { set_rotation(look_rotation(target - position(), up)); }

 private:
  friend class SceneObject;
  /// The world pose, worked out when first asked for after a move and kept until
  /// this node or one above it moves again. A node whose pose is kept has its
  /// parent's kept too, so a stale node has only stale nodes below it.
  const Mat4& world_matrix() const;
  /// Marks this node's world pose, and those below it, stale.
  void moved() {
    if (!world_stale_) mark_stale();
  }
  void mark_stale();
  Vec3 child_position() const;
  void translate_child(Vec3 world_delta);

  // The owner, position, rotation and the flags come first: with the head of
  // SceneObject they fill the object's first cache line, which is all that moving a
  // root object, or reading its position, touches.
  SceneObject& owner_;
  Vec3 position_{0, 0, 0};
  Quat rotation_{1, 0, 0, 0};
  mutable bool world_stale_ = true;
  mutable bool inverse_stale_ = true;
  Vec3 scale_{1, 1, 1};
  mutable Quat world_rotation_{1, 0, 0, 0};
  mutable Mat4 world_{1.0f};
  mutable Mat4 world_inverse_{1.0f};  // last: asked for least
};

/// An object of the loaded scenes. Owned by its World; components are owned by it.
/// Starts on a cache line of its own (see the order of the members).
class alignas(kPoolLine) SceneObject {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject();
  static void* operator new(std::size_t size) { return pool_allocate(size); }
  static void* operator new(std::size_t size, std::align_val_t) { return pool_allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept { pool_free(block, size); }
  static void operator delete(void* block, std::size_t size, std::align_val_t) noexcept { pool_free(block, size); }
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  World& world() const { return world_; }
  const Lifetime& lifetime() const { return lifetime_; }

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  bool compare_tag(std::string_view tag) const { return tag_ == tag; }
  /// Layer 0..31; values outside are clamped.
  int layer() const { return layer_; }
  void set_layer(int layer);

  /// The object's own flag.
  bool active_self() const { return active_self_; }
  /// True when it and every ancestor are switched on.
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  /// Switches the object on or off; cascades to descendants (see phases.hpp).
  void set_active(bool active) {
    if (active_self_ != active) switch_active(active);
  }

  Node& node() { return node_; }
  const Node& node() const { return node_; }

  SceneObject* parent() const { return parent_; }
  std::span<SceneObject* const> children() const { return children_; }
  int child_count() const { return static_cast<int>(children_.size()); }
  SceneObject* child(int index) const;
  int sibling_index() const;
  /// Re-parents; with keep_world_pose the object stays where it is in the world.
  /// A null parent makes it a root. Refuses to parent an object under itself.
  void set_parent(SceneObject* parent, bool keep_world_pose = true);
  bool is_descendant_of(const SceneObject& ancestor) const;
  /// This object or the first of its descendants called `name`, switched-off ones included.
  SceneObject* find_in_tree(std::string_view name);
  /// The top of this object's tree: itself when it has no parent.
  SceneObject& root();

  template <class T, class... Args>
  T& add_component(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c), component_type_of<T>());
    return ref;
  }
  /// Adds a component made elsewhere (by the scene loader).
  Component& attach(std::unique_ptr<Component> component, const ComponentType& type);

  std::span<const std::unique_ptr<Component>> components() const { return components_; }
  template <class T>
  T* get_component() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> get_components() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// First T on this object or its descendants, depth first in child order.
  /// Inactive descendants are skipped unless include_inactive.
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (auto* t = get_component<T>()) return t;
    for (SceneObject* child : children_)
      if (auto* t = child->get_component_in_children<T>(include_inactive)) return t;
    return nullptr;
  }
  template <class T>
  void collect_components_in_children(std::vector<T*>& out, bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (SceneObject* child : children_) child->collect_components_in_children(out, include_inactive);
  }

  /// Removes the object and its descendants at the end of this frame.
  void remove();
  /// Removes it once `seconds` of game time have passed.
  void remove_after(double seconds);
  bool removal_pending() const { return removal_pending_; }

  /// Keeps the object (made a root, keeping its world pose) across scene loads.
  void survive_scene_loads();
  /// False while a loader builds it and after it is destroyed.
  bool in_world() const { return in_world_; }
  /// The loaded scene the object belongs to; World::kSurvivorScene for survivors.
  int scene_handle() const { return scene_handle_; }

 private:
  friend class World;
  void switch_active(bool active);
  void set_active_in_hierarchy(bool value);
  void update_hierarchy_state();

  // What a frame reads comes first: the world, the parent, the flags and the head of
  // the node (its position and rotation) share the object's first cache line, so that
  // a walk over many objects (culling, an origin shift, walking figures) reads one line
  // of each. Children, components, names and bookkeeping come after.
  World& world_;
  SceneObject* parent_ = nullptr;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;  // set when the object joins the world
  bool in_world_ = false;
  bool removal_pending_ = false;
  int layer_ = 0;
  Node node_{*this};
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  int scene_handle_ = 0;
  std::uint64_t order_ = 0;  // creation order, for stable lookups
  Lifetime lifetime_;
  std::string name_;
  std::string tag_ = "Untagged";
};

inline Node& Component::node() const { return object_->node(); }

// The root case inline: most objects that a frame moves or reads in bulk are roots.
inline Vec3 Node::position() const { return owner_.parent() ? child_position() : position_; }

inline void Node::translate(Vec3 delta, const Node* axes) {
  const Vec3 world_delta = axes ? axes->rotation() * delta : delta;
  if (owner_.parent()) {
    translate_child(world_delta);
    return;
  }
  position_ += world_delta;
  moved();
}

}  // namespace motor
