#include "engine/audio/audio_listener.hpp"

#include "engine/audio/audio.hpp"
#include "engine/core/world.hpp"

namespace motor {

AudioListener::~AudioListener() {
  if (audio_) audio_->leave(*this);
}

bool AudioListener::is_active() const { return audio_ && audio_->active_listener() == this; }

void AudioListener::on_enabled() {
  audio_ = world().service<Audio>();
  if (audio_) audio_->join(*this);
}

void AudioListener::on_disabled() {
  if (audio_) audio_->leave(*this);
  audio_ = nullptr;
}

}  // namespace motor
