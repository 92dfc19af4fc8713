#pragma once
// Pointer and touch clicks on buttons. Runs in step 1 of the frame, after Input has
// polled (add it to the world after the Input system): a Down over a button followed
// by an Up of the same finger over the same button clicks it. The button hit is the
// topmost shown, interactable one under the point: highest canvas first, then the
// last drawn. A shown button also clicks when one of its `keys` goes down.
#include <map>

#include "engine/core/ref.hpp"
#include "engine/core/world.hpp"
#include "engine/math/math.hpp"

namespace motor {

class Button;
class Input;

class UiSystem : public System {
 public:
  /// Screen size in pixels that the layout uses; the renderer sets it from the window.
  void set_screen_size(Vec2 pixels) { screen_size_ = pixels; }
  Vec2 screen_size() const { return screen_size_; }

  void poll_input(World& world) override;

  /// The topmost shown, interactable button under `point` (screen pixels), or null.
  Button* button_at(const World& world, Vec2 point) const;

 private:
  void click_by_keys(World& world, const Input& input);
  Vec2 screen_size_{1280, 720};
  std::map<int, Ref<Button>> pressed_;  // finger -> button it went down on
};

}  // namespace motor
