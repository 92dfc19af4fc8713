// The Ogg Vorbis reader: the input is a sound file's bytes (what it must hold to: sound_fuzz.hpp).
#include "tests/fuzz/support/sound_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return motor::fuzz::check_sound_reader(motor::decode_ogg, data, size);
}
