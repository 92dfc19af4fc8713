/*
 * Turns the controller's requests into changes of labels and visible objects, and sends the stop
 * button's click back to it. It holds no passenger count or rule of its own: which label the
 * button gets and what a click does are decided by the controller. Feedback texts are hidden by a
 * routine started at each showing.
 */
#include "game/passenger_service/ui_controller.hpp"

#include "engine/core/world.hpp"
#include "game/passenger_service/game_controller.hpp"

namespace busao {

void UiController::on_creation() {
  // A reference set in the scene is kept; the search by name is only the fallback.
  if (!gameController) {
    if (motor::SceneObject* controller = world().find("GameController"))
      gameController = controller->get_component<GameController>();
    if (!gameController) world().log().error("Não tem GameController na scene");
  }
  // Empty from the start; whether it is shown is left as the scene gives it.
  if (text_feedback) text_feedback->set_text("");
}

void UiController::before_first_frame() {
  // The button starts hidden and appears when a stop is reported.
  ManageBusStopButton(false, 1);
  if (go_busStopButton)
    if (motor::Label* label = motor::find_label_in(*go_busStopButton)) text_busStopText = label;
}

void UiController::ManageHud(bool bIsToActive) {
  if (go_hud) go_hud->set_active(bIsToActive);
}

void UiController::ManageBusStopButton(bool bIsToActiveButton, int num) {
  // Done before the label test, so a button without a label is still shown and hidden.
  if (go_busStopButton) go_busStopButton->set_active(bIsToActiveButton);
  if (!text_busStopText) return;
  if (num == 2)
    text_busStopText->set_text(str_textoBotaoDesembarque);
  else if (num == 1)
    text_busStopText->set_text(str_textoBotaoEmbarque);
}

void UiController::DisableBusStopButton() {
  if (go_busStopButton) go_busStopButton->set_active(false);
}

void UiController::BusDoorButton() {
  if (gameController) gameController->ActivatePassengersBoard();
}

void UiController::UpdatePassengerOnBoard(int iPassengersOnBoard) {
  if (text_passengersOnBoard) text_passengersOnBoard->set_text(std::to_string(iPassengersOnBoard));
}

void UiController::ShowFeedbackText(const std::string& strFeedback) {
  if (text_feedback) {
    // HideFeedbackText switches the label's object off, so it has to be switched on again for each
    // text.
    text_feedback->object().set_active(true);
    text_feedback->set_text(strFeedback);
  }
  // The timer runs on this component, not on the label's object, which the timer itself switches
  // off.
  start_routine(HideFeedbackTextCoroutine());
}

void UiController::HideFeedbackText() {
  if (text_feedback) text_feedback->object().set_active(false);
}

motor::Routine UiController::HideFeedbackTextCoroutine() {
  const double duration = f_feedbackDuration;  // read when the run starts
  co_await motor::wait_seconds(duration);
  HideFeedbackText();
}

}  // namespace busao
