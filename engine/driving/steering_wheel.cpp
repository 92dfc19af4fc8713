#include "engine/driving/steering_wheel.hpp"

#include <glm/gtc/quaternion.hpp>

#include "engine/driving/bus_drive.hpp"

namespace motor {

namespace {

SceneObject* find_descendant(SceneObject& root, const std::string& name) {
  if (root.name() == name) return &root;
  for (SceneObject* child : root.children())
    if (auto* found = find_descendant(*child, name)) return found;
  return nullptr;
}

}  // namespace

void SteeringWheel::each_frame() {
  if (!drive) drive = object().get_component<BusDrive>();
  if (!found_) {
    SceneObject* w = wheel.get();
    if (!w && !wheel_name.empty()) {
      SceneObject* top = &object();
      while (top->parent()) top = top->parent();
      w = find_descendant(*top, wheel_name);
    }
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
