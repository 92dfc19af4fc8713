#pragma once
// The passenger service's HUD, on the object named "UiController": the HUD panel,
// the stop button with its "Embarque" / "Desembarque" label, the on-board counter
// and a feedback text that hides itself f_feedbackDuration seconds after it shows.
// Its only input is the stop button; everything else it shows on the controller's
// request. A missing label or object skips the step that would use it.
#include <string>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/label.hpp"

namespace busao {

class GameController;

class UiController : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kOnCreation | motor::kBeforeFirstFrame;
  /// Shows (true) or hides (false) the HUD panel.
  void ManageHud(bool bIsToActive);
  /// Shows or hides the stop button, then labels it: 2 alighting, 1 boarding,
  /// anything else leaves the label as it is.
  void ManageBusStopButton(bool bIsToActiveButton, int num);
  /// Hides the stop button; the label is unchanged.
  void DisableBusStopButton();
  /// The stop button's click: the controller's ActivatePassengersBoard.
  void BusDoorButton();
  /// The counter in plain decimal digits ("-" when negative).
  void UpdatePassengerOnBoard(int iPassengersOnBoard);
  /// Shows the feedback text and starts a hide timer; earlier timers keep running.
  void ShowFeedbackText(const std::string& strFeedback);
  void HideFeedbackText();

  void on_creation();
  void before_first_frame();

  BOOST_DESCRIBE_CLASS(UiController, (),
                       (ManageHud, ManageBusStopButton, DisableBusStopButton, BusDoorButton, UpdatePassengerOnBoard,
                        ShowFeedbackText, HideFeedbackText),
                       (),
                       (gameController, go_hud, go_busStopButton, text_busStopText, text_passengersOnBoard,
                        str_textoBotaoEmbarque, str_textoBotaoDesembarque, text_feedback, f_feedbackDuration))

 private:
  motor::Routine HideFeedbackTextCoroutine();

  motor::Ref<GameController> gameController;  // may be empty: looked up on creation
  motor::Ref<motor::SceneObject> go_hud;
  motor::Ref<motor::SceneObject> go_busStopButton;
  motor::Ref<motor::Label> text_busStopText;  // replaced before the first frame by the button's own label
  motor::Ref<motor::Label> text_passengersOnBoard;
  std::string str_textoBotaoEmbarque = "Embarque";
  std::string str_textoBotaoDesembarque = "Desembarque";
  motor::Ref<motor::Label> text_feedback;  // its object is shown and hidden
  float f_feedbackDuration = 3.0f;         // seconds of game time
};

}  // namespace busao
