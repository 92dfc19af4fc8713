#pragma once
// The object template of a bus (templates/bus_N.json): the rigid body and its
// collider at the centre of mass, the physics wheels and their models, the hinged
// doors and compartments with their controllers and sounds, the lamp groups and the
// switches that work them, the engine note and horn, the driving component and the
// camera rig. Every component and field is named from its declaration (scene_json.hpp).
#include <string>

#include "engine/scene/catalog.hpp"
#include "tools/bus_fleet.hpp"
#include "tools/common/scene_json.hpp"

namespace buses {

/// The template of `bus`, whose models are under models/`file`/.
tools::SceneJson bus_template(const motor::Catalog& catalog, const busao::fleet::Bus& bus, const std::string& file);

}  // namespace buses
