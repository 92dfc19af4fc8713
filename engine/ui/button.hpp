#pragma once
// A button: a click runs its bindings, resolved when the scene loaded
// ("on_click": [{ "ref": id, "component": Type, "call": Operation, "arg": ... }]).
// Clicks come from the pointer or a touch on its rectangle (UiSystem) or from the
// headless script by the object's name (Clickable). Its label, if any, is an
// ordinary Label on the button's object or a descendant.
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/binding.hpp"
#include "engine/core/clickable.hpp"
#include "engine/core/component.hpp"
#include "engine/math/math.hpp"

namespace motor {

class Button : public Component, public Clickable {
 public:
  static constexpr PhaseSet kPhases = kOnCreation;
  Bindings on_click;
  bool interactable = true;      ///< false: shown but does not click
  Color color{1, 1, 1, 1};       ///< face colour for the renderer
  /// Keys by name ("Left", "Return", "Escape") that click it while it is shown, so
  /// menus work from a keyboard and, through the gamepad's buttons, a controller.
  std::vector<std::string> keys;

  /// Runs the bindings when the button is live (object shown, component enabled)
  /// and interactable; false otherwise.
  bool click() override;
  /// Checks the key names: an unknown one is one error line (it never clicks).
  void on_creation();
  /// Clicks taken so far (for tests and the trace).
  int click_count() const { return clicks_; }

  BOOST_DESCRIBE_CLASS(Button, (), (on_click, interactable, color, keys), (), ())

 private:
  int clicks_ = 0;
};

}  // namespace motor
