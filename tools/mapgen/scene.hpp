#pragma once
// Writes the map scenes of a region (assets/scenes/mapa_N.json): the region's
// models, the passenger service with the map's stops, the bus's spawn point, the
// checkpoints, the day and night cycle on the sun, the roads' centre lines, the
// town-entrance images, the stops' messages, scenery culling and ambient sound. (The
// floating origin and the bus's recovery travel with the bus, in its template.)
#include "tools/mapgen/description.hpp"
#include "tools/mapgen/region.hpp"

namespace mapgen {

struct SceneOptions {
  /// Writes the world's components (day and night, road centre lines, trigger images,
  /// messages, culling, mesh combining). Off, a scene holds only what the engine and
  /// the game's older parts know: for looking at a map before those components exist.
  bool world_components = true;
};

void write_map_scenes(const Description& d, const RegionLayout& region, OutputFiles& files, SceneOptions options);

}  // namespace mapgen
