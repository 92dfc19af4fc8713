#pragma once
// The audio service: master volume, the active listener, and the players that sound.
// Each frame, at the end of the frame (after everything has moved), it hands the
// backend the listener's pose and every voice with its object's position, then
// moves the voices on by the frame's game time.
//
//   auto* audio = world.service<motor::Audio>();
//   if (audio) audio->set_master_volume(0.3f);
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/math/math.hpp"

namespace motor {

class AudioPlayer;
class AudioListener;
struct AudioClip;

/// One voice as the backend sees it in a frame.
struct VoiceState {
  std::uint64_t id = 0;
  std::shared_ptr<AudioClip> clip;
  double position = 0;  // seconds into the clip
  float gain = 1;
  float pitch = 1;
  bool loop = false;
  bool spatial = true;
  Vec3 world_position{0, 0, 0};
  float min_distance = 1;
  float max_distance = 500;
};

/// What the player should hear this frame.
struct AudioFrame {
  float listener_gain = 1;  // the master volume
  Vec3 listener_position{0, 0, 0};
  Quat listener_rotation{1, 0, 0, 0};
  bool paused = false;  // game time stands still (time scale 0)
  std::vector<VoiceState> voices;
};

/// A way of making the frame heard.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual std::string_view name() const = 0;
  /// Brings the device in line with `frame`: starts new voices, stops the ones gone.
  virtual void sync(const AudioFrame& frame) = 0;
};

enum class AudioBackendKind {
  Auto,    // OpenAL when a device opens, else silent
  OpenAL,  // OpenAL or nothing (open() returns false and the silent backend stays)
  Silent,  // no device; the play state is kept all the same
};

class Audio : public System {
 public:
  /// Starts with the silent backend; open() picks a real one.
  Audio();
  ~Audio() override;
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  /// Chooses the backend. `device` names an OpenAL device (null: the default one).
  /// Falling back to silent writes one info line. Returns true when `kind` was met.
  bool open(AudioBackendKind kind, Log& log, const char* device = nullptr);
  /// Uses this backend (tests, tools).
  void set_backend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& backend() const { return *backend_; }

  /// The gain of everything the player hears, clamped to 0..1.
  float master_volume() const { return master_volume_; }
  void set_master_volume(float volume);

  /// The listener the player hears through, or null (then the ears stay where the
  /// last one was, or at the origin looking along +z).
  AudioListener* active_listener() const;

  /// What the backend was last given.
  const AudioFrame& last_frame() const { return frame_; }

  /// Players and listeners join while live (their on_enabled / on_disabled).
  void join(AudioPlayer& player);
  void leave(AudioPlayer& player);
  void join(AudioListener& listener);
  void leave(AudioListener& listener);

  void end_of_frame(World& world) override;

 private:
  std::unique_ptr<AudioBackend> backend_;
  float master_volume_ = 1;
  std::vector<AudioPlayer*> players_;
  std::vector<AudioListener*> listeners_;  // in the order they became live; the last hears
  Vec3 listener_position_{0, 0, 0};
  Quat listener_rotation_{1, 0, 0, 0};
  AudioFrame frame_;
};

}  // namespace motor
