#pragma once
// The camera rig that every bus template carries: the object "Cameras" at the bus's
// origin with the rig component, its cameras in cycling order, the three mirrors and
// the minimap. Placed from the body's measures so that each bus gets its own seats.
//
// Cycling order (key C or the camera button):
//   0 chase (mode 2)              behind and above, gliding after the bus
//   1 orbit that returns to chase (mode 6), also behind, a little farther
//   2 cab view (mode 7)           the driver's eyes
//   3 passenger seat (mode 1)     right-hand window seat, mid-bus
//   4 free orbit (mode 3)
//   5 front camera (mode 5)       ahead of the right front corner, looking back at the doors
//   6 roadside camera (mode 0)    a post by the road that watches the bus go by
//
// The canvas "HudCameras" holds the on-screen camera button, which steps like key C.
//
// Mirrors: each mirror camera draws the whole screen before the shown camera covers
// it (depths −3..−1, the shown camera 0, the minimap 10), and its glass is a plane
// turned so that the driver sees its back-to-front picture the way a mirror shows it.
#include <string>

#include "engine/scene/catalog.hpp"
#include "tools/common/scene_json.hpp"

namespace buses {

/// Where the body is, in the bus root's axes (m).
struct RigBody {
  float half_width;
  float floor;  ///< the cabin floor's height
  float roof;
  float front;  ///< z of the front bumper
  float rear;   ///< z of the rear bumper
  float windscreen_top;  ///< height of the top of the glass the driver looks ahead through
};

/// The "Cameras" object of a bus whose root has the id `root_id`.
tools::SceneJson camera_rig(const motor::Catalog& catalog, const RigBody& body, const std::string& root_id);

}  // namespace buses
