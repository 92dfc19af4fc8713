#pragma once
// What both sound readers promise a fuzzer: a file they cannot read is refused with
// AudioFormatError, and a clip they do read is whole frames of one or two channels at a
// sane rate.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "engine/audio/audio_clip.hpp"

namespace motor::fuzz {

inline int check_sound_reader(AudioClip (*decode)(std::span<const std::uint8_t>), const std::uint8_t* data,
                              std::size_t size) {
  try {
    const AudioClip clip = decode(std::span(data, size));
    if ((clip.channels != 1 && clip.channels != 2) || clip.sample_rate <= 0 ||
        clip.samples.size() % static_cast<std::size_t>(clip.channels) != 0) {
      std::fprintf(stderr, "a clip of %d channel(s) at %d Hz with %zu samples\n", clip.channels, clip.sample_rate,
                   clip.samples.size());
      std::abort();
    }
  } catch (const AudioFormatError&) {
  }
  return 0;
}

}  // namespace motor::fuzz
