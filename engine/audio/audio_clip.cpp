#include "engine/audio/audio_clip.hpp"

#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/scene/assets.hpp"
#include "engine/scene/scene_error.hpp"

namespace motor {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr long kMaxSampleRate = 384000;
// No clip of the game is longer; a stream that decodes to more is refused.
constexpr int kMaxClipSeconds = 600;

std::uint32_t read_u32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t read_u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
bool tag_is(const std::uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

struct Format {
  std::uint16_t code = 0;
  int channels = 0;
  int sample_rate = 0;
  int bits = 0;
  int block_align = 0;
};

Format read_format(const std::uint8_t* p, std::uint32_t size) {
  if (size < 16) throw AudioFormatError("WAV \"fmt \" chunk is " + std::to_string(size) + " bytes, needs 16");
  Format f;
  f.code = read_u16(p);
  f.channels = read_u16(p + 2);
  f.sample_rate = static_cast<int>(read_u32(p + 4));
  f.block_align = read_u16(p + 12);
  f.bits = read_u16(p + 14);
  if (f.code == kFormatExtensible && size >= 40) f.code = read_u16(p + 24);  // the sub-format's first two bytes
  if (f.code != kFormatPcm)
    throw AudioFormatError("WAV sample format " + std::to_string(f.code) + " is not PCM (only PCM is read)");
  if (f.channels != 1 && f.channels != 2)
    throw AudioFormatError("WAV has " + std::to_string(f.channels) + " channels (mono or stereo only)");
  if (f.bits != 8 && f.bits != 16)
    throw AudioFormatError("WAV has " + std::to_string(f.bits) + "-bit samples (8 or 16 only)");
  if (f.sample_rate <= 0 || f.sample_rate > kMaxSampleRate)
    throw AudioFormatError("WAV sample rate " + std::to_string(f.sample_rate) + " is out of range");
  if (f.block_align != f.channels * f.bits / 8)
    throw AudioFormatError("WAV block size " + std::to_string(f.block_align) + " does not match " +
                           std::to_string(f.channels) + " channel(s) of " + std::to_string(f.bits) + " bits");
  return f;
}

}  // namespace

AudioClip decode_wav(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 12 || !tag_is(bytes.data(), "RIFF") || !tag_is(bytes.data() + 8, "WAVE"))
    throw AudioFormatError("not a WAV file (no RIFF/WAVE header)");
  const std::uint8_t* const end = bytes.data() + bytes.size();
  const std::uint8_t* p = bytes.data() + 12;
  Format format;
  bool have_format = false;
  while (end - p >= 8) {
    const std::uint32_t size = read_u32(p + 4);
    const std::uint8_t* body = p + 8;
    const auto left = static_cast<std::uint64_t>(end - body);
    if (tag_is(p, "fmt ")) {
      if (size > left) throw AudioFormatError("WAV \"fmt \" chunk runs past the end of the file");
      format = read_format(body, size);
      have_format = true;
    } else if (tag_is(p, "data")) {
      if (!have_format) throw AudioFormatError("WAV \"data\" chunk has no \"fmt \" chunk before it");
      // A writer that never went back to fill in the size leaves it too large: take what is there.
      const auto available = static_cast<std::size_t>(std::min<std::uint64_t>(size, left));
      const std::size_t frames = available / static_cast<std::size_t>(format.block_align);
      AudioClip clip;
      clip.channels = format.channels;
      clip.sample_rate = format.sample_rate;
      clip.samples.resize(frames * static_cast<std::size_t>(format.channels));
      for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        if (format.bits == 16)
          clip.samples[i] = static_cast<std::int16_t>(read_u16(body + 2 * i));
        else  // 8-bit WAV samples are unsigned, centred on 128
          clip.samples[i] = static_cast<std::int16_t>((int(body[i]) - 128) * 256);
      }
      return clip;
    }
    // Chunks are padded to an even size.
    const std::uint64_t step = 8 + std::uint64_t(size) + (size & 1u);
    if (step > static_cast<std::uint64_t>(end - p)) break;
    p += step;
  }
  throw AudioFormatError(have_format ? "WAV has no \"data\" chunk" : "WAV has no \"fmt \" chunk");
}

namespace {

// The reading position in an Ogg file held in memory, for the decoder's callbacks.
struct MemoryStream {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;

  static std::size_t read(void* out, std::size_t size, std::size_t count, void* self) {
    auto& s = *static_cast<MemoryStream*>(self);
    if (size == 0) return 0;
    const std::size_t n = std::min(count, (s.bytes.size() - s.at) / size);
    if (n > 0) std::memcpy(out, s.bytes.data() + s.at, n * size);
    s.at += n * size;
    return n;
  }
  static int seek(void* self, ogg_int64_t offset, int whence) {
    auto& s = *static_cast<MemoryStream*>(self);
    ogg_int64_t base = 0;
    switch (whence) {
      case SEEK_SET: base = 0; break;
      case SEEK_CUR: base = static_cast<ogg_int64_t>(s.at); break;
      case SEEK_END: base = static_cast<ogg_int64_t>(s.bytes.size()); break;
      default: return -1;
    }
    if (offset < -base || offset > static_cast<ogg_int64_t>(s.bytes.size()) - base) return -1;
    s.at = static_cast<std::size_t>(base + offset);
    return 0;
  }
  static long tell(void* self) { return static_cast<long>(static_cast<MemoryStream*>(self)->at); }
};

}  // namespace

AudioClip decode_ogg(std::span<const std::uint8_t> bytes) {
  MemoryStream stream{bytes};
  const ov_callbacks callbacks{&MemoryStream::read, &MemoryStream::seek, nullptr, &MemoryStream::tell};
  OggVorbis_File vf;
  if (ov_open_callbacks(&stream, &vf, nullptr, 0, callbacks) != 0) throw AudioFormatError("not an Ogg Vorbis stream");
  struct Closer {
    OggVorbis_File* f;
    ~Closer() { ov_clear(f); }
  } closer{&vf};
  const vorbis_info* info = ov_info(&vf, -1);
  if (!info || (info->channels != 1 && info->channels != 2))
    throw AudioFormatError("Ogg Vorbis stream has " + std::to_string(info ? info->channels : 0) +
                           " channels (mono or stereo only)");
  if (info->rate <= 0 || info->rate > kMaxSampleRate)
    throw AudioFormatError("Ogg Vorbis sample rate " + std::to_string(info->rate) + " is out of range");
  AudioClip clip;
  clip.channels = info->channels;
  clip.sample_rate = static_cast<int>(info->rate);
  const std::size_t max_samples = static_cast<std::size_t>(kMaxClipSeconds) * static_cast<std::size_t>(clip.sample_rate) *
                                  static_cast<std::size_t>(clip.channels);
  // The length the stream claims is only a hint: a damaged one may claim anything.
  if (const ogg_int64_t total = ov_pcm_total(&vf, -1); total > 0)
    clip.samples.reserve(std::min(static_cast<std::size_t>(total) * static_cast<std::size_t>(clip.channels), max_samples));
  char buffer[8192];
  int section = 0;
  for (;;) {
    // Little-endian, 16-bit, signed.
    const long got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section);
    if (got == 0) break;
    if (got < 0) throw AudioFormatError("Ogg Vorbis stream is damaged (error " + std::to_string(got) + ")");
    const ::vorbis_info* now = ov_info(&vf, section);
    if (!now || now->channels != clip.channels || now->rate != clip.sample_rate)
      throw AudioFormatError("Ogg Vorbis stream changes its channels or rate part way");
    const std::size_t count = static_cast<std::size_t>(got) / 2;
    const std::size_t at = clip.samples.size();
    if (at + count > max_samples)
      throw AudioFormatError("Ogg Vorbis stream is longer than " + std::to_string(kMaxClipSeconds) + " s");
    clip.samples.resize(at + count);
    std::memcpy(clip.samples.data() + at, buffer, count * 2);
  }
  return clip;
}

AudioClip decode_ogg_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AudioFormatError("cannot be opened");
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return decode_ogg(bytes);
}

std::shared_ptr<AudioClip> load_audio_clip(const std::filesystem::path& file, const std::string& shown) {
  const std::string name = shown.empty() ? file.string() : shown;
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SceneError("sound " + name + ": cannot be opened");
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  try {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
      return std::make_shared<AudioClip>(decode_ogg(bytes));
    return std::make_shared<AudioClip>(decode_wav(bytes));
  } catch (const AudioFormatError& e) {
    throw SceneError("sound " + name + ": " + e.what());
  }
}

void set_audio_clip_loader(AssetStore& assets) {
  // Messages name the file as the scene does, relative to the assets folder.
  assets.set_loader<AudioClip>([root = assets.root()](const std::filesystem::path& file) {
    return load_audio_clip(file, file.lexically_relative(root).generic_string());
  });
}

}  // namespace motor
