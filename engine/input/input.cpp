#include "engine/input/input.hpp"

#include <algorithm>
#include <stdexcept>

namespace motor {

Input::Input() {
  define_key_axis(Axis::Horizontal, {Key::A, Key::LeftArrow}, {Key::D, Key::RightArrow});
  define_key_axis(Axis::Vertical, {Key::S, Key::DownArrow}, {Key::W, Key::UpArrow});
}

float Input::axis(Axis axis) const {
  const KeyAxis& keys = key_axes_[axis_index(axis)];
  const bool clamp = !keys.negative.empty() || !keys.positive.empty();
  float value = 0;
  for (Key k : keys.negative)
    if (key_held(k)) {
      value -= 1;
      break;
    }
  for (Key k : keys.positive)
    if (key_held(k)) {
      value += 1;
      break;
    }
  value += held_axes_[axis_index(axis)] + frame_axes_[axis_index(axis)];
  return clamp ? std::clamp(value, -1.0f, 1.0f) : value;
}

void Input::set_axis(std::string_view name, float value) {
  const auto axis = axis_from_name(name);
  if (!axis)
    throw std::invalid_argument("unknown axis name \"" + std::string(name) + "\" (the axes: " + axis_names() + ")");
  set_axis(*axis, value);
}

float Input::key_axis(Axis axis) const {
  const KeyAxis& keys = key_axes_[axis_index(axis)];
  float value = 0;
  if (std::any_of(keys.negative.begin(), keys.negative.end(), [this](Key k) { return key_held(k); })) value -= 1;
  if (std::any_of(keys.positive.begin(), keys.positive.end(), [this](Key k) { return key_held(k); })) value += 1;
  return value;
}

void Input::press(Key key) {
  if (key == Key::None || key == Key::Count) return;
  if (!held_[index(key)]) went_down_[index(key)] = true;
  held_[index(key)] = true;
}

void Input::release(Key key) {
  if (key == Key::None || key == Key::Count) return;
  if (held_[index(key)]) went_up_[index(key)] = true;
  held_[index(key)] = false;
}

void Input::pointer(PointerEvent event) {
  pointer_ = event.position;
  if (event.kind == PointerEvent::Kind::Down && std::find(down_fingers_.begin(), down_fingers_.end(), event.finger) == down_fingers_.end())
    down_fingers_.push_back(event.finger);
  if (event.kind == PointerEvent::Kind::Up) std::erase(down_fingers_, event.finger);
  events_.push_back(event);
}

void Input::define_key_axis(Axis axis, std::vector<Key> negative, std::vector<Key> positive) {
  key_axes_[axis_index(axis)] = KeyAxis{std::move(negative), std::move(positive)};
}

void Input::begin_frame() {
  went_down_.fill(false);
  went_up_.fill(false);
  frame_axes_.fill(0);
  events_.clear();
  mouse_motion_ = {};
}

void Input::add_mouse_motion(Vec2 delta) {
  mouse_motion_ += delta;
  add_axis_delta(Axis::MouseX, delta.x);
  add_axis_delta(Axis::MouseY, delta.y);
}

void Input::poll_input(World&) {
  begin_frame();
  if (backend_) backend_->poll(*this);
}

}  // namespace motor
