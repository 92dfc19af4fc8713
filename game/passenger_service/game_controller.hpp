#pragma once
// The passenger service controller of a map scene, on the object named
// "GameController". Keeps the on-board count against the capacity of 40, the stop at
// which the vehicle last arrived, and for each stop how many of those on board are
// attributed to it (the origin counts). Bus stops reach the HUD only through it.
//
// Every HUD call is skipped when there is no HUD. A stop list that is empty, or
// elements that carry no BusStopSystem, are reported once on creation; such
// elements are passed over by ManageBusStop, and with no origin entry at the current
// index the current entry reads as 0 and boarding attributes nobody.
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"

namespace busao {

class UiController;
class BusStopSystem;

class GameController : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kOnCreation | motor::kBeforeFirstFrame;
  /// Makes the stop current and offers boarding or alighting on the HUD's button.
  void ManageBusStop(BusStopSystem& busStopSystem);
  /// The stop button: alighting when some on board may leave here, else boarding.
  void ActivatePassengersBoard();
  /// One more on board, attributed to the current stop.
  void IncreasePassengerOnBoard();
  /// One fewer on board (an alighting's routine, once a second).
  void DecreasePassengerOnBoard();
  void ShowFeedbackText(const std::string& strFeedback);
  void HideFeedbackText();
  void DisableBusStopButton();
  int GetMaxPassengersOnBoard() const { return i_maxPassengersOnBoard; }
  int GetPassengersOnBoard() const { return i_passengersOnBoard; }

  void on_creation();
  void before_first_frame();

  // ManageBusStop takes a component and is called by stops in code, so it is not
  // offered to buttons.
  BOOST_DESCRIBE_CLASS(GameController, (),
                       (ActivatePassengersBoard, IncreasePassengerOnBoard, DecreasePassengerOnBoard,
                        ShowFeedbackText, HideFeedbackText, DisableBusStopButton, GetMaxPassengersOnBoard,
                        GetPassengersOnBoard),
                       (),
                       (uiController, busStopSystemCurrent, i_passengersOnBoard, arrayGo_busStops,
                        arrayI_passengersOrigin, i_currentBusStopIndex))

 private:
  void UpdatePassengersOrigins(int qPassagers);
  /// k: passengers on board not attributed to the current stop.
  int AlightingCount() const;
  int CurrentEntry() const;

  motor::Ref<UiController> uiController;          // scene, may be empty: looked up on creation
  motor::Ref<BusStopSystem> busStopSystemCurrent;  // set only by ManageBusStop
  int i_passengersOnBoard = 0;
  const int i_maxPassengersOnBoard = 40;  // the vehicle's capacity; fixed, so not a scene field
  std::vector<motor::Ref<motor::SceneObject>> arrayGo_busStops;  // scene: every stop of the map
  std::vector<int> arrayI_passengersOrigin;  // one entry per stop, made on creation
  int i_currentBusStopIndex = 0;
};

}  // namespace busao
