/*
 * Chooses between boarding and alighting by comparing the total on board with the share attributed
 * to the current stop. A stop reports the vehicle through ManageBusStop, which sets the current
 * index and labels the button; the click returns through ActivatePassengersBoard, which orders
 * that stop to act. The stop then reports each passenger back, and the total is passed on to the
 * HUD.
 */
#include "game/passenger_service/game_controller.hpp"

#include "engine/core/world.hpp"
#include "game/passenger_service/bus_stop_system.hpp"
#include "game/passenger_service/ui_controller.hpp"

namespace busao {

void GameController::on_creation() {
  if (!uiController) {
    if (motor::SceneObject* hud = world().find("UiController"))
      uiController = hud->get_component<UiController>();
    if (!uiController) world().log().error("Não tem UiController na scene");
  }
  // Runs index for index with arrayGo_busStops, so i_currentBusStopIndex serves both.
  arrayI_passengersOrigin.assign(arrayGo_busStops.size(), 0);
  // Each problem of the stop list is told once, here; later calls pass over it.
  if (arrayGo_busStops.empty()) world().log().error("GameController: arrayGo_busStops está vazio");
  for (std::size_t i = 0; i < arrayGo_busStops.size(); ++i) {
    const motor::SceneObject* stop = arrayGo_busStops[i].get();
    if (!stop || !stop->get_component<BusStopSystem>())
      world().log().error("GameController: arrayGo_busStops[" + std::to_string(i) + "] não tem BusStopSystem");
  }
}

void GameController::before_first_frame() {
  if (uiController) uiController->UpdatePassengerOnBoard(i_passengersOnBoard);
}

int GameController::CurrentEntry() const {
  // A negative index turns into a huge unsigned value, so the one bound test below covers both
  // ends.
  const auto i = static_cast<std::size_t>(i_currentBusStopIndex);
  return i < arrayI_passengersOrigin.size() ? arrayI_passengersOrigin[i] : 0;
}

// With 10 on board and 4 of them attributed to this stop, 6 may leave.
int GameController::AlightingCount() const { return i_passengersOnBoard - CurrentEntry(); }

void GameController::ManageBusStop(BusStopSystem& busStopSystem) {
  busStopSystemCurrent = &busStopSystem;
  const Enum_city city = busStopSystem.GetBusStopEnumCity();
  // No break at a match: with two stops of one city the higher index wins.
  for (std::size_t i = 0; i < arrayGo_busStops.size(); ++i) {
    const motor::SceneObject* element = arrayGo_busStops[i].get();
    const BusStopSystem* stop = element ? element->get_component<BusStopSystem>() : nullptr;
    // When no element matches the city, the index keeps its former value.
    if (stop && stop->GetBusStopEnumCity() == city) i_currentBusStopIndex = static_cast<int>(i);
  }
  if (uiController) uiController->ManageBusStopButton(true, AlightingCount() >= 1 ? 2 : 1);
}

void GameController::ActivatePassengersBoard() {
  const int k = AlightingCount();
  if (k <= 0) {
    if (busStopSystemCurrent) busStopSystemCurrent->PassengersBoard();
    return;
  }
  // From 1 up to but not including k: of two or more, at least one stays on board.
  const int n = world().random().range(1, k);
  // The origins are settled before the first passenger leaves. With 10 on board, 4 from here and n
  // = 2, k is 6 and the entry becomes 4 + 4 = 8, which is the total once both have left; the next
  // click then boards.
  UpdatePassengersOrigins(k - n);
  if (busStopSystemCurrent) busStopSystemCurrent->PassengersDisembark(n);
}

void GameController::UpdatePassengersOrigins(int qPassagers) {
  for (std::size_t i = 0; i < arrayI_passengersOrigin.size(); ++i) {
    // Those who stay are all attributed to the current stop, so every other entry drops to 0.
    if (static_cast<int>(i) == i_currentBusStopIndex)
      arrayI_passengersOrigin[i] += qPassagers;
    else
      arrayI_passengersOrigin[i] = 0;
  }
}

void GameController::IncreasePassengerOnBoard() {
  // Total and entry rise together, so boarding leaves AlightingCount unchanged.
  ++i_passengersOnBoard;
  if (uiController) uiController->UpdatePassengerOnBoard(i_passengersOnBoard);
  const auto i = static_cast<std::size_t>(i_currentBusStopIndex);
  if (i < arrayI_passengersOrigin.size()) ++arrayI_passengersOrigin[i];
}

void GameController::DecreasePassengerOnBoard() {
  // Only the total falls here; UpdatePassengersOrigins has already set the entries for the whole
  // alighting.
  --i_passengersOnBoard;
  if (uiController) uiController->UpdatePassengerOnBoard(i_passengersOnBoard);
}

void GameController::ShowFeedbackText(const std::string& strFeedback) {
  if (uiController) uiController->ShowFeedbackText(strFeedback);
}

void GameController::HideFeedbackText() {
  if (uiController) uiController->HideFeedbackText();
}

void GameController::DisableBusStopButton() {
  if (uiController) uiController->DisableBusStopButton();
}

}  // namespace busao
