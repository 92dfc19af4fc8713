#include "engine/render/font.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <stb_truetype.h>

namespace motor {

namespace {

// What the atlases hold: Latin-1 and the punctuation that Portuguese texts use.
struct CodeRange {
  std::uint32_t first, count;
};
constexpr CodeRange kRanges[] = {{32, 95}, {160, 96}, {0x2013, 2}, {0x2018, 6}, {0x2022, 1}, {0x2026, 1}, {0x20AC, 1}};
constexpr int kAtlasSize = 1024;
// Atlas pixel heights, an octave apart; a text takes the next one up and is drawn
// smaller (down to half, still sharp without mipmaps). Bigger texts than the last
// are drawn larger from it.
constexpr int kBakedHeights[] = {16, 32, 64, 128};

}  // namespace

std::uint32_t next_code_point(std::string_view text, std::size_t& i) {
  const auto c = static_cast<unsigned char>(text[i]);
  const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  std::uint32_t cp = extra <= 0 ? c : (c & (0x3Fu >> extra));
  bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
  for (int k = 1; ok && k <= extra; ++k) {
    const auto cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
    ok = (cc & 0xC0) == 0x80;
    cp = (cp << 6) | (cc & 0x3Fu);
  }
  if (!ok) {
    ++i;
    return 0xFFFD;
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

std::vector<std::uint32_t> decode_utf8(std::string_view text) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < text.size();) out.push_back(next_code_point(text, i));
  return out;
}

struct Font::Baked {
  int pixel_height = 0;
  int atlas_height = kAtlasSize;  // rows in use: the atlas is cut to them
  float ascent = 0;  // pixels above the baseline
  std::shared_ptr<Texture> texture;
  std::map<std::uint32_t, stbtt_packedchar> glyphs;
};

std::shared_ptr<Font> Font::load_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read font \"" + file.string() + "\"");
  auto font = std::make_shared<Font>();
  font->data_.assign(std::istreambuf_iterator<char>(in), {});
  stbtt_fontinfo info;
  if (font->data_.empty() || !stbtt_InitFont(&info, font->data_.data(), stbtt_GetFontOffsetForIndex(font->data_.data(), 0)))
    throw std::runtime_error("\"" + file.string() + "\" is not a TrueType font");
  return font;
}

std::filesystem::path Font::find_system_font() {
  std::vector<std::filesystem::path> candidates;
  if (const char* env = std::getenv("BUSAO_FONT"); env && *env) candidates.emplace_back(env);
  candidates.insert(candidates.end(), {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                       "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                       "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
                                       "/usr/share/fonts/truetype/freefont/FreeSans.ttf"});
  std::error_code ec;
  for (const auto& c : candidates)
    if (std::filesystem::is_regular_file(c, ec)) return c;
  return {};
}

Font::Baked& Font::baked_for(float pixel_height, float& scale_out) {
  int chosen = kBakedHeights[std::size(kBakedHeights) - 1];
  for (int h : kBakedHeights)
    if (h >= pixel_height) {
      chosen = h;
      break;
    }
  scale_out = pixel_height / static_cast<float>(chosen);
  auto& slot = sizes_[chosen];
  if (slot) return *slot;

  auto baked = std::make_unique<Baked>();
  baked->pixel_height = chosen;
  // The biggest step does not fit in a square: the atlas grows downwards until it does.
  std::vector<unsigned char> coverage;
  int rows = kAtlasSize;
  for (bool packed = false; !packed && rows <= 4 * kAtlasSize; rows *= 2) {
    coverage.assign(static_cast<std::size_t>(kAtlasSize) * rows, 0);
    baked->glyphs.clear();
    stbtt_pack_context pack;
    stbtt_PackBegin(&pack, coverage.data(), kAtlasSize, rows, 0, 1, nullptr);
    stbtt_PackSetOversampling(&pack, chosen < 40 ? 2 : 1, 1);
    packed = true;
    for (const CodeRange& r : kRanges) {
      std::vector<stbtt_packedchar> chars(r.count);
      packed = stbtt_PackFontRange(&pack, data_.data(), 0, static_cast<float>(chosen), static_cast<int>(r.first),
                                   static_cast<int>(r.count), chars.data()) != 0 && packed;
      for (std::uint32_t i = 0; i < r.count; ++i) baked->glyphs[r.first + i] = chars[i];
    }
    stbtt_PackEnd(&pack);
    if (packed) break;
  }

  stbtt_fontinfo info;
  stbtt_InitFont(&info, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0));
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  // The pixel height spans ascender to descender, as stbtt_ScaleForPixelHeight has it.
  baked->ascent = static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&info, static_cast<float>(chosen));

  // Only the rows the glyphs took: small sizes fill a fraction of the square.
  int used = 1;
  for (const auto& [cp, g] : baked->glyphs) used = std::max(used, static_cast<int>(g.y1) + 1);
  baked->atlas_height = std::min(rows, (used + 3) / 4 * 4);
  // Coverage only, one byte a pixel: drawn as white with it as alpha.
  baked->texture = Texture::create(kAtlasSize, baked->atlas_height, PixelFormat::R8);
  baked->texture->mipmaps = false;  // text is drawn at (about) the size it was baked at
  baked->texture->free_after_upload = true;
  auto px = baked->texture->pixels();
  std::copy(coverage.begin(), coverage.begin() + static_cast<std::ptrdiff_t>(px.size()), px.begin());
  baked->texture->apply();
  slot = std::move(baked);
  return *slot;
}

std::shared_ptr<Texture> Font::atlas_texture(float pixel_height) {
  float scale = 1;
  return baked_for(pixel_height, scale).texture;
}

std::vector<GlyphQuad> Font::layout_line(std::string_view utf8, float pixel_height, Vec2 top_left) {
  std::vector<GlyphQuad> out;
  layout_line(utf8, pixel_height, top_left, out);
  return out;
}

void Font::layout_line(std::string_view utf8, float pixel_height, Vec2 top_left, std::vector<GlyphQuad>& out) {
  float scale = 1;
  Baked& b = baked_for(pixel_height, scale);
  float pen = 0;  // in baked pixels
  const Vec2 baseline = top_left + Vec2(0, b.ascent * scale);
  for (std::size_t i = 0; i < utf8.size();) {
    auto it = b.glyphs.find(next_code_point(utf8, i));
    if (it == b.glyphs.end()) it = b.glyphs.find('?');
    stbtt_aligned_quad q;
    float y = 0;
    stbtt_GetPackedQuad(&it->second, kAtlasSize, b.atlas_height, 0, &pen, &y, &q, 0);
    out.push_back({baseline + Vec2(q.x0, q.y0) * scale, baseline + Vec2(q.x1, q.y1) * scale, {q.s0, q.t0}, {q.s1, q.t1}});
  }
}

float Font::line_width(std::string_view utf8, float pixel_height) {
  float scale = 1;
  Baked& b = baked_for(pixel_height, scale);
  float w = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    auto it = b.glyphs.find(next_code_point(utf8, i));
    if (it == b.glyphs.end()) it = b.glyphs.find('?');
    w += it->second.xadvance;
  }
  return w * scale;
}

}  // namespace motor
