#pragma once
// OpenAL Soft: one device and context, a pool of sources handed to voices as they
// start, one buffer per clip. Positions are turned from our left-handed axes
// (+z forward) into OpenAL's right-handed ones by flipping z.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"

namespace motor {

class OpenAlBackend : public AudioBackend {
 public:
  /// At most this many voices sound at once; further ones are skipped (logged once).
  static constexpr int kMaxSources = 64;

  /// Opens `device` (null: the default) and makes its context current.
  /// Returns null and fills `error` when there is no device.
  static std::unique_ptr<OpenAlBackend> open(const char* device, std::string& error, Log* log = nullptr);
  ~OpenAlBackend() override;
  OpenAlBackend(const OpenAlBackend&) = delete;
  OpenAlBackend& operator=(const OpenAlBackend&) = delete;

  std::string_view name() const override { return "openal"; }
  void sync(const AudioFrame& frame) override;

  /// The device's name as OpenAL reports it.
  const std::string& device_name() const { return device_name_; }
  /// The OpenAL source a voice plays on, or 0 (tests look at it).
  unsigned source_of(std::uint64_t voice_id) const {
    auto it = voices_.find(voice_id);
    return it == voices_.end() ? 0 : it->second;
  }
  /// Voices that hold a source now.
  std::size_t sounding() const { return voices_.size(); }

 private:
  OpenAlBackend() = default;
  unsigned buffer_for(const std::shared_ptr<AudioClip>& clip);
  void release_unused_buffers();

  struct Buffer {
    std::weak_ptr<AudioClip> clip;
    unsigned id = 0;
  };
  void* device_ = nullptr;   // ALCdevice*, kept opaque so no OpenAL header leaks out
  void* context_ = nullptr;  // ALCcontext*
  std::string device_name_;
  Log* log_ = nullptr;
  bool told_full_ = false;
  bool paused_ = false;
  std::vector<unsigned> free_sources_;
  int sources_made_ = 0;
  std::map<std::uint64_t, unsigned> voices_;  // voice id -> source
  std::map<const AudioClip*, Buffer> buffers_;
};

}  // namespace motor
