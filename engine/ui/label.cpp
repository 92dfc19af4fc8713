#include "engine/ui/label.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"

namespace motor {

void Label::set_text(const std::string& new_text) {
  if (text == new_text) return;
  text = new_text;
  world().note("label", &object(), text);
}

Label* find_label_in(const SceneObject& object) { return object.get_component_in_children<Label>(true); }

}  // namespace motor
