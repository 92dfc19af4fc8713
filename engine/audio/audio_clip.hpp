#pragma once
// A sound as decoded samples. Clips are assets: `{ "asset": "sounds/horn.wav" }` in a
// scene file, loaded once through the AssetStore and shared by every player.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace motor {

class AssetStore;

/// Decoded 16-bit PCM, interleaved when stereo.
struct AudioClip {
  std::vector<std::int16_t> samples;
  int channels = 1;         // 1 mono, 2 stereo
  int sample_rate = 22050;  // frames per second

  /// Sample frames (one sample per channel each).
  std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
  /// Length in seconds at pitch 1.
  double length_seconds() const { return sample_rate > 0 ? static_cast<double>(frames()) / sample_rate : 0.0; }
};

/// A file that is not a sound we can read; the message says what is wrong with it.
class AudioFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Parses a RIFF/WAVE file held in memory: PCM, 8 or 16 bits, mono or stereo.
/// Throws AudioFormatError.
AudioClip decode_wav(std::span<const std::uint8_t> bytes);

/// Decodes an Ogg Vorbis stream held in memory (mono or stereo, at most ten minutes).
/// Throws AudioFormatError.
AudioClip decode_ogg(std::span<const std::uint8_t> bytes);
/// Reads and decodes an Ogg Vorbis file, as decode_ogg. Throws AudioFormatError.
AudioClip decode_ogg_file(const std::filesystem::path& file);

/// Reads a WAV or Ogg Vorbis file, told apart by its first bytes. Throws SceneError
/// with one message naming the file (as `shown`, when given) and what is wrong with it.
std::shared_ptr<AudioClip> load_audio_clip(const std::filesystem::path& file, const std::string& shown = {});

/// Makes `assets.load<AudioClip>(path)` (and Asset<AudioClip> fields) read sounds.
void set_audio_clip_loader(AssetStore& assets);

}  // namespace motor
