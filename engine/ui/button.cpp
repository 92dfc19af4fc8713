#include "engine/ui/button.hpp"

namespace motor {

bool Button::click() {
  if (!is_live() || !interactable) return false;
  ++clicks_;
  invoke(on_click);
  return true;
}

}  // namespace motor
