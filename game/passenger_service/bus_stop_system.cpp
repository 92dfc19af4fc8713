/*
 * Fills a queue of figures whenever the stop is switched on, then works from trigger events.
 * Boarding only sets the figures walking; they are counted later, in OnEntered, as each one
 * reaches the volume. Alighting runs as a timed routine that lowers the controller's count and
 * then reports the stop again, so that the button matches the new count.
 */
#include "game/passenger_service/bus_stop_system.hpp"

#include <vector>

#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "game/passenger_service/game_controller.hpp"
#include "game/passenger_service/passenger.hpp"

namespace busao {

void BusStopSystem::on_creation() {
  // A controller set in the scene wins; the search by name only fills an empty reference.
  if (gameController) return;
  motor::SceneObject* controller = world().find("GameController");
  if (controller) gameController = controller->get_component<GameController>();
  if (!gameController) world().log().error("Não tem GameController na scene");
}

void BusStopSystem::on_enabled() { CreatePassengers(); }

void BusStopSystem::on_disabled() {
  // The alighting routine has ended with the object; without this the stop would
  // ignore every later alighting.
  b_isDisembarkActivate = false;
}

void BusStopSystem::CreatePassengers() {
  motor::SceneObject* queue = trans_passengerQueue.get();
  if (!queue) {
    world().log().error("BusStopSystem \"" + object().name() + "\": trans_passengerQueue vazio, nenhuma fila");
    return;
  }
  // The former figures go first, so a stop switched on again gets a new queue instead of a longer
  // one.
  for (motor::SceneObject* child : queue->children()) child->remove();

  // The upper bound is left out: 2 and 5 draw 2, 3 or 4 figures.
  i_passengersNumber = world().random().range(i_numeroMinimoDePassageiros, i_numeroMaximoDePassageiros);
  for (int j = 0; j < i_passengersNumber; ++j) {
    // Skipped for the first figure, which stands at the queue node itself: with a spacing of 0.3
    // the local x offsets are 0, 0.3, 0.6.
    if (j > 0) f_passengerQueueDistanceAccumulated += f_passengerQueueDistance;
    motor::SceneObject* figure =
        world().instantiate(go_passengerPrefab, queue->node().position(), node().rotation());
    if (!figure) break;  // no template: instantiate has said so
    figure->set_parent(queue, true);
    figure->node().set_euler(motor::Vec3(passagerx, passagery, passagerz));
    figure->node().set_local_position(figure->node().local_position() +
                                      motor::Vec3(f_passengerQueueDistanceAccumulated, 0, 0));
  }
  // Also reached after the break above; the next queue must start again from offset 0.
  f_passengerQueueDistanceAccumulated = 0;
}

void BusStopSystem::body_entered(motor::Collider& other) { OnEntered(other.object()); }

void BusStopSystem::body_left(motor::Collider& other) { OnLeft(other.object()); }

void BusStopSystem::OnEntered(motor::SceneObject& other) {
  if (other.compare_tag("Player") && gameController) gameController->ManageBusStop(*this);
  if (!other.compare_tag("Passenger")) return;
  other.remove();
  if (gameController) gameController->IncreasePassengerOnBoard();
  // Counts this stop's arrivals, apart from the controller's total, to tell when the drawn queue
  // is through.
  ++i_passengersOnBoardCounter;
  // An equality test, as the count never passes the capacity while boarding.
  if (gameController && gameController->GetPassengersOnBoard() == gameController->GetMaxPassengersOnBoard()) {
    StopQueue();
    gameController->ShowFeedbackText(str_mensagemOnibusLotado);
  }
  // With 3 figures drawn, the third arrival ends the boarding. If that same figure also fills the
  // vehicle, this text comes after the full-vehicle one and replaces it.
  if (i_passengersOnBoardCounter >= i_passengersNumber) {
    if (gameController) gameController->ShowFeedbackText(str_mensagemEmbarqueConcluido);
    i_passengersOnBoardCounter = 0;
  }
}

void BusStopSystem::OnLeft(motor::SceneObject& other) {
  if (other.compare_tag("Player") && gameController) gameController->DisableBusStopButton();
}

namespace {
// The queue's Passenger components in child order; children without one are skipped.
std::vector<motor::Ref<Passenger>> queue_passengers(const motor::SceneObject* queue) {
  std::vector<motor::Ref<Passenger>> out;
  if (!queue) return out;
  for (motor::SceneObject* child : queue->children())
    if (auto* p = child->get_component<Passenger>()) out.emplace_back(p);
  return out;
}
}  // namespace

void BusStopSystem::StopQueue() {
  for (auto& p : queue_passengers(trans_passengerQueue.get()))
    if (p) p->StopMove();
}

void BusStopSystem::PassengersBoard() {
  // Checked before anyone walks, so a full vehicle leaves the whole queue standing.
  if (gameController && gameController->GetPassengersOnBoard() >= gameController->GetMaxPassengersOnBoard()) {
    gameController->ShowFeedbackText(str_mensagemOnibusLotado);
    return;
  }
  for (auto& p : queue_passengers(trans_passengerQueue.get()))
    if (p) p->StartMove();
}

void BusStopSystem::PassengersDisembark(int iPassengersToDisembark) {
  // The flag stays set until the routine ends or the stop is switched off, so two alightings never
  // lower the count side by side.
  if (b_isDisembarkActivate) return;
  b_isDisembarkActivate = true;
  start_routine(PassengersDisembarkFromBus(iPassengersToDisembark));
}

motor::Routine BusStopSystem::PassengersDisembarkFromBus(int iPassengersToDisembark) {
  while (iPassengersToDisembark > 0) {
    // The wait comes before each decrement: three passengers leave after about 1, 2 and 3 seconds.
    co_await motor::wait_seconds(1.0);
    --iPassengersToDisembark;
    if (gameController) gameController->DecreasePassengerOnBoard();
  }
  b_isDisembarkActivate = false;
  if (gameController) {
    gameController->ShowFeedbackText(str_mensagemDesembarqueConcluido);
    // Hiding must come before ManageBusStop, which shows the button again with its new label; the
    // other way round it would stay hidden.
    gameController->DisableBusStopButton();
    gameController->ManageBusStop(*this);
  }
}

}  // namespace busao
