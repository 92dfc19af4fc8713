#pragma once
// On-screen driving controls: a steering wheel turned by dragging a finger round
// it, and an accelerator and a brake pedal held down by a finger. They feed the
// named axes the vehicle reads ("Horizontal" and "Vertical" by default), so a
// touch screen, the keyboard and a game controller all drive the same way.
//
// The three controls are UI elements (objects under a canvas, each with its
// UiRect); the component may sit anywhere. The wheel turns by the angle the finger
// sweeps about the wheel's centre, up to `wheel_turn_degrees` either way for a full
// lock, and springs back to the middle at `return_degrees_per_second` when let go.
// The drawn wheel follows: `wheel_face` (the wheel's own element when unset) gets the
// angle as its UiRect rotation every frame, so it and its children turn on screen
// while the wheel's touch area stays put. The face turns about its UiRect's pivot,
// so that is best its centre. Each control follows one finger at a time;
// the mouse counts as a finger.
//
// The axes are written only when their value changes, so a game controller that
// writes the same axes is not overridden while no finger is on the controls.
#include <string>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/input/key_field.hpp"
#include "engine/math/math.hpp"
#include "engine/ui/layout.hpp"

namespace motor {

class TouchDrivingControls : public Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kOnDisabled | motor::kEachFrame;
  Ref<SceneObject> steering_wheel;   // UI element of the wheel
  Ref<SceneObject> accelerator;      // UI element of the accelerator pedal
  Ref<SceneObject> brake_pedal;      // UI element of the brake pedal
  Ref<SceneObject> wheel_face;       // UI element drawn turning; the wheel's own when unset
  float wheel_turn_degrees = 270.0f;         // degrees the drawn wheel turns for a full lock
  float return_degrees_per_second = 540.0f;  // degrees per second the wheel springs back
  Axis steering_axis = Axis::Horizontal;
  Axis pedal_axis = Axis::Vertical;

  void on_disabled();
  void each_frame();

  /// Angle of the drawn wheel (degrees, + clockwise on screen = turning right).
  float wheel_degrees() const { return wheel_degrees_; }
  float steering() const { return steering_; }
  float pedal() const { return pedal_; }

  BOOST_DESCRIBE_CLASS(TouchDrivingControls, (),
                       (steering_wheel, accelerator, brake_pedal, wheel_face, wheel_turn_degrees, return_degrees_per_second,
                        steering_axis, pedal_axis),
                       (), ())

 private:
  static constexpr int kNoFinger = -1;
  void show_wheel_turned();
  int wheel_finger_ = kNoFinger;
  int accelerator_finger_ = kNoFinger;
  int brake_finger_ = kNoFinger;
  float grab_angle_ = 0;  // degrees of the finger about the wheel's centre at the last event
  float wheel_degrees_ = 0;
  float steering_ = 0;
  float pedal_ = 0;  // steering_ and pedal_ are what the axes were last given
  std::vector<CanvasLayout> layouts_;  // kept: a held wheel lays the canvases out every frame
};

}  // namespace motor
