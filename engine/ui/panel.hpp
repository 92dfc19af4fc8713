#pragma once
// A filled rectangle behind other elements (a HUD's background).
#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/math/math.hpp"
#include "engine/ui/ui_texture.hpp"

namespace motor {

class Panel : public Component {
 public:
  Color color{0, 0, 0, 0.5f};
  UiTexture texture;  ///< optional; tinted by `color`

  BOOST_DESCRIBE_CLASS(Panel, (), (color, texture), (), ())
};

}  // namespace motor
