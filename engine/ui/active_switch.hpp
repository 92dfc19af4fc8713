#pragma once
// Shows or hides one object from a button: a menu's buttons bind `show` and `hide`
// beside their own calls when a panel brings its own scenery with it, and a HUD's
// fold button binds `toggle` to fold its group of buttons away and back.
#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"

namespace motor {

class ActiveSwitch : public Component {
 public:
  Ref<SceneObject> target;

  void show() {
    if (target) target->set_active(true);
  }
  void hide() {
    if (target) target->set_active(false);
  }
  void toggle() {
    if (target) target->set_active(!target->active_self());
  }

  BOOST_DESCRIBE_CLASS(ActiveSwitch, (), (target, show, hide, toggle), (), ())
};

}  // namespace motor
