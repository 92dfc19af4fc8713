#pragma once
// A text label (UTF-8). Every change of its text is reported to the world's observers
// as note("label", object, text), so traces and tests see what the player reads.
#include <string>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/math/math.hpp"

namespace motor {

class SceneObject;

enum class TextAlign { Left, Center, Right };
BOOST_DESCRIBE_ENUM(TextAlign, Left, Center, Right)

class Label : public Component {
 public:
  std::string text;           ///< as the scene sets it; change it with set_text
  float font_size = 24;       ///< canvas units (line height)
  Color color{1, 1, 1, 1};
  TextAlign align = TextAlign::Center;

  const std::string& get_text() const { return text; }
  /// Sets the text; a different text is noted to the world as kind "label".
  void set_text(const std::string& new_text);

  BOOST_DESCRIBE_CLASS(Label, (), (text, font_size, color, align, set_text), (), ())
};

/// The first label on `object` or among its descendants, depth first in child
/// order, inactive ones included; null when there is none.
Label* find_label_in(const SceneObject& object);

}  // namespace motor
