#pragma once
#include "engine/physics/collider.hpp"
#include "engine/scene/describe.hpp"

namespace motor {

/// A sphere; a non-uniform scale uses its largest component.
class SphereCollider : public Collider {
 public:
  float radius = 0.5f;  // m

  detail::ShapeDesc shape_desc(Vec3 scale) const override;

  BOOST_DESCRIBE_CLASS(SphereCollider, (Collider), (radius), (), ())
  MOTOR_ABOVE_ZERO(SphereCollider, radius)
};

}  // namespace motor
