#pragma once
// Writes the map scenes of a region (assets/scenes/mapa_N.json): the region's
// models, the passenger service with the map's stops, the bus's spawn point, the
// checkpoints, the day and night cycle on the sun, the floating origin, the
// town-entrance images, the stops' messages, scenery culling and ambient sound.
#include "tools/mapgen/description.hpp"
#include "tools/mapgen/region.hpp"

namespace mapgen {

struct SceneOptions {
  /// Writes the world's components (day and night, floating origin, trigger images,
  /// messages, culling, mesh combining). Off, a scene holds only what the engine and
  /// the game's older parts know: for looking at a map before those components exist.
  bool world_components = true;
};

void write_map_scenes(const Description& d, const RegionLayout& region, OutputFiles& files, SceneOptions options);

}  // namespace mapgen
