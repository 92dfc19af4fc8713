#pragma once
// A bus stop: a trigger volume on the road side and a queue of waiting passenger
// figures. The player's vehicle (tag "Player") entering the volume reports the stop
// to the controller; leaving it hides the stop button. On the controller's order
// the queue walks into the volume, where each figure that arrives is removed and
// counted on board, or a drawn number alight from the count, one per second.
//
// Switching the stop's object off ends a running alighting (its routine ends with
// the object): the passengers not yet counted off stay on board, and the stop
// forgets the alighting so that it can alight again once it is switched back on.
#include <string>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/object_template.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/scene_object.hpp"
#include "game/passenger_service/enum_city.hpp"

namespace motor {
class Collider;
}

namespace busao {

class GameController;

class BusStopSystem : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kOnCreation | motor::kOnEnabled | motor::kOnDisabled | motor::kBodyEntered | motor::kBodyLeft;
  int passagerx = 0;  ///< figures' world rotation about x (whole degrees)
  int passagery = 0;  ///< about y
  int passagerz = 0;  ///< about z

  /// Sends the queue walking, or shows the full-vehicle text.
  void PassengersBoard();
  /// Starts the alighting routine for that many passengers, unless one runs.
  void PassengersDisembark(int iPassengersToDisembark);
  Enum_city GetBusStopEnumCity() const { return enum_city; }

  void on_creation();
  void on_enabled();
  void on_disabled();
  void body_entered(motor::Collider& other);
  void body_left(motor::Collider& other);

  BOOST_DESCRIBE_CLASS(BusStopSystem, (), (passagerx, passagery, passagerz, PassengersBoard, PassengersDisembark,
                                           GetBusStopEnumCity),
                       (),
                       (gameController, enum_city, str_mensagemEmbarqueConcluido, str_mensagemDesembarqueConcluido,
                        str_mensagemOnibusLotado, trans_passengerQueue, i_numeroMinimoDePassageiros,
                        i_numeroMaximoDePassageiros, f_passengerQueueDistance, go_passengerPrefab,
                        i_passengersNumber, i_passengersOnBoardCounter, f_passengerQueueDistanceAccumulated,
                        b_isDisembarkActivate))

 private:
  void CreatePassengers();
  motor::Routine PassengersDisembarkFromBus(int iPassengersToDisembark);
  /// The trigger rules, by the entering or leaving collider's object.
  void OnEntered(motor::SceneObject& other);
  void OnLeft(motor::SceneObject& other);
  /// StopMove on the Passenger of every child of the queue node, in child order.
  void StopQueue();

  motor::Ref<GameController> gameController;  // scene, may be empty: looked up on creation
  Enum_city enum_city = Enum_city::Erechim;
  std::string str_mensagemEmbarqueConcluido = "Embarque Concluído";
  std::string str_mensagemDesembarqueConcluido = "Desembarque Concluído";
  std::string str_mensagemOnibusLotado = "Ônibus Lotado";
  motor::Ref<motor::SceneObject> trans_passengerQueue;  // the queue node; figures walk along its parent's axes
  int i_numeroMinimoDePassageiros = 0;
  int i_numeroMaximoDePassageiros = 0;  // excluded
  float f_passengerQueueDistance = 0.3f;  // spacing, queue node's local units
  motor::TemplateRef go_passengerPrefab;
  int i_passengersNumber = 0;
  int i_passengersOnBoardCounter = 0;
  float f_passengerQueueDistanceAccumulated = 0;
  bool b_isDisembarkActivate = false;
};

}  // namespace busao
