#pragma once
// Builds a region from its description: the road's centre line, the ground's
// heights, and every model of the region (terrain chunks, road pieces, town streets,
// town blocks, window and lamp glow, scenery chunks, water). What a map scene needs
// to place its objects is kept in RegionLayout; the files go to an OutputFiles.
#include <map>
#include <string>
#include <vector>

#include "tools/mapgen/description.hpp"
#include "tools/mapgen/mesh.hpp"

namespace mapgen {

/// Files to write, by path inside the assets folder; written only once everything
/// has been generated, so a fault leaves the folder as it was.
using OutputFiles = std::map<std::string, std::string>;

/// A point of a road's centre line.
struct RoadSample {
  V2 p;
  V2 dir;        ///< unit tangent, forward along the route
  double s = 0;  ///< metres from the road's start
  double h = 0;  ///< height of the road surface
};

struct Pose {
  V3 position;
  double yaw_deg = 0;  ///< turn about +y: 0 faces +z (north), 90 faces +x (east)
};

/// A model placed at its own origin: MeshHolder + MeshRenderer, perhaps a MeshCollider.
struct PlacedModel {
  std::string id, name, model;        ///< model: path inside assets/
  std::vector<std::string> materials; ///< one per sub-mesh
  V3 position;
  bool collider = false;
  bool shadows = true;
  /// Stand-ins drawn while the model's radius on screen is under `first` pixels.
  std::vector<std::pair<double, std::string>> coarse;
};

struct Building {
  std::string model;
  V3 position;
  double yaw_deg = 0;
};

struct Block {
  std::string id;
  V3 centre;
  std::vector<Building> buildings;
};

struct Lamp {
  V3 light;  ///< where the light sits
};

struct TownLayout {
  std::string id, name;
  V2 centre, axis;  ///< axis: the route's forward direction through the town
  double height = 0;
  double half_along = 0, half_across = 0;  ///< the street grid's half extents
  PlacedModel streets;                     ///< streets, sidewalks, lawns, lamp posts
  PlacedModel glow;                        ///< lit windows and lamp heads (night only)
  std::vector<Block> blocks;
  std::vector<Lamp> lamps;
  double entrance_back_m = 0, entrance_front_m = 0;  ///< road arc length at the two ends
  double centre_s = 0;                               ///< road arc length at the centre
};

struct RegionLayout {
  std::string region, name;
  double chunk_m = 1000;
  double min_x = 0, min_z = 0, max_x = 0, max_z = 0;  ///< the terrain's rim
  std::vector<RoadSample> road;                     ///< the route's road
  std::vector<std::vector<RoadSample>> other_roads; ///< roads of their own (the far river bank)
  std::vector<PlacedModel> terrain, roads, scenery, water;
  std::vector<TownLayout> towns;
  double river_near_s = -1;        ///< arc length where the route's road meets the river; -1: none
  std::vector<V3> river_banks;     ///< the two landing ramps' ends, near bank first
  V3 river_centre;                 ///< on the water's surface, where the route crosses
  V2 river_dir;                    ///< unit direction the river runs
  double river_half_width = 0;     ///< m from the middle to either bank

  /// Pose on the route's road `s` metres from its start, `offset` metres right of its centre.
  Pose pose_at(double s, double offset, bool reverse) const;
  /// Height of the route's road at `s`.
  double height_at(double s) const;
  double length() const { return road.empty() ? 0 : road.back().s; }
};

/// Builds the region; adds its models, textures and the route's centre line to `files`.
RegionLayout build_region(const Description& d, OutputFiles& files);

/// Models shared by every region (buildings, the checkpoint marker, signs).
void build_shared_models(OutputFiles& files);

/// The building models of the shared library: their path, width, floors, style.
struct BuildingModel {
  std::string path;
  double width, depth;
  int floors, style;
};
const std::vector<BuildingModel>& building_library();

}  // namespace mapgen
