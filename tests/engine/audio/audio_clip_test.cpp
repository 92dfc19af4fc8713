/*
 * Tests that WAV and Ogg Vorbis data decode to 16-bit samples with the right channels, rate and
 * length, and that bad input fails with a message saying why. WAV input is built in memory: a
 * WavSpec describes the file, make_wav turns it into bytes, and a test alters just the fields it
 * cares about through header(). Ogg input is encoded to a temporary file by write_ogg and read
 * back. Decoding bytes directly reports AudioFormatError, while the loading tests expect
 * SceneError. The last test runs the sound generator and compares its output with the checked-in
 * assets.
 */
#include "engine/audio/audio_clip.hpp"

#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "engine/scene/assets.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {
namespace {

// Stream buffer iterators copy raw bytes, whitespace included. A file that cannot be opened gives
// an empty vector, so a missing file shows up as a difference from one with content.
std::vector<std::uint8_t> read_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A little WAV writer that can also get things wrong on purpose.
struct WavSpec {
  std::uint16_t format = 1;
  std::uint16_t channels = 1;
  std::uint32_t rate = 8000;
  std::uint16_t bits = 16;
  // Wider than the 16-bit field it fills, so -1 cannot be mistaken for a value a test wants
  // written.
  std::int32_t block_align = -1;  // -1: the right value
  std::string data;               // raw sample bytes
  std::string before_data;        // chunks placed between "fmt " and "data"
  // When false, "fmt " is written after "data", which the decoder has to refuse.
  bool fmt_first = true;
  bool with_fmt = true;
};

// Least significant byte first, as RIFF requires, whatever the host's byte order: 8000 is 0x1F40
// and becomes 40 1F 00 00.
void put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
}
void put16(std::string& s, std::uint16_t v) {
  s.push_back(static_cast<char>(v));
  s.push_back(static_cast<char>(v >> 8));
}

// The tag must be four characters, hence the space in "fmt ". The size field counts the body
// alone, without the pad byte that brings an odd body to an even length: "odd" is stored with size
// 3 but takes 4 bytes.
std::string chunk(const std::string& tag, const std::string& body) {
  std::string c = tag;
  put32(c, static_cast<std::uint32_t>(body.size()));
  c += body;
  if (body.size() % 2) c.push_back('\0');
  return c;
}

std::vector<std::uint8_t> make_wav(const WavSpec& w) {
  std::string fmt;
  put16(fmt, w.format);
  put16(fmt, w.channels);
  put32(fmt, w.rate);
  // Bytes per second: 8000 x 1 x 16 / 8 = 16000 for the defaults.
  put32(fmt, w.rate * w.channels * w.bits / 8);
  put16(fmt, static_cast<std::uint16_t>(w.block_align >= 0 ? w.block_align : w.channels * w.bits / 8));
  put16(fmt, w.bits);
  std::string body = "WAVE";
  const std::string fmt_chunk = w.with_fmt ? chunk("fmt ", fmt) : "";
  if (w.fmt_first) body += fmt_chunk;
  body += w.before_data + chunk("data", w.data);
  if (!w.fmt_first) body += fmt_chunk;
  std::string file = "RIFF";
  // The RIFF size leaves out the tag and the size field itself but includes "WAVE", which is why
  // body starts with that word.
  put32(file, static_cast<std::uint32_t>(body.size()));
  file += body;
  return {file.begin(), file.end()};
}

/// A well-formed header changed by `edit`.
template <class Edit>
WavSpec header(Edit edit) {
  WavSpec w;
  edit(w);
  return w;
}

std::string samples16(std::initializer_list<std::int16_t> values) {
  std::string s;
  // The cast keeps the two's complement bits, so -2 is written as FE FF.
  for (auto v : values) put16(s, static_cast<std::uint16_t>(v));
  return s;
}

TEST(WavDecoding, GeneratedSoundsHaveTheirLengths) {
  const struct {
    const char* file;
    double seconds;
  } cases[] = {{"diesel_engine_loop.wav", 0.5}, {"door_air.wav", 0.9},
               {"turn_signal_click.wav", 0.04}, {"horn.wav", 0.8},
               {"brake_hiss.wav", 0.7},         {"chime.wav", 0.6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto clip = motor::load_audio_clip(std::filesystem::path(BUSAO_SOURCE_ASSETS) / "sounds" / c.file);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->sample_rate, 22050);
    // Half a frame of tolerance pins the exact frame count: 0.9 s must be 19845 frames.
    EXPECT_NEAR(clip->length_seconds(), c.seconds, 0.5 / 22050);
    EXPECT_GT(*std::max_element(clip->samples.begin(), clip->samples.end()), 16000);  // not silence
  }
}

TEST(WavDecoding, SampleLayouts) {
  // 8-bit samples are unsigned around 128; stereo keeps left and right interleaved.
  auto clip = motor::decode_wav(make_wav(header([](WavSpec& w) {
    w.channels = 2;
    w.rate = 11025;
    w.bits = 8;
    // The explicit length is needed because the first byte is zero, where a plain C string would
    // end.
    w.data = std::string("\x00\x80\xff\x80", 4);
  })));
  EXPECT_EQ(clip.channels, 2);
  EXPECT_EQ(clip.frames(), 2u);
  // Each byte becomes (b - 128) x 256: 0 gives -32768, 128 gives 0 and 255 gives 127 x 256 =
  // 32512.
  EXPECT_EQ(clip.samples, (std::vector<std::int16_t>{-32768, 0, 32512, 0}));
  EXPECT_DOUBLE_EQ(clip.length_seconds(), 2.0 / 11025);

  // Chunks the decoder does not know are skipped, odd-sized ones with their pad byte.
  clip = motor::decode_wav(make_wav(header([](WavSpec& w) {
    w.data = samples16({1, -2, 32767});
    // Three bytes and a pad. A decoder that missed the pad would look for the "data" tag one byte
    // too early.
    w.before_data = chunk("LIST", "odd");
  })));
  EXPECT_EQ(clip.samples, (std::vector<std::int16_t>{1, -2, 32767}));
  EXPECT_DOUBLE_EQ(clip.length_seconds(), 3.0 / 8000);

  // A data size left too large by a writer that was cut off: what is there is read.
  auto cut = make_wav(header([](WavSpec& w) { w.data = samples16({5, 6, 7, 8}); }));
  // Of the 8 data bytes 5 remain, two samples and one stray byte, while the header still promises
  // 8.
  cut.resize(cut.size() - 3);  // half of the third sample is left: it is dropped
  EXPECT_EQ(motor::decode_wav(cut).samples, (std::vector<std::int16_t>{5, 6}));
}

TEST(WavDecoding, BrokenFilesSayWhatIsWrong) {
  std::vector<std::uint8_t> not_riff = make_wav({});
  not_riff[0] = 'X';
  std::vector<std::uint8_t> fmt_past_end = make_wav({});
  // The RIFF header takes 12 bytes and the chunk header 8, so only 10 of the 16 "fmt " bytes are
  // left. Unlike a short "data" chunk, this one is refused.
  fmt_past_end.resize(30);
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* message;
  } cases[] = {
      {"empty", {}, "not a WAV file"},
      {"not RIFF", not_riff, "not a WAV file"},
      {"float samples", make_wav(header([](WavSpec& w) {
         w.format = 3;
         w.bits = 32;
       })),
       "sample format 3 is not PCM"},
      {"24-bit", make_wav(header([](WavSpec& w) { w.bits = 24; })), "24-bit samples"},
      {"surround", make_wav(header([](WavSpec& w) { w.channels = 6; })), "6 channels"},
      {"zero rate", make_wav(header([](WavSpec& w) { w.rate = 0; })), "sample rate 0"},
      {"bad block size", make_wav(header([](WavSpec& w) { w.block_align = 3; })), "block size 3"},
      {"no fmt", make_wav(header([](WavSpec& w) { w.with_fmt = false; })),
       "\"data\" chunk has no \"fmt \" chunk before it"},
      {"data before fmt", make_wav(header([](WavSpec& w) { w.fmt_first = false; })), "no \"fmt \" chunk before it"},
      {"fmt cut off", fmt_past_end, "runs past the end"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      // ADD_FAILURE is reached only when nothing is thrown. An exception of another type escapes
      // the catch and fails the test as well.
      motor::decode_wav(c.bytes);
      ADD_FAILURE() << "decoded";
    } catch (const motor::AudioFormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(WavDecoding, TheAssetLoaderNamesTheFile) {
  TempAssets assets;
  const auto good = make_wav(header([](WavSpec& w) { w.data = samples16({0, 0}); }));
  assets.write("sounds/ok.wav", std::string(good.begin(), good.end()));
  assets.write("sounds/broken.wav", "RIFF\x04\0\0\0WAVX");
  motor::AssetStore store(assets.root());
  // The store needs this loader before the first load of an AudioClip.
  motor::set_audio_clip_loader(store);
  EXPECT_EQ(store.load<motor::AudioClip>("sounds/ok.wav")->frames(), 2u);
  EXPECT_EQ(store.load<motor::AudioClip>("sounds/ok.wav"), store.load<motor::AudioClip>("sounds/ok.wav"));
  try {
    store.load<motor::AudioClip>("sounds/broken.wav");
    ADD_FAILURE() << "loaded";
  } catch (const motor::SceneError& e) {
    // decode_wav is handed bytes and cannot know the file, so the loader has to join the name to
    // the decoder's reason.
    const std::string message = e.what();
    EXPECT_NE(message.find("broken.wav"), std::string::npos) << message;
    EXPECT_NE(message.find("not a WAV file"), std::string::npos) << message;
  }
}

// Encodes `frames` of a sine into an Ogg Vorbis file with the reference encoder.
void write_ogg(const std::filesystem::path& file, int channels, int rate, int frames) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  // ASSERT_ macros need a function returning void, and they leave only this helper; the calling
  // test goes on.
  ASSERT_EQ(vorbis_encode_init_vbr(&vi, channels, rate, 0.3f), 0);
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // The number is the stream's serial. The file holds a single stream, so it has nothing to clash
  // with.
  ogg_stream_init(&os, 1234);
  std::FILE* out = std::fopen(file.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  ogg_page og;
  ogg_packet op;
  auto write_page = [&] { std::fwrite(og.header, 1, og.header_len, out), std::fwrite(og.body, 1, og.body_len, out); };
  {
    // A Vorbis stream opens with these three packets in this order. Flushing, rather than waiting
    // for full pages, makes the audio start on a page of its own as the format demands.
    ogg_packet h, hc, hcode;
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    ogg_stream_packetin(&os, &hcode);
    while (ogg_stream_flush(&os, &og)) write_page();
  }
  // The encoder takes one float array per channel, not interleaved samples.
  float** buffer = vorbis_analysis_buffer(&vd, frames);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) buffer[c][i] = 0.5f * std::sin(2 * 3.14159f * 440 * i / rate);
  vorbis_analysis_wrote(&vd, frames);
  // Writing zero frames marks the end of the input. Without it the encoder would keep waiting for
  // more and the last blocks would never come out.
  vorbis_analysis_wrote(&vd, 0);
  // Drains in three layers: blocks become packets, and packets become pages. ogg_stream_pageout
  // hands out pages only as they fill up, so the flush after the loop writes what remains.
  while (vorbis_analysis_blockout(&vd, &vb) == 1) {
    vorbis_analysis(&vb, nullptr);
    vorbis_bitrate_addblock(&vb);
    while (vorbis_bitrate_flushpacket(&vd, &op)) {
      ogg_stream_packetin(&os, &op);
      while (ogg_stream_pageout(&os, &og)) write_page();
    }
  }
  while (ogg_stream_flush(&os, &og)) write_page();
  std::fclose(out);
  // Torn down in reverse order of setup, since the block uses the DSP state and that state uses
  // vi, which must be cleared last.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
}

TEST(OggDecoding, LengthChannelsAndRateSurviveTheRoundTrip) {
  TempAssets assets;
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    const auto file = assets.root() / ("tone" + std::to_string(channels) + ".ogg");
    write_ogg(file, channels, 22050, 5513);
    const auto clip = motor::load_audio_clip(file);
    EXPECT_EQ(clip->channels, channels);
    EXPECT_EQ(clip->sample_rate, 22050);
    // Vorbis codes whole blocks, so an exact count shows that the padding at the end is trimmed.
    // 5513 is a quarter second, 5512.5 frames, rounded up.
    EXPECT_EQ(clip->frames(), 5513u);
    EXPECT_NEAR(clip->length_seconds(), 0.25, 0.001);
    // The sine peaks at 0.5, about 16384 in 16 bits. Half of that leaves room for lossy coding yet
    // still rules out silence.
    EXPECT_GT(*std::max_element(clip->samples.begin(), clip->samples.end()), 8000);
  }
  // An Ogg page header with nothing decodable behind it.
  assets.write("bad.ogg", std::string("OggS\0\x02", 6) + std::string(40, '\x11'));
  try {
    motor::load_audio_clip(assets.root() / "bad.ogg");
    ADD_FAILURE() << "loaded";
  } catch (const motor::SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("not an Ogg Vorbis stream"), std::string::npos) << e.what();
  }
}

TEST(SoundGenerator, CheckedInSoundsAreWhatTheGeneratorWrites) {
  TempAssets out;
  const std::string command = std::string(BUSAO_MAKE_SOUNDS) + " " + out.root().string();
  // Stops here on failure, as there would be no reliable output to compare.
  ASSERT_EQ(std::system(command.c_str()), 0);
  const auto checked_in = std::filesystem::path(BUSAO_SOURCE_ASSETS) / "sounds";
  int compared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(out.root())) {
    if (entry.path().extension() != ".wav") continue;
    SCOPED_TRACE(entry.path().filename().string());
    // Compared inside EXPECT_TRUE so that a mismatch prints the hint and not the contents of both
    // files.
    EXPECT_TRUE(read_bytes(entry.path()) == read_bytes(checked_in / entry.path().filename()))
        << "run the `sounds` target and check in assets/sounds";
    ++compared;
  }
  // Guards against a generator that writes nothing, where the loop would pass without a
  // comparison. The number must change along with the set of generated sounds.
  EXPECT_EQ(compared, 10);
}

}  // namespace
}  // namespace busao::testing
