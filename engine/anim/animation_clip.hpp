#pragma once
// Clips: keyframed local positions and rotations of nodes, by path from the
// animator's object. As scene or template JSON (all fields described):
//
//   { "name": "Andar", "length": 1.0, "loop": true,
//     "tracks": [
//       { "path": "Perna_E", "property": "rotation",
//         "keys": [ { "time": 0, "value": [30, 0, 0] }, { "time": 0.5, "value": [-30, 0, 0] },
//                   { "time": 1.0, "value": [30, 0, 0] } ] },
//       { "path": "", "property": "position", "keys": [ ... ] } ] }
//
// `path` is "" for the animator's own object, else child names joined by "/".
// Positions are local positions (units of the parent); rotations are local Euler
// angles in degrees, blended as rotations (the shorter way), not angle by angle.
// Between keys values are interpolated linearly; before the first key the first
// holds, after the last the last holds. A looping clip wraps its time at `length`;
// one that does not loop stops at its end and holds (a door stays open).
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/math/math.hpp"

namespace motor {

enum class TrackProperty { position, rotation };
BOOST_DESCRIBE_ENUM(TrackProperty, position, rotation)

struct Keyframe {
  float time = 0;     ///< seconds from the clip's start
  Vec3 value{0, 0, 0};
};
BOOST_DESCRIBE_STRUCT(Keyframe, (), (time, value))

struct ClipTrack {
  std::string path;  ///< "" the animator's object, else "Child/Grandchild"
  TrackProperty property = TrackProperty::position;
  std::vector<Keyframe> keys;  ///< in ascending time

  /// The track's value at `time` seconds (keys must not be empty).
  Vec3 sample_position(float time) const;
  Quat sample_rotation(float time) const;
  /// The same with the keys already as quaternions (`rotations[i]` for keys[i]).
  Quat sample_rotation(float time, const std::vector<Quat>& rotations) const;
};
BOOST_DESCRIBE_STRUCT(ClipTrack, (), (path, property, keys))

struct AnimationClip {
  std::string name;
  float length = 1;  ///< seconds; 0 or less: the clip is a still pose (its first keys)
  bool loop = true;
  std::vector<ClipTrack> tracks;

  /// Clip time for `elapsed` seconds in the state: wrapped when looping, else clamped.
  float clip_time(double elapsed) const;
};
BOOST_DESCRIBE_STRUCT(AnimationClip, (), (name, length, loop, tracks))

}  // namespace motor
