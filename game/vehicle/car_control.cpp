/*
 * Looks the mover up once, on creation, and reads both axes afresh in each physics step; with no
 * mover or no input service the step sends the car nothing.
 */
#include "game/vehicle/car_control.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"

namespace busao {

void CarControl::on_creation() { m_Car = object().get_component<motor::TrafficCar>(); }

void CarControl::each_physics_step() {
  motor::TrafficCar* car = m_Car.get();
  const motor::Input* input = world().service<motor::Input>();
  if (!car || !input) return;
  const float steering = input->axis(motor::Axis::Horizontal);
  const float throttle = input->axis(motor::Axis::Vertical);
  car->move(throttle, throttle, 0.0f, steering);
}

}  // namespace busao
