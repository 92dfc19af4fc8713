/*
 * Turns a clip's keyframes into values at a given moment. Elapsed time goes through clip_time
 * first, then locate finds the key pair around it and the sample methods mix the two. Sampling
 * needs at least one key and ascending key times.
 */
#include "engine/anim/animation_clip.hpp"

#include <algorithm>
#include <cmath>

namespace motor {
namespace {

// Index of the last key at or before `time`, and the blend toward the next one.
std::pair<std::size_t, float> locate(const std::vector<Keyframe>& keys, float time) {
  if (keys.size() == 1 || time <= keys.front().time) return {0, 0.0f};
  if (time >= keys.back().time) return {keys.size() - 1, 0.0f};
  // The first key strictly later than time, so of several keys sharing a time the last one wins.
  // With keys at 0, 0.5 and 1 and time 0.75, next is index 2, i is 1 and the blend is 0.5.
  auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const auto i = static_cast<std::size_t>(next - keys.begin()) - 1;
  const float span = keys[i + 1].time - keys[i].time;
  return {i, span > 0 ? (time - keys[i].time) / span : 0.0f};
}

}  // namespace

Vec3 ClipTrack::sample_position(float time) const {
  const auto [i, t] = locate(keys, time);
  // A blend of 0 may mean the last key, where i + 1 would be out of range.
  if (t == 0.0f) return keys[i].value;
  return keys[i].value + (keys[i + 1].value - keys[i].value) * t;
}

Quat ClipTrack::sample_rotation(float time) const {
  const auto [i, t] = locate(keys, time);
  if (t == 0.0f) return from_euler(keys[i].value);
  return spherical_blend(from_euler(keys[i].value), from_euler(keys[i + 1].value), t);
}

Quat ClipTrack::sample_rotation(float time, const std::vector<Quat>& rotations) const {
  if (rotations.size() != keys.size()) return sample_rotation(time);
  const auto [i, t] = locate(keys, time);
  if (t == 0.0f) return rotations[i];
  return spherical_blend(rotations[i], rotations[i + 1], t);
}

float AnimationClip::clip_time(double elapsed) const {
  if (length <= 0) return 0;
  // With length 2 and elapsed 5 this holds at 2, while a looping clip gives 1.
  if (!loop) return static_cast<float>(std::min<double>(elapsed, length));
  return static_cast<float>(std::fmod(elapsed, static_cast<double>(length)));
}

}  // namespace motor
