#include "engine/render/gui.hpp"

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"

namespace motor {

void HeadlessGui::begin_pass(World& world) {
  items_.clear();
  clicks_.clear();
  Input* input = world.service<Input>();
  if (!input) return;
  for (const PointerEvent& e : input->pointer_events()) {
    if (e.kind == PointerEvent::Kind::Down) {
      down_at_[e.finger] = e.position;
    } else if (e.kind == PointerEvent::Kind::Up) {
      auto it = down_at_.find(e.finger);
      if (it == down_at_.end()) continue;
      clicks_.emplace_back(it->second, e.position);
      down_at_.erase(it);
    }
  }
}

bool HeadlessGui::button(ScreenRect rect, const std::string& text) {
  items_.push_back({Item::Kind::Button, rect, text});
  // A click is taken by the first button of the pass that it falls on, as on screen:
  // a button drawn later in the same place does not see it again.
  for (auto it = clicks_.begin(); it != clicks_.end(); ++it)
    if (rect.contains(it->first) && rect.contains(it->second)) {
      clicks_.erase(it);
      return true;
    }
  return false;
}

void HeadlessGui::image(ScreenRect rect, const Texture&) { items_.push_back({Item::Kind::Image, rect, {}}); }

void HeadlessGui::label(ScreenRect rect, const std::string& text) { items_.push_back({Item::Kind::Label, rect, text}); }

}  // namespace motor
