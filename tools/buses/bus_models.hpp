#pragma once
// The model files of a bus, under models/bus_N/. Each moving part is a file of its
// own (body, front door, middle door, two luggage compartments, wheel) because each
// is an object of its own in the template; inside each file the pieces are separate
// named nodes (the body's shell, bumpers, the interior with the driver's seat and
// steering wheel, ...). Glass is a file of its own (vidros.gltf, porta_*_vidro.gltf):
// the template draws it with the see-through, double-sided glass material.
#include <filesystem>

#include "tools/bus_fleet.hpp"

namespace buses {

/// Writes every model file of `bus` into `dir`.
void write_models(const busao::fleet::Bus& bus, const std::filesystem::path& dir);

/// The lamp every bus shares: a unit box that each lamp object scales to its size.
void write_lamp_model(const std::filesystem::path& path);

}  // namespace buses
