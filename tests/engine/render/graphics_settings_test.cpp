#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/engine_services.hpp"
#include "engine/render/graphics_settings.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {
namespace {

/// An engine whose settings live in a data directory of the test's own.
class Settings : public ::testing::Test {
 protected:
  Settings() : directory(assets.root() / "dados") {
    assets.write("scenes/s.json", R"({ "objects": [] })");
  }
  /// A fresh engine, as at a new start of the game.
  std::unique_ptr<EngineServices> start() {
    auto e = std::make_unique<EngineServices>(assets.root());
    e->world.log().set_quiet(true);
    e->world.log().add_listener([this](const motor::LogLine& l) {
      if (l.level == motor::LogLevel::Error) errors.push_back(l.text);
    });
    e->keep_graphics_settings(directory).restore();
    e->scenes.load_now("s");
    return e;
  }
  void write_file(const std::string& text) {
    std::filesystem::create_directories(directory);
    std::ofstream(directory / "settings.json", std::ios::binary) << text;
  }
  std::string file_text() {
    std::ifstream in(directory / "settings.json", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  TempAssets assets;
  std::filesystem::path directory;
  std::vector<std::string> errors;
};

TEST_F(Settings, TheLastChoiceIsKeptAndRestoredAtTheNextStart) {
  {
    auto e = start();
    EXPECT_FALSE(std::filesystem::exists(directory)) << "nothing is written until the player chooses";
    e->renderer.set_quality_level(0, true);
    e->renderer.request_resolution(800, 600, false);
    e->world.run_frame(1.0 / 60);
    EXPECT_NE(file_text().find("\"quality\": 0"), std::string::npos) << file_text();
  }
  auto e = start();
  EXPECT_EQ(e->renderer.quality_level(), 0);
  EXPECT_EQ(e->renderer.chosen_resolution(), (motor::ResolutionRequest{800, 600, false}));
  EXPECT_EQ(e->renderer.take_resolution_request(), (motor::ResolutionRequest{800, 600, false}))
      << "the window is asked for the kept size";
  EXPECT_TRUE(errors.empty());
}

TEST_F(Settings, ADamagedFileIsIgnoredWithOneLogLine) {
  for (const std::string& damaged : {std::string("{ \"quality\": 0, \"wid"), std::string("[1, 2]"),
                                     std::string("{ \"quality\": \"alto\" }"), std::string("{ \"width\": 800 }"),
                                     std::string("{ \"width\": 0, \"height\": 600 }"), std::string("{ \"quality\": -1 }"),
                                     std::string("\x89PNG\r\n")}) {
    errors.clear();
    write_file(damaged);
    auto e = start();
    EXPECT_EQ(e->renderer.quality_level(), 2) << damaged;
    EXPECT_FALSE(e->renderer.take_resolution_request().has_value()) << damaged;
    ASSERT_EQ(errors.size(), 1u) << damaged;
    EXPECT_NE(errors[0].find("settings.json"), std::string::npos);
    e->world.run_frame(1.0 / 60);
    EXPECT_EQ(file_text(), damaged) << "an untouched choice does not rewrite the file";
  }
}

TEST_F(Settings, AQualityBeyondTheListIsTheEnginesMatterAndComesBackClamped) {
  write_file(R"({ "quality": 9 })");
  auto e = start();
  EXPECT_EQ(e->renderer.quality_level(), 2);
  EXPECT_TRUE(errors.empty());
}

TEST(SettingsText, ReadsBackWhatItWrites) {
  const motor::GraphicsSettings s{motor::ResolutionRequest{1366, 766, true}, 1};
  std::string why;
  EXPECT_EQ(motor::parse_graphics_settings(motor::graphics_settings_text(s), why), s) << why;
}

}  // namespace
}  // namespace busao::testing
