#include "engine/math/math.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace motor {
namespace {
constexpr float kDegToRad = glm::pi<float>() / 180.0f;
constexpr float kRadToDeg = 180.0f / glm::pi<float>();

Quat axis_angle(float degrees, Vec3 axis) { return glm::angleAxis(degrees * kDegToRad, axis); }

// Quaternion sign chosen so that interpolation takes the short way round.
Quat same_hemisphere(const Quat& a, const Quat& b) { return glm::dot(a, b) < 0.0f ? -b : b; }
}  // namespace

float wrap_degrees(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0.0f) r += 360.0f;
  // fmod of a value just below 0 can round back up to exactly 360.
  if (r >= 360.0f) r = 0.0f;
  return r;
}

float signed_degrees(float degrees) {
  float r = wrap_degrees(degrees);
  return r >= 180.0f ? r - 360.0f : r;
}

Quat from_euler(Vec3 d) {
  return axis_angle(d.y, kUp) * axis_angle(d.x, kRight) * axis_angle(d.z, kForward);
}

Vec3 to_euler(const Quat& q) {
  const Vec3 f = q * kForward;
  const Vec3 u = q * kUp;
  const Vec3 r = q * kRight;
  const float sin_x = std::clamp(-f.y, -1.0f, 1.0f);
  // atan2 keeps its precision near straight up and down, where asin loses it.
  const float x = std::atan2(-f.y, std::sqrt(f.x * f.x + f.z * f.z));
  float y = 0.0f;
  float z = 0.0f;
  if (std::abs(sin_x) < 0.99999f) {
    y = std::atan2(f.x, f.z);
    z = std::atan2(r.y, u.y);
  } else {
    // Looking straight up or down: roll and yaw share one axis; keep roll at 0.
    y = std::atan2(-r.z, r.x);
  }
  auto clean = [](float radians) {
    float deg = wrap_degrees(radians * kRadToDeg);
    // Round-off near whole degrees reads back as e.g. 359.99997; snap it.
    float nearest = std::round(deg);
    if (std::abs(deg - nearest) < 1e-3f) deg = wrap_degrees(nearest);
    return deg;
  };
  return {clean(x), clean(y), clean(z)};
}

Quat look_rotation(Vec3 direction, Vec3 up) {
  const float len = glm::length(direction);
  if (len < 1e-9f) return Quat(1, 0, 0, 0);
  const Vec3 z = direction / len;
  Vec3 x = glm::cross(up, z);
  if (glm::length(x) < 1e-6f) {
    // Direction along the up vector: any right-hand axis will do; pick one stable one.
    x = glm::cross(std::abs(z.z) < 0.9f ? kForward : kRight, z);
  }
  x = glm::normalize(x);
  const Vec3 y = glm::cross(z, x);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

Quat blend(const Quat& a, const Quat& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const Quat b2 = same_hemisphere(a, b);
  Quat r{a.w + (b2.w - a.w) * t, a.x + (b2.x - a.x) * t, a.y + (b2.y - a.y) * t,
         a.z + (b2.z - a.z) * t};
  const float len = glm::length(r);
  return len > 0.0f ? r / len : a;
}

Quat spherical_blend(const Quat& a, const Quat& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return glm::normalize(glm::slerp(a, same_hemisphere(a, b), t));
}

Vec3 blend(Vec3 a, Vec3 b, float t) { return glm::mix(a, b, std::clamp(t, 0.0f, 1.0f)); }

Vec3 move_towards(Vec3 from, Vec3 to, float max_step) {
  const Vec3 delta = to - from;
  const float len = glm::length(delta);
  if (len <= max_step || len == 0.0f) return to;
  return from + delta / len * max_step;
}

float move_towards(float from, float to, float max_step) {
  if (std::abs(to - from) <= max_step) return to;
  return from + (to > from ? max_step : -max_step);
}

float distance(Vec3 a, Vec3 b) { return glm::length(b - a); }

float angle_between(const Quat& a, const Quat& b) {
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return 2.0f * std::acos(d) * kRadToDeg;
}

Mat4 compose(Vec3 position, const Quat& rotation, Vec3 scale) {
  Mat4 m = glm::mat4_cast(rotation);
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vec4(position, 1.0f);
  return m;
}

bool nearly_equal(Vec3 a, Vec3 b, float tolerance) {
  return glm::length(a - b) <= tolerance;
}

}  // namespace motor
