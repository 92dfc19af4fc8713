/*
 * Collects the voices of the joined players and the pose of the active listener into one frame,
 * and passes it to whichever backend is in use. Players and listeners are held as raw pointers and
 * carry a pointer back, so join and leave always change both sides. The backend can be swapped at
 * any time without touching the players.
 */
#include "engine/audio/audio.hpp"

#include <algorithm>

#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_player.hpp"
#include "engine/audio/openal_backend.hpp"
#include "engine/audio/silent_backend.hpp"

namespace motor {

// backend_ is never left null, which lets backend() and end_of_frame use it unchecked.
Audio::Audio() : backend_(std::make_unique<SilentAudioBackend>()) {}

Audio::~Audio() {
  // Players and listeners may outlive the service (a test's world torn down after it).
  for (auto* p : players_) p->audio_ = nullptr;
  for (auto* l : listeners_) l->audio_ = nullptr;
}

bool Audio::open(AudioBackendKind kind, Log& log, const char* device) {
  if (kind == AudioBackendKind::Silent) {
    set_backend(std::make_unique<SilentAudioBackend>());
    return true;
  }
  std::string error;
  if (auto openal = OpenAlBackend::open(device, error, &log)) {
    log.info("audio: OpenAL on \"" + openal->device_name() + "\"");
    set_backend(std::move(openal));
    return true;
  }
  log.info("audio: no sound device (" + error + "), playing silently");
  set_backend(std::make_unique<SilentAudioBackend>());
  // Silence satisfies Auto, but a caller that asked for OpenAL is told false.
  return kind == AudioBackendKind::Auto;
}

void Audio::set_backend(std::unique_ptr<AudioBackend> backend) {
  if (backend_) backend_->sync(AudioFrame{});  // let the old one fall quiet
  backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
}

void Audio::set_master_volume(float volume) { master_volume_ = std::clamp(volume, 0.0f, 1.0f); }

AudioListener* Audio::active_listener() const { return listeners_.empty() ? nullptr : listeners_.back(); }

void Audio::join(AudioPlayer& player) {
  // A player listed twice would have its voices sent twice and advanced twice per frame.
  if (std::find(players_.begin(), players_.end(), &player) == players_.end()) players_.push_back(&player);
  player.audio_ = this;
}

void Audio::leave(AudioPlayer& player) {
  std::erase(players_, &player);
  player.audio_ = nullptr;
}

void Audio::join(AudioListener& listener) {
  // Joining again moves a listener to the back, making it the active one: after A, B, A the list
  // is B, A and A hears.
  std::erase(listeners_, &listener);
  listeners_.push_back(&listener);
  listener.audio_ = this;
}

void Audio::leave(AudioListener& listener) {
  // If the active listener leaves, the one that joined before it takes over.
  std::erase(listeners_, &listener);
  listener.audio_ = nullptr;
}

void Audio::end_of_frame(World& world) {
  if (const AudioListener* ears = active_listener()) {
    listener_position_ = ears->node().position();
    listener_rotation_ = ears->node().rotation();
  }
  frame_.listener_gain = master_volume_;
  frame_.listener_position = listener_position_;
  frame_.listener_rotation = listener_rotation_;
  frame_.paused = world.time().time_scale == 0;
  frame_.voices.clear();
  for (const AudioPlayer* p : players_) {
    const Vec3 at = p->node().position();
    for (const AudioVoice& v : p->voices()) {
      VoiceState s;
      s.id = v.id;
      s.clip = v.clip;
      s.position = v.position;
      s.gain = std::clamp(p->volume, 0.0f, 1.0f);
      s.pitch = p->pitch;
      // Only the player's main voice can loop; its other voices play once even with loop set.
      s.loop = v.main && p->loop;
      s.spatial = p->spatial;
      s.world_position = at;
      s.min_distance = p->min_distance;
      s.max_distance = p->max_distance;
      frame_.voices.push_back(std::move(s));
    }
  }
  // Has to come before advance, so the backend gets a new voice at its starting position and not
  // one frame in.
  backend_->sync(frame_);
  // The sounds heard from now on have run for this frame's game time by the next one.
  const double dt = world.time().frame_time;
  for (AudioPlayer* p : players_) p->advance(dt);
}

}  // namespace motor
