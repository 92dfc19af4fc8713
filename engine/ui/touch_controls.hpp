#pragma once
// The player's choice to show or hide the on-screen driving controls, for those who
// drive with the keyboard or a pad and want the road clear.
//
// `TouchControlsSetting` is a service and a system: its key (T, for "toque") flips
// the choice, and the choice is kept in the data directory ("controls.json") and put
// back at the next start, as the graphics settings are. A damaged file is one log
// line and the controls stay shown. On a touch-only device the controls cannot be
// hidden: they are the only way to drive.
//
// `TouchControlsVisibility` sits on a HUD and shows or hides its control groups by
// the choice; its operations are for the configuration panel's button, and it can
// write the choice into a label there.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"
#include "engine/input/keys.hpp"
#include "engine/ui/label.hpp"

namespace motor {

/// The file's text: { "touch_controls": true }.
std::string touch_controls_text(bool shown);
/// Reads that text; nothing and the reason in `why` when it is not such a record.
std::optional<bool> parse_touch_controls(std::string_view text, std::string& why);

class TouchControlsSetting : public System {
 public:
  static constexpr const char* kFileName = "controls.json";
  static constexpr Key kToggleKey = Key::T;

  bool shown() const { return shown_ || touch_only_; }
  void set_shown(bool shown) { shown_ = shown; }
  void toggle() { shown_ = !shown_; }
  /// A phone: fingers are the only controls, so they are always shown.
  void set_touch_only(bool touch_only) { touch_only_ = touch_only; }

  /// From now on the choice is kept in `directory` (made when first written); reads
  /// what is there. A file that is not ours is one error line in `log`.
  void keep_in(const std::filesystem::path& directory, Log& log);
  std::filesystem::path file() const { return directory_ / kFileName; }

  /// The toggle key (after the input poll: this system comes after Input).
  void poll_input(World& world) override;
  /// Writes the file when the choice changed during the frame.
  void end_of_frame(World& world) override;

 private:
  bool shown_ = true;
  bool touch_only_ = false;
  bool kept_ = true;  // what the file holds
  std::filesystem::path directory_;
  Log* log_ = nullptr;
};

class TouchControlsVisibility : public Component {
 public:
  static constexpr PhaseSet kPhases = kEachFrame;
  std::vector<Ref<SceneObject>> controls;  ///< shown with the choice, hidden without it
  Ref<Label> state_text;                   ///< optional: `shown_text` or `hidden_text`
  std::string shown_text = "Sim";
  std::string hidden_text = "Não";

  void each_frame();
  void toggle();
  void show_controls();
  void hide_controls();

  BOOST_DESCRIBE_CLASS(TouchControlsVisibility, (),
                       (controls, state_text, shown_text, hidden_text, toggle, show_controls, hide_controls), (), ())

 private:
  TouchControlsSetting* setting() const { return world().service<TouchControlsSetting>(); }
};

}  // namespace motor
