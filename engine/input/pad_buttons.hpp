#pragma once
// What a game controller's buttons and right stick stand for. The pad has far fewer
// buttons than the bus has switches, so the left shoulder button is a shift: held,
// it gives the face buttons and the d-pad a second set of keys (doors, lights,
// signals). Every action of the keyboard is then one press or one chord away:
//
//   button          alone                         with LB held
//   A               Enter, and B (the stop button) 7  front door
//   B               Escape                        9  middle door
//   X               F  drive                      0  first luggage compartment
//   Y               R  reverse                    8  second luggage compartment
//   d-pad           the arrows                    up L headlights, down O cabin,
//                                                 left Q / right E turn signals
//   RB              H  horn                       K  high beam
//   left stick in   Space  parking brake          Space
//   right stick in  C  next camera                C
//   Start / Back    Enter / Escape                Enter / Escape
//
// A button lets go of the key it pressed, whatever the shift does meanwhile. The
// right stick looks around: it adds to "Mouse X" and "Mouse Y" as a dragged finger
// does (never as the mouse, so it needs no mouse button held).
#include <array>
#include <optional>

#include "engine/input/keys.hpp"
#include "engine/math/math.hpp"

namespace motor {

enum class PadButton {
  A, B, X, Y, Back, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight,
  Count
};

class PadButtons {
 public:
  /// "Mouse X" / "Mouse Y" per second with the right stick fully over.
  static constexpr float kLookPerSecond = 12.0f;

  /// The key that `button` going down presses now (none for the shift itself). A
  /// second key that the same press stands for (A's stop-button key) is `also`.
  std::optional<Key> press(PadButton button, std::optional<Key>* also = nullptr);
  /// The key(s) that the button's press pressed, to let go; none when it pressed none.
  std::optional<Key> release(PadButton button, std::optional<Key>* also = nullptr);
  bool shifted() const { return shift_held_; }

  /// The look axes' change for a right stick at `stick` (each -1..1, +y up) held for
  /// `seconds`.
  static Vec2 look(Vec2 stick, float seconds) { return stick * (kLookPerSecond * seconds); }

 private:
  struct Pressed {
    std::optional<Key> key, also;
  };
  std::array<Pressed, static_cast<std::size_t>(PadButton::Count)> pressed_{};
  bool shift_held_ = false;
};

}  // namespace motor
