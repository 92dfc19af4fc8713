#pragma once
// Vectors, quaternions and the angle conventions every scene and component sees.
//
// +x right, +y up, +z forward; angles in degrees. Euler (x, y, z) turns first about
// z, then about x, then about y, each about the world's axes. Positive yaw turns
// +z toward +x; positive pitch (x) turns +z toward -y (looks down).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace motor {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Linear RGBA colour, components 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};

/// Wraps an angle in degrees into [0, 360).
float wrap_degrees(float degrees);
/// Wraps an angle in degrees into [-180, 180).
float signed_degrees(float degrees);

/// Rotation from Euler angles in degrees (z first, then x, then y, world axes).
Quat from_euler(Vec3 degrees);
/// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 to_euler(const Quat& q);

/// Rotation that points +z along `direction` with +y as near `up` as possible.
/// A zero direction gives the identity.
Quat look_rotation(Vec3 direction, Vec3 up = kUp);

/// Normalised linear interpolation of rotations, t clamped to [0, 1], shortest path.
Quat blend(const Quat& a, const Quat& b, float t);
/// Spherical interpolation of rotations, t clamped to [0, 1], shortest path.
Quat spherical_blend(const Quat& a, const Quat& b, float t);
/// Linear interpolation of points, t clamped to [0, 1].
Vec3 blend(Vec3 a, Vec3 b, float t);

/// Moves `from` toward `to` by at most `max_step`, never past it.
Vec3 move_towards(Vec3 from, Vec3 to, float max_step);
float move_towards(float from, float to, float max_step);

float distance(Vec3 a, Vec3 b);
/// Angle in degrees between two rotations (0..180).
float angle_between(const Quat& a, const Quat& b);

/// Translation, rotation and scale as one matrix (scale first, then rotation).
Mat4 compose(Vec3 position, const Quat& rotation, Vec3 scale);

bool nearly_equal(Vec3 a, Vec3 b, float tolerance = 1e-4f);

}  // namespace motor
