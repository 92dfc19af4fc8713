#pragma once
// The start menu (build index 0): three panels (main, bus choice, configuration), the
// carousel of buses of which only the chosen one is shown, turning all the while, and
// the start of the game, which loads the loading screen (build index 1). The choice
// goes to the next scenes in `Static.bus`.
//
// The turn is per frame, not per second: the carousel turns faster at a higher frame
// rate. Inactive entries turn too, so a newly chosen bus shows at the same angle.
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"

namespace busao {

/// Next and previous index of a carousel of `count` entries, wrapping at both ends.
int carousel_next(int index, int count);
int carousel_previous(int index, int count);
/// Makes every entry inactive in list order, then the one at `index` active.
void show_only(const std::vector<motor::Ref<motor::SceneObject>>& entries, int index);
/// Shows one of three panels and hides the other two.
void show_panel(motor::SceneObject* shown, motor::SceneObject* hidden_a, motor::SceneObject* hidden_b);

class StartMenu : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame | motor::kEachFrame;

  /// Bus-choice panel shown, the others hidden.
  void OpenSelectBus();
  /// Configuration panel shown, the others hidden.
  void OpenConfig();
  /// Back to the main panel.
  void CloseMain();
  /// Next bus, from the last back to the first.
  void RigthButton();
  /// Previous bus, from the first round to the last.
  void LeftButton();
  /// Loads the loading screen (build index 1).
  void GameStart();
  /// Shows only the bus at `Static.bus`.
  void attBus();

  void before_first_frame();
  void each_frame();

 private:
  motor::Ref<motor::SceneObject> canvasMain;
  motor::Ref<motor::SceneObject> canvasBus;
  motor::Ref<motor::SceneObject> canvasConfig;
  std::vector<motor::Ref<motor::SceneObject>> bus;  ///< entry i stands for Static.bus = i
  float rotação = 0;                                 ///< degrees about each entry's own up axis, per frame

 public:
  BOOST_DESCRIBE_CLASS(StartMenu, (), (OpenSelectBus, OpenConfig, CloseMain, RigthButton, LeftButton, GameStart), (),
                       (canvasMain, canvasBus, canvasConfig, bus, rotação))
};

}  // namespace busao
