#pragma once
// Where a bus's walls, floors, windows and openings are, from its fleet figures. The
// body's model, its glass, the template's hinges and the camera rig are all placed
// from this one layout.
//
// The template's root is the rigid body's centre of mass, where the fleet's table
// puts it: the axles' z are measured from it, and it stands `cg_height` above the
// ground at gross weight. Axes are the game's: +x right, +y up, +z forward, metres.
#include <functional>
#include <string>
#include <vector>

#include "tools/bus_fleet.hpp"

namespace buses {

/// A rectangle of a wall, in the wall's own two axes (along, up).
struct Rect {
  float u0, u1, v0, v1;
};

struct BodyLayout {
  float hw, g, zf, zr, bottom, top;  ///< half width, ground, front and rear bumpers, underside, roof
  float floor;                       ///< the passenger floor
  float upper_floor = 0;             ///< a double-decker's upper floor (its top face), else 0
  float wall = 0.05f;                ///< the walls' thickness
  float front_door_z, mid_door_z;    ///< the doors' front edges
  float door_bottom, door_top;
  std::vector<Rect> left_windows, right_windows;  ///< (z, y)
  std::vector<Rect> front_windows, rear_windows;  ///< (x, y)
  std::vector<Rect> right_doors;                  ///< (z, y)
  float windscreen_top;  ///< the top of the glass the driver looks ahead through

  /// The side windows of one side (+1 right, -1 left), in (z, y).
  const std::vector<Rect>& windows_on(float side) const { return side > 0 ? right_windows : left_windows; }
};

/// z of a point `from_front` metres behind the front bumper, in the root's axes.
float z_at(const busao::fleet::Bus& bus, float from_front);

BodyLayout layout_of(const busao::fleet::Bus& bus);

/// Throws std::runtime_error naming `file` when a door or compartment of the bus
/// reaches past the body or cuts into a wheel.
void check_openings(const busao::fleet::Bus& bus, const std::string& file);

/// Fills `outer` less the `holes` with solid strips: the holes' edges cut the wall
/// into a grid, and each row's run of solid cells becomes one strip made by `strip`.
void wall_with_holes(Rect outer, const std::vector<Rect>& holes, const std::function<void(Rect)>& strip);

}  // namespace buses
