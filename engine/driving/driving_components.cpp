#include "engine/driving/bus_drive.hpp"
#include "engine/driving/dashboard.hpp"
#include "engine/driving/steering_wheel.hpp"
#include "engine/driving/touch_driving_controls.hpp"
#include "engine/scene/catalog.hpp"

namespace motor {

void register_driving_components(Catalog& catalog) {
  catalog.add<BusDrive>();
  catalog.add<Dashboard>();
  catalog.add<TouchDrivingControls>();
  catalog.add<SteeringWheel>();
}

}  // namespace motor
