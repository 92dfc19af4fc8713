#include "engine/audio/audio_player.hpp"

#include <gtest/gtest.h>

#include <boost/describe.hpp>

#include "app/engine.hpp"
#include "engine/audio/audio.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/core/binding.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {

/// Stands in for an on-screen button: a list of bindings a test can click.
class SoundButton : public motor::Component {
 public:
  motor::Bindings on_click;
  BOOST_DESCRIBE_CLASS(SoundButton, (), (on_click), (), ())
};

/// Plays its player in one frame and writes down, each frame, whether it plays.
class PlayWatcher : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kEachFrame;
  motor::AudioPlayer* player = nullptr;
  long long start_frame = 1;
  std::vector<std::pair<double, bool>> seen;  // game time, playing
  void each_frame() {
    if (world().time().frame == start_frame) player->play();
    seen.emplace_back(world().time().game_time, player->is_playing());
  }
};

namespace {

constexpr double kDt = 0.1;  // fixed frame time: lengths below are whole numbers of frames

/// A clip of `seconds` at 100 frames per second, so its length is exact.
motor::Asset<motor::AudioClip> clip_of(double seconds, std::string name = "test") {
  auto clip = std::make_shared<motor::AudioClip>();
  clip->sample_rate = 100;
  clip->samples.assign(static_cast<std::size_t>(std::lround(seconds * 100)), 1000);
  return {clip, "sounds/" + name + ".wav"};
}

class AudioPlayback : public ::testing::Test {
 protected:
  AudioPlayback() { engine.world.log().set_quiet(true); }
  motor::AudioPlayer& player_on(const std::string& name, motor::Asset<motor::AudioClip> clip = clip_of(1.0)) {
    auto& o = engine.world.create_object(name);
    auto& p = o.add_component<motor::AudioPlayer>();
    p.clip = std::move(clip);
    return p;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.world.run_frame(kDt);
  }
  const motor::AudioFrame& heard() const { return engine.audio.last_frame(); }

  TempAssets assets;
  Engine engine{assets.root()};
};

TEST_F(AudioPlayback, PlayStartsTheClipFromTheBeginning) {
  auto& p = player_on("Porta");
  EXPECT_FALSE(p.is_playing());
  p.play();
  EXPECT_TRUE(p.is_playing());
  EXPECT_DOUBLE_EQ(p.time(), 0);
  frames(4);
  EXPECT_NEAR(p.time(), 0.4, 1e-9);
  const auto first_voice = p.voices().front().id;

  // Playing again goes back to the start as a new sound, not a second copy.
  p.play();
  EXPECT_DOUBLE_EQ(p.time(), 0);
  ASSERT_EQ(p.voices().size(), 1u);
  EXPECT_NE(p.voices().front().id, first_voice);
  frames(1);
  EXPECT_NEAR(p.time(), 0.1, 1e-9);
}

TEST_F(AudioPlayback, NonLoopingClipEndsAfterItsLength) {
  const struct {
    const char* what;
    double seconds;
    float pitch;
    int frames_playing;  // frames run after play() with the sound still playing
  } cases[] = {{"one second", 1.0, 1, 9}, {"half a second", 0.5, 1, 4}, {"pitch 2 plays in half the time", 1.0, 2, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& p = player_on(c.what, clip_of(c.seconds));
    p.pitch = c.pitch;
    p.play();
    frames(c.frames_playing);
    EXPECT_TRUE(p.is_playing());
    frames(1);
    EXPECT_FALSE(p.is_playing());
    EXPECT_EQ(p.time(), 0);
    p.object().remove();
    frames(1);
  }
}

TEST_F(AudioPlayback, StartedInAFrameItEndsExactlyItsLengthLater) {
  // Started from each_frame at game time t, the sound is heard up to t + length, not then.
  auto& p = player_on("Imagem", clip_of(0.3));
  auto& watcher = p.object().add_component<PlayWatcher>();
  watcher.player = &p;
  watcher.start_frame = 3;
  frames(7);
  const std::vector<std::pair<double, bool>> expected = {{0.1, false}, {0.2, false}, {0.3, true}, {0.4, true},
                                                         {0.5, true},  {0.6, false}, {0.7, false}};
  ASSERT_EQ(watcher.seen.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(watcher.seen[i].first, expected[i].first, 1e-9);
    EXPECT_EQ(watcher.seen[i].second, expected[i].second) << "at game time " << expected[i].first;
  }
}

TEST_F(AudioPlayback, LoopingClipWrapsAndKeepsPlaying) {
  auto& p = player_on("Motor", clip_of(0.5));
  p.loop = true;
  p.play();
  frames(7);
  EXPECT_TRUE(p.is_playing());
  EXPECT_NEAR(p.time(), 0.2, 1e-9);
  p.stop();
  EXPECT_FALSE(p.is_playing());
}

TEST_F(AudioPlayback, PlayOnceSoundsOverWhatPlays) {
  auto& p = player_on("Porta", clip_of(1.0, "engine"));
  p.loop = true;
  p.play();
  frames(2);
  const auto once = clip_of(0.3, "door");
  p.play_once(once);
  p.play_once(once);  // twice in one frame: two sounds, as two presses make
  ASSERT_EQ(p.voices().size(), 3u);
  EXPECT_NEAR(p.time(), 0.2, 1e-9);  // the main clip is not restarted
  frames(1);
  ASSERT_EQ(heard().voices.size(), 3u);
  EXPECT_TRUE(heard().voices[0].loop);
  EXPECT_FALSE(heard().voices[1].loop);  // played once, even on a looping player
  frames(2);
  EXPECT_EQ(p.voices().size(), 1u);  // the door sounds are over, the engine goes on
  EXPECT_NEAR(p.time(), 0.5, 1e-9);

  // play() restarts the main clip and leaves sounds played once alone.
  p.play_once(once);
  p.play();
  EXPECT_EQ(p.voices().size(), 2u);
  // An empty clip plays nothing.
  p.play_once({});
  EXPECT_EQ(p.voices().size(), 2u);
}

TEST_F(AudioPlayback, SwitchingTheObjectOffStopsItsSounds) {
  auto& p = player_on("Buzina");
  p.play_on_enable = true;
  p.play();
  p.object().set_active(false);
  EXPECT_FALSE(p.is_playing());
  frames(1);
  EXPECT_TRUE(heard().voices.empty());
  p.object().set_active(true);  // play_on_enable starts it again
  EXPECT_TRUE(p.is_playing());
  EXPECT_DOUBLE_EQ(p.time(), 0);
}

TEST_F(AudioPlayback, VoicesCarryThePlayersSettingsAndWorldPosition) {
  auto& bus = engine.world.create_object("Onibus");
  auto& door = engine.world.create_object("Porta", &bus);
  door.node().set_local_position({1, 0, 2});
  auto& p = door.add_component<motor::AudioPlayer>();
  p.clip = clip_of(1.0);
  p.volume = 0.5f;
  p.spatial = true;
  p.min_distance = 2;
  p.max_distance = 40;
  p.play();
  bus.node().set_position({10, 0, 0});
  frames(1);
  ASSERT_EQ(heard().voices.size(), 1u);
  const auto& v = heard().voices[0];
  EXPECT_TRUE(motor::nearly_equal(v.world_position, {11, 0, 2}));
  EXPECT_FLOAT_EQ(v.gain, 0.5f);
  EXPECT_FLOAT_EQ(v.min_distance, 2);
  EXPECT_FLOAT_EQ(v.max_distance, 40);
  EXPECT_EQ(v.clip, p.clip.ptr);
}

TEST_F(AudioPlayback, MasterVolumeIsClampedAndHeard) {
  const struct { float set, heard; } cases[] = {{0.3f, 0.3f}, {0.0f, 0.0f}, {1.7f, 1.0f}, {-0.2f, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    engine.world.service<motor::Audio>()->set_master_volume(c.set);
    frames(1);
    EXPECT_FLOAT_EQ(heard().listener_gain, c.heard);
  }
}

TEST_F(AudioPlayback, TheMostRecentlyEnabledListenerHears) {
  auto& cabin = engine.world.create_object("CameraCabine");
  auto& chase = engine.world.create_object("CameraSeguir");
  cabin.node().set_position({0, 2, 1});
  chase.node().set_position({0, 5, -10});
  chase.node().set_euler({20, 90, 0});
  auto& a = cabin.add_component<motor::AudioListener>();
  auto& b = chase.add_component<motor::AudioListener>();
  EXPECT_TRUE(b.is_active());
  EXPECT_FALSE(a.is_active());

  // The camera rig shows one camera by switching the others' objects off.
  chase.set_active(false);
  EXPECT_TRUE(a.is_active());
  frames(1);
  EXPECT_TRUE(motor::nearly_equal(heard().listener_position, {0, 2, 1}));

  chase.set_active(true);
  cabin.set_active(false);
  frames(1);
  EXPECT_TRUE(motor::nearly_equal(heard().listener_position, {0, 5, -10}));
  EXPECT_LT(motor::angle_between(heard().listener_rotation, chase.node().rotation()), 0.01f);

  // The listener follows its object as it moves.
  chase.node().set_position({3, 5, -12});
  frames(1);
  EXPECT_TRUE(motor::nearly_equal(heard().listener_position, {3, 5, -12}));

  // With none left the ears stay where the last one was.
  chase.set_active(false);
  EXPECT_EQ(engine.audio.active_listener(), nullptr);
  frames(1);
  EXPECT_TRUE(motor::nearly_equal(heard().listener_position, {3, 5, -12}));

  // A removed listener is gone from the rule too.
  cabin.set_active(true);
  chase.set_active(true);
  chase.remove();
  frames(1);
  EXPECT_TRUE(a.is_active());
}

TEST_F(AudioPlayback, ScenesSetPlayersAndBindButtonsToThem) {
  // A real sound from the assets, and a button whose click plays it once.
  std::filesystem::create_directories(assets.root() / "sounds");
  std::filesystem::copy_file(std::filesystem::path(BUSAO_SOURCE_ASSETS) / "sounds" / "door_air.wav",
                             assets.root() / "sounds" / "door_air.wav");
  engine.catalog.add<SoundButton>();
  assets.write("scenes/bus.json", R"({ "objects": [
    { "id": "door", "name": "PortaM", "components": [
        { "type": "AudioPlayer", "clip": { "asset": "sounds/door_air.wav" }, "volume": 0.8, "pitch": 1.0,
          "loop": false, "play_on_enable": false, "spatial": true, "min_distance": 2, "max_distance": 60 } ] },
    { "id": "cam", "name": "Camera", "components": [ { "type": "AudioListener" } ] },
    { "id": "button", "name": "BotaoPorta", "components": [
        { "type": "SoundButton", "on_click": [
            { "ref": "door", "component": "AudioPlayer", "call": "play_once", "arg": { "asset": "sounds/door_air.wav" } },
            { "ref": "door", "component": "AudioPlayer", "call": "play" } ] } ] } ] })");
  engine.scenes.load_now("bus");
  auto* door = engine.world.find("PortaM")->get_component<motor::AudioPlayer>();
  ASSERT_NE(door, nullptr);
  ASSERT_TRUE(door->clip);
  EXPECT_NEAR(door->clip->length_seconds(), 0.9, 1e-4);
  EXPECT_FLOAT_EQ(door->volume, 0.8f);
  EXPECT_TRUE(engine.world.find("Camera")->get_component<motor::AudioListener>()->is_active());

  struct Sounds : motor::WorldObserver {
    std::vector<std::string> heard;
    void note(std::string_view kind, const motor::SceneObject* o, std::string_view value) override {
      if (kind == "sound") heard.push_back(o->name() + " " + std::string(value));
    }
  } sounds;
  engine.world.add_observer(&sounds);
  motor::invoke(engine.world.find("BotaoPorta")->get_component<SoundButton>()->on_click);
  engine.world.remove_observer(&sounds);
  EXPECT_EQ(sounds.heard, (std::vector<std::string>{"PortaM sounds/door_air.wav", "PortaM sounds/door_air.wav"}));
  ASSERT_EQ(door->voices().size(), 2u);
  EXPECT_EQ(door->voices()[0].clip, door->clip.ptr);  // the same asset, loaded once
  frames(9);
  EXPECT_FALSE(door->is_playing());
}

TEST_F(AudioPlayback, ABrokenSoundStopsTheSceneLoadWithOneMessage) {
  assets.write("sounds/broken.wav", "RIFF....WAVEjunk");
  assets.write("scenes/bad.json", R"({ "objects": [
    { "id": "door", "name": "PortaM", "components": [ { "type": "AudioPlayer", "clip": { "asset": "sounds/broken.wav" } } ] } ] })");
  try {
    engine.scenes.load_now("bad");
    ADD_FAILURE() << "loaded";
  } catch (const motor::SceneError& e) {
    const std::string message = e.what();
    for (const char* part :
         {"bad.json", "PortaM", "AudioPlayer", "clip", "sound sounds/broken.wav", "no \"fmt \" chunk"})
      EXPECT_NE(message.find(part), std::string::npos) << part << " missing from: " << message;
  }
  EXPECT_EQ(engine.world.find("PortaM"), nullptr);
}

TEST(AudioWithoutEngine, ServiceGoneFirstLeavesPlayersSafe) {
  // A world that outlives its audio service: disabling players afterwards must not touch it.
  motor::World world;
  auto audio = std::make_unique<motor::Audio>();
  world.provide(audio.get());
  world.add_system(audio.get());
  auto& o = world.create_object("x");
  auto& p = o.add_component<motor::AudioPlayer>();
  o.add_component<motor::AudioListener>();
  p.clip = clip_of(1);
  p.play();
  world.remove_system(audio.get());
  world.provide<motor::Audio>(nullptr);
  audio.reset();
  o.set_active(false);
  world.run_frame(kDt);
  EXPECT_FALSE(p.is_playing());
}

}  // namespace
}  // namespace busao::testing
