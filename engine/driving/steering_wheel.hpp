#pragma once
// The steering wheel in the cab, turned with the steered axle: the driver's hands
// follow the road wheels through the steering box's ratio.
//
// The component sits on the vehicle with its BusDrive (or anywhere in the vehicle
// when `drive` is set). The wheel is a reference, or an object named `wheel_name`
// looked up among the vehicle's objects, so a wheel that a model places on creation
// is found at its first frame. The wheel's own rotation at that moment is its centre;
// each frame it is turned from there about `axis`, an axis of its own (its column).
#include <string>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/math/math.hpp"

namespace motor {

class BusDrive;

class SteeringWheel : public Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kEachFrame;
  Ref<BusDrive> drive;                 // or the BusDrive on this object
  Ref<SceneObject> wheel;              // or found by wheel_name
  std::string wheel_name = "Volante";
  float ratio = 15.0f;                 // degrees of the steering wheel per degree of the road wheels
  Vec3 axis{0, 0, 1};                  // the column, in the wheel's own axes, pointing away from the driver

  void each_frame();

  /// Degrees the wheel is turned now (+ clockwise as the driver sees it, to the right).
  float turned_degrees() const { return turned_; }

  BOOST_DESCRIBE_CLASS(SteeringWheel, (), (drive, wheel, wheel_name, ratio, axis), (), ())

 private:
  Ref<SceneObject> found_;
  Quat centre_{1, 0, 0, 0};
  float turned_ = 0;
};

}  // namespace motor
