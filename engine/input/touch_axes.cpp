#include "engine/input/touch_axes.hpp"

#include "engine/input/input.hpp"

namespace motor {

float TouchAxes::pinch_distance() const {
  auto it = fingers_.begin();
  const Vec2 a = it->second;
  const Vec2 b = (++it)->second;
  return glm::length(a - b);
}

void TouchAxes::poll_input(World& world) {
  Input* input = world.service<Input>();
  if (!input) return;
  Vec2 motion{0, 0};
  float scroll = 0;
  for (const PointerEvent& event : input->pointer_events()) {
    if (event.finger == 0) continue;  // the mouse
    switch (event.kind) {
      case PointerEvent::Kind::Down:
        if (!on_control_ || !on_control_(event.position)) fingers_[event.finger] = event.position;
        break;
      case PointerEvent::Kind::Up:
        fingers_.erase(event.finger);
        break;
      case PointerEvent::Kind::Move: {
        auto it = fingers_.find(event.finger);
        if (it == fingers_.end()) break;
        if (fingers_.size() == 2) {
          const float before = pinch_distance();
          it->second = event.position;
          scroll += (pinch_distance() - before) * kScrollPerPixel;
        } else {
          const Vec2 delta = event.position - it->second;
          it->second = event.position;
          // With three or more fingers down nothing is fed: no gesture of ours.
          if (fingers_.size() == 1) motion += Vec2(delta.x, -delta.y) * kMotionPerPixel;
        }
        break;
      }
    }
  }
  if (motion.x != 0) input->add_axis_delta(Axis::MouseX, motion.x);
  if (motion.y != 0) input->add_axis_delta(Axis::MouseY, motion.y);
  if (scroll != 0) input->add_axis_delta(Axis::MouseScrollWheel, scroll);
}

}  // namespace motor
