/*
 * Plays keyframed clips on scene nodes, with a state machine driven by named flags choosing the
 * clip. Creation validates the controller, turns transition names into indices and enters the
 * starting state. Each update then takes at most one transition, advances the state's time and
 * writes the pose. Entering a state binds its tracks: bound_ pairs raw node pointers with prepared
 * keys held in sampled_, so bound_ has to be rebuilt whenever sampled_ is. A current_ of -1 means
 * nothing plays.
 */
#include "engine/anim/animator.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"

namespace motor {

int Animator::state_index(const std::string& name) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

int Animator::parameter_index(const std::string& name) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

void Animator::bind_transitions() {
  bound_transitions_.clear();
  bound_transitions_.reserve(transitions.size());
  for (const AnimTransition& t : transitions) {
    BoundTransition b;
    // Here -1 stands for any state, and state_index also answers -1 for an unknown name, so this
    // relies on validate having rejected unknown from names beforehand.
    b.from = t.from == "*" ? -1 : state_index(t.from);
    b.to = state_index(t.to);
    for (const AnimCondition& c : t.conditions) b.conditions.emplace_back(parameter_index(c.parameter), c.value);
    bound_transitions_.push_back(std::move(b));
  }
}

bool Animator::has_parameter(const std::string& name) const {
  return std::any_of(parameters.begin(), parameters.end(), [&](const AnimBool& p) { return p.name == name; });
}

void Animator::set_bool(const std::string& name, bool value) {
  for (AnimBool& p : parameters)
    if (p.name == name) {
      p.value = value;
      return;
    }
  // Remembering the name keeps a caller that sets the flag every frame from filling the log.
  if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return;
  warned_.push_back(name);
  world().log().error("Animator on \"" + object().name() + "\" has no parameter \"" + name + "\"");
}

bool Animator::get_bool(const std::string& name) const {
  for (const AnimBool& p : parameters)
    if (p.name == name) return p.value;
  return false;
}

bool Animator::any_bool() const {
  for (const AnimBool& p : parameters)
    if (get_bool(p.name)) return true;  // the first of a name counts, as get_bool reads it
  return false;
}

const std::string& Animator::current_state() const {
  // The method returns a reference, so the empty answer needs a string that outlives the call.
  static const std::string none;
  return current_ >= 0 ? states[static_cast<std::size_t>(current_)].name : none;
}

void Animator::validate() const {
  for (std::size_t i = 0; i < states.size(); ++i)
    for (std::size_t j = i + 1; j < states.size(); ++j)
      if (states[i].name == states[j].name) throw std::invalid_argument("two states named \"" + states[i].name + "\"");
  // An empty default_state passes, but a named one with no states at all is rejected.
  if (!default_state.empty() && state_index(default_state) < 0)
    throw std::invalid_argument("default_state \"" + default_state + "\" is not a state");
  for (const AnimTransition& t : transitions) {
    if (t.from != "*" && state_index(t.from) < 0)
      throw std::invalid_argument("transition from unknown state \"" + t.from + "\"");
    if (state_index(t.to) < 0) throw std::invalid_argument("transition to unknown state \"" + t.to + "\"");
    for (const AnimCondition& c : t.conditions)
      if (!has_parameter(c.parameter))
        throw std::invalid_argument("transition condition on unknown parameter \"" + c.parameter + "\"");
  }
  for (const AnimState& s : states)
    for (const ClipTrack& track : s.clip.tracks) {
      if (track.keys.empty())
        throw std::invalid_argument("state \"" + s.name + "\": track \"" + track.path + "\" has no keys");
      // Equal times are accepted: two keys at the same moment make the value jump there instead of
      // blending.
      for (std::size_t k = 1; k < track.keys.size(); ++k)
        if (track.keys[k].time < track.keys[k - 1].time)
          throw std::invalid_argument("state \"" + s.name + "\": track \"" + track.path +
                                      "\" has keys out of time order");
    }
}

void Animator::on_creation() {
  try {
    validate();
  } catch (const std::invalid_argument& e) {
    // A bad controller plays nothing rather than play half of itself.
    world().log().error("Animator on \"" + object().name() + "\": " + e.what());
    // enter was not reached, so current_ stays -1 and every later update returns at once.
    states.clear();
    transitions.clear();
    return;
  }
  bind_transitions();
  if (!states.empty()) enter(default_state.empty() ? 0 : state_index(default_state));
}

void Animator::enter(int state) {
  current_ = state;
  state_time_ = 0;
  bind();
}

void Animator::bind() {
  // Cleared before sampled_ can be rebuilt below, because its entries point into that storage.
  bound_.clear();
  bound_tracks_ = nullptr;
  bound_track_count_ = 0;
  if (current_ < 0) return;
  const auto index = static_cast<std::size_t>(current_);
  const AnimationClip& clip = states[index].clip;
  // A changed number of states discards the prepared keys of all of them, since the entries are
  // matched to states by index alone.
  if (sampled_.size() != states.size()) sampled_.assign(states.size(), {});
  auto& sampled = sampled_[index];
  // Prepared keys are reused when the track count, each track's key count and its kind (position
  // or rotation) still match, so entering a state again skips the Euler conversion.
  bool fresh = sampled.size() == clip.tracks.size();
  for (std::size_t i = 0; fresh && i < clip.tracks.size(); ++i)
    fresh = sampled[i].times.size() == clip.tracks[i].keys.size() &&
            sampled[i].rotation == (clip.tracks[i].property == TrackProperty::rotation);
  if (!fresh) {
    sampled.assign(clip.tracks.size(), {});
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
      const ClipTrack& track = clip.tracks[i];
      SampledTrack& out = sampled[i];
      out.rotation = track.property == TrackProperty::rotation;
      for (const Keyframe& k : track.keys) {
        out.times.push_back(k.time);
        if (out.rotation)
          out.rotations.push_back(from_euler(k.value));
        else
          out.positions.push_back(k.value);
      }
    }
  }
  bound_.reserve(clip.tracks.size());
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
    const ClipTrack& track = clip.tracks[i];
    SceneObject* target = resolve(track.path);
    // A track whose path leads nowhere is left out, and the clip's other tracks still play.
    if (!target || track.keys.empty()) continue;
    // The address of sampled[i] stays good because the vector got its final size before this loop.
    bound_.push_back({&target->node(), Ref<SceneObject>(target), &sampled[i]});
  }
  // Recorded from the clip's full track list, not from bound_, so a skipped track doesn't make
  // apply_pose bind again every frame.
  bound_tracks_ = clip.tracks.data();
  bound_track_count_ = clip.tracks.size();
  bound_removals_ = world().removal_count();
}

// Walks down one path segment at a time. For "A/B" the first slash is at 1, so part is "A" and
// start becomes 2; then part is "B" and start becomes 3, which ends the loop. An empty path gives
// the animator's own object, a missing child gives null, and among children of the same name the
// first is taken.
SceneObject* Animator::resolve(const std::string& path) const {
  SceneObject* at = &object();
  std::size_t start = 0;
  while (at && start < path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    start = slash == std::string::npos ? path.size() : slash + 1;
    // Skips empty segments, so "A//B" and "/A/B" resolve like "A/B".
    if (part.empty()) continue;
    SceneObject* found = nullptr;
    for (SceneObject* child : at->children())
      if (child->name() == part) {
        found = child;
        break;
      }
    at = found;
  }
  return at;
}

void Animator::update(double dt) {
  if (current_ < 0) return;
  // Catches transitions added or removed since the last binding, as only the count is compared.
  if (bound_transitions_.size() != transitions.size()) bind_transitions();
  for (const BoundTransition& t : bound_transitions_) {
    if (t.from >= 0 && t.from != current_) continue;
    // Without the second test, a "*" transition whose conditions keep holding would restart its
    // own state every frame and freeze it at the first pose.
    if (t.to < 0 || t.to == current_) continue;
    const bool holds = std::all_of(t.conditions.begin(), t.conditions.end(), [&](const std::pair<int, bool>& c) {
      const auto i = static_cast<std::size_t>(c.first);
      // A parameter index of -1 or past the end reads as false, so a condition wanting false holds
      // on it.
      const bool value = c.first >= 0 && i < parameters.size() && parameters[i].value;
      return value == c.second;
    });
    if (!holds) continue;
    enter(t.to);
    dt = 0;  // the new clip starts at its first pose
    // One transition per update: if A leads to B and B to C, with both holding, C is reached on
    // the next update.
    break;
  }
  const AnimState& state = states[static_cast<std::size_t>(current_)];
  // Speed scales the clock, not the keys: a dt of 0.02 at speed 2 adds 0.04 to the state's time.
  state_time_ += dt * state.speed;
  apply_pose();
}

namespace {

// Index of the last key at or before `time` and the blend toward the next one. Clips
// have a handful of keys: a walk from the front beats a binary search.
std::pair<std::size_t, float> locate(const std::vector<float>& times, float time) {
  const std::size_t n = times.size();
  if (n == 1 || time <= times[0]) return {0, 0.0f};
  // This also bounds the walk below: past this test the last key is later than time, so the loop
  // stops before times[i + 1] leaves the vector.
  if (time >= times[n - 1]) return {n - 1, 0.0f};
  std::size_t i = 0;
  while (times[i + 1] <= time) ++i;
  const float span = times[i + 1] - times[i];
  return {i, span > 0 ? (time - times[i]) / span : 0.0f};
}

}  // namespace

void Animator::apply_pose() {
  const AnimState& state = states[static_cast<std::size_t>(current_)];
  const auto& tracks = state.clip.tracks;
  // Tracks edited after the state was entered: bind them again.
  if (tracks.data() != bound_tracks_ || tracks.size() != bound_track_count_) bind();
  // The counter spares a check of each target in frames where nothing was destroyed. When it has
  // moved, raw node pointers of dead targets must be cleared before the loop below writes through
  // them.
  if (const std::uint64_t removals = world().removal_count(); removals != bound_removals_) {
    for (BoundTrack& b : bound_)
      if (!b.target) b.node = nullptr;
    bound_removals_ = removals;
  }
  const float t = state.clip.clip_time(state_time_);
  for (const BoundTrack& b : bound_) {
    if (!b.node) continue;
    const SampledTrack& k = *b.keys;
    const auto [i, blend] = locate(k.times, t);
    // Only the value list matching the track's kind was filled by bind. A blend of 0 has to avoid
    // i + 1, which doesn't exist when the last key holds.
    if (k.rotation)
      b.node->set_local_rotation(blend == 0.0f ? k.rotations[i] : spherical_blend(k.rotations[i], k.rotations[i + 1], blend));
    else
      b.node->set_local_position(blend == 0.0f ? k.positions[i] : k.positions[i] + (k.positions[i + 1] - k.positions[i]) * blend);
  }
}

void Animator::after_each_frame() { update(world().time().frame_time); }

}  // namespace motor
