#pragma once
// The model files of a bus, under models/bus_N/. Each moving part is a file of its
// own (body, front door, middle door, two luggage compartments, wheel, twin wheel) because each
// is an object of its own in the template; inside each file the pieces are separate
// named nodes (the body's shell, bumpers, the interior with the driver's seat and
// steering wheel, ...). Glass is a file of its own (vidros.gltf, porta_*_vidro.gltf):
// the template draws it with the see-through, double-sided glass material.
#include <filesystem>

#include "tools/bus_fleet.hpp"

namespace buses {

/// What a bus costs to draw: its triangles and draw calls (one per material of each
/// mesh), every wheel counted; the lamps' lenses while lit are not counted.
struct Budget {
  int triangles = 0;
  int draw_calls = 0;
};

/// Writes every model file of `bus` (entry `index` of the fleet) into `dir` and its
/// livery texture into `texture_dir`; returns what it costs to draw.
Budget write_models(const busao::fleet::Bus& bus, std::size_t index, const std::filesystem::path& dir,
                    const std::filesystem::path& texture_dir);

/// Whether the wheels of `axle` are twin wheels (roda_dupla.gltf): the driven rear
/// axle of a big bus.
bool has_twin_wheels(const busao::fleet::Bus& bus, int axle);

/// The lamp every bus shares: a unit box that each lamp object scales to its size.
void write_lamp_model(const std::filesystem::path& path);
/// The square a lit lamp's glow is drawn on (shaders/halo.vert turns it to the camera).
void write_halo_model(const std::filesystem::path& path);

}  // namespace buses
