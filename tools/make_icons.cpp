// Writes the driving HUD's pictures into a folder (assets/textures/hud by default):
//
//   icones.png     an atlas of 8 × 4 icons, 128 pixels a cell, white on clear so the
//                  HUD tints them (dim while a lamp is off, lit while it is on)
//   mostrador.png  a round dial face, 256 pixels: a ring with ticks over 270°, the
//                  sweep of the speedometer and the tachometer
//
// Every shape is a test of a point against circles, boxes, strokes and triangles,
// sampled 4 × 4 times a pixel; nothing depends on the machine, so running it again
// gives the same bytes (a test holds the checked-in files to that). The cell of each
// icon is its index in `kIcons`, row by row; docs/ui.md lists them.
//
//   busao_make_icons [OUTPUT_DIR]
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

constexpr float kPi = 3.14159265358979f;

/// A shape in a cell's own units: (0, 0) its top-left corner, (1, 1) its bottom-right.
using Shape = std::function<bool(float x, float y)>;

Shape disc(float cx, float cy, float r) {
  return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}
Shape ring(float cx, float cy, float r0, float r1) {
  return [=](float x, float y) {
    const float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    return d >= r0 * r0 && d <= r1 * r1;
  };
}
/// A box from (x0, y0) to (x1, y1) with corners rounded by `r`.
Shape box(float x0, float y0, float x1, float y1, float r = 0) {
  return [=](float x, float y) {
    if (x < x0 || x > x1 || y < y0 || y > y1) return false;
    const float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
  };
}
/// A stroke from a to b, `w` wide, with round ends.
Shape stroke(float ax, float ay, float bx, float by, float w) {
  return [=](float x, float y) {
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    const float px = ax + dx * t - x, py = ay + dy * t - y;
    return px * px + py * py <= w * w / 4;
  };
}
Shape triangle(float ax, float ay, float bx, float by, float cx, float cy) {
  return [=](float x, float y) {
    const auto side = [&](float x0, float y0, float x1, float y1) { return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0); };
    const float a = side(ax, ay, bx, by), b = side(bx, by, cx, cy), c = side(cx, cy, ax, ay);
    return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
  };
}
/// The part of a ring between two angles, in degrees clockwise from straight up.
Shape arc(float cx, float cy, float r0, float r1, float from_deg, float to_deg) {
  return [=](float x, float y) {
    if (!ring(cx, cy, r0, r1)(x, y)) return false;
    float a = std::atan2(x - cx, cy - y) * 180 / kPi;  // clockwise from up, -180..180
    return a >= from_deg && a <= to_deg;
  };
}

/// What the icon paints: the shapes added, less the shapes cut out of them, and then
/// the shapes drawn over the cuts (a door's glass inside its leaves).
struct Icon {
  const char* name;
  std::vector<Shape> add;
  std::vector<Shape> cut;
  std::vector<Shape> over = {};
};

/// The headlight's lamp, seen from the side, lens to the right.
std::vector<Shape> lamp(float x0) {
  return {box(x0, 0.3f, x0 + 0.18f, 0.7f, 0.04f), disc(x0 + 0.18f, 0.5f, 0.2f)};
}

std::vector<Shape> with(std::vector<Shape> a, const std::vector<Shape>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<Icon> icons() {
  std::vector<Icon> all;
  // 0: low beam, rays angled down to the road.
  all.push_back({"farol",
                 with(lamp(0.12f), {stroke(0.56f, 0.34f, 0.86f, 0.42f, 0.06f), stroke(0.58f, 0.5f, 0.88f, 0.58f, 0.06f),
                                    stroke(0.56f, 0.66f, 0.86f, 0.74f, 0.06f)}),
                 {}});
  // 1: high beam, rays straight ahead.
  all.push_back({"farol_alto",
                 with(lamp(0.12f), {stroke(0.56f, 0.32f, 0.88f, 0.32f, 0.06f), stroke(0.58f, 0.5f, 0.9f, 0.5f, 0.06f),
                                    stroke(0.56f, 0.68f, 0.88f, 0.68f, 0.06f)}),
                 {}});
  // 2: the cabin's ceiling lamp: a dome hung from the roof, light falling.
  all.push_back({"cabine",
                 {box(0.2f, 0.16f, 0.8f, 0.22f, 0.02f), stroke(0.5f, 0.22f, 0.5f, 0.34f, 0.05f),
                  arc(0.5f, 0.58f, 0.0f, 0.24f, -90, 90), stroke(0.3f, 0.7f, 0.22f, 0.84f, 0.05f),
                  stroke(0.5f, 0.72f, 0.5f, 0.88f, 0.05f), stroke(0.7f, 0.7f, 0.78f, 0.84f, 0.05f)},
                 {}});
  // 3, 4: the turn signals, a bold arrow each way.
  all.push_back({"pisca_esquerdo", {triangle(0.1f, 0.5f, 0.48f, 0.16f, 0.48f, 0.84f), box(0.46f, 0.36f, 0.88f, 0.64f, 0.03f)}, {}});
  all.push_back({"pisca_direito", {triangle(0.9f, 0.5f, 0.52f, 0.16f, 0.52f, 0.84f), box(0.12f, 0.36f, 0.54f, 0.64f, 0.03f)}, {}});
  // 5: a passenger door: a frame with two leaves and their glass.
  all.push_back({"porta",
                 {box(0.2f, 0.1f, 0.8f, 0.9f, 0.04f)},
                 {box(0.27f, 0.17f, 0.48f, 0.9f), box(0.52f, 0.17f, 0.73f, 0.9f)}});
  all.back().over.push_back(box(0.3f, 0.2f, 0.45f, 0.55f, 0.02f));
  all.back().over.push_back(box(0.55f, 0.2f, 0.7f, 0.55f, 0.02f));
  // 6: a luggage compartment: a suitcase.
  all.push_back({"bagageiro",
                 {box(0.14f, 0.3f, 0.86f, 0.82f, 0.07f), ring(0.5f, 0.3f, 0.08f, 0.14f)},
                 {box(0.36f, 0.3f, 0.64f, 0.33f), box(0.2f, 0.52f, 0.8f, 0.56f)}});
  // 7: the horn: a trumpet with sound.
  all.push_back({"buzina",
                 {box(0.1f, 0.42f, 0.3f, 0.58f, 0.02f), triangle(0.28f, 0.46f, 0.6f, 0.2f, 0.6f, 0.8f),
                  triangle(0.28f, 0.54f, 0.6f, 0.2f, 0.6f, 0.8f), arc(0.6f, 0.5f, 0.14f, 0.2f, 45, 135),
                  arc(0.6f, 0.5f, 0.26f, 0.32f, 50, 130)},
                 {}});
  // 8: the parking brake: a P in a circle between brackets.
  all.push_back({"freio_de_mao",
                 {ring(0.5f, 0.5f, 0.26f, 0.32f), arc(0.5f, 0.5f, 0.38f, 0.44f, -150, -30),
                  arc(0.5f, 0.5f, 0.38f, 0.44f, 30, 150), box(0.4f, 0.33f, 0.46f, 0.67f), box(0.4f, 0.33f, 0.48f, 0.39f),
                  box(0.4f, 0.47f, 0.48f, 0.53f), arc(0.48f, 0.43f, 0.04f, 0.1f, 0, 180)},
                 {}});
  // 9: the camera: a body, a lens and a flash.
  all.push_back({"camera",
                 {box(0.12f, 0.3f, 0.88f, 0.78f, 0.07f), box(0.34f, 0.22f, 0.58f, 0.32f, 0.03f)},
                 {ring(0.5f, 0.54f, 0.13f, 0.18f), disc(0.78f, 0.4f, 0.035f)}});
  // 10: the destination sign: a board with a line of text.
  all.push_back({"letreiro",
                 {box(0.1f, 0.32f, 0.9f, 0.68f, 0.05f)},
                 {box(0.16f, 0.38f, 0.84f, 0.62f, 0.02f)}});
  all.back().over.push_back(box(0.22f, 0.46f, 0.34f, 0.54f));
  all.back().over.push_back(box(0.4f, 0.46f, 0.58f, 0.54f));
  all.back().over.push_back(box(0.64f, 0.46f, 0.78f, 0.54f));
  // 11: the radio: a set with a speaker and a dial.
  all.push_back({"radio",
                 {box(0.12f, 0.32f, 0.88f, 0.8f, 0.06f), stroke(0.26f, 0.32f, 0.62f, 0.14f, 0.05f)},
                 {ring(0.36f, 0.56f, 0.0f, 0.15f), box(0.58f, 0.42f, 0.8f, 0.52f, 0.02f)}});
  all.back().over.push_back(disc(0.36f, 0.56f, 0.06f));
  all.back().cut.push_back(disc(0.69f, 0.66f, 0.06f));
  // 12: the aisle lights: a row of lamps along the floor.
  all.push_back({"corredor",
                 {disc(0.2f, 0.5f, 0.09f), disc(0.4f, 0.5f, 0.09f), disc(0.6f, 0.5f, 0.09f), disc(0.8f, 0.5f, 0.09f),
                  box(0.1f, 0.68f, 0.9f, 0.74f, 0.02f)},
                 {}});
  // 13: the roof marker lamps: a roof line with lamps on it.
  all.push_back({"teto",
                 {stroke(0.1f, 0.62f, 0.5f, 0.3f, 0.07f), stroke(0.5f, 0.3f, 0.9f, 0.62f, 0.07f), disc(0.3f, 0.34f, 0.07f),
                  disc(0.7f, 0.34f, 0.07f), disc(0.5f, 0.16f, 0.07f)},
                 {}});
  // 14: the air conditioning: a snowflake.
  {
    Icon flake{"ar", {}, {}, {}};
    for (int i = 0; i < 3; ++i) {
      const float a = i * kPi / 3, dx = std::sin(a) * 0.36f, dy = std::cos(a) * 0.36f;
      flake.add.push_back(stroke(0.5f - dx, 0.5f - dy, 0.5f + dx, 0.5f + dy, 0.06f));
    }
    for (int i = 0; i < 6; ++i) {
      const float a = i * kPi / 3, ex = 0.5f + std::sin(a) * 0.24f, ey = 0.5f - std::cos(a) * 0.24f;
      const float l = a - 0.6f, r = a + 0.6f;
      flake.add.push_back(stroke(ex, ey, ex + std::sin(l) * 0.1f, ey - std::cos(l) * 0.1f, 0.05f));
      flake.add.push_back(stroke(ex, ey, ex + std::sin(r) * 0.1f, ey - std::cos(r) * 0.1f, 0.05f));
    }
    all.push_back(flake);
  }
  // 15: the steering wheel: a rim, a hub and three spokes, the top marked.
  all.push_back({"volante",
                 {ring(0.5f, 0.5f, 0.36f, 0.47f), disc(0.5f, 0.5f, 0.12f), stroke(0.5f, 0.5f, 0.14f, 0.5f, 0.09f),
                  stroke(0.5f, 0.5f, 0.86f, 0.5f, 0.09f), stroke(0.5f, 0.5f, 0.5f, 0.86f, 0.09f)},
                 {}});
  // 16: the accelerator pedal: tall and narrow, ribbed.
  all.push_back({"acelerador",
                 {box(0.3f, 0.06f, 0.7f, 0.94f, 0.08f)},
                 {box(0.38f, 0.2f, 0.62f, 0.26f), box(0.38f, 0.36f, 0.62f, 0.42f), box(0.38f, 0.52f, 0.62f, 0.58f),
                  box(0.38f, 0.68f, 0.62f, 0.74f)}});
  // 17: the brake pedal: wide, ribbed across.
  all.push_back({"freio",
                 {box(0.12f, 0.26f, 0.88f, 0.8f, 0.08f)},
                 {box(0.22f, 0.38f, 0.78f, 0.44f), box(0.22f, 0.5f, 0.78f, 0.56f), box(0.22f, 0.62f, 0.78f, 0.68f)}});
  // 18: put the bus back on the road: a circular arrow.
  all.push_back({"reposicionar",
                 {arc(0.5f, 0.5f, 0.24f, 0.34f, -150, 150), triangle(0.24f, 0.2f, 0.44f, 0.36f, 0.22f, 0.44f)},
                 {}});
  // 19: the fold handle: three bars.
  all.push_back({"menu",
                 {box(0.2f, 0.26f, 0.8f, 0.34f, 0.03f), box(0.2f, 0.46f, 0.8f, 0.54f, 0.03f), box(0.2f, 0.66f, 0.8f, 0.74f, 0.03f)},
                 {}});
  // 20: a chevron pointing up (fold a panel away), 21: down (open it).
  all.push_back({"fechar", {stroke(0.22f, 0.64f, 0.5f, 0.36f, 0.1f), stroke(0.5f, 0.36f, 0.78f, 0.64f, 0.1f)}, {}});
  all.push_back({"abrir", {stroke(0.22f, 0.36f, 0.5f, 0.64f, 0.1f), stroke(0.5f, 0.64f, 0.78f, 0.36f, 0.1f)}, {}});
  // 22: a round button's face, 23: a rounded square's (backgrounds, tinted).
  all.push_back({"disco", {disc(0.5f, 0.5f, 0.47f)}, {}});
  all.push_back({"quadrado", {box(0.03f, 0.03f, 0.97f, 0.97f, 0.16f)}, {}});
  // 24: the hand of the touch controls (shown and hidden by the keyboard player).
  all.push_back({"toque",
                 {box(0.42f, 0.14f, 0.56f, 0.6f, 0.07f), box(0.3f, 0.46f, 0.76f, 0.9f, 0.12f),
                  ring(0.49f, 0.2f, 0.14f, 0.19f)},
                 {}});
  // 25: passengers on board: a figure.
  all.push_back({"passageiros", {disc(0.5f, 0.26f, 0.13f), box(0.28f, 0.44f, 0.72f, 0.9f, 0.14f)}, {box(0.0f, 0.86f, 1.0f, 1.0f)}});
  return all;
}

constexpr int kCell = 128;
constexpr int kColumns = 8, kRows = 4;
constexpr int kSamples = 4;  // per side of a pixel

/// Coverage of `inside` over a `size` × `size` square, into alpha bytes at (ox, oy).
void paint(std::vector<std::uint8_t>& rgba, int width, int ox, int oy, int size,
           const std::function<bool(float, float)>& inside) {
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      int hits = 0;
      for (int j = 0; j < kSamples; ++j)
        for (int i = 0; i < kSamples; ++i)
          if (inside((x + (i + 0.5f) / kSamples) / size, (y + (j + 0.5f) / kSamples) / size)) ++hits;
      const std::size_t p = (static_cast<std::size_t>(oy + y) * width + (ox + x)) * 4;
      rgba[p] = rgba[p + 1] = rgba[p + 2] = 255;
      rgba[p + 3] = static_cast<std::uint8_t>((hits * 255 + kSamples * kSamples / 2) / (kSamples * kSamples));
    }
}

bool write_png(const std::filesystem::path& path, int w, int h, const std::vector<std::uint8_t>& rgba) {
  if (!stbi_write_png(path.string().c_str(), w, h, 4, rgba.data(), w * 4)) {
    std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
    return false;
  }
  return true;
}

bool write_atlas(const std::filesystem::path& path) {
  const int w = kCell * kColumns, h = kCell * kRows;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, 0);
  for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
  const std::vector<Icon> all = icons();
  for (std::size_t n = 0; n < all.size(); ++n) {
    const Icon& icon = all[n];
    // A margin of 4 pixels keeps the neighbours out when the texture is filtered.
    constexpr float kMargin = 4.0f / kCell;
    const auto inside = [&](float x, float y) {
      const float u = (x - kMargin) / (1 - 2 * kMargin), v = (y - kMargin) / (1 - 2 * kMargin);
      if (u < 0 || u > 1 || v < 0 || v > 1) return false;
      const auto hit = [&](const Shape& s) { return s(u, v); };
      return (std::any_of(icon.add.begin(), icon.add.end(), hit) && std::none_of(icon.cut.begin(), icon.cut.end(), hit)) ||
             std::any_of(icon.over.begin(), icon.over.end(), hit);
    };
    paint(rgba, w, static_cast<int>(n % kColumns) * kCell, static_cast<int>(n / kColumns) * kCell, kCell, inside);
  }
  return write_png(path, w, h, rgba);
}

/// The dial's face: an outer rim, ticks every tenth of the sweep (long ones at the
/// quarters), from 225° (down-left) clockwise through the top to 135° (down-right).
bool write_dial(const std::filesystem::path& path) {
  constexpr int kSize = 256;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSize) * kSize * 4, 0);
  std::vector<Shape> parts = {arc(0.5f, 0.5f, 0.455f, 0.475f, -135, 135)};
  for (int i = 0; i <= 20; ++i) {
    const float a = (-135 + 270.0f * i / 20) * kPi / 180;
    const bool major = i % 5 == 0;
    const float r0 = major ? 0.33f : 0.38f, r1 = 0.44f, w = major ? 0.028f : 0.014f;
    parts.push_back(stroke(0.5f + std::sin(a) * r0, 0.5f - std::cos(a) * r0, 0.5f + std::sin(a) * r1,
                           0.5f - std::cos(a) * r1, w));
  }
  paint(rgba, kSize, 0, 0, kSize,
        [&](float x, float y) { return std::any_of(parts.begin(), parts.end(), [&](const Shape& s) { return s(x, y); }); });
  return write_png(path, kSize, kSize, rgba);
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path out = argc > 1 ? argv[1] : "assets/textures/hud";
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "cannot make %s: %s\n", out.string().c_str(), ec.message().c_str());
    return 1;
  }
  if (icons().size() > static_cast<std::size_t>(kColumns * kRows)) {
    std::fprintf(stderr, "more icons than cells\n");
    return 1;
  }
  if (!write_atlas(out / "icones.png") || !write_dial(out / "mostrador.png")) return 1;
  std::printf("wrote %s/icones.png and mostrador.png\n", out.string().c_str());
  return 0;
}
