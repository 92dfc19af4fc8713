/*
 * Draws the maps' pictures pixel by pixel, synthesises their ambient sounds sample by sample and
 * writes the material descriptions that name the pictures. Each picture is filled into an Image
 * and encoded by png(), each sound is closed by loop_of() and packed by wav(), and the resulting
 * bytes go into OutputFiles under their asset path, with nothing written to disk here.
 * build_textures() makes the fixed set, while sign_material() is called with a town's id and name
 * and makes that town's sign. Noise seeds are constants, so changing one changes the look of its
 * texture or sound. The stb_image_write implementation is compiled here, so no other source file
 * of the same program may define it too.
 */
#include "tools/mapgen/textures.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include "tools/mapgen/noise.hpp"

namespace mapgen {

namespace {

// An RGBA canvas of 8 bits a channel that starts opaque white. Drawing replaces pixels, alpha
// included, and never blends, so the order of the calls decides what ends up on top.
struct Image {
  int w, h;
  std::vector<std::uint8_t> px;  // RGBA, top row first
  Image(int width, int height) : w(width), h(height), px(static_cast<std::size_t>(width) * height * 4, 255) {}
  void set(int x, int y, Rgba c) {
    // Pixels outside the canvas are dropped, so shapes and text may run over the border. Only the
    // image's border clips: a shape in one cell of the facade atlas must keep to its own cell by
    // its coordinates.
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
    for (int i = 0; i < 4; ++i) {
      const double v = i == 0 ? c.r : i == 1 ? c.g : i == 2 ? c.b : c.a;
      // Clamping comes before the conversion, so shades brighter than 1 saturate at 255 instead of
      // wrapping round. A channel of 0.5 gives 127.5, stored as 128.
      p[i] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    }
  }
  // The right and bottom edges are exclusive: rect(0, 0, 6, 6) fills pixels 0 to 5 each way, and
  // an empty or reversed range draws nothing.
  void rect(int x0, int y0, int x1, int y1, Rgba c) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) set(x, y, c);
  }
};

std::string png(const Image& img) {
  std::string out;
  // stb hands the encoded bytes to the callback, which must be a plain function pointer. The
  // lambda therefore captures nothing and gets the output string through the context pointer. The
  // last argument is the row stride in bytes, four to a pixel with no padding.
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size); },
      &out, img.w, img.h, 4, img.px.data(), img.w * 4);
  return out;
}

// Scales the colour and leaves alpha alone. The result may pass 1, as Image::set clamps it.
Rgba shade(Rgba c, double k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

/// Noise that repeats every `period` pixels, so textures tile without seams.
double tiled_noise(double x, double y, double period, double cell, std::uint64_t seed) {
  // Blend four shifted copies: a seamless tile from a plain noise.
  const double u = x / period, v = y / period;
  auto n = [&](double px, double py) { return value_noise(px / cell, py / cell, seed); };
  const double a = n(x, y), b = n(x - period, y), c = n(x, y - period), d = n(x - period, y - period);
  // The weights make opposite edges agree. At x = 0, u is 0 and only the unshifted copy counts,
  // giving n(0, y); at x = period, u is 1 and only the copy shifted by a whole period counts,
  // giving n(0, y) again. The same holds for v from top to bottom. As the weights add up to 1, the
  // blend stays within the range of the noise itself.
  return (a * (1 - u) + b * u) * (1 - v) + (c * (1 - u) + d * u) * v;
}

// Three octaves with cells of 2, 6 and 24 pixels, weighted to add up to 1. It uses seed, seed + 1
// and seed + 2. For a seamless tile, the period must equal the texture's side.
double grain(double x, double y, double period, std::uint64_t seed) {
  return 0.5 * tiled_noise(x, y, period, 2, seed) + 0.3 * tiled_noise(x, y, period, 6, seed + 1) +
         0.2 * tiled_noise(x, y, period, 24, seed + 2);
}

/// The highway: 12 m across (two 3.5 m lanes and 2.5 m shoulders), 16 m along.
std::string road_png() {
  const int W = 256, H = 256;
  Image img(W, H);
  // Across, 256 pixels over 12 m is about 21.3 pixels a metre; along, 256 over 16 m is 16 a metre.
  // The two scales differ, so lengths are worked out in metres and not in pixels.
  const double px_m = W / 12.0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const double g = grain(x, y, W, 501);
      // The half pixel samples each pixel's centre and keeps the road symmetric: column 0 lies at
      // about -5.98 m and column 255 at about +5.98 m.
      const double m = (x + 0.5) / px_m - 6;  // metres from the centre
      // Beyond 3.5 m from the centre lies the shoulder, a little lighter than the lanes.
      double base = std::abs(m) > 3.5 ? 0.36 : 0.3;
      base += 0.07 * g;
      // Darker wheel tracks in each lane.
      const double lane = std::abs(m);
      // The tracks are centred 0.9 m and 2.6 m from the middle of the road and reach 0.35 m to
      // each side, so they cover 0.55 to 1.25 m and 2.25 to 2.95 m. Using the absolute distance
      // paints both lanes at once.
      if (std::abs(lane - 0.9) < 0.35 || std::abs(lane - 2.6) < 0.35) base -= 0.03;
      Rgba c{base, base, base * 1.04};
      // White edge lines, 0.15 m, at the lanes' outer edges.
      if (std::abs(lane - 3.5 + 0.1) < 0.075) c = shade(Rgba{0.93, 0.93, 0.9}, 0.95 + 0.05 * g);
      // The dashed yellow centre line: 4 m painted, 12 m gap.
      const double along = (y + 0.5) / (H / 16.0);
      // At 16 rows a metre the dash fills rows 0 to 63 and the other 192 stay bare, so one tile
      // holds exactly one dash and repeating it along the road keeps the rhythm.
      if (std::abs(m) < 0.07 && along < 4) c = shade(Rgba{0.95, 0.72, 0.1}, 0.94 + 0.06 * g);
      img.set(x, y, c);
    }
  return png(img);
}

/// A town street: 9 m across, 9 m along, a faint dashed yellow centre line.
std::string street_png() {
  const int W = 128, H = 128;
  Image img(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const double g = grain(x, y, W, 601);
      double base = 0.33 + 0.08 * g;
      Rgba c{base, base, base * 1.03};
      const double m = (x + 0.5) / (W / 9.0) - 4.5, along = (y + 0.5) / (H / 9.0);
      // The dash takes the first 3 m of the 9 m tile, rows 0 to 42, and leaves a gap of 6 m.
      if (std::abs(m) < 0.08 && along < 3) c = shade(Rgba{0.9, 0.7, 0.15}, 0.9);
      // A pale line on each side, centred 4.2 m from the middle and 0.2 m wide, which leaves 0.2 m
      // of asphalt up to the tile's edge.
      if (std::abs(std::abs(m) - 4.2) < 0.1) c = shade(Rgba{0.8, 0.8, 0.78}, 0.9 + 0.1 * g);
      img.set(x, y, c);
    }
  return png(img);
}

std::string ground_png(bool dry) {
  const int W = 256, H = 256;
  Image img(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const double g = grain(x, y, W, dry ? 702 : 701);
      // A cell of 1.5 pixels makes this vary almost from pixel to pixel, for the fine texture on
      // top of the broader grain.
      const double blades = tiled_noise(x, y, W, 1.5, 703);
      Rgba c;
      if (dry) {
        const Rgba soil{0.62, 0.5, 0.36}, straw{0.7, 0.64, 0.42};
        // Broad noise picks a mix of the two soil colours. A noise of 0.3 gives 0.5 + 0.7 * 0.3 =
        // 0.71, so 71% straw. The clamp keeps the mix between the two colours at the extremes.
        const double t = std::clamp(0.5 + 0.7 * tiled_noise(x, y, W, 40, 704), 0.0, 1.0);
        c = {soil.r + (straw.r - soil.r) * t, soil.g + (straw.g - soil.g) * t, soil.b + (straw.b - soil.b) * t};
        c = shade(c, 0.88 + 0.14 * g + 0.06 * blades);
      } else {
        const Rgba a{0.3, 0.46, 0.2}, b{0.4, 0.52, 0.24};
        const double t = std::clamp(0.5 + 0.8 * tiled_noise(x, y, W, 48, 705), 0.0, 1.0);
        c = {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
        c = shade(c, 0.85 + 0.15 * g + 0.1 * blades);
      }
      img.set(x, y, c);
    }
  return png(img);
}

/// Sidewalk: 2 m square, concrete slabs of 1 m with their joints.
std::string sidewalk_png() {
  const int W = 128, H = 128;
  Image img(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const double g = grain(x, y, W, 901);
      Rgba c = shade(Rgba{0.74, 0.72, 0.68}, 0.9 + 0.12 * g);
      // One slab is 64 pixels, or 1 m. The joint takes the first two columns and rows of each
      // slab, about 3 cm, so a repeated tile continues the pattern without a double joint at the
      // seam.
      if (x % 64 < 2 || y % 64 < 2) c = shade(c, 0.75);
      img.set(x, y, c);
    }
  return png(img);
}

std::string lawn_png() {
  const int W = 64, H = 64;
  Image img(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const double g = grain(x, y, W, 951);
      img.set(x, y, shade(Rgba{0.32, 0.5, 0.22}, 0.85 + 0.2 * g));
    }
  return png(img);
}

/// The facade atlas: four styles side by side, 128 px each; the upper row an upper
/// storey's bay (3 m by 3 m), the lower row a ground-floor bay. Every upper bay has
/// its window in the same place (x 0.2..0.8, y 0.25..0.75 of the cell), where the
/// lit-window quads of region.cpp go. The walls are near white: the buildings' vertex
/// colours paint them.
std::string facade_png() {
  // The buildings in shared.cpp depend on this layout: a style is a quarter of the width, the
  // ground floor is the half from v = 0.5, and kStyles there must match the four styles drawn
  // here. Their roofs sample at 0.004 of each side, about pixel (2, 1), which falls inside the
  // plain 6 pixel patch painted last in the corner.
  const int C = 128, W = C * 4, H = C * 2;
  Image img(W, H);
  const Rgba wall{0.93, 0.92, 0.9}, frame{0.97, 0.97, 0.97}, glass{0.22, 0.28, 0.36}, dark{0.15, 0.15, 0.17};
  for (int s = 0; s < 4; ++s) {
    const int x0 = s * C;
    for (int y = 0; y < H; ++y)
      for (int x = x0; x < x0 + C; ++x) img.set(x, y, shade(wall, 0.94 + 0.06 * grain(x, y, W, 1100 + s)));
    // Upper bay.
    const int wx0 = x0 + C / 5, wx1 = x0 + C * 4 / 5, wy0 = C / 4, wy1 = C * 3 / 4;
    // The frame is a slightly larger rectangle that the glass then covers, leaving 3 pixels
    // visible all round. It has to be drawn first.
    img.rect(wx0 - 3, wy0 - 3, wx1 + 3, wy1 + 3, frame);
    for (int y = wy0; y < wy1; ++y)
      for (int x = wx0; x < wx1; ++x) {
        const double t = double(y - wy0) / (wy1 - wy0);
        // The glass darkens from 1.25 at the top to about 0.75 at the bottom, and every ninth
        // diagonal is 0.08 lighter, as a faint reflection.
        img.set(x, y, shade(glass, 1.25 - 0.5 * t + 0.08 * ((x + y) % 9 == 0)));
      }
    img.rect((wx0 + wx1) / 2 - 1, wy0, (wx0 + wx1) / 2 + 2, wy1, frame);
    if (s == 1) {  // a small balcony rail
      // The balcony hangs from 8 to 24 pixels below the window, ending at row 120 of the cell's
      // 128, so it does not run into the ground-floor bay beneath.
      img.rect(wx0 - 6, wy1 + 8, wx1 + 6, wy1 + 11, dark);
      for (int x = wx0 - 6; x < wx1 + 6; x += 7) img.rect(x, wy1 + 11, x + 2, wy1 + 24, dark);
    } else if (s == 2) {  // shutters beside the window
      img.rect(wx0 - 18, wy0 - 3, wx0 - 5, wy1 + 3, Rgba{0.25, 0.42, 0.3});
      img.rect(wx1 + 5, wy0 - 3, wx1 + 18, wy1 + 3, Rgba{0.25, 0.42, 0.3});
    } else if (s == 3) {  // bands between storeys
      // The bands touch the cell's top and bottom edges, so stacked storeys join them into one
      // band of 14 pixels, about 0.33 m.
      img.rect(x0, 0, x0 + C, 8, shade(wall, 0.7));
      img.rect(x0, C - 6, x0 + C, C, shade(wall, 0.7));
    }
    // Ground-floor bay.
    const int gy = C;
    if (s == 0) {  // a house: door and a window
      img.rect(x0 + 12, gy + 36, x0 + 48, gy + C, Rgba{0.4, 0.26, 0.16});
      img.rect(x0 + 62, gy + 32, x0 + 116, gy + 84, frame);
      img.rect(x0 + 66, gy + 36, x0 + 112, gy + 80, glass);
    } else if (s == 1) {  // a shop: awning and glass front
      img.rect(x0, gy + 10, x0 + C, gy + 30, Rgba{0.8, 0.2, 0.15});
      // The red awning is already down; white stripes of 8 pixels in every 16 go over it.
      for (int x = x0; x < x0 + C; x += 16) img.rect(x, gy + 10, x + 8, gy + 30, Rgba{0.95, 0.92, 0.85});
      img.rect(x0 + 6, gy + 36, x0 + C - 6, gy + C, glass);
      img.rect(x0 + 60, gy + 36, x0 + 66, gy + C, frame);
    } else if (s == 2) {  // a roll-up shutter under a sign band
      img.rect(x0 + 4, gy + 8, x0 + C - 4, gy + 30, Rgba{0.15, 0.35, 0.6});
      // Slats of 3 pixels at a pitch of 4 leave one row of wall showing between them as the
      // groove.
      for (int y = gy + 36; y < gy + C; y += 4) img.rect(x0 + 10, y, x0 + C - 10, y + 3, Rgba{0.62, 0.63, 0.65});
    } else {  // a lobby of glass
      img.rect(x0 + 4, gy + 16, x0 + C - 4, gy + C, frame);
      img.rect(x0 + 8, gy + 20, x0 + C - 8, gy + C, shade(glass, 1.2));
      img.rect(x0 + 62, gy + 20, x0 + 66, gy + C, frame);
    }
  }
  // The corner pixel that roofs and parapets sample: plain wall.
  img.rect(0, 0, 6, 6, wall);
  return png(img);
}

std::string clouds_png() {
  const int W = 256, H = 256;
  Image img(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // The weights add up to 1, and the outer 0.5 + 0.5 * n moves the noise from around 0 to
      // around 0.5. A blended noise of -0.4 gives an alpha of 0.3.
      const double n = 0.5 + 0.5 * (0.55 * tiled_noise(x, y, W, 32, 1201) + 0.3 * tiled_noise(x, y, W, 12, 1202) +
                                    0.15 * tiled_noise(x, y, W, 5, 1203));
      // The colour is white throughout; the clouds' shape is in the alpha channel alone.
      img.set(x, y, Rgba{1, 1, 1, std::clamp(n, 0.0, 1.0)});
    }
  return png(img);
}

// ------------------------------------------------------------------ letters

/// Capital letters, 5 by 7, one row a string; accents go in the two rows above.
const std::map<char32_t, std::array<const char*, 7>>& glyphs() {
  // Built on the first call and kept. Each row must have five characters, since draw_text reads
  // all five. The blank entry must stay, because letters_of falls back on it for whatever has no
  // glyph.
  static const std::map<char32_t, std::array<const char*, 7>> g = {
      {U'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
      {U'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
      {U'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
      {U'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
      {U'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
      {U'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
      {U'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
      {U'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
      {U'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
      {U'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
      {U'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
      {U'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
      {U'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
      {U'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
      {U'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
      {U'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
      {U'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
      {U'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
      {U'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
      {U'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
      {U'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
      {U'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
      {U'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
      {U'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
      {U'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
      {U'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
      {U'-', {".....", ".....", ".....", ".###.", ".....", ".....", "....."}},
      {U' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
  };
  return g;
}

/// Decodes UTF-8 and turns letters into capitals, splitting off their accents.
struct Letter {
  char32_t base;
  char accent;  // 0, '\'' acute, '~' tilde, '^' circumflex, ',' cedilla
};

// Returns one Letter per decoded character, with its base sure to be in glyphs(). Digits and other
// characters without a glyph become blanks, which keep their width in the text.
std::vector<Letter> letters_of(const std::string& text) {
  std::vector<Letter> out;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = static_cast<unsigned char>(text[i]);
    if (c >= 0xC0 && i + 1 < text.size()) {
      // Joins the five low bits of the lead byte with the six of the next. The bytes C3 A3 give
      // 0xE3, a small a with tilde; taking 32 off below makes it 0xC3, which the switch splits
      // into A and a tilde.
      c = ((c & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
      i += 2;
    } else {
      ++i;
    }
    if (c >= U'a' && c <= U'z') c -= 32;
    // Latin-1 also keeps small and capital letters 32 apart. Folding before the switch lets it
    // list capitals only.
    if (c >= 0xE0 && c <= 0xFE) c -= 32;  // Latin-1 small letters with accents
    Letter l{c, 0};
    switch (c) {
      case 0xC1: l = {U'A', '\''}; break;
      case 0xC2: l = {U'A', '^'}; break;
      case 0xC3: l = {U'A', '~'}; break;
      case 0xC9: l = {U'E', '\''}; break;
      case 0xCA: l = {U'E', '^'}; break;
      case 0xCD: l = {U'I', '\''}; break;
      case 0xD3: l = {U'O', '\''}; break;
      case 0xD4: l = {U'O', '^'}; break;
      case 0xD5: l = {U'O', '~'}; break;
      case 0xDA: l = {U'U', '\''}; break;
      case 0xC7: l = {U'C', ','}; break;
      default: break;
    }
    if (!glyphs().count(l.base)) l = {U' ', 0};
    out.push_back(l);
  }
  return out;
}

/// Draws text in cells of `px` pixels, centred on x = cx, its capitals' top at y.
void draw_text(Image& img, const std::string& text, int cx, int y, int px, Rgba c) {
  const auto letters = letters_of(text);
  const int advance = 6 * px;
  // A letter takes five cells and a gap of one; the gap after the last letter is not counted, or
  // the text would sit left of centre. "BEM-VINDO A" at px = 3 has 11 letters, is 11 * 18 - 3 =
  // 195 pixels wide and starts 97 to the left of cx.
  int x = cx - (static_cast<int>(letters.size()) * advance - px) / 2;
  for (const Letter& l : letters) {
    const auto& rows = glyphs().at(l.base);
    for (int r = 0; r < 7; ++r)
      for (int k = 0; k < 5; ++k)
        if (rows[static_cast<std::size_t>(r)][k] == '#') img.rect(x + k * px, y + r * px, x + (k + 1) * px, y + (r + 1) * px, c);
    // Accents use the letter's own grid with rows outside 0 to 6: -2 and -3 lie above the capital,
    // 7 and 8 hang below it for the cedilla. The space for them has to come from the caller's
    // choice of y.
    auto dot = [&](int k, int r) { img.rect(x + k * px, y + r * px, x + (k + 1) * px, y + (r + 1) * px, c); };
    switch (l.accent) {
      case '\'': dot(2, -2), dot(3, -3); break;
      case '~': dot(1, -2), dot(2, -3), dot(3, -2), dot(4, -3); break;
      case '^': dot(1, -2), dot(2, -3), dot(3, -2); break;
      case ',': dot(2, 7), dot(3, 8), dot(2, 8); break;
      default: break;
    }
    x += advance;
  }
}

// ------------------------------------------------------------------ sounds

std::string wav(const std::vector<double>& samples, int rate) {
  std::string out;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  auto u16 = [&](std::uint16_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
  };
  const std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
  out += "RIFF";
  // The RIFF size counts what follows it: 36 bytes of remaining header plus the samples.
  u32(36 + data);
  out += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate * 2));
  u16(2);
  u16(16);
  out += "data";
  u32(data);
  // Full scale is 32000, a little under the 16-bit limit of 32767. Going through int16_t and then
  // uint16_t keeps the two's complement bits: -1.0 becomes -32000, written as 0x8300.
  for (double s : samples) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32000))));
  return out;
}

/// A loop of `seconds` whose end meets its start: the last half second fades into
/// the first.
std::vector<double> loop_of(std::vector<double> s, int rate) {
  // The result is half a second shorter than the input, so the 6.5 s made by the callers become 6
  // s. The input must last at least a second, since the shortened copy has to hold the whole fade.
  const std::size_t fade = static_cast<std::size_t>(rate / 2);
  std::vector<double> out(s.begin(), s.end() - static_cast<std::ptrdiff_t>(fade));
  for (std::size_t i = 0; i < fade; ++i) {
    const double t = double(i) / fade;
    // At i = 0 the output is wholly the first sample of the cut tail, the one that followed the
    // output's last sample, so the jump back to the start is continuous. The weight then moves
    // over to the original opening.
    out[i] = out[i] * t + s[s.size() - fade + i] * (1 - t);
  }
  return out;
}

/// Countryside: wind in the grass and now and then a bird.
std::string countryside_wav() {
  const int rate = 22050;
  const std::size_t n = static_cast<std::size_t>(rate * 6.5);
  std::vector<double> s(n);
  Rng rng(31);
  double lp = 0, lp2 = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = double(i) / rate;
    // Two one-pole low-pass filters in a row turn white noise into a soft rush; a smaller factor
    // means a duller sound. Both carry their state from sample to sample.
    lp += 0.02 * (rng.range(-1, 1) - lp);
    lp2 += 0.2 * (lp - lp2);
    const double gust = 0.6 + 0.4 * std::sin(t * 0.9) * std::sin(t * 0.37 + 1);
    s[i] = lp2 * 6 * gust * 0.5;
  }
  // The start times in seconds keep clear of the first and last half second, so the loop's
  // crossfade never touches a chirp.
  const double chirps[] = {0.8, 1.05, 2.9, 3.1, 3.3, 4.7, 5.6};
  for (double at : chirps) {
    const double f0 = 2800 + 900 * std::sin(at * 7);
    for (std::size_t i = 0; i < static_cast<std::size_t>(rate * 0.12); ++i) {
      const double t = double(i) / rate, env = std::sin(3.14159 * t / 0.12);
      const std::size_t k = static_cast<std::size_t>(at * rate) + i;
      // The phase f0 * t + 2500 * t * t gives a pitch of f0 + 5000 * t, a rise of 600 Hz over the
      // 0.12 s. The squared half sine begins and ends at zero, which avoids clicks, and the test
      // on k keeps the write inside the buffer.
      if (k < n) s[k] += 0.18 * env * env * std::sin(2 * 3.14159 * (f0 * t + 2500 * t * t));
    }
  }
  return wav(loop_of(s, rate), rate);
}

/// Town: a low rumble of traffic and voices far off.
std::string town_wav() {
  const int rate = 22050;
  const std::size_t n = static_cast<std::size_t>(rate * 6.5);
  std::vector<double> s(n);
  Rng rng(47);
  double lp = 0, bp = 0, bp2 = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = double(i) / rate;
    const double w = rng.range(-1, 1);
    lp += 0.01 * (w - lp);
    bp += 0.15 * (w - bp);
    bp2 += 0.1 * (bp - bp2);
    // Subtracting a slower low-pass from a faster one leaves the middle band, where voices lie.
    // The slow sines swell it between silence and full strength.
    const double murmur = (bp - bp2) * (0.5 + 0.5 * std::sin(t * 3.1) * std::sin(t * 1.3 + 2));
    s[i] = lp * 5 * (0.7 + 0.3 * std::sin(t * 0.6)) + murmur * 0.6 + 0.04 * std::sin(2 * 3.14159 * 55 * t) * (0.5 + 0.5 * std::sin(t));
  }
  return wav(loop_of(s, rate), rate);
}

/// River bank: water lapping and flowing.
std::string river_wav() {
  const int rate = 22050;
  const std::size_t n = static_cast<std::size_t>(rate * 6.5);
  std::vector<double> s(n);
  Rng rng(59);
  double a = 0, b = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = double(i) / rate;
    const double w = rng.range(-1, 1);
    a += 0.3 * (w - a);
    b += 0.05 * (a - b);
    // Cubing a swell of 0 to 1 narrows its peaks, so the water comes in separate laps: half
    // strength falls to 0.125. The inner sine makes their timing uneven.
    const double lap = std::pow(0.5 + 0.5 * std::sin(t * 2.2 + std::sin(t * 0.7) * 2), 3);
    s[i] = (a - b) * 0.35 * (0.4 + 0.6 * lap) + b * 0.8;
  }
  return wav(loop_of(s, rate), rate);
}

// Builds one line of JSON. The shader, the texture and the smoothness are left out when null,
// empty or zero; the colour is always written, with three significant digits.
std::string material(const std::string& texture, Rgba color, double smoothness, const char* shader = nullptr) {
  std::string out = "{ ";
  if (shader) out += "\"shader\": \"" + std::string(shader) + "\", ";
  if (!texture.empty()) out += "\"texture\": \"" + texture + "\", ";
  auto num = [](double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", v);
    return std::string(buf);
  };
  out += "\"color\": [" + num(color.r) + ", " + num(color.g) + ", " + num(color.b) + ", " + num(color.a) + "]";
  if (smoothness > 0) out += ", \"smoothness\": " + num(smoothness);
  return out + " }\n";
}

}  // namespace

std::string sign_png(const std::string& town_name) {
  const int W = 512, H = 160;
  Image img(W, H);
  const Rgba green{0.05, 0.42, 0.22}, white{0.97, 0.97, 0.97};
  img.rect(0, 0, W, H, white);
  img.rect(6, 6, W - 6, H - 6, green);
  // Each rectangle covers the middle of the one before, leaving from the outside in a white edge
  // of 6 pixels, a green band of 8, a white line of 4 and the green field.
  img.rect(14, 14, W - 14, H - 14, white);
  img.rect(18, 18, W - 18, H - 18, green);
  draw_text(img, "BEM-VINDO A", W / 2, 30, 3, white);
  const int chars = static_cast<int>(letters_of(town_name).size());
  // Fits the name into the width less 60 pixels, counting decoded letters because accented ones
  // take two bytes. Ten letters give 452 / 60 = 7, the largest size; fifteen give 452 / 90 = 5.
  // The max avoids dividing by zero on an empty name.
  const int px = std::clamp((W - 60) / std::max(1, chars * 6), 2, 7);
  // A smaller name starts lower, 3 pixels for each step of size, so its middle stays at nearly the
  // same height.
  draw_text(img, town_name, W / 2, 66 + (7 - px) * 3, px, white);
  return png(img);
}

// Stores the picture and the material that names it, and returns the material's path. The id forms
// both file names, so it must be unique to the town or the signs overwrite each other.
std::string sign_material(OutputFiles& files, const std::string& town_id, const std::string& town_name) {
  const std::string picture = "textures/maps/placa_" + town_id + ".png";
  files[picture] = sign_png(town_name);
  const std::string path = "materials/maps/placa_" + town_id + ".json";
  files[path] = material(picture, {1, 1, 1, 1}, 0.1);
  return path;
}

void build_textures(OutputFiles& files) {
  files["textures/maps/estrada.png"] = road_png();
  files["textures/maps/rua.png"] = street_png();
  files["textures/maps/grama.png"] = ground_png(false);
  files["textures/maps/terra.png"] = ground_png(true);
  files["textures/maps/calcada.png"] = sidewalk_png();
  files["textures/maps/gramado.png"] = lawn_png();
  files["textures/maps/fachada.png"] = facade_png();
  files["textures/maps/nuvens.png"] = clouds_png();
  // The texture paths must repeat the keys used above exactly, as nothing here checks that a
  // material's picture exists.
  files["materials/maps/terreno_verde.json"] = material("textures/maps/grama.png", {1, 1, 1, 1}, 0);
  files["materials/maps/terreno_seco.json"] = material("textures/maps/terra.png", {1, 1, 1, 1}, 0);
  files["materials/maps/estrada.json"] = material("textures/maps/estrada.png", {1, 1, 1, 1}, 0.12);
  files["materials/maps/rua.json"] = material("textures/maps/rua.png", {1, 1, 1, 1}, 0.1);
  files["materials/maps/calcada.json"] = material("textures/maps/calcada.png", {1, 1, 1, 1}, 0);
  files["materials/maps/gramado.json"] = material("textures/maps/gramado.png", {1, 1, 1, 1}, 0);
  files["materials/maps/fachada.json"] = material("textures/maps/fachada.png", {1, 1, 1, 1}, 0.05);
  files["materials/maps/poste.json"] = material("", {0.75, 0.77, 0.8, 1}, 0.3);
  files["materials/maps/luz.json"] = material("", {1, 1, 1, 1}, 0, "shaders/unlit.frag");
  files["materials/maps/cenario.json"] = material("", {1, 1, 1, 1}, 0);
  files["materials/maps/agua.json"] = material("", {0.08, 0.22, 0.24, 1}, 0.45, "shaders/water.frag");
  files["sounds/maps/campo.wav"] = countryside_wav();
  files["sounds/maps/cidade.wav"] = town_wav();
  files["sounds/maps/rio.wav"] = river_wav();
}

}  // namespace mapgen
