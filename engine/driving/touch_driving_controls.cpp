#include "engine/driving/touch_driving_controls.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_system.hpp"

namespace motor {

namespace {

constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;

/// Angle of `p` about `centre` in screen space (y down), clockwise positive.
float screen_angle(Vec2 p, Vec2 centre) { return std::atan2(p.y - centre.y, p.x - centre.x) * kDegrees; }

float wrap180(float degrees) {
  while (degrees > 180) degrees -= 360;
  while (degrees < -180) degrees += 360;
  return degrees;
}

}  // namespace

void TouchDrivingControls::show_wheel_turned() {
  SceneObject* face = wheel_face ? wheel_face.get() : steering_wheel.get();
  if (UiRect* rect = face ? face->get_component<UiRect>() : nullptr) rect->rotation = wheel_degrees_;
}

void TouchDrivingControls::on_disabled() {
  wheel_finger_ = accelerator_finger_ = brake_finger_ = kNoFinger;
  wheel_degrees_ = 0;
  show_wheel_turned();
  if (Input* input = world().service<Input>()) {
    if (steering_ != 0) input->set_axis(steering_axis, 0);
    if (pedal_ != 0) input->set_axis(pedal_axis, 0);
  }
  steering_ = pedal_ = 0;
}

void TouchDrivingControls::each_frame() {
  Input* input = world().service<Input>();
  if (!input) return;
  const UiSystem* ui = world().service<UiSystem>();
  const Vec2 screen = ui ? ui->screen_size() : Vec2{1280, 720};

  // Where the three controls are on the screen now (hidden ones take no touches).
  struct Spot {
    bool shown = false;
    UiBox box;
  };
  Spot wheel, gas, brake;
  if (!input->pointer_events().empty() || wheel_finger_ != kNoFinger) {
    layout_canvases(world(), screen, layouts_);
    for (const CanvasLayout& canvas : layouts_)
      for (const LaidOutElement& e : canvas.elements) {
        if (!e.shown) continue;
        if (e.object == steering_wheel.get()) wheel = {true, e.screen};
        if (e.object == accelerator.get()) gas = {true, e.screen};
        if (e.object == brake_pedal.get()) brake = {true, e.screen};
      }
  }

  for (const PointerEvent& ev : input->pointer_events()) {
    switch (ev.kind) {
      case PointerEvent::Kind::Down:
        if (wheel.shown && wheel.box.contains(ev.position) && wheel_finger_ == kNoFinger) {
          wheel_finger_ = ev.finger;
          grab_angle_ = screen_angle(ev.position, wheel.box.center());
        } else if (gas.shown && gas.box.contains(ev.position) && accelerator_finger_ == kNoFinger) {
          accelerator_finger_ = ev.finger;
        } else if (brake.shown && brake.box.contains(ev.position) && brake_finger_ == kNoFinger) {
          brake_finger_ = ev.finger;
        }
        break;
      case PointerEvent::Kind::Move:
        if (ev.finger == wheel_finger_ && wheel.shown) {
          const Vec2 c = wheel.box.center();
          // Too near the centre the angle is meaningless; wait for the finger to leave it.
          if (glm::length(ev.position - c) < 0.1f * std::min(wheel.box.size.x, wheel.box.size.y)) break;
          const float a = screen_angle(ev.position, c);
          wheel_degrees_ += wrap180(a - grab_angle_);
          grab_angle_ = a;
          const float turn = std::max(wheel_turn_degrees, 1.0f);
          wheel_degrees_ = std::clamp(wheel_degrees_, -turn, turn);
        }
        break;
      case PointerEvent::Kind::Up:
        if (ev.finger == wheel_finger_) wheel_finger_ = kNoFinger;
        if (ev.finger == accelerator_finger_) accelerator_finger_ = kNoFinger;
        if (ev.finger == brake_finger_) brake_finger_ = kNoFinger;
        break;
    }
  }

  if (wheel_finger_ == kNoFinger && wheel_degrees_ != 0) {
    const float back = std::max(return_degrees_per_second, 0.0f) * static_cast<float>(world().time().frame_time);
    wheel_degrees_ = wheel_degrees_ > 0 ? std::max(wheel_degrees_ - back, 0.0f) : std::min(wheel_degrees_ + back, 0.0f);
  }
  show_wheel_turned();

  const float steering = std::clamp(wheel_degrees_ / std::max(wheel_turn_degrees, 1.0f), -1.0f, 1.0f);
  const float pedal = (accelerator_finger_ != kNoFinger ? 1.0f : 0.0f) - (brake_finger_ != kNoFinger ? 1.0f : 0.0f);
  if (steering != steering_) input->set_axis(steering_axis, steering);
  if (pedal != pedal_) input->set_axis(pedal_axis, pedal);
  steering_ = steering;
  pedal_ = pedal;
}

}  // namespace motor
