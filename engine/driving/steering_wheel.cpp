#include "engine/driving/steering_wheel.hpp"

#include <glm/gtc/quaternion.hpp>

#include "engine/driving/bus_drive.hpp"

namespace motor {

void SteeringWheel::each_frame() {
  if (!drive) drive = object().get_component<BusDrive>();
  if (!found_) {
    SceneObject* w = wheel.get();
    if (!w && !wheel_name.empty()) w = object().root().find_in_tree(wheel_name);
    if (!w) return;
    found_ = w;
    centre_ = w->node().local_rotation();
  }
  if (!drive || glm::length(axis) < 1e-6f) return;
  turned_ = drive->steer_degrees() * ratio;
  // The column points away from the driver, who sees a turn about it the other way
  // round: a right turn is a negative angle about it in our axes.
  found_->node().set_local_rotation(centre_ * glm::angleAxis(glm::radians(-turned_), glm::normalize(axis)));
}

}  // namespace motor
