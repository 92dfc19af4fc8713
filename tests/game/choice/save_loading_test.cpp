/*
 * Exercises SaveLoading in the real engine, with a scene written as JSON for each test and a data
 * directory below the temporary assets. A test moves the bus, runs a frame so that the component
 * sees the new position, and then checks the button, the notification and the checkpoint number.
 * Saving goes through the button's click to SaveGame, and calling load again plays the next start
 * of the game, which reads the save. Error lines from the log are collected across loads, so a
 * count of one also shows that the earlier steps logged none.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/engine.hpp"
#include "engine/storage/data_directory.hpp"
#include "engine/ui/label.hpp"
#include "game/choice/save_loading.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

/// Checkpoint i + 1 stands at (100 (i + 1), 0, 50); the bus starts at (0, 0, -30).
motor::Vec3 checkpoint(int number) { return {100.0f * static_cast<float>(number), 0, 50}; }

/// A map with ten checkpoints, a bus carrying SaveLoading, its button and label; the
/// save goes to a data directory of the test's own.
class SaveWorld : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  // Only the path of the data directory is chosen here; several tests rely on the directory not
  // existing yet. The world is given a pointer to data, so data is declared before the engine and
  // outlives it.
  SaveWorld() : data(assets.root() / "dados"), engine(assets.root()) {
    engine.world.log().set_quiet(true);
    engine.world.provide(&data);
    engine.world.log().add_listener([this](const motor::LogLine& l) {
      if (l.level == motor::LogLevel::Error) errors.push_back(l.text);
    });
  }

  /// `fields` are more SaveLoading fields (JSON members, each ending in a comma).
  void load(const std::string& fields = R"("defineDistance": 15,)", const std::string& unset = "") {
    // Both strings are appended after existing JSON content, so each entry begins with its own
    // comma.
    std::string cubes, refs;
    for (int i = 0; i < 10; ++i) {
      const motor::Vec3 p = checkpoint(i + 1);
      cubes += R"(, { "id": "cp)" + std::to_string(i) + R"(", "name": "Checkpoint )" + std::to_string(i + 1) +
               R"(", "position": [)" + std::to_string(p.x) + ", 0, " + std::to_string(p.z) + "] }";
      // Each digit in `unset` names a Cube index to leave out, counted from 0: "02" drops Cube0
      // and Cube2, which are checkpoints 1 and 3. Single digits suffice because the indices end at
      // 9.
      if (unset.find(std::to_string(i)) == std::string::npos)
        refs += R"(, "Cube)" + std::to_string(i) + R"(": { "ref": "cp)" + std::to_string(i) + R"(" })";
    }
    assets.write("scenes/save_test.json", R"({ "objects": [
      { "id": "bus", "name": "Onibus", "tag": "Player", "position": [0, 0, -30], "rotation": [0, 90, 0],
        "components": [ { "type": "SaveLoading", )" + fields + R"(
          "buttonSave": { "ref": "salvar" }, "Notification": { "ref": "aviso" },
          "textoNotification": "Jogo Salvo")" + refs + R"( } ] },
      { "id": "salvar", "name": "Salvar", "components": [ { "type": "Button",
          "on_click": [ { "tag": "Player", "component": "SaveLoading", "call": "SaveGame" } ] } ] },
      { "id": "aviso", "name": "Aviso", "components": [ { "type": "Label", "text": "Salve aqui" } ] })" +
                                                  cubes + " ] }");
    engine.scenes.load_now("save_test");
    // One frame lets the component read the save and update the button before the test looks.
    frame();
  }
  void frame() { engine.world.run_frame(kFrame); }
  motor::SceneObject& bus() { return *find("Onibus"); }
  SaveLoading& save() { return *bus().get_component<SaveLoading>(); }
  // Returns null when no object has the name, and the helpers below dereference it directly, so
  // they need a loaded scene. Hidden objects are found as well, which lets button_shown report
  // false.
  motor::SceneObject* find(const std::string& name) {
    for (auto* o : engine.world.objects())
      if (o->name() == name) return o;
    return nullptr;
  }
  bool button_shown() { return find("Salvar")->active_self(); }
  bool notification_shown() { return find("Aviso")->active_self(); }
  std::string notification() { return find("Aviso")->get_component<motor::Label>()->get_text(); }
  /// Drives the bus to `p` and lets one frame see it there.
  void drive_to(motor::Vec3 p) {
    // The bus is placed there directly, not driven, so only the position matters to what the
    // component sees.
    bus().node().set_position(p);
    frame();
  }
  // A click that is not accepted fails the test here, but the assertion leaves only this helper;
  // the calling test carries on.
  void press_save() { ASSERT_TRUE(find("Salvar")->get_component<motor::Button>()->click()); }

  fs::path save_file() const { return data.root() / "playerdata.dat"; }
  // A file that cannot be opened gives an empty vector, which no valid save equals.
  Bytes saved() const {
    std::ifstream in(save_file(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Creates the directory first, since a test may write a save before the game has ever made one.
  // An earlier file is replaced whole.
  void write_save(const Bytes& bytes) {
    fs::create_directories(data.root());
    std::ofstream(save_file(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<std::streamsize>(bytes.size()));
  }
  // Must stay equal to the bus position in the scene texts, because tests use it to show that the
  // bus was not moved.
  motor::Vec3 start() const { return {0, 0, -30}; }

  TempAssets assets;
  motor::DataDirectory data;
  std::vector<std::string> errors;  // before the engine: it may still log while it is destroyed
  Engine engine;
};

void expect_near(motor::Vec3 a, motor::Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST_F(SaveWorld, ButtonAndNotificationFollowTheCheckpointsInReach) {
  load();
  EXPECT_FALSE(button_shown());
  EXPECT_FALSE(notification_shown());
  EXPECT_EQ(notification(), "") << "out of reach at the first frame: the scene's text is cleared";

  // At 14.9 units the bus is just inside the reach of 15.
  drive_to(checkpoint(4) + motor::Vec3(0, 0, 14.9f));
  EXPECT_TRUE(button_shown());
  EXPECT_TRUE(notification_shown());
  EXPECT_EQ(save().checkpoint(), 4);

  drive_to(checkpoint(4) + motor::Vec3(15, 0, 0));  // exactly at the reach: out (strictly less)
  EXPECT_FALSE(button_shown());
  EXPECT_EQ(save().checkpoint(), 4) << "the last number stays after leaving reach";

  drive_to(checkpoint(7));
  press_save();
  EXPECT_EQ(notification(), "Jogo Salvo");
  // Moving by one unit stays in reach, so this frame must not clear the text; going back to the
  // start, far from all checkpoints, does.
  drive_to(checkpoint(7) + motor::Vec3(1, 0, 0));
  EXPECT_EQ(notification(), "Jogo Salvo") << "in reach the notification keeps its text";
  drive_to(start());
  EXPECT_EQ(notification(), "");
}

TEST_F(SaveWorld, TheLowestNumberInReachWinsNotTheNearest) {
  // Checkpoints 3 and 5 side by side; 5 is nearer.
  load(R"("defineDistance": 150,)");
  // Checkpoint 2 is 210 away and out of the reach of 150, so 3 is the lowest candidate, even
  // though 4 and 5 are both closer.
  drive_to(motor::Vec3(410, 0, 50));  // 110 from 3, 90 from 5, 10 from 4
  EXPECT_EQ(save().checkpoint(), 3);
  drive_to(motor::Vec3(1000, 0, 50));  // at 10, 100 from 9
  EXPECT_EQ(save().checkpoint(), 9);
}

TEST_F(SaveWorld, ReachZeroNeverShowsTheButton) {
  // Without the field, defineDistance keeps its default of 0. The comparison is strict, so even a
  // bus standing exactly on a checkpoint, at distance 0, is out of reach.
  load("");
  EXPECT_EQ(save().defineDistance, 0.0f);
  for (int n = 1; n <= 10; ++n) {
    drive_to(checkpoint(n));
    EXPECT_FALSE(button_shown()) << n;
  }
  EXPECT_EQ(save().checkpoint(), 0);
}

TEST_F(SaveWorld, SavingAtTenWritesTheFileAndTheNextStartPutsTheBusAboveIt) {
  load();
  EXPECT_FALSE(fs::exists(save_file())) << "nothing is written before a save";
  // Three units off the checkpoint, so the position after the next start shows that the
  // checkpoint's place is restored and not the spot where the bus saved.
  drive_to(checkpoint(10) + motor::Vec3(3, 0, 0));
  press_save();
  const Bytes file = saved();
  ASSERT_EQ(file.size(), 126u);
  // The value 10 with its lowest byte first, followed by the message end record.
  EXPECT_EQ(Bytes(file.end() - 5, file.end()), (Bytes{0x0A, 0x00, 0x00, 0x00, 0x0B}));
  EXPECT_EQ(file, write_player_data(PlayerData{10}, ScriptLibrary::AssemblyCSharp));
  EXPECT_EQ(fs::directory_iterator(data.root())->path().filename(), "playerdata.dat") << "no temporary file left";

  load();
  expect_near(bus().node().position(), checkpoint(10) + motor::Vec3(0, 2, 0));
  // The scene turns the bus by 90 degrees; loading changes the position and keeps that rotation.
  expect_near(bus().node().euler(), motor::Vec3(0, 90, 0));
  EXPECT_TRUE(button_shown()) << "2 units above the checkpoint is within its reach";
  EXPECT_TRUE(errors.empty());
}

TEST_F(SaveWorld, LoadingPutsTheBusAtTheSavedCheckpointOrTheOrigin) {
  // Numbers outside 1 to 10 put the bus at the world origin, which differs from the scene's start
  // at z = -30, and log no error. From the origin checkpoint 1 is about 112 units away, so the
  // button stays hidden.
  struct Case {
    int x;
    motor::Vec3 expected;
  } cases[] = {{1, checkpoint(1) + motor::Vec3(0, 2, 0)},
               {5, checkpoint(5) + motor::Vec3(0, 2, 0)},
               {0, {0, 0, 0}},
               {11, {0, 0, 0}},
               {-3, {0, 0, 0}}};
  for (const auto& c : cases) {
    write_save(write_player_data(PlayerData{c.x}, ScriptLibrary::AssemblyCSharp));
    load();
    expect_near(bus().node().position(), c.expected);
    EXPECT_EQ(button_shown(), c.x >= 1 && c.x <= 10) << c.x;
  }
  EXPECT_TRUE(errors.empty());
}

/// A save that cannot be used leaves the bus where the scene put it, with one line
/// naming the file and the reason; the game goes on.
TEST_F(SaveWorld, AnUnusableSaveLeavesTheBusInPlace) {
  Bytes truncated = write_player_data(PlayerData{4}, ScriptLibrary::AssemblyCSharp);
  // 93 bytes end exactly after the library record, so the reader finds nothing where the class
  // record should start.
  truncated.resize(93);
  Bytes wrong_type = write_player_data(PlayerData{4}, ScriptLibrary::AssemblyCSharp);
  // Byte 116 holds the primitive type of x, so the file keeps its length and only the type is
  // wrong.
  wrong_type[116] = 0x03;
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* reason;
  } cases[] = {
      {"truncated", [&] { write_save(truncated); }, "at byte 93: expected a record type"},
      {"wrong primitive type", [&] { write_save(wrong_type); }, "at byte 116: member \"x\" has primitive type 0x03"},
      {"other library",
       [&] { write_save(write_player_data(PlayerData{4}, ScriptLibrary::AssemblyCSharpFirstpass)); },
       "of library \"Assembly-CSharp-firstpass"},
      {"far too large", [&] { write_save(Bytes(1 << 20, 0)); }, "more than the 4096 expected"},
      {"a directory", [&] { fs::create_directories(save_file() / "x"); }, "not a regular file"},
  };
  for (const auto& c : cases) {
    std::error_code ec;
    // Clears what the previous case left, so each case starts without a save; the last one needs
    // this to create a directory under the save file's name.
    fs::remove_all(data.root(), ec);
    errors.clear();
    c.make();
    load();
    expect_near(bus().node().position(), start());
    // The bus stays at the scene's start and not at the origin, which is where a readable save
    // with an out of range number would put it.
    ASSERT_EQ(errors.size(), 1u) << c.what;
    EXPECT_NE(errors[0].find(save_file().string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.reason), std::string::npos) << c.what << ": " << errors[0];
    EXPECT_FALSE(button_shown());
    drive_to(checkpoint(2));
    EXPECT_TRUE(button_shown()) << "the game goes on";
  }
}

TEST_F(SaveWorld, NoSaveFileDoesNothing) {
  load();
  expect_near(bus().node().position(), start());
  // A missing save is the normal first start and is not reported, unlike a save that exists but
  // cannot be used.
  EXPECT_TRUE(errors.empty());
  EXPECT_FALSE(fs::exists(data.root())) << "reading makes no directory";
}

TEST_F(SaveWorld, EachCopyRefusesTheOthersFile) {
  // The "biblioteca" field selects the library for both writing and reading, so this component
  // reads its own file back. The last load leaves the field out, falls back to the main library
  // and refuses the same file.
  load(R"("defineDistance": 15, "biblioteca": "AssemblyCSharpFirstpass",)");
  drive_to(checkpoint(6));
  press_save();
  EXPECT_EQ(saved(), write_player_data(PlayerData{6}, ScriptLibrary::AssemblyCSharpFirstpass));
  EXPECT_EQ(saved().size(), 136u);
  load(R"("defineDistance": 15, "biblioteca": "AssemblyCSharpFirstpass",)");
  expect_near(bus().node().position(), checkpoint(6) + motor::Vec3(0, 2, 0));
  load();
  expect_near(bus().node().position(), start());
  ASSERT_EQ(errors.size(), 1u);
}

/// A save that fails keeps the old save whole and the notification as it was.
TEST_F(SaveWorld, AFailedSaveKeepsTheOldSave) {
  load();
  drive_to(checkpoint(3));
  press_save();
  const Bytes old = saved();
  // Leaving reach clears the "Jogo Salvo" of the first save. Without this step the text could not
  // show whether the second save succeeded.
  drive_to(start());
  drive_to(checkpoint(8));
  ASSERT_EQ(notification(), "");

  // The disk fills in the middle of the write (a file size limit stands in for it).
  rlimit saved_limit{};
  ::getrlimit(RLIMIT_FSIZE, &saved_limit);
  // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored the write fails with an error that the game can report.
  auto* handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved_limit;
  // 64 bytes is less than the 126 of a save, so the write breaks off partway. Only the soft limit
  // is lowered, because an unprivileged process may raise that again up to the hard limit.
  small.rlim_cur = 64;
  ::setrlimit(RLIMIT_FSIZE, &small);
  // The limit applies to the whole process, so it covers just this click and is lifted before
  // anything else writes a file.
  press_save();
  ::setrlimit(RLIMIT_FSIZE, &saved_limit);
  // Restored after the limit, so at no moment is the small limit in force with the default signal
  // action.
  std::signal(SIGXFSZ, handler);

  EXPECT_EQ(saved(), old);
  EXPECT_EQ(notification(), "");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("checkpoint 8 not saved"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(save_file().string()), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("File too large"), std::string::npos) << errors[0];
  // Collects all names in the directory, so a partly written file left beside the old save would
  // show up here.
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(data.root())) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"playerdata.dat"});

  // The next start still reads the old save and goes to checkpoint 3, not 8.
  load();
  expect_near(bus().node().position(), checkpoint(3) + motor::Vec3(0, 2, 0));
}

TEST_F(SaveWorld, ADataDirectoryThatCannotBeMadeLosesNothing) {
  // A plain file takes the directory's name, so looking for the save fails with an error instead
  // of finding nothing, and creating the directory fails too.
  std::ofstream(assets.root() / "dados") << "a file where the directory should be";
  load();
  drive_to(checkpoint(1));
  ASSERT_EQ(errors.size(), 1u) << "the save cannot even be looked for";
  EXPECT_NE(errors[0].find("Not a directory"), std::string::npos) << errors[0];
  // The button still works near checkpoint 1; the failed save leaves the notification empty and
  // adds a second error.
  press_save();
  EXPECT_EQ(notification(), "");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[1].find("checkpoint 1 not saved: cannot use the data directory"), std::string::npos) << errors[1];
}

TEST_F(SaveWorld, UnsetCheckpointsAreSkipped) {
  load(R"("defineDistance": 15,)", "02");  // Cube0 and Cube2 left unset
  drive_to(checkpoint(1));
  EXPECT_FALSE(button_shown());
  drive_to(checkpoint(2));
  EXPECT_EQ(save().checkpoint(), 2);

  // Number 3 refers to Cube2, which is unset. Although it lies within 1 to 10, there is no place
  // to go, so the bus stays at the start and an error is logged, unlike the out of range numbers
  // that lead to the origin.
  write_save(write_player_data(PlayerData{3}, ScriptLibrary::AssemblyCSharp));
  load(R"("defineDistance": 15,)", "02");
  expect_near(bus().node().position(), start());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("checkpoint 3 of the save is not set"), std::string::npos) << errors[0];
}

/// In the driving HUD the component serves the bus it finds by tag, not its own object.
TEST_F(SaveWorld, AComponentElsewhereServesTheVehicleOfItsTag) {
  // Builds the same scene with a different tag on the bus. SaveLoading sits on the Hud object,
  // away from the origin, so moving the wrong object would be noticed.
  auto scene = [&](const std::string& tag) {
    assets.write("scenes/hud_test.json", R"({ "objects": [
      { "id": "bus", "name": "Onibus", "tag": ")" + tag + R"(", "position": [0, 0, -30] },
      { "id": "hud", "name": "Hud", "position": [5, 5, 5], "components": [ { "type": "SaveLoading",
          "tagDoVeiculo": "Player", "defineDistance": 15, "Cube0": { "ref": "cp" },
          "buttonSave": { "ref": "salvar" }, "Notification": { "ref": "aviso" } } ] },
      { "id": "salvar", "name": "Salvar", "components": [ { "type": "Button" } ] },
      { "id": "aviso", "name": "Aviso", "components": [ { "type": "Label" } ] },
      { "id": "cp", "name": "Checkpoint 1", "position": [100, 0, 50] } ] })");
    engine.scenes.load_now("hud_test");
    frame();
  };
  write_save(write_player_data(PlayerData{1}, ScriptLibrary::AssemblyCSharp));
  scene("Player");
  expect_near(find("Onibus")->node().position(), motor::Vec3(100, 2, 50));
  expect_near(find("Hud")->node().position(), motor::Vec3(5, 5, 5));
  EXPECT_TRUE(button_shown());
  EXPECT_TRUE(errors.empty());

  // The save for checkpoint 1 is still on disk, but no object carries the tag the component looks
  // for. It moves nothing, reports the missing vehicle once and keeps the button hidden.
  scene("Untagged");
  expect_near(find("Onibus")->node().position(), start());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no active object tagged \"Player\""), std::string::npos) << errors[0];
  EXPECT_FALSE(button_shown());
}

}  // namespace
}  // namespace busao::testing
