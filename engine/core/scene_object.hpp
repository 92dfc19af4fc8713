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

/// Position, rotation and scale of a scene object, relative to its parent. Every
/// object is its own node (its first part: see SceneObject), so a node is never made
/// on its own.
class Node {
 public:
  inline SceneObject& object() const;
  Node* parent() const;

  Vec3 local_position() const { return position_; }
  Quat local_rotation() const { return rotation_; }
  inline Vec3 local_scale() const;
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
  void set_local_scale(Vec3 s);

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

  Mat4 local_matrix() const { return compose(position_, rotation_, local_scale()); }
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
  Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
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

  // Only what a frame moves or reads in bulk lives here (the scale and the kept world
  // pose are with the rest of the object, see SceneObject::Details): the pose and its
  // flags take half a cache line, the object's own head the other half.
  Vec3 position_{0, 0, 0};
  Quat rotation_{1, 0, 0, 0};
  mutable bool world_stale_ = true;
  mutable bool inverse_stale_ = true;
};

/// The part of a scene object that a frame seldom reads: its children, components,
/// names and bookkeeping, and the node's scale and kept world pose. It lives in a
/// block of its own, so that the object itself is one cache line.
struct ObjectDetails {
  static void* operator new(std::size_t size) { return pool_allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept { pool_free(block, size); }

  // The node's: read when a world pose is worked out (drawing, children).
  Vec3 scale{1, 1, 1};
  Quat world_rotation{1, 0, 0, 0};
  Mat4 world{1.0f};
  // The object's.
  std::vector<SceneObject*> children;
  std::vector<std::unique_ptr<Component>> components;
  int scene_handle = 0;
  std::uint64_t order = 0;  // creation order, for stable lookups
  Lifetime lifetime;
  std::string name;
  std::string tag = "Untagged";
  Mat4 world_inverse{1.0f};  // last: asked for least
};

/// An object of the loaded scenes. Owned by its World; components are owned by it.
///
/// An object is one cache line: its node's pose, the world, the parent and the flags,
/// which is all that a walk over many objects reads of each (walking figures, distance
/// culling, an origin shift); the rest is in its ObjectDetails. Objects made one after
/// another lie side by side (pool.hpp), so such a walk reads memory in order.
class alignas(kPoolLine) SceneObject : private Node {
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
  const Lifetime& lifetime() const { return details_->lifetime; }

  const std::string& name() const { return details_->name; }
  void set_name(std::string name) { details_->name = std::move(name); }
  const std::string& tag() const { return details_->tag; }
  void set_tag(std::string tag) { details_->tag = std::move(tag); }
  bool compare_tag(std::string_view tag) const { return details_->tag == tag; }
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

  Node& node() { return *this; }
  const Node& node() const { return *this; }

  SceneObject* parent() const { return parent_; }
  std::span<SceneObject* const> children() const { return details_->children; }
  int child_count() const { return static_cast<int>(details_->children.size()); }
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

  std::span<const std::unique_ptr<Component>> components() const { return details_->components; }
  template <class T>
  T* get_component() const {
    for (auto& c : details_->components)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> get_components() const {
    std::vector<T*> out;
    for (auto& c : details_->components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// First T on this object or its descendants, depth first in child order.
  /// Inactive descendants are skipped unless include_inactive.
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (auto* t = get_component<T>()) return t;
    for (SceneObject* child : details_->children)
      if (auto* t = child->get_component_in_children<T>(include_inactive)) return t;
    return nullptr;
  }
  template <class T>
  void collect_components_in_children(std::vector<T*>& out, bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return;
    for (auto& c : details_->components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (SceneObject* child : details_->children) child->collect_components_in_children(out, include_inactive);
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
  int scene_handle() const { return details_->scene_handle; }

 private:
  friend class World;
  friend class Node;
  void switch_active(bool active);
  void set_active_in_hierarchy(bool value);
  void update_hierarchy_state();

  // The node (the base) comes first and takes the first half of the line; then what
  // else a frame reads of an object in bulk.
  World& world_;
  SceneObject* parent_ = nullptr;
  std::unique_ptr<ObjectDetails> details_;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;  // set when the object joins the world
  bool in_world_ = false;
  bool removal_pending_ = false;
  int layer_ = 0;
};

static_assert(sizeof(SceneObject) == kPoolLine, "a scene object is one cache line; the rest goes in ObjectDetails");

inline SceneObject& Node::object() const {
  return static_cast<SceneObject&>(const_cast<Node&>(*this));
}

inline Vec3 Node::local_scale() const { return object().details_->scale; }

inline Node& Component::node() const { return object_->node(); }

// The root case inline: most objects that a frame moves or reads in bulk are roots.
inline Vec3 Node::position() const { return object().parent_ ? child_position() : position_; }

inline void Node::translate(Vec3 delta, const Node* axes) {
  const Vec3 world_delta = axes ? axes->rotation() * delta : delta;
  if (object().parent_) {
    translate_child(world_delta);
    return;
  }
  position_ += world_delta;
  moved();
}

}  // namespace motor
