#pragma once
// Keys, named axes and the pointer, as components read them. Backends (SDL, the
// headless script) write into it once per frame in step 1 of the frame.
//
// Components ask by code (motor::Key, motor::Axis), never by name: a key or axis that
// does not exist does not compile, and a scene's key or axis field is checked when the
// scene loads. Names are for scene files and scripts only (keys.hpp, axes.hpp).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/input/axes.hpp"
#include "engine/input/keys.hpp"
#include "engine/math/math.hpp"

namespace motor {

class Input;

class InputBackend {
 public:
  virtual ~InputBackend() = default;
  /// Feeds this frame's events into `input`.
  virtual void poll(Input& input) = 0;
};

/// A pointer or touch event of this frame, in screen pixels from the top-left.
struct PointerEvent {
  enum class Kind { Down, Up, Move };
  Kind kind = Kind::Down;
  int finger = 0;  // 0 for the mouse
  Vec2 position{};
};

class Input : public System {
 public:
  Input();

  bool key_went_down(Key key) const { return went_down_[index(key)]; }
  bool key_went_up(Key key) const { return went_up_[index(key)]; }
  bool key_held(Key key) const { return held_[index(key)]; }

  /// An axis, clamped to [-1, 1] for the key axes; motion axes are raw deltas.
  float axis(Axis axis) const;
  /// The part of `axis` that its keys give (-1, 0 or +1), without the held and frame values.
  float key_axis(Axis axis) const;

  Vec2 pointer_position() const { return pointer_; }
  const std::vector<PointerEvent>& pointer_events() const { return events_; }
  /// Fingers (or the mouse button) down now.
  int pointers_down() const { return static_cast<int>(down_fingers_.size()); }
  /// The mouse's own motion this frame, in the units of "Mouse X" and "Mouse Y"; it is
  /// part of those axes, beside what fingers and sticks put there.
  Vec2 mouse_motion() const { return mouse_motion_; }
  /// The mouse's look button (the right one) is held: cameras turn with the mouse only
  /// then, so that moving the pointer to a button never swings the view.
  bool mouse_look_held() const { return mouse_look_held_; }

  // Backends.
  void set_backend(InputBackend* backend) { backend_ = backend; }
  void press(Key key);
  void release(Key key);
  /// A value that stays until changed (stick, pedal, on-screen wheel, script).
  void set_axis(Axis axis, float value) { held_axes_[axis_index(axis)] = value; }
  /// The same by the axis's name, for scripts; an unknown name throws
  /// std::invalid_argument that lists the axes.
  void set_axis(std::string_view name, float value);
  /// A delta for this frame only (mouse motion, scroll).
  void add_axis_delta(Axis axis, float delta) { frame_axes_[axis_index(axis)] += delta; }
  void pointer(PointerEvent event);
  /// The mouse moved: adds to "Mouse X" / "Mouse Y" and to `mouse_motion` (this frame).
  void add_mouse_motion(Vec2 delta);
  void set_mouse_look_held(bool held) { mouse_look_held_ = held; }
  /// An axis fed by keys: -1 while a negative key is held, +1 for a positive one.
  void define_key_axis(Axis axis, std::vector<Key> negative, std::vector<Key> positive);

  void poll_input(World& world) override;
  /// Clears this frame's went-down / went-up flags and deltas (called by poll_input).
  void begin_frame();

 private:
  static std::size_t index(Key key) { return static_cast<std::size_t>(key); }
  static std::size_t axis_index(Axis axis) { return static_cast<std::size_t>(axis); }
  static constexpr std::size_t kAxes = static_cast<std::size_t>(Axis::Count);
  struct KeyAxis {
    std::vector<Key> negative, positive;
  };

  InputBackend* backend_ = nullptr;
  std::array<bool, static_cast<std::size_t>(Key::Count)> held_{};
  std::array<bool, static_cast<std::size_t>(Key::Count)> went_down_{};
  std::array<bool, static_cast<std::size_t>(Key::Count)> went_up_{};
  std::array<KeyAxis, kAxes> key_axes_{};
  std::array<float, kAxes> held_axes_{};
  std::array<float, kAxes> frame_axes_{};
  std::vector<PointerEvent> events_;
  std::vector<int> down_fingers_;
  Vec2 pointer_{};
  Vec2 mouse_motion_{};
  bool mouse_look_held_ = false;
};

}  // namespace motor
