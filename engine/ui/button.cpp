#include "engine/ui/button.hpp"

#include "engine/core/world.hpp"
#include "engine/input/keys.hpp"

namespace motor {

void Button::on_creation() {
  for (const std::string& key : keys)
    if (!key_from_name(key)) world().log().error("Button " + object().name() + ": no key is named \"" + key + "\"");
}

bool Button::click() {
  if (!is_live() || !interactable) return false;
  ++clicks_;
  invoke(on_click);
  return true;
}

}  // namespace motor
