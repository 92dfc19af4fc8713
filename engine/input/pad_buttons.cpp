#include "engine/input/pad_buttons.hpp"

namespace motor {

namespace {

struct Meaning {
  std::optional<Key> alone, also, shifted;
};

Meaning meaning(PadButton b) {
  switch (b) {
    case PadButton::A: return {Key::Return, Key::B, Key::Alpha7};
    case PadButton::B: return {Key::Escape, std::nullopt, Key::Alpha9};
    case PadButton::X: return {Key::F, std::nullopt, Key::Alpha0};
    case PadButton::Y: return {Key::R, std::nullopt, Key::Alpha8};
    case PadButton::DpadUp: return {Key::UpArrow, std::nullopt, Key::L};
    case PadButton::DpadDown: return {Key::DownArrow, std::nullopt, Key::O};
    case PadButton::DpadLeft: return {Key::LeftArrow, std::nullopt, Key::Q};
    case PadButton::DpadRight: return {Key::RightArrow, std::nullopt, Key::E};
    case PadButton::RightShoulder: return {Key::H, std::nullopt, Key::K};
    case PadButton::LeftStick: return {Key::Space, std::nullopt, Key::Space};
    case PadButton::RightStick: return {Key::C, std::nullopt, Key::C};
    case PadButton::Start: return {Key::Return, std::nullopt, Key::Return};
    case PadButton::Back: return {Key::Escape, std::nullopt, Key::Escape};
    case PadButton::LeftShoulder:
    case PadButton::Count: break;
  }
  return {};
}

}  // namespace

std::optional<Key> PadButtons::press(PadButton button, std::optional<Key>* also) {
  if (also) *also = std::nullopt;
  if (button == PadButton::LeftShoulder) {
    shift_held_ = true;
    return std::nullopt;
  }
  if (button == PadButton::Count) return std::nullopt;
  const Meaning m = meaning(button);
  Pressed& p = pressed_[static_cast<std::size_t>(button)];
  p = shift_held_ ? Pressed{m.shifted, std::nullopt} : Pressed{m.alone, m.also};
  if (also) *also = p.also;
  return p.key;
}

std::optional<Key> PadButtons::release(PadButton button, std::optional<Key>* also) {
  if (also) *also = std::nullopt;
  if (button == PadButton::LeftShoulder) {
    shift_held_ = false;
    return std::nullopt;
  }
  if (button == PadButton::Count) return std::nullopt;
  Pressed& p = pressed_[static_cast<std::size_t>(button)];
  const Pressed was = p;
  p = {};
  if (also) *also = was.also;
  return was.key;
}

}  // namespace motor
