#pragma once
// Touch as the mouse's axes, so that look-around and orbit cameras work on a phone:
//
//   one finger dragged, that went down outside the on-screen controls, feeds
//   "Mouse X" and "Mouse Y" (right and up positive) with kMotionPerPixel per pixel;
//   two such fingers pinching feed "Mouse ScrollWheel" with kScrollPerPixel per pixel
//   of change in their distance (spreading them is scrolling forwards, nearer).
//
// A finger that goes down on a control (the hit test the app gives, e.g. a button)
// belongs to that control until it is lifted and never moves the camera. The mouse
// (finger 0) is left alone: on a desktop its motion feeds the axes directly.
//
// Add it to the world after Input (and beside the UI system) so that it reads this
// frame's pointer events in step 1 of the frame.
#include <functional>
#include <map>

#include "engine/core/world.hpp"
#include "engine/math/math.hpp"

namespace motor {

class TouchAxes : public System {
 public:
  /// Axis units per pixel of a one-finger drag: a 100-pixel swipe is 10 units.
  static constexpr float kMotionPerPixel = 0.1f;
  /// Scroll units per pixel of pinch: spreading two fingers 100 pixels apart is 0.2.
  static constexpr float kScrollPerPixel = 0.002f;

  /// True when a point (screen pixels from the top-left) lies on an on-screen control.
  using ControlTest = std::function<bool(Vec2)>;
  void set_control_test(ControlTest test) { on_control_ = std::move(test); }

  void poll_input(World& world) override;

  /// Fingers now dragging the camera.
  int dragging() const { return static_cast<int>(fingers_.size()); }

 private:
  float pinch_distance() const;

  ControlTest on_control_;
  std::map<int, Vec2> fingers_;  // camera fingers (touch only) -> last position
};

}  // namespace motor
