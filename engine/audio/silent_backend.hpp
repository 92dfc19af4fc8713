#pragma once
// The backend with no device: the play state lives in the players and the Audio
// service either way, so this one only keeps the last frame for whoever asks.
#include "engine/audio/audio.hpp"

namespace motor {

class SilentAudioBackend : public AudioBackend {
 public:
  std::string_view name() const override { return "silent"; }
  void sync(const AudioFrame& frame) override {
    frames_ += 1;
    last_voice_count_ = frame.voices.size();
  }

  /// Frames synced so far.
  long long frames() const { return frames_; }
  std::size_t last_voice_count() const { return last_voice_count_; }

 private:
  long long frames_ = 0;
  std::size_t last_voice_count_ = 0;
};

}  // namespace motor
