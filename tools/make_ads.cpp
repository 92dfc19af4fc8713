// Writes the local ad backend's house ads into a folder (assets/textures/ads by
// default): a 640×100 banner and a 1040×585 full-screen picture for each of four ads
// of the game's own buses and maps. Everything is drawn from fixed shapes and
// colours, at twice the size and then averaged down, so running it again gives the
// same bytes; a test holds the checked-in files to that.
//
//   busao_make_ads [OUTPUT_DIR]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

struct Rgb {
  float r = 0, g = 0, b = 0;
};

Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb hex(std::uint32_t c) { return {((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, (c & 255) / 255.0f}; }

/// A picture drawn at twice its size; `write` averages 2×2 blocks into the PNG.
class Canvas {
 public:
  Canvas(int width, int height) : w_(width * 2), h_(height * 2), px_(static_cast<std::size_t>(w_ * h_)) {}

  // Every coordinate below is in output pixels; the canvas doubles them.
  /// Paints `c` where `inside` holds, looking only at the box x0..x1, y0..y1.
  void each(const std::function<bool(float x, float y)>& inside, Rgb c, float x0, float y0, float x1, float y1) {
    const int i0 = std::max(0, static_cast<int>(x0 * 2) - 1), i1 = std::min(w_, static_cast<int>(x1 * 2) + 2);
    const int j0 = std::max(0, static_cast<int>(y0 * 2) - 1), j1 = std::min(h_, static_cast<int>(y1 * 2) + 2);
    for (int j = j0; j < j1; ++j)
      for (int i = i0; i < i1; ++i)
        if (inside((i + 0.5f) / 2, (j + 0.5f) / 2)) px_[static_cast<std::size_t>(j * w_ + i)] = c;
  }
  void gradient(Rgb top, Rgb bottom) {
    for (int j = 0; j < h_; ++j)
      for (int i = 0; i < w_; ++i) px_[static_cast<std::size_t>(j * w_ + i)] = mix(top, bottom, j / float(h_ - 1));
  }
  void rect(float x, float y, float w, float h, Rgb c) {
    each([=](float px, float py) { return px >= x && px < x + w && py >= y && py < y + h; }, c, x, y, x + w, y + h);
  }
  void rounded(float x, float y, float w, float h, float r, Rgb c) {
    each(
        [=](float px, float py) {
          if (px < x || px >= x + w || py < y || py >= y + h) return false;
          const float cx = std::clamp(px, x + r, x + w - r), cy = std::clamp(py, y + r, y + h - r);
          return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
        },
        c, x, y, x + w, y + h);
  }
  void circle(float cx, float cy, float r, Rgb c) {
    each([=](float px, float py) { return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r; }, c, cx - r, cy - r,
         cx + r, cy + r);
  }
  void triangle(float x0, float y0, float x1, float y1, float x2, float y2, Rgb c) {
    each(
        [=](float px, float py) {
          const auto side = [&](float ax, float ay, float bx, float by) { return (bx - ax) * (py - ay) - (by - ay) * (px - ax); };
          const float a = side(x0, y0, x1, y1), b = side(x1, y1, x2, y2), d = side(x2, y2, x0, y0);
          return (a >= 0 && b >= 0 && d >= 0) || (a <= 0 && b <= 0 && d <= 0);
        },
        c, std::min({x0, x1, x2}), std::min({y0, y1, y2}), std::max({x0, x1, x2}), std::max({y0, y1, y2}));
  }
  /// Ground below a line of hills, y = base - amplitude * (sum of two waves), from x0 to x1.
  void hills(float base, float amplitude, float wavelength, float phase, Rgb c, float x0, float x1) {
    each(
        [=](float px, float py) {
          const float t = px / wavelength + phase;
          return py >= base - amplitude * (0.6f * std::sin(t * 6.2832f) + 0.4f * std::sin(t * 2.7f * 6.2832f + 1.3f));
        },
        c, x0, base - amplitude, x1, static_cast<float>(h_));
  }

  bool write(const std::filesystem::path& file) const {
    const int w = w_ / 2, h = h_ / 2;
    std::vector<unsigned char> out(static_cast<std::size_t>(w * h * 3));
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        Rgb s;
        for (int dj = 0; dj < 2; ++dj)
          for (int di = 0; di < 2; ++di) {
            const Rgb& p = px_[static_cast<std::size_t>((j * 2 + dj) * w_ + i * 2 + di)];
            s.r += p.r / 4;
            s.g += p.g / 4;
            s.b += p.b / 4;
          }
        unsigned char* o = &out[static_cast<std::size_t>((j * w + i) * 3)];
        o[0] = static_cast<unsigned char>(std::lround(std::clamp(s.r, 0.0f, 1.0f) * 255));
        o[1] = static_cast<unsigned char>(std::lround(std::clamp(s.g, 0.0f, 1.0f) * 255));
        o[2] = static_cast<unsigned char>(std::lround(std::clamp(s.b, 0.0f, 1.0f) * 255));
      }
    return stbi_write_png(file.string().c_str(), w, h, 3, out.data(), w * 3) != 0;
  }

 private:
  int w_, h_;
  std::vector<Rgb> px_;
};

struct BusLook {
  Rgb body;
  Rgb stripe;
  bool two_decks = false;
  float length = 1;  // of the picture's standard bus
};

/// A bus seen from its right side, front to the right; (x, y) is the rear bottom
/// corner of the body (wheels hang below), `s` the body's length in pixels.
void bus(Canvas& c, float x, float y, float s, const BusLook& look) {
  const float h = s * (look.two_decks ? 0.36f : 0.25f);
  const Rgb glass = hex(0x20344a), tyre = hex(0x1b1b1d), hub = hex(0xb8bcc2);
  c.rounded(x, y - h, s, h, s * 0.03f, look.body);
  c.rect(x, y - h * 0.30f, s, h * 0.07f, look.stripe);
  const int decks = look.two_decks ? 2 : 1;
  for (int d = 0; d < decks; ++d) {
    const float top = y - h + h * (look.two_decks ? 0.08f + d * 0.44f : 0.14f);
    const float wh = h * (look.two_decks ? 0.30f : 0.36f);
    // The lower deck leaves room for the door.
    const int windows = d == decks - 1 ? 5 : 6;
    for (int k = 0; k < windows; ++k)
      c.rounded(x + s * (0.04f + k * 0.135f), top, s * 0.118f, wh, s * 0.008f, glass);
    if (d == decks - 1) c.rounded(x + s * 0.86f, top, s * 0.12f, wh * 1.15f, s * 0.012f, glass);  // windscreen
  }
  c.rect(x + s * 0.735f, y - h * (look.two_decks ? 0.5f : 0.78f), s * 0.08f, h * (look.two_decks ? 0.46f : 0.74f), mix(glass, look.body, 0.25f));  // door
  c.rect(x + s * 0.975f, y - h * 0.2f, s * 0.025f, h * 0.07f, hex(0xfff2b0));                // headlight
  for (float wx : {0.2f, 0.8f}) {
    c.circle(x + s * wx, y, s * 0.055f, tyre);
    c.circle(x + s * wx, y, s * 0.026f, hub);
  }
}

void tree(Canvas& c, float x, float ground, float size, Rgb leaf) {
  c.rect(x - size * 0.06f, ground - size * 0.35f, size * 0.12f, size * 0.35f, hex(0x5a3b22));
  c.triangle(x - size * 0.35f, ground - size * 0.3f, x + size * 0.35f, ground - size * 0.3f, x, ground - size * 1.2f, leaf);
}

struct Ad {
  std::string name;
  Rgb sky_top, sky_bottom, hill, panel;
  BusLook look;
  bool mountains = false;
};

void banner(const Ad& ad, const std::filesystem::path& file) {
  Canvas c(640, 100);
  c.gradient(hex(0xf7f4ec), hex(0xe4e0d4));
  c.rect(0, 0, 220, 100, ad.panel);
  c.triangle(220, 0, 250, 0, 220, 100, ad.panel);
  c.hills(86, 10, 180, 0.2f, mix(ad.panel, hex(0x000000), 0.25f), 0, 220);
  c.rect(0, 86, 250, 14, hex(0x3b3d42));
  bus(c, 22, 84, 180, ad.look);
  c.rect(624, 0, 16, 100, ad.panel);
  c.write(file);
}

void picture(const Ad& ad, const std::filesystem::path& file) {
  const float w = 1040, h = 585;
  Canvas c(1040, 585);
  c.gradient(ad.sky_top, ad.sky_bottom);
  c.circle(w * 0.82f, h * 0.2f, 46, hex(0xfff3c4));
  if (ad.mountains) {
    c.triangle(w * 0.05f, h * 0.7f, w * 0.35f, h * 0.22f, w * 0.62f, h * 0.7f, hex(0x6f8aa3));
    c.triangle(w * 0.40f, h * 0.7f, w * 0.70f, h * 0.30f, w * 1.02f, h * 0.7f, hex(0x5d7690));
  }
  c.hills(h * 0.68f, 28, 520, 0.1f, mix(ad.hill, hex(0xffffff), 0.25f), 0, w);
  c.hills(h * 0.76f, 20, 380, 0.6f, ad.hill, 0, w);
  for (int k = 0; k < 7; ++k) tree(c, 60.0f + k * 150.0f + (k % 2) * 35.0f, h * 0.78f, 70.0f + (k % 3) * 14.0f, mix(ad.hill, hex(0x000000), 0.35f));
  c.rect(0, h * 0.8f, w, h * 0.2f, hex(0x3b3d42));
  for (int k = 0; k < 9; ++k) c.rect(30.0f + k * 120.0f, h * 0.895f, 60, 6, hex(0xf0e6b8));
  bus(c, w * 0.2f, h * 0.86f, 560 * ad.look.length, ad.look);
  c.rect(0, 0, w, 8, ad.panel);
  c.write(file);
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path out = argc > 1 ? argv[1] : BUSAO_SOURCE_ADS;
  std::filesystem::create_directories(out);
  const std::vector<Ad> ads = {
      {"rodoviario", hex(0x6aa9e0), hex(0xcfe6f5), hex(0x6f9e4c), hex(0x1f5fa8), {hex(0xf2f2f0), hex(0x1f5fa8), false, 1.05f}},
      {"double_decker", hex(0x7fb2dd), hex(0xe6eef5), hex(0x79a35a), hex(0xb3262d), {hex(0xc8282f), hex(0xf2f2f0), true, 0.95f}},
      {"serra", hex(0x9bb3c9), hex(0xe8e4dc), hex(0x4f7d3e), hex(0x2f6b3a), {hex(0xe9e4d8), hex(0x2f6b3a), false, 0.9f}, true},
      {"escolar", hex(0xf2b66d), hex(0xfbe7c6), hex(0x83a85a), hex(0xe0a020), {hex(0xf3c21b), hex(0x222222), false, 0.85f}},
  };
  for (const Ad& ad : ads) {
    banner(ad, out / ("banner_" + ad.name + ".png"));
    picture(ad, out / ("tela_" + ad.name + ".png"));
  }
  std::printf("wrote %zu house ads to %s\n", ads.size(), out.string().c_str());
  return 0;
}
