#pragma once
// Draws every live canvas over the cameras' pictures: panels, images (filled ones
// from the left), button faces with hover and pressed looks, and text labels. A
// turned element (and everything under it) is drawn as turned quads.
#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/math.hpp"
#include "engine/render/font.hpp"
#include "engine/render/gl/gl_program.hpp"
#include "engine/ui/layout.hpp"

namespace motor {
class Renderer;
class World;
class Font;
class Texture;
class AssetStore;
}  // namespace motor

namespace motor::gl {

class GlBackend;

class CanvasPainter {
 public:
  explicit CanvasPainter(GlBackend& backend);
  ~CanvasPainter();

  void paint(Renderer& renderer, World& world);

  /// Hover brightens a button's face, a press darkens it.
  static constexpr float kHoverTint = 1.15f;
  static constexpr float kPressedTint = 0.72f;
  static constexpr float kDisabledAlpha = 0.5f;

 private:
  struct UiVertex {
    Vec2 position;
    Vec2 uv;
    Vec4 color;
  };
  void quad(Vec2 min, Vec2 max, Vec2 uv_min, Vec2 uv_max, Color c, GLuint texture);
  void text(const std::string& utf8, Vec2 min, Vec2 size, float pixel_height, int align, Color c);
  void flush();   // closes the run of quads drawn with batch_texture_
  void submit();  // uploads the frame's quads and draws the runs
  const Texture* texture_at(World& world, const std::string& path);

  GlBackend& backend_;
  // Kept from frame to frame, so that a frame lays out and draws without allocating.
  std::vector<CanvasLayout> layouts_;
  std::vector<GlyphQuad> glyphs_;  // one line's
  std::unique_ptr<Program> program_;
  GLuint vao_ = 0, vbo_ = 0;
  std::vector<UiVertex> vertices_;  // the frame's quads, in drawing order
  struct Batch {
    GLuint texture;
    std::size_t first, count;  // vertices of vertices_
  };
  std::vector<Batch> batches_;
  GLuint batch_texture_ = 0;
  std::shared_ptr<Font> font_;
  bool font_tried_ = false;
  // The pictures elements name, loaded on first use (null: it could not be read, and
  // that was said once); from the store they came from.
  std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
  const AssetStore* textures_from_ = nullptr;
  Vec2 screen_{0, 0};  // the frame's screen size in pixels
  const LaidOutElement* turning_ = nullptr;  // the element being drawn: its quads turn with it
};

}  // namespace motor::gl
