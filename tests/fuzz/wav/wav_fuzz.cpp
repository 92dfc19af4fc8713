// The WAV reader: the input is a sound file's bytes. A file we cannot read is refused
// with AudioFormatError; a clip that is read must be whole frames at a sane rate.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "engine/audio/audio_clip.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const motor::AudioClip clip = motor::decode_wav(std::span(data, size));
    if ((clip.channels != 1 && clip.channels != 2) || clip.sample_rate <= 0 ||
        clip.samples.size() % static_cast<std::size_t>(clip.channels) != 0) {
      std::fprintf(stderr, "a clip of %d channel(s) at %d Hz with %zu samples\n", clip.channels, clip.sample_rate,
                   clip.samples.size());
      std::abort();
    }
  } catch (const motor::AudioFormatError&) {
  }
  return 0;
}
