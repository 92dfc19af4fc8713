#include "engine/ui/ui_system.hpp"

#include "engine/input/input.hpp"
#include "engine/input/keys.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/layout.hpp"

namespace motor {

Button* UiSystem::button_at(const World& world, Vec2 point) const {
  const auto layouts = layout_canvases(world, screen_size_);
  // Last canvas and last element drawn are on top: search backwards.
  for (auto canvas = layouts.rbegin(); canvas != layouts.rend(); ++canvas) {
    for (auto e = canvas->elements.rbegin(); e != canvas->elements.rend(); ++e) {
      if (!e->shown || !e->screen.contains(point)) continue;
      if (auto* button = e->object->get_component<Button>(); button && button->is_live() && button->interactable)
        return button;
    }
  }
  return nullptr;
}

void UiSystem::poll_input(World& world) {
  Input* input = world.service<Input>();
  if (!input) return;
  for (const PointerEvent& event : input->pointer_events()) {
    if (event.kind == PointerEvent::Kind::Down) {
      pressed_[event.finger] = Ref<Button>(button_at(world, event.position));
    } else if (event.kind == PointerEvent::Kind::Up) {
      auto it = pressed_.find(event.finger);
      if (it == pressed_.end()) continue;
      Button* down_on = it->second.get();
      pressed_.erase(it);
      // A press that slid off the button before it was let go is not a click.
      if (down_on && button_at(world, event.position) == down_on) down_on->click();
    }
  }
  click_by_keys(world, *input);
}

void UiSystem::click_by_keys(World& world, const Input& input) {
  // Collected first: a click may show another panel whose buttons answer the same
  // key, and one key press is one click.
  std::vector<Ref<Button>> hit;
  for (Button* button : world.active_components<Button>())
    if (button->is_live() && button->interactable)
      for (const std::string& key : button->keys)
        if (const auto k = key_from_name(key); k && input.key_went_down(*k)) {
          hit.emplace_back(button);
          break;
        }
  for (auto& button : hit)
    if (button) button->click();
}

}  // namespace motor
