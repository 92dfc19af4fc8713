#pragma once
// Registers the vehicle body's components with a catalog.
namespace motor {
class Catalog;
}

namespace busao {

/// Lights, auxiliary switches and moving parts: they need only input, animation and audio.
void register_vehicle(motor::Catalog& catalog);
/// The two simple drivers (on the physics wheels and the traffic-car mover) and the bus spawn point.
void register_vehicle_drivers(motor::Catalog& catalog);

}  // namespace busao
