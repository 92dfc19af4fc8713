#pragma once
// Drives a traffic car by hand: each physics step it hands the steering axis
// ("Horizontal") and the throttle axis ("Vertical") to the car's mover. The
// throttle goes in twice, as acceleration and as foot brake, so that pulling it
// back brakes (and, once stopped, reverses); the hand brake stays off.
#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/traffic/traffic_car.hpp"

namespace busao {

class CarControl : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kOnCreation | motor::kEachPhysicsStep;
  void on_creation();
  void each_physics_step();

  BOOST_DESCRIBE_CLASS(CarControl, (), (), (), (m_Car))

 private:
  motor::Ref<motor::TrafficCar> m_Car;  ///< the mover on this object, found on creation
};

}  // namespace busao
