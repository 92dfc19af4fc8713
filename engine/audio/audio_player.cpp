#include "engine/audio/audio_player.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"

namespace motor {
namespace {
// Voice ids only need to differ from each other; one engine thread hands them out.
std::uint64_t next_voice_id = 1;
}  // namespace

AudioPlayer::~AudioPlayer() {
  if (audio_) audio_->leave(*this);
}

void AudioPlayer::start_voice(std::shared_ptr<AudioClip> clip, const std::string& name, bool main) {
  if (!clip) return;
  world().note("sound", &object(), name);
  AudioVoice v;
  v.id = next_voice_id++;
  v.clip = std::move(clip);
  v.main = main;
  voices_.push_back(std::move(v));
}

void AudioPlayer::play() {
  std::erase_if(voices_, [](const AudioVoice& v) { return v.main; });
  start_voice(clip.ptr, clip.path, true);
}

void AudioPlayer::play_once(const Asset<AudioClip>& once) { play_once_clip(once.ptr, once.path); }

void AudioPlayer::play_once_clip(std::shared_ptr<AudioClip> once, std::string name) {
  start_voice(std::move(once), name, false);
}

void AudioPlayer::stop() { voices_.clear(); }

double AudioPlayer::time() const {
  for (const auto& v : voices_)
    if (v.main) return v.position;
  return 0;
}

void AudioPlayer::advance(double seconds) {
  const double step = seconds * std::max(0.0f, pitch);
  std::erase_if(voices_, [&](AudioVoice& v) {
    const double length = v.clip->length_seconds();
    v.position += step;
    if (v.position < length - kTimeSlack) return false;
    if (v.main && loop && length > 0) {
      v.position = std::fmod(v.position, length);
      return false;
    }
    return true;
  });
}

void AudioPlayer::on_enabled() {
  audio_ = world().service<Audio>();
  if (audio_) audio_->join(*this);
  if (play_on_enable) play();
}

void AudioPlayer::on_disabled() {
  stop();
  if (audio_) audio_->leave(*this);
  audio_ = nullptr;
}

}  // namespace motor
