#include "engine/input/input.hpp"

#include <algorithm>

namespace motor {

Input::Input() {
  define_key_axis("Horizontal", {Key::A, Key::LeftArrow}, {Key::D, Key::RightArrow});
  define_key_axis("Vertical", {Key::S, Key::DownArrow}, {Key::W, Key::UpArrow});
}

bool Input::key_went_down(std::string_view name) const {
  auto key = key_from_name(name);
  return key && key_went_down(*key);
}

bool Input::key_held(std::string_view name) const {
  auto key = key_from_name(name);
  return key && key_held(*key);
}

float Input::axis(std::string_view name) const {
  float value = 0;
  bool clamp = false;
  if (auto it = key_axes_.find(name); it != key_axes_.end()) {
    clamp = true;
    for (Key k : it->second.negative)
      if (key_held(k)) {
        value -= 1;
        break;
      }
    for (Key k : it->second.positive)
      if (key_held(k)) {
        value += 1;
        break;
      }
  }
  if (auto it = held_axes_.find(name); it != held_axes_.end()) value += it->second;
  if (auto it = frame_axes_.find(name); it != frame_axes_.end()) value += it->second;
  return clamp ? std::clamp(value, -1.0f, 1.0f) : value;
}

float Input::key_axis(std::string_view name) const {
  float value = 0;
  if (auto it = key_axes_.find(name); it != key_axes_.end()) {
    if (std::any_of(it->second.negative.begin(), it->second.negative.end(), [this](Key k) { return key_held(k); }))
      value -= 1;
    if (std::any_of(it->second.positive.begin(), it->second.positive.end(), [this](Key k) { return key_held(k); }))
      value += 1;
  }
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

void Input::define_key_axis(const std::string& name, std::vector<Key> negative, std::vector<Key> positive) {
  key_axes_[name] = KeyAxis{std::move(negative), std::move(positive)};
}

void Input::begin_frame() {
  went_down_.fill(false);
  went_up_.fill(false);
  frame_axes_.clear();
  events_.clear();
}

void Input::poll_input(World&) {
  begin_frame();
  if (backend_) backend_->poll(*this);
}

}  // namespace motor
