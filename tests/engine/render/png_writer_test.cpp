// PNG files written a row at a time come back, read by the image reader the game loads
// pictures with, exactly as they were written.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "engine/render/png_writer.hpp"
#include "engine/render/texture.hpp"
#include "tests/support/temp_assets.hpp"

namespace {

using namespace motor;

// Smooth gradients (where the row filters pay), flat runs, and noise that does not
// compress (so the file takes several data chunks), with alpha of every kind.
std::vector<std::uint8_t> picture(int width, int height) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4);
  std::mt19937 rng(7);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * width + x) * 4];
      if (y % 3 == 0) {
        p[0] = static_cast<std::uint8_t>(x * 7);
        p[1] = static_cast<std::uint8_t>(y * 5);
        p[2] = static_cast<std::uint8_t>(x + y);
        p[3] = static_cast<std::uint8_t>(255 - x);
      } else if (y % 3 == 1) {
        p[0] = p[1] = p[2] = 40;
        p[3] = 255;
      } else {
        for (int c = 0; c < 4; ++c) p[c] = static_cast<std::uint8_t>(rng());
      }
    }
  return px;
}

TEST(PngWriter, PicturesOfEveryShapeReadBackPixelForPixel) {
  const busao::testing::TempAssets dir;
  struct Case {
    int width, height;
  };
  // One pixel; an odd width; one row; one column; one larger than a data chunk.
  for (const Case c : {Case{1, 1}, Case{3, 2}, Case{257, 1}, Case{1, 90}, Case{300, 200}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const auto px = picture(c.width, c.height);
    const auto file = dir.root() / "shot.png";
    ASSERT_TRUE(write_png(file, c.width, c.height, px));
    const auto back = Texture::load_file(file);
    ASSERT_EQ(back->width(), c.width);
    ASSERT_EQ(back->height(), c.height);
    const auto got = back->pixels();
    EXPECT_TRUE(std::equal(got.begin(), got.end(), px.begin(), px.end()));
  }
}

std::vector<char> bytes_of(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PngWriter, APictureHandedOutInBandsIsTheSameFileAsOneHandedOverWhole) {
  const busao::testing::TempAssets dir;
  constexpr int kWidth = 37, kHeight = 50;
  const auto px = picture(kWidth, kHeight);
  ASSERT_TRUE(write_png(dir.root() / "whole.png", kWidth, kHeight, px));
  const auto whole = bytes_of(dir.root() / "whole.png");
  const std::size_t n = kWidth * 4;
  // A band of one row, one that does not divide the height, and one taller than the picture.
  for (const int band : {1, 7, 64}) {
    SCOPED_TRACE("band of " + std::to_string(band));
    std::vector<std::uint8_t> held;  // only the band asked for, as a screen reader holds it
    int next = 0;
    const auto rows = [&](int first, int count) -> const std::uint8_t* {
      EXPECT_EQ(first, next) << "rows asked for in order, top first";
      EXPECT_LE(count, band);
      next = first + count;
      held.assign(px.begin() + first * n, px.begin() + (first + count) * n);
      return held.data();
    };
    const auto file = dir.root() / "bands.png";
    ASSERT_TRUE(write_png(file, kWidth, kHeight, band, rows));
    EXPECT_EQ(next, kHeight);
    EXPECT_EQ(bytes_of(file), whole);
  }
  // Rows that cannot be had leave no file.
  const auto file = dir.root() / "broken.png";
  EXPECT_FALSE(write_png(file, kWidth, kHeight, 8, [&](int first, int) -> const std::uint8_t* {
    return first < 16 ? px.data() + first * n : nullptr;
  }));
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(PngWriter, TooFewPixelsOrAnUnwritablePlaceWriteNothingAndSaySo) {
  const busao::testing::TempAssets dir;
  const auto px = picture(4, 4);
  const auto file = dir.root() / "shot.png";
  EXPECT_FALSE(write_png(file, 4, 5, px));
  EXPECT_FALSE(write_png(file, 0, 4, px));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(write_png(dir.root() / "no such folder" / "shot.png", 4, 4, px));
  // A picture already there is replaced whole.
  ASSERT_TRUE(write_png(file, 4, 4, px));
  ASSERT_TRUE(write_png(file, 2, 2, picture(2, 2)));
  EXPECT_EQ(Texture::load_file(file)->width(), 2);
}

}  // namespace
