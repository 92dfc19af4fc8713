#pragma once
// TrueType text for the canvas: a font file baked into glyph atlases (one per size
// step an octave apart, made on first use and shared by the sizes near it) and lines of UTF-8 laid out into textured quads. The
// atlases hold Latin-1 and the common punctuation beyond it, so Portuguese texts
// ("Ônibus Lotado") draw with their accents; other characters draw as "?".
#include <cstdint>
#include <filesystem>
#include <map>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/math.hpp"
#include "engine/render/texture.hpp"

namespace motor {

/// Code points of a UTF-8 text; a malformed byte becomes U+FFFD.
std::vector<std::uint32_t> decode_utf8(std::string_view text);
/// The code point at byte `i` of `text` (i < text.size()), moving `i` past it; a
/// malformed byte is U+FFFD and one byte long. Walks a text without a list of them.
std::uint32_t next_code_point(std::string_view text, std::size_t& i);

/// One glyph's square on the screen (pixels) and in its atlas (texture coordinates).
struct GlyphQuad {
  Vec2 min, max;
  Vec2 uv_min, uv_max;
};

class Font {
 public:
  /// Reads a .ttf; throws std::runtime_error naming the file.
  static std::shared_ptr<Font> load_file(const std::filesystem::path& file);
  /// The first of $BUSAO_FONT and the Debian font packages' files that exists;
  /// empty when none does.
  static std::filesystem::path find_system_font();

  /// The atlas texture (one channel: coverage, drawn as white with it as alpha) of
  /// the size `pixel_height` uses.
  std::shared_ptr<Texture> atlas_texture(float pixel_height);
  /// Lays out one line with its top-left corner at `top_left`, `pixel_height` from
  /// the ascender to the descender.
  std::vector<GlyphQuad> layout_line(std::string_view utf8, float pixel_height, Vec2 top_left);
  /// The same, appended to `out`: a caller that keeps `out` lays lines out every frame
  /// without allocating once it is long enough.
  void layout_line(std::string_view utf8, float pixel_height, Vec2 top_left, std::vector<GlyphQuad>& out);
  /// Width in pixels of one line.
  float line_width(std::string_view utf8, float pixel_height);

 private:
  struct Baked;
  Baked& baked_for(float pixel_height, float& scale_out);

  std::vector<unsigned char> data_;
  std::map<int, std::unique_ptr<Baked>> sizes_;
};

}  // namespace motor
