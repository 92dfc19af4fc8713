#pragma once
// Feeds SDL2's events into Input: keys by our codes; the mouse into the axes
// "Mouse X", "Mouse Y" (0.1 per pixel moved, +y up) and "Mouse ScrollWheel" (0.1
// per notch); the left button and touch fingers into pointer events (the mouse is
// finger 0, fingers are numbered from 1; TouchAxes turns their drags into the
// mouse axes); game controllers' left stick into "Horizontal" and the triggers
// into "Vertical" (right forward, left back), their right stick into the look axes, and
// their buttons into the keys they stand for (PadButtons); window events to whoever
// listens. The right mouse button held lets the mouse turn the cameras
// (Input::mouse_look_held).
#include <functional>
#include <cstdint>
#include <map>
#include <optional>

#include "engine/input/input.hpp"
#include "engine/input/pad_buttons.hpp"

union SDL_Event;

namespace motor {

class SdlInput : public InputBackend {
 public:
  SdlInput();
  ~SdlInput() override;

  void poll(Input& input) override;
  /// One event (poll calls it for each; tests call it directly).
  void handle(const SDL_Event& event, Input& input);

  /// Called for every event before it is handled (the GUI library sees them too).
  std::function<void(const SDL_Event&)> on_event;
  /// The window was resized (pixels) or closed.
  std::function<void(int, int)> on_resize;
  std::function<void()> on_quit;
  /// A phone's input: the mouse (its motion, buttons and wheel) is ignored, so only
  /// fingers, keys and game controllers reach the game.
  bool touch_only = false;
  /// Window size, for touch coordinates (SDL gives them as fractions).
  void set_window_size(Vec2 size) { window_size_ = size; }

 private:
  Vec2 window_size_{1280, 720};
  std::map<long long, int> fingers_;  // SDL finger id -> our finger number
  std::map<int, void*> controllers_;  // joystick instance id -> SDL_GameController*
  Vec2 triggers_{0, 0};               // right, left: 0..1
  Vec2 right_stick_{0, 0};            // -1..1, +y up
  PadButtons pad_;
  std::uint64_t last_poll_ms_ = 0;
};

}  // namespace motor
