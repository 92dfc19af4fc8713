#pragma once
// A sound source on a scene object. It keeps its own play state (what plays and how
// far along), which the Audio service advances with game time each frame and hands
// to the backend; so is_playing() reads the same with a sound card or without one.
// Every sound started is noted to the world's observers as kind "sound" with the
// clip's asset path, so a headless trace shows what the player would have heard.
#include <boost/describe.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/scene/assets.hpp"

namespace motor {

class Audio;

/// One sound being played by a player: its main clip, or a clip played once over it.
struct AudioVoice {
  std::uint64_t id = 0;  // new for every start, so a backend restarts it
  std::shared_ptr<AudioClip> clip;
  double position = 0;  // seconds into the clip
  bool main = false;    // the player's clip (loops, stops with play/stop)
};

class AudioPlayer : public Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kOnEnabled | motor::kOnDisabled;
  /// The clip that play() starts.
  Asset<AudioClip> clip;
  float volume = 1;             // gain 0..1 of this player
  float pitch = 1;              // playback speed factor (> 0); 2 plays an octave up, in half the time
  bool loop = false;            // the main clip starts over at its end
  bool play_on_enable = false;  // starts the clip each time the player becomes live
  bool spatial = true;          // 3D: placed at the object and fading with distance; false: plain 2D
  float min_distance = 1;       // metres within which the sound is at full volume
  float max_distance = 500;     // metres beyond which it fades no further

  /// Starts the clip from its beginning, cutting off the clip it was playing.
  void play();
  /// Plays `clip` once over whatever the player is already playing.
  void play_once(const Asset<AudioClip>& clip);
  /// The same, for code that holds a clip rather than a field; `name` is for the trace.
  void play_once_clip(std::shared_ptr<AudioClip> clip, std::string name = {});
  /// Stops every sound of this player, clips played once included.
  void stop();
  /// True while the clip or any clip played once is still sounding.
  bool is_playing() const { return !voices_.empty(); }
  /// Seconds into the main clip; 0 when it is not playing.
  double time() const;

  /// What sounds now, for the Audio service and its backends.
  const std::vector<AudioVoice>& voices() const { return voices_; }
  /// Moves every voice on by `seconds` of game time (times pitch); ends finished ones.
  void advance(double seconds);

  void on_enabled();
  void on_disabled();
  ~AudioPlayer() override;

 private:
  friend class Audio;
  void start_voice(std::shared_ptr<AudioClip> clip, const std::string& name, bool main);

  std::vector<AudioVoice> voices_;
  Audio* audio_ = nullptr;  // the service it joined while live

  BOOST_DESCRIBE_CLASS(AudioPlayer, (),
                       (clip, volume, pitch, loop, play_on_enable, spatial, min_distance, max_distance, play, play_once,
                        stop),
                       (), ())
};

}  // namespace motor
