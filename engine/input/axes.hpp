#pragma once
// The named input axes. Code reads them by these constants, so a misspelt axis does not
// compile; a scene field of type Axis is written by the axis's name ("Horizontal",
// "Mouse X") and an unknown name fails the load.
#include <optional>
#include <string>
#include <string_view>

namespace motor {

enum class Axis : int {
  Horizontal,        ///< "Horizontal": steering, -1 left .. 1 right (A/D, arrows, stick, on-screen wheel)
  Vertical,          ///< "Vertical": throttle, -1 back .. 1 forwards (S/W, arrows, triggers, pedals)
  MouseX,            ///< "Mouse X": pointer motion to the right this frame (a delta)
  MouseY,            ///< "Mouse Y": pointer motion upwards this frame (a delta)
  MouseScrollWheel,  ///< "Mouse ScrollWheel": wheel or pinch forwards this frame (a delta)
  Count
};

/// The axis's name as scenes and scripts write it.
std::string_view axis_name(Axis axis);
/// The axis of that name (exact spelling); none for an unknown name.
std::optional<Axis> axis_from_name(std::string_view name);
/// Every axis name, for messages: "Horizontal, Vertical, Mouse X, Mouse Y, Mouse ScrollWheel".
std::string axis_names();

}  // namespace motor
