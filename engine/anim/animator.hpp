#pragma once
// An animation controller: named bool parameters choose among states, each playing
// one clip on the nodes below the animator's object.
//
//   { "type": "Animator",
//     "parameters": [ { "name": "Speed", "value": false }, { "name": "Stop", "value": true } ],
//     "states": [ { "name": "Parado", "clip": { ... } }, { "name": "Andando", "clip": { ... } } ],
//     "transitions": [
//       { "from": "Parado",  "to": "Andando", "conditions": [ { "parameter": "Speed", "value": true } ] },
//       { "from": "*",       "to": "Parado",  "conditions": [ { "parameter": "Stop",  "value": true } ] } ],
//     "default_state": "Parado" }
//
// Each frame, after every component's each_frame (so parameters set this frame count),
// the first transition in list order whose `from` is the current state or "*", whose
// `to` is another state and whose conditions all hold is taken: the new state starts
// its clip from time 0 (no cross-fade). Then the current state's clip is applied.
// A transition with no conditions is taken whenever its `from` matches.
//
// A clip binds when its state is entered: each track's path is looked up then (not
// each frame), and rotation keys are turned into quaternions once per state; the
// transitions' names are turned into indices on creation. A frame only compares
// flags and samples. A node renamed or moved while its state plays keeps being
// animated until the state is entered again; one destroyed is left alone.
//
// On creation the controller checks itself (state names that transitions and
// default_state name, parameters that conditions name, tracks with keys in time
// order); a bad one writes one error line and plays nothing. set_bool of an unknown
// parameter writes one error line per name and otherwise does nothing; get_bool of
// one answers false.
#include <cstdint>
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/anim/animation_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace motor {

class SceneObject;

struct AnimBool {
  std::string name;
  bool value = false;  ///< the value at the start
};
BOOST_DESCRIBE_STRUCT(AnimBool, (), (name, value))

struct AnimCondition {
  std::string parameter;
  bool value = true;  ///< the parameter must have this value
};
BOOST_DESCRIBE_STRUCT(AnimCondition, (), (parameter, value))

struct AnimTransition {
  std::string from = "*";  ///< a state name, or "*" for any state
  std::string to;
  std::vector<AnimCondition> conditions;
};
BOOST_DESCRIBE_STRUCT(AnimTransition, (), (from, to, conditions))

struct AnimState {
  std::string name;
  AnimationClip clip;
  float speed = 1;  ///< playback rate of the clip
};
BOOST_DESCRIBE_STRUCT(AnimState, (), (name, clip, speed))

class Animator : public Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kOnCreation | motor::kAfterEachFrame;
  std::vector<AnimBool> parameters;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;
  std::string default_state;  ///< "" means the first state

  void set_bool(const std::string& name, bool value);
  bool get_bool(const std::string& name) const;
  bool has_parameter(const std::string& name) const;
  /// Whether any bool parameter is true: a door's or a lamp's controller asking for it on.
  bool any_bool() const;
  /// Name of the state playing now ("" when there are no states).
  const std::string& current_state() const;
  /// Seconds spent in the current state.
  double state_time() const { return state_time_; }
  /// Evaluates transitions and applies the clip at once (also each frame).
  void update(double dt);
  /// Checks names; throws std::invalid_argument with the first bad one.
  void validate() const;

  void on_creation();
  void after_each_frame();

  BOOST_DESCRIBE_CLASS(Animator, (), (parameters, states, transitions, default_state), (), ())

 private:
  // A track's keys as the sampler reads them: times in one run, values in another,
  // rotations already quaternions. Made once per state, on its first entry.
  struct SampledTrack {
    bool rotation = false;
    std::vector<float> times;
    std::vector<Vec3> positions;
    std::vector<Quat> rotations;
  };
  // A track of the playing clip, bound to its node. `node` is cleared once the
  // target is destroyed (checked only in frames after the world destroyed something).
  struct BoundTrack {
    Node* node = nullptr;
    Ref<SceneObject> target;
    const SampledTrack* keys = nullptr;
  };
  // A transition with its names turned into indices (from -1: any state).
  struct BoundTransition {
    int from = -1;
    int to = -1;
    std::vector<std::pair<int, bool>> conditions;  // parameter index, value wanted
  };

  int state_index(const std::string& name) const;
  int parameter_index(const std::string& name) const;
  void enter(int state);
  void bind();
  void bind_transitions();
  void apply_pose();
  SceneObject* resolve(const std::string& path) const;

  std::vector<BoundTrack> bound_;
  std::vector<BoundTransition> bound_transitions_;
  // Per state and track; made on the state's first entry.
  std::vector<std::vector<SampledTrack>> sampled_;
  // What the bound tracks were made from: a clip edited since is bound again.
  const ClipTrack* bound_tracks_ = nullptr;
  std::size_t bound_track_count_ = 0;
  std::uint64_t bound_removals_ = 0;
  int current_ = -1;
  double state_time_ = 0;
  std::vector<std::string> warned_;  // unknown parameters already logged
};

}  // namespace motor
