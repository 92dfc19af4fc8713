#pragma once
// The immediate-mode GUI as components use it, in their gui_pass: rectangles in
// screen pixels from the top-left corner. A button reports its click in the pass
// that handles it (the pointer went down and came up on it). Game code calls this
// and never the library underneath.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/math.hpp"
#include "engine/render/texture.hpp"

namespace motor {

class World;

/// A rectangle in screen pixels from the top-left.
struct ScreenRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
};

class Gui {
 public:
  virtual ~Gui() = default;
  /// A button showing `text`; true in the pass in which it is clicked.
  virtual bool button(ScreenRect rect, const std::string& text) = 0;
  /// A picture stretched over the rectangle.
  virtual void image(ScreenRect rect, const Texture& texture) = 0;
  /// A line of text with its top-left at the rectangle's corner.
  virtual void label(ScreenRect rect, const std::string& text) = 0;

  // The renderer's side of the pass.
  virtual void begin_pass(World& world) = 0;
  virtual void end_pass(World& world) = 0;
};

/// The GUI with no display: clicks come from the Input service's pointer events of
/// this frame (a Down and an Up of one finger both inside the rectangle; the first
/// button of the pass that a click falls on takes it), and what
/// was asked for is kept so tests can look at it.
class HeadlessGui : public Gui {
 public:
  struct Item {
    enum class Kind { Button, Image, Label } kind = Kind::Button;
    ScreenRect rect;
    std::string text;
  };

  bool button(ScreenRect rect, const std::string& text) override;
  void image(ScreenRect rect, const Texture& texture) override;
  void label(ScreenRect rect, const std::string& text) override;
  void begin_pass(World& world) override;
  void end_pass(World& world) override {}

  /// What the last pass asked for.
  const std::vector<Item>& items() const { return items_; }

 private:
  std::vector<Item> items_;
  std::map<int, Vec2> down_at_;                  // finger -> where it went down
  std::vector<std::pair<Vec2, Vec2>> clicks_;    // down and up positions, this frame
};

}  // namespace motor
