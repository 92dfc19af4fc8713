#pragma once
// The base of every collision shape component.
//
// A collider belongs to the nearest rigid body at or above its object (the body's
// object or an ancestor's); without one it is static. The component's enabled flag
// is the collider's: a disabled collider, or one whose object is switched off,
// leaves the physics world and comes back when it is live again. Shape fields
// (size, center, ...) and the object's scale are read when the collider joins the
// world; after changing them at run time, call refresh().
#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/math/math.hpp"

namespace motor {

class PhysicsWorld;
class RigidBody;
struct TriangleMesh;

namespace detail {
struct ColliderRecord;

/// What the physics backend builds a shape from; sizes already include scale.
struct ShapeDesc {
  enum class Kind { Box, Sphere, Capsule, Mesh };
  Kind kind = Kind::Box;
  Vec3 half_extents{0.5f, 0.5f, 0.5f};  // Box (m)
  float radius = 0.5f;                  // Sphere, Capsule (m)
  float height = 2.0f;                  // Capsule: end to end, caps included (m)
  int axis = 1;                         // Capsule: 0 x, 1 y, 2 z
  const TriangleMesh* mesh = nullptr;   // Mesh
  Vec3 scale{1, 1, 1};                  // Mesh: applied to the positions
};
}  // namespace detail

class Collider : public Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kOnEnabled | motor::kOnDisabled;
  /// A trigger volume: no contact response; reports bodies entering and leaving.
  bool is_trigger = false;
  /// Offset of the shape from its object's origin, in the object's local axes (m).
  Vec3 center{0, 0, 0};

  Collider() = default;
  ~Collider() override;

  void on_enabled();
  void on_disabled();

  /// The rigid body this collider moves with, or null for a static collider.
  RigidBody* attached_body() const;
  /// Rebuilds the shape after a field, the scale or the trigger flag changed.
  void refresh();
  /// Switches the trigger flag and refreshes.
  void set_trigger(bool trigger);
  /// True while the collider is part of a physics world.
  bool in_physics_world() const { return record_ != nullptr; }

  /// The shape as the backend needs it, scaled by `scale` (the object's lossy scale).
  virtual detail::ShapeDesc shape_desc(Vec3 scale) const = 0;

  BOOST_DESCRIBE_CLASS(Collider, (), (is_trigger, center), (), ())

 private:
  friend class PhysicsWorld;
  detail::ColliderRecord* record_ = nullptr;
  PhysicsWorld* physics_ = nullptr;
};

}  // namespace motor
