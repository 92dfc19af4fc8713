// The HUD's icon atlas and dial face are the icon tool's output, byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/temp_assets.hpp"

namespace busao::testing {
namespace {

std::string bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(HudIcons, TheCheckedInPicturesAreWhatTheToolDraws) {
  TempAssets out;
  const std::string command = std::string(BUSAO_MAKE_ICONS) + " " + out.root().string() + " > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const char* name : {"icones.png", "mostrador.png"}) {
    const auto checked_in = std::filesystem::path(BUSAO_SOURCE_ASSETS) / "textures/hud" / name;
    ASSERT_TRUE(std::filesystem::exists(checked_in)) << checked_in;
    const std::string made = bytes(out.root() / name);
    EXPECT_FALSE(made.empty()) << name;
    EXPECT_TRUE(made == bytes(checked_in)) << checked_in << " differs from the tool's output: run the icons target";
  }
}

}  // namespace
}  // namespace busao::testing
