#include "engine/render/gl/canvas_painter.hpp"

#include <algorithm>
#include <string_view>

#include <spdlog/spdlog.h>

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/render/font.hpp"
#include "engine/render/gl/gl_backend_impl.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/assets.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/layout.hpp"
#include "engine/render/shader.hpp"
#include "engine/ui/panel.hpp"

namespace motor::gl {

namespace {
Color tinted(Color c, float k) { return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a}; }
}  // namespace

CanvasPainter::CanvasPainter(GlBackend& backend) : backend_(backend) {
  program_ = std::make_unique<Program>("ui", Shader::read_source(backend.shader_dir() / "ui.vert"),
                                       Shader::read_source(backend.shader_dir() / "ui.frag"));
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  float_attribute(0, 2, sizeof(UiVertex), offsetof(UiVertex, position));
  float_attribute(1, 2, sizeof(UiVertex), offsetof(UiVertex, uv));
  float_attribute(2, 4, sizeof(UiVertex), offsetof(UiVertex, color));
  glBindVertexArray(0);
}

CanvasPainter::~CanvasPainter() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
}

void CanvasPainter::quad(Vec2 min, Vec2 max, Vec2 uv_min, Vec2 uv_max, Color c, GLuint texture) {
  // Blended by its alpha, a quad of none changes no pixel: it is not drawn at all.
  if (!(c.a > 0)) return;
  const Vec4 col(c.r, c.g, c.b, c.a);
  // The corners of the unturned rectangle, each drawn where the element's turn puts it.
  Vec2 tl = min, tr{max.x, min.y}, br = max, bl{min.x, max.y};
  if (turning_) {
    tl = turning_->drawn(tl);
    tr = turning_->drawn(tr);
    br = turning_->drawn(br);
    bl = turning_->drawn(bl);
  }
  // Nor is one wholly off the screen.
  const Vec2 lo = glm::min(glm::min(tl, tr), glm::min(br, bl)), hi = glm::max(glm::max(tl, tr), glm::max(br, bl));
  if (hi.x <= 0 || hi.y <= 0 || lo.x >= screen_.x || lo.y >= screen_.y) return;
  if (texture != batch_texture_) {
    flush();
    batch_texture_ = texture;
  }
  const UiVertex v[6] = {{tl, uv_min, col},
                         {tr, {uv_max.x, uv_min.y}, col},
                         {br, uv_max, col},
                         {tl, uv_min, col},
                         {br, uv_max, col},
                         {bl, {uv_min.x, uv_max.y}, col}};
  vertices_.insert(vertices_.end(), std::begin(v), std::end(v));
}

void CanvasPainter::flush() {
  const std::size_t first = batches_.empty() ? 0 : batches_.back().first + batches_.back().count;
  if (vertices_.size() == first) return;
  batches_.push_back({batch_texture_, first, vertices_.size() - first});
}

void CanvasPainter::submit() {
  // The frame's quads go to the device in one upload; each run of one texture is a draw
  // from its part of it.
  if (!vertices_.empty()) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(UiVertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const Batch& b : batches_) {
      glBindTexture(GL_TEXTURE_2D, b.texture);
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    }
  }
  vertices_.clear();
  batches_.clear();
}

void CanvasPainter::text(const std::string& utf8, Vec2 min, Vec2 size, float pixel_height, int align, Color c) {
  if (!font_tried_) {
    font_tried_ = true;
    const auto file = Font::find_system_font();
    if (file.empty()) {
      spdlog::error("no TrueType font found (install fonts-dejavu-core or set BUSAO_FONT); labels are not drawn");
    } else {
      try {
        font_ = Font::load_file(file);
      } catch (const std::runtime_error& e) {
        spdlog::error("{}; labels are not drawn", e.what());
      }
    }
  }
  if (!font_ || utf8.empty() || pixel_height < 1) return;
  const GLuint atlas = backend_.texture_name(font_->atlas_texture(pixel_height).get());
  // Lines stack from the rectangle's middle; each is aligned on its own. A last "\n"
  // ends the last line rather than starting an empty one.
  const std::string_view all(utf8);
  std::size_t line_count = static_cast<std::size_t>(std::count(all.begin(), all.end(), '\n')) + 1;
  if (all.back() == '\n') --line_count;
  const float line_height = pixel_height * 1.15f;
  float y = min.y + (size.y - line_height * static_cast<float>(line_count)) * 0.5f + (line_height - pixel_height) * 0.5f;
  std::size_t start = 0;
  for (std::size_t n = 0; n < line_count; ++n) {
    const std::size_t end = std::min(all.find('\n', start), all.size());
    const std::string_view line = all.substr(start, end - start);
    start = end + 1;
    const float w = font_->line_width(line, pixel_height);
    const float x = align == 0 ? min.x : align == 2 ? min.x + size.x - w : min.x + (size.x - w) * 0.5f;
    glyphs_.clear();
    font_->layout_line(line, pixel_height, {std::round(x), std::round(y)}, glyphs_);
    for (const GlyphQuad& g : glyphs_) quad(g.min, g.max, g.uv_min, g.uv_max, c, atlas);
    y += line_height;
  }
}

const Texture* CanvasPainter::texture_at(World& world, const std::string& path) {
  if (path.empty()) return nullptr;
  AssetStore* assets = world.service<AssetStore>();
  if (!assets) return nullptr;
  if (assets != textures_from_) {
    textures_.clear();
    textures_from_ = assets;
  }
  if (auto it = textures_.find(path); it != textures_.end()) return it->second.get();
  std::shared_ptr<Texture> t;
  try {
    t = assets->load<Texture>(path);
  } catch (const std::runtime_error& e) {
    spdlog::error("{}", e.what());
  }
  return textures_.emplace(path, std::move(t)).first->second.get();
}

void CanvasPainter::paint(Renderer& renderer, World& world) {
  const Vec2 screen = renderer.screen_size();
  screen_ = screen;
  layout_canvases(world, screen, layouts_);
  if (layouts_.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_->id());
  if (auto it = program_->uniforms().find("u_screen_size"); it != program_->uniforms().end())
    glUniform2f(it->second.location, screen.x, screen.y);
  program_->set("u_main_texture", 0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLuint white = backend_.texture_name(nullptr);
  batch_texture_ = white;

  const Input* input = world.service<Input>();
  const Vec2 pointer = input ? input->pointer_position() : Vec2(-1);
  const bool pointer_down = input && input->pointers_down() > 0;

  for (const CanvasLayout& layout : layouts_) {
    for (const LaidOutElement& e : layout.elements) {
      if (!e.shown) continue;
      SceneObject& o = *e.object;
      turning_ = &e;
      const Vec2 min = e.screen.min, max = e.screen.max();
      // A button tints the face it is drawn with.
      float tint = 1, alpha = 1;
      const Button* button = o.get_component<Button>();
      if (button && button->is_live()) {
        if (!button->interactable)
          alpha = kDisabledAlpha;
        else if (e.screen.contains(pointer))
          tint = pointer_down ? kPressedTint : kHoverTint;
      }
      bool face = false;
      if (const Panel* p = o.get_component<Panel>(); p && p->is_live()) {
        const Texture* t = texture_at(world, p->texture.path);
        Color c = tinted(p->color, tint);
        c.a *= alpha;
        quad(min, max, {0, 0}, {1, 1}, c, t ? backend_.texture_name(t) : white);
        face = true;
      }
      if (const Image* img = o.get_component<Image>(); img && img->is_live()) {
        const Texture* t = texture_at(world, img->texture.path);
        const UiBox part = img->filled_part(e.screen);
        Color c = tinted(img->color, tint);
        c.a *= alpha;
        if (part.size.x > 0 && part.size.y > 0) {
          const UiBox uv = img->texture_part();
          quad(part.min, part.max(), uv.min, uv.max(), c, t ? backend_.texture_name(t) : white);
        }
        face = true;
      }
      if (button && button->is_live() && !face) {
        Color c = tinted(button->color, tint);
        c.a *= alpha;
        quad(min, max, {0, 0}, {1, 1}, c, white);
      }
      if (const Label* l = o.get_component<Label>(); l && l->is_live())
        text(l->text, min, e.screen.size, l->font_size * layout.scale, static_cast<int>(l->align), l->color);
    }
  }
  turning_ = nullptr;
  flush();
  submit();
  glDisable(GL_BLEND);
}

}  // namespace motor::gl
