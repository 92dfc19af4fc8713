#pragma once
#include "engine/physics/collider.hpp"
#include "engine/scene/describe.hpp"

namespace motor {

/// A capsule along one local axis; `height` is end to end, caps included.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;  // m
  float height = 2.0f;  // m
  int direction = 1;    // axis: 0 x, 1 y, 2 z

  detail::ShapeDesc shape_desc(Vec3 scale) const override;

  BOOST_DESCRIBE_CLASS(CapsuleCollider, (Collider), (radius, height, direction), (), ())
  MOTOR_ABOVE_ZERO(CapsuleCollider, radius, height)
};

}  // namespace motor
