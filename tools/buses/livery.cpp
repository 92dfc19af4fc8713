#include "tools/buses/livery.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace buses {

namespace fleet = busao::fleet;

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct Rgb {
  float r, g, b;
};

Rgb of(motor::Color c) { return {c.r, c.g, c.b}; }
const Rgb kWhite{0.95f, 0.95f, 0.95f}, kBlack{0.04f, 0.04f, 0.05f}, kYellow{0.98f, 0.78f, 0.05f};

/// A colour as the renderer reads it back from the PNG's bytes: the shaders take a
/// texel's bytes as they stand, as they take the models' plain colours, so a panel of
/// the livery matches the painted shell next to it.
std::uint8_t to_byte(float value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); }

class Image {
 public:
  Image(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h * 3, 0) {}

  /// Paints the region `uv` (u0, v0, u1, v1) of the atlas: `paint(x, y)` gets metres
  /// along a panel `width` by `height`, x from its left edge, y up from its bottom.
  void fill(glm::vec4 uv, float width, float height, const std::function<Rgb(float, float)>& paint) {
    const int x0 = px_x(uv.x), x1 = px_x(uv.z), y0 = px_y(uv.y), y1 = px_y(uv.w);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const float mx = (static_cast<float>(x - x0) + 0.5f) / static_cast<float>(x1 - x0) * width;
        const float my = (1 - (static_cast<float>(y - y0) + 0.5f) / static_cast<float>(y1 - y0)) * height;
        set(x, y, paint(mx, my));
      }
  }

  /// Letters `text`, `size` metres tall, centred at (cx, cy) metres of the panel `uv`.
  void text(const stbtt_fontinfo& font, glm::vec4 uv, float width, float height, const std::string& text, float cx,
            float cy, float size, Rgb colour) {
    const int x0 = px_x(uv.x), x1 = px_x(uv.z), y0 = px_y(uv.y), y1 = px_y(uv.w);
    const float ppm_x = static_cast<float>(x1 - x0) / width, ppm_y = static_cast<float>(y1 - y0) / height;
    const float scale = stbtt_ScaleForPixelHeight(&font, size * ppm_y);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    // Glyphs are drawn square, then stretched along x to the panel's own pixels per metre.
    const float stretch = ppm_x / ppm_y;
    float advance_total = 0;
    for (char ch : text) {
      int adv = 0, lsb = 0;
      stbtt_GetCodepointHMetrics(&font, ch, &adv, &lsb);
      advance_total += static_cast<float>(adv) * scale;
    }
    float pen = static_cast<float>(x0) + cx * ppm_x - advance_total * stretch / 2;
    const float baseline = static_cast<float>(y0) + (height - cy) * ppm_y +
                           static_cast<float>(ascent + descent) * scale / 2;
    for (char ch : text) {
      int w = 0, h = 0, ox = 0, oy = 0;
      unsigned char* bitmap = stbtt_GetCodepointBitmap(&font, scale * stretch, scale, ch, &w, &h, &ox, &oy);
      for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
          const int x = static_cast<int>(std::lround(pen)) + ox + i;
          const int y = static_cast<int>(std::lround(baseline)) + oy + j;
          if (x < x0 || x >= x1 || y < y0 || y >= y1) continue;
          blend(x, y, colour, static_cast<float>(bitmap[j * w + i]) / 255.0f);
        }
      stbtt_FreeBitmap(bitmap, nullptr);
      int adv = 0, lsb = 0;
      stbtt_GetCodepointHMetrics(&font, ch, &adv, &lsb);
      pen += static_cast<float>(adv) * scale * stretch;
    }
  }

  void write(const std::filesystem::path& file) const {
    std::vector<std::uint8_t> bytes(px_.size());
    std::transform(px_.begin(), px_.end(), bytes.begin(), to_byte);
    std::filesystem::create_directories(file.parent_path());
    if (!stbi_write_png(file.string().c_str(), w_, h_, 3, bytes.data(), w_ * 3))
      throw std::runtime_error("cannot write " + file.string());
  }

 private:
  int px_x(float u) const { return static_cast<int>(std::lround(u * static_cast<float>(w_))); }
  int px_y(float v) const { return static_cast<int>(std::lround(v * static_cast<float>(h_))); }
  void set(int x, int y, Rgb c) {
    float* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 3];
    p[0] = c.r, p[1] = c.g, p[2] = c.b;
  }
  void blend(int x, int y, Rgb c, float a) {
    float* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 3];
    p[0] += (c.r - p[0]) * a, p[1] += (c.g - p[1]) * a, p[2] += (c.b - p[2]) * a;
  }

  int w_, h_;
  std::vector<float> px_;
};

/// A side of the bus: x metres from the front, y up from the skirt; the panel is
/// `length` by `height`. Each scheme is the look of its kind of bus in Brazil.
using Scheme = std::function<Rgb(float x, float y)>;

Scheme side_scheme(std::size_t index, const fleet::Bus& bus, float length, float height) {
  const Rgb paint = of(bus.body.paint), stripe = of(bus.body.stripe);
  switch (index) {
    case 0:  // a city bus: a white body, a broad band along the skirt sweeping up to the rear, a thin yellow line
      return [=](float x, float y) {
        const float edge = 0.35f + std::max(0.0f, x - length * 0.35f) * 0.09f;
        if (y < edge) return stripe;
        if (y < edge + 0.07f) return paint;
        if (y < edge + 0.13f) return kYellow;
        return paint;
      };
    case 1:  // a low-floor city bus: yellow with a dark skirt and a white pinstripe
      return [=](float x, float y) {
        if (y < 0.28f) return stripe;
        if (y > 0.34f && y < 0.38f) return kWhite;
        const float wave = 0.55f + 0.12f * std::sin(x * 0.55f);
        if (y > wave && y < wave + 0.08f) return Rgb{0.05f, 0.45f, 0.25f};
        return paint;
      };
    case 2:  // an intercity coach: white, three stripes rising from the front wheels to the roof at the back
      return [=](float x, float y) {
        const float rise = (x - length * 0.15f) * (height * 0.85f / (length * 0.85f));
        const Rgb stripes[] = {stripe, Rgb{0.95f, 0.45f, 0.05f}, Rgb{0.45f, 0.02f, 0.05f}};
        for (int i = 0; i < 3; ++i) {
          const float c = 0.25f + static_cast<float>(i) * 0.22f + std::max(0.0f, rise);
          if (y > c && y < c + 0.14f) return stripes[i];
        }
        return paint;
      };
    case 3:  // a double-decker: dark blue with a yellow band and a white line above it
      return [=](float, float y) {
        if (y > height * 0.35f && y < height * 0.35f + 0.3f) return stripe;
        if (y > height * 0.35f + 0.36f && y < height * 0.35f + 0.42f) return kWhite;
        return paint;
      };
    case 4:  // a minibus: white with a green wave along the skirt
      return [=](float x, float y) {
        const float wave = 0.42f + 0.14f * std::sin(x * 0.9f + 0.6f);
        if (y < wave) return stripe;
        if (y < wave + 0.06f) return kWhite;
        return paint;
      };
    default:  // a school bus: yellow with the 40 cm black band at half height the traffic rules ask of it
      return [=](float, float y) {
        if (std::abs(y - height / 2) < 0.2f) return kBlack;
        return paint;
      };
  }
}

// On the school bus's front the band runs between the bumper and the lamp clusters,
// where the word is not hidden; on its back at half height, as on its sides.
constexpr float kSchoolFrontBand[2] = {0.29f, 0.43f};

/// The front below the windscreen or the back below the rear window, `width` by `height`.
Scheme end_scheme(std::size_t index, const fleet::Bus& bus, float height, bool front) {
  const Rgb paint = of(bus.body.paint), stripe = of(bus.body.stripe);
  if (index == 5 && front)
    return [=](float, float y) { return y > kSchoolFrontBand[0] && y < kSchoolFrontBand[1] ? kBlack : paint; };
  if (index == 5)
    return [=](float, float y) { return std::abs(y - height / 2) < 0.2f ? kBlack : paint; };
  return [=](float, float y) {
    if (y < 0.3f) return stripe;
    if (y > height - 0.1f) return kBlack;  // the seal under the glass
    return paint;
  };
}

stbtt_fontinfo load_font(std::vector<unsigned char>& data) {
  std::ifstream in(kFont, std::ios::binary);
  data.assign(std::istreambuf_iterator<char>(in), {});
  stbtt_fontinfo font;
  if (data.empty() || !stbtt_InitFont(&font, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)))
    throw std::runtime_error(std::string("cannot read the font ") + kFont + " (package fonts-dejavu-core)");
  return font;
}

}  // namespace

void write_shared_textures(const std::filesystem::path& dir) {
  // The tread: dark rubber blocks between two grooves round the tyre and a sipe across
  // each block; the sidewall: a raised ring with its marks near the tread, and a thin
  // line where the tyre meets the rim.
  const Rgb rubber{0.07f, 0.07f, 0.075f}, groove{0.02f, 0.02f, 0.022f}, raised{0.13f, 0.13f, 0.135f};
  Image tyre(128, 128);
  tyre.fill({0, 0, 1, 0.5f}, 1, 1, [&](float u, float across) {
    const float w = 1 - across;  // 0 .. 1 across the tread
    if (std::abs(w - 0.33f) < 0.035f || std::abs(w - 0.67f) < 0.035f) return groove;
    if (u < 0.08f || u > 0.92f) return groove;  // between the blocks
    const float sipe = u - 0.5f - (w - 0.5f) * 0.35f;
    if (std::abs(sipe) < 0.025f && std::abs(w - 0.5f) > 0.05f) return groove;
    return rubber;
  });
  tyre.fill({0, 0.5f, 1, 1}, 1, 1, [&](float u, float up) {
    const float out = 1 - up;  // 0 at the rim .. 1 at the tread
    if (out < 0.06f) return raised;
    if (out > 0.62f && out < 0.66f) return raised;
    if (out > 0.7f && out < 0.82f && std::abs(u - 0.5f) < 0.18f) return raised;  // the marks of the maker's ring
    if (out > 0.86f && out < 0.89f) return raised;
    return rubber;
  });
  tyre.write(dir / kTyreTexture);

  // Moquette as Brazilian buses have it: deep blue with lighter zigzags and flecks of
  // colour.
  Image seat(128, 128);
  seat.fill({0, 0, 1, 1}, 4, 4, [&](float x, float y) {
    const float zig = std::abs(std::fmod(x, 1.0f) - 0.5f) * 0.5f;
    const float band = std::fmod(y + zig + 4, 0.5f);
    const float fleck = std::sin(x * 37.0f) * std::sin(y * 41.0f);
    if (fleck > 0.93f) return Rgb{0.95f, 0.7f, 0.15f};
    if (fleck < -0.95f) return Rgb{0.8f, 0.2f, 0.15f};
    if (band < 0.07f) return Rgb{0.45f, 0.55f, 0.8f};
    if (band > 0.25f && band < 0.29f) return Rgb{0.28f, 0.36f, 0.6f};
    return Rgb{0.17f, 0.24f, 0.48f};
  });
  seat.write(dir / kSeatTexture);
}

void write_livery(const fleet::Bus& bus, std::size_t index, const PanelSizes& s, const std::filesystem::path& file) {
  std::vector<unsigned char> font_data;
  const stbtt_fontinfo font = load_font(font_data);
  Image img(LiveryAtlas::kWidth, LiveryAtlas::kHeight);
  const Scheme side = side_scheme(index, bus, s.length, s.side_height);
  // The left side is seen with the front on the left, the right side with it on the right.
  img.fill(LiveryAtlas::left(), s.length, s.side_height, side);
  img.fill(LiveryAtlas::right(), s.length, s.side_height, [&](float x, float y) { return side(s.length - x, y); });
  img.fill(LiveryAtlas::front(), s.width, s.front_height, end_scheme(index, bus, s.front_height, true));
  img.fill(LiveryAtlas::back(), s.width, s.back_height, end_scheme(index, bus, s.back_height, false));
  if (index == 5) {
    const Rgb paint = of(bus.body.paint);
    img.text(font, LiveryAtlas::front(), s.width, s.front_height, "ESCOLAR", s.width / 2,
             (kSchoolFrontBand[0] + kSchoolFrontBand[1]) / 2, 0.12f, paint);
    img.text(font, LiveryAtlas::back(), s.width, s.back_height, "ESCOLAR", s.width / 2, s.back_height / 2, 0.3f, paint);
    for (glm::vec4 uv : {LiveryAtlas::left(), LiveryAtlas::right()})
      img.text(font, uv, s.length, s.side_height, "ESCOLAR", s.length / 2, s.side_height / 2, 0.3f, paint);
  }
  img.write(file);
}

}  // namespace buses
