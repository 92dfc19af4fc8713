// The OpenAL backend on OpenAL Soft's null output: a real device and mixer, no sound card.
#include <AL/al.h>
#include <AL/alc.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/audio.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_player.hpp"
#include "engine/audio/openal_backend.hpp"
#include "engine/audio/silent_backend.hpp"
#include "engine/core/world.hpp"

namespace busao::testing {
namespace {

constexpr double kDt = 0.05;

// A rising ramp of 50 samples that starts over, 441 times a second at 22050 Hz. Its peak is 49 *
// 400 = 19600, which fits a 16-bit sample. The length is cut down to whole samples: 0.2 s gives
// 4410.
std::shared_ptr<motor::AudioClip> tone(double seconds) {
  auto clip = std::make_shared<motor::AudioClip>();
  clip->sample_rate = 22050;
  clip->samples.resize(static_cast<std::size_t>(seconds * 22050));
  for (std::size_t i = 0; i < clip->samples.size(); ++i) clip->samples[i] = static_cast<std::int16_t>((i % 50) * 400);
  return clip;
}

// Puts one Audio into a fresh world as both a provided service and a system, so running world
// frames is what carries player and listener state to OpenAL. The world is declared after the
// audio and so is destroyed before it. Each test opens its own backend.
class OpenAl : public ::testing::Test {
 protected:
  OpenAl() {
    // Read by OpenAL Soft when it first starts, which is in this process's first test.
    setenv("ALSOFT_DRIVERS", "null", 1);
    world.log().set_quiet(true);
    world.provide(&audio);
    world.add_system(&audio);
  }
  ~OpenAl() override { world.clear(); }
  // The pointer form of dynamic_cast gives null for another backend, and the throw then ends the
  // test before it reads OpenAL state. ASSERT_ macros cannot be used here because the function
  // returns a value.
  motor::OpenAlBackend& open() {
    const bool opened = audio.open(motor::AudioBackendKind::OpenAL, world.log());
    EXPECT_TRUE(opened) << "OpenAL Soft's null output did not open";
    auto* backend = dynamic_cast<motor::OpenAlBackend*>(&audio.backend());
    if (!backend) throw std::runtime_error("no OpenAL backend");
    return *backend;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.run_frame(kDt);
  }
  // Reads the listener straight from the current OpenAL context, in OpenAL's axes, so a backend
  // has to be open first.
  static motor::Vec3 listener_position() {
    motor::Vec3 p;
    alGetListener3f(AL_POSITION, &p.x, &p.y, &p.z);
    return p;
  }

  motor::Audio audio;
  motor::World world;
};

TEST_F(OpenAl, MasterVolumeReachesTheListenerGain) {
  open();
  for (float volume : {0.3f, 0.0f, 1.0f}) {
    SCOPED_TRACE(volume);
    audio.set_master_volume(volume);
    frames(1);
    // Starts at a value none of the volumes has, so a read that leaves it untouched cannot pass.
    ALfloat gain = -1;
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_FLOAT_EQ(gain, volume);
  }
}

TEST_F(OpenAl, ListenerFollowsItsObjectWithZTurnedToOpenAlsAxes) {
  open();
  auto& camera = world.create_object("Camera");
  camera.add_component<motor::AudioListener>();
  camera.node().set_position({1, 2, 3});
  camera.node().set_euler({0, 90, 0});  // yaw right: looking along +x
  frames(1);
  EXPECT_TRUE(motor::nearly_equal(listener_position(), {1, 2, -3}));
  // Six numbers: the direction looked along, then the up direction.
  ALfloat orientation[6] = {};
  alGetListenerfv(AL_ORIENTATION, orientation);
  EXPECT_TRUE(motor::nearly_equal({orientation[0], orientation[1], orientation[2]}, {1, 0, 0}));
  EXPECT_TRUE(motor::nearly_equal({orientation[3], orientation[4], orientation[5]}, {0, 1, 0}));

  // A second move shows that the position is sent again on later frames, with z turned again: 10
  // becomes -10.
  camera.node().set_position({-4, 0, 10});
  frames(1);
  EXPECT_TRUE(motor::nearly_equal(listener_position(), {-4, 0, -10}));
}

TEST_F(OpenAl, PlayersGetSourcesThatPlayAtTheirObject) {
  auto& backend = open();
  auto& horn = world.create_object("Buzina");
  horn.node().set_position({5, 1, 8});
  auto& p = horn.add_component<motor::AudioPlayer>();
  p.clip = {tone(0.2), "sounds/tone.wav"};
  p.volume = 0.25f;
  p.pitch = 1.5f;
  p.play();
  // The voice exists as soon as play() returns. Its id is kept because the player's list may no
  // longer hold the voice when the source is looked up at the end.
  const auto voice = p.voices().front().id;
  frames(1);
  const ALuint source = backend.source_of(voice);
  // 0 stands for a voice without a source.
  ASSERT_NE(source, 0u);
  ALint state = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  EXPECT_EQ(state, AL_PLAYING);
  motor::Vec3 at;
  alGetSource3f(source, AL_POSITION, &at.x, &at.y, &at.z);
  EXPECT_TRUE(motor::nearly_equal(at, {5, 1, -8}));
  ALfloat gain = 0, pitch = 0;
  alGetSourcef(source, AL_GAIN, &gain);
  alGetSourcef(source, AL_PITCH, &pitch);
  EXPECT_FLOAT_EQ(gain, 0.25f);
  EXPECT_FLOAT_EQ(pitch, 1.5f);

  // A 2D player sounds at the listener wherever it is.
  p.spatial = false;
  frames(1);
  ALint relative = 0;
  alGetSourcei(source, AL_SOURCE_RELATIVE, &relative);
  EXPECT_EQ(relative, AL_TRUE);

  // Over by its length in game time (0.2 s at pitch 1.5): the source goes back to the pool.
  frames(2);
  // Four frames, 0.2 s of game time, have passed since play(), more than the 0.133 s the tone
  // needs.
  EXPECT_FALSE(p.is_playing());
  frames(1);
  EXPECT_EQ(backend.sounding(), 0u);
  EXPECT_EQ(backend.source_of(voice), 0u);

  // Sources are reused, not made anew for every sound.
  for (int i = 0; i < 3; ++i) {
    p.play();
    frames(1);
  }
  // The last play() has used at most 0.1 * 1.5 = 0.15 s of its 0.2 s by the next frame's end, so
  // it still sounds beside this one: two sources.
  p.play_once(p.clip);
  frames(1);
  EXPECT_EQ(backend.sounding(), 2u);
  // The play_once sound would not be over by itself yet, so a count of zero shows that stop() ends
  // it too.
  p.stop();
  frames(1);
  EXPECT_EQ(backend.sounding(), 0u);
}

TEST_F(OpenAl, StoppedGameTimePausesSources) {
  auto& backend = open();
  auto& engine_sound = world.create_object("Motor").add_component<motor::AudioPlayer>();
  engine_sound.clip = {tone(0.5), "sounds/tone.wav"};
  // Looping keeps the voice from running out while the test watches its state.
  engine_sound.loop = true;
  engine_sound.play();
  frames(2);
  const ALuint source = backend.source_of(engine_sound.voices().front().id);
  ASSERT_NE(source, 0u);
  const auto state = [&] {
    ALint s = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &s);
    return s;
  };
  const double at = engine_sound.time();
  world.time().time_scale = 0;
  // These frames pass 0.15 s of real time but no game time, so the source has to pause and the
  // playing position has to stay exactly where it was.
  frames(3);
  EXPECT_EQ(state(), AL_PAUSED);
  EXPECT_DOUBLE_EQ(engine_sound.time(), at);
  EXPECT_TRUE(engine_sound.is_playing());
  world.time().time_scale = 1;
  frames(1);
  EXPECT_EQ(state(), AL_PLAYING);
}

TEST_F(OpenAl, NoDeviceFallsBackToSilentWithOneLine) {
  std::vector<std::string> lines;
  world.log().add_listener([&](const motor::LogLine& l) { lines.push_back(l.text); });
  // With Auto the silent backend counts as success, so open() returns true even though the named
  // device is missing. The listener receives the line although the log is set quiet.
  EXPECT_TRUE(audio.open(motor::AudioBackendKind::Auto, world.log(), "no such device"));
  EXPECT_EQ(audio.backend().name(), "silent");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("playing silently"), std::string::npos) << lines[0];

  // Asking for OpenAL and nothing else reports that it did not get it.
  EXPECT_FALSE(audio.open(motor::AudioBackendKind::OpenAL, world.log(), "no such device"));
  EXPECT_EQ(audio.backend().name(), "silent");
}

}  // namespace
}  // namespace busao::testing
