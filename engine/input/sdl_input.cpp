#include "engine/input/sdl_input.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace motor {

namespace {

// Our key codes by SDL's key symbols (the layout's letters, not positions).
std::optional<Key> key_of(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Return;
    case SDLK_ESCAPE: case SDLK_AC_BACK: return Key::Escape;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_LEFT: return Key::LeftArrow;
    case SDLK_RIGHT: return Key::RightArrow;
    case SDLK_UP: return Key::UpArrow;
    case SDLK_DOWN: return Key::DownArrow;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftControl;
    case SDLK_RCTRL: return Key::RightControl;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    default: return std::nullopt;
  }
}

constexpr float kMouseAxisPerPixel = 0.1f;  // "Mouse X" / "Mouse Y" per pixel moved
constexpr float kScrollPerNotch = 0.1f;     // "Mouse ScrollWheel" per wheel notch
constexpr float kStickDeadZone = 0.15f;     // fraction of a stick's travel ignored

float stick(Sint16 raw) {
  const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  if (std::abs(v) < kStickDeadZone) return 0;
  return (v - std::copysign(kStickDeadZone, v)) / (1 - kStickDeadZone);
}

}  // namespace

SdlInput::SdlInput() = default;

SdlInput::~SdlInput() {
  for (auto& [id, c] : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
}

void SdlInput::poll(Input& input) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e, input);
  // The right stick looks for as long as it is held over, at a rate per second.
  const std::uint64_t now = SDL_GetTicks64();
  const float seconds = last_poll_ms_ ? std::min(static_cast<float>(now - last_poll_ms_) / 1000.0f, 0.1f) : 0.0f;
  last_poll_ms_ = now;
  const Vec2 look = PadButtons::look(right_stick_, seconds);
  if (look.x != 0) input.add_axis_delta(Axis::MouseX, look.x);
  if (look.y != 0) input.add_axis_delta(Axis::MouseY, look.y);
}

namespace {
std::optional<PadButton> pad_button_of(std::uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    default: return std::nullopt;
  }
}
}  // namespace

void SdlInput::handle(const SDL_Event& e, Input& input) {
  if (on_event) on_event(e);
  switch (e.type) {
    case SDL_QUIT:
      if (on_quit) on_quit();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        window_size_ = {static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)};
        if (on_resize) on_resize(e.window.data1, e.window.data2);
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat) break;
      if (auto k = key_of(e.key.keysym.sym)) {
        if (e.type == SDL_KEYDOWN)
          input.press(*k);
        else
          input.release(*k);
      }
      break;
    case SDL_MOUSEMOTION:
      if (touch_only || e.motion.which == SDL_TOUCH_MOUSEID) break;
      input.add_mouse_motion({static_cast<float>(e.motion.xrel) * kMouseAxisPerPixel,
                              -static_cast<float>(e.motion.yrel) * kMouseAxisPerPixel});
      input.pointer({PointerEvent::Kind::Move, 0, {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (touch_only || e.button.which == SDL_TOUCH_MOUSEID) break;
      // The right button turns the cameras while held; only the left one clicks.
      if (e.button.button == SDL_BUTTON_RIGHT) input.set_mouse_look_held(e.type == SDL_MOUSEBUTTONDOWN);
      if (e.button.button != SDL_BUTTON_LEFT) break;
      input.pointer({e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down : PointerEvent::Kind::Up, 0,
                     {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}});
      break;
    case SDL_MOUSEWHEEL:
      if (touch_only) break;
      input.add_axis_delta(Axis::MouseScrollWheel, static_cast<float>(e.wheel.y) * kScrollPerNotch);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // Fingers are numbered from 1 (0 is the mouse), the lowest free number first.
      const long long id = static_cast<long long>(e.tfinger.fingerId);
      int finger = 0;
      if (auto it = fingers_.find(id); it != fingers_.end()) {
        finger = it->second;
      } else if (e.type == SDL_FINGERDOWN) {
        finger = 1;
        while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& kv) { return kv.second == finger; }))
          ++finger;
        fingers_[id] = finger;
      } else {
        break;  // a finger we never saw go down
      }
      const Vec2 p{e.tfinger.x * window_size_.x, e.tfinger.y * window_size_.y};
      if (e.type == SDL_FINGERMOTION) {
        input.pointer({PointerEvent::Kind::Move, finger, p});
      } else if (e.type == SDL_FINGERDOWN) {
        input.pointer({PointerEvent::Kind::Down, finger, p});
      } else {
        input.pointer({PointerEvent::Kind::Up, finger, p});
        fingers_.erase(id);
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
        controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
        controllers_.erase(it);
        input.set_axis(Axis::Horizontal, 0);
        input.set_axis(Axis::Vertical, 0);
        triggers_ = {0, 0};
        right_stick_ = {0, 0};
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // The pad's buttons stand for keys (PadButtons: the menus' arrows, Enter and
      // Escape, and the bus's switches, some behind the left shoulder button).
      if (auto b = pad_button_of(e.cbutton.button)) {
        std::optional<Key> also;
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        const std::optional<Key> key = down ? pad_.press(*b, &also) : pad_.release(*b, &also);
        for (const std::optional<Key>& k : {key, also})
          if (k) down ? input.press(*k) : input.release(*k);
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: input.set_axis(Axis::Horizontal, stick(e.caxis.value)); break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
          triggers_.x = std::clamp(e.caxis.value / 32767.0f, 0.0f, 1.0f);
          input.set_axis(Axis::Vertical, triggers_.x - triggers_.y);
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
          triggers_.y = std::clamp(e.caxis.value / 32767.0f, 0.0f, 1.0f);
          input.set_axis(Axis::Vertical, triggers_.x - triggers_.y);
          break;
        case SDL_CONTROLLER_AXIS_RIGHTX: right_stick_.x = stick(e.caxis.value); break;
        case SDL_CONTROLLER_AXIS_RIGHTY: right_stick_.y = -stick(e.caxis.value); break;
        default: break;
      }
      break;
    default: break;
  }
}

}  // namespace motor
