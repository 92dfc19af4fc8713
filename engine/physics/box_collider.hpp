#pragma once
#include "engine/physics/collider.hpp"
#include "engine/scene/describe.hpp"

namespace motor {

/// A box, `size` across in its object's local axes.
class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};  // edge lengths (m)

  detail::ShapeDesc shape_desc(Vec3 scale) const override;

  BOOST_DESCRIBE_CLASS(BoxCollider, (Collider), (size), (), ())
  MOTOR_ABOVE_ZERO(BoxCollider, size)
};

}  // namespace motor
