#pragma once
// The OpenGL backend's class, for the parts of the GL layer that share its device
// objects (the canvas painter, the immediate-mode GUI). Everything outside the GL
// layer sees only RenderBackend.
#include <epoxy/gl.h>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/render/gl/gl_program.hpp"
#include "engine/render/renderer.hpp"

namespace motor {
class Mesh;
class Shader;
class Material;
class MeshRenderer;
class MeshHolder;
}  // namespace motor

namespace motor::gl {

class CanvasPainter;

/// Vertex layout of every mesh and billboard: position, normal, uv, colour.
struct Vertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
  Vec4 color;
};

/// What a surface drawn with the standard lit shader uses. Each combination has its
/// own build of lit.frag without the code for the rest (the software rasteriser runs
/// every branch for every pixel); they are built the first time a surface needs them.
struct LitVariant {
  int shadow_taps = 0;        ///< the shadow filter: 0 (no shadows), 4 or 9
  bool specular = false;      ///< highlights
  bool reflection = false;    ///< the sky's reflection
  bool pixel_lights = false;  ///< lamps lit per pixel
  bool main_texture = false;  ///< a texture (else white)
  bool vertex_lights = false; ///< lamps lit per vertex (their loop costs every vertex, their output every triangle)

  static constexpr int kCount = 3 * 32;
  /// 0 .. kCount - 1, one per combination.
  int index() const;
  static LitVariant from_index(int index);
  /// The lines put in front of the shader's source.
  std::string defines() const;
};

class GlBackend : public RenderBackend {
 public:
  explicit GlBackend(std::filesystem::path shader_dir);
  ~GlBackend() override;

  const char* name() const override { return "opengl"; }
  void begin_frame(Renderer& renderer) override;
  void draw_camera(Renderer& renderer, const CameraView& view) override;
  void draw_canvases(Renderer& renderer, World& world) override;
  void end_frame(Renderer& renderer) override;
  bool read_pixels(const Renderer& renderer, PixelRect rect, std::uint8_t* out) const override;
  bool copy_to_texture(const Renderer& renderer, PixelRect rect, Texture& dest, int dest_x, int dest_y) const override;
  void quality_changed(Renderer& renderer, bool expensive_now) override;

  /// The GL texture for `t`, uploaded if its pixels changed; a white one for null.
  GLuint texture_name(const Texture* t);
  /// Binds the framebuffer that stands for the screen this frame, to draw anywhere on it.
  void bind_screen();
  /// Whether a screen without anti-aliasing is drawn straight into the window's own
  /// framebuffer (the default, when the window has a depth buffer) or into one of ours
  /// copied to the window at the end of each frame. Takes effect at the next frame.
  void set_draw_into_window(bool on) { draw_into_window_ = on; }
  /// True when the last frame was drawn straight into the window.
  bool drawing_into_window() const { return screen_is_window_; }
  Vec2 screen_size() const { return screen_size_; }
  const std::filesystem::path& shader_dir() const { return shader_dir_; }
  /// Draws of the last frame, for benchmarks.
  int draw_calls() const { return draw_calls_; }
  /// Mesh triangles sent to the device in the last frame, for benchmarks: the shadow
  /// pass's and every camera's (a camera drawing one frame in two counts in its frames
  /// only); the sky, particles and the canvas are not counted.
  std::int64_t triangles() const { return triangles_; }
  /// Triangles sent so far in the frame being drawn, for benchmarks that count per pass.
  std::int64_t frame_triangles() const { return frame_triangles_; }
  /// The shadow pass's share of triangles().
  std::int64_t shadow_triangles() const { return shadow_triangles_; }

 private:
  struct GpuMesh;
  struct GpuTexture;
  struct Frame;
  struct KeptPicture;

  /// The mesh's device slot with its bounds measured; nothing is uploaded yet.
  GpuMesh& mesh_slot(const Mesh& mesh);
  /// The slot with the mesh's vertices and indices on the device.
  GpuMesh& gpu_mesh(const Mesh& mesh);
  GpuTexture& gpu_texture(const Texture& t, bool render_target);
  // Reads a device texture's picture back into CPU pixels of `t`'s size and format.
  std::function<void(std::span<std::uint8_t>)> read_back(const std::shared_ptr<GpuTexture>& g, const Texture& t) const;
  const Program& program_for(Shader* shader, const Frame& frame, LitVariant lit);
  /// The lit shader built for the frame's shadows (the 3x3 or 2x2 filter, or none) and
  /// what the surface uses of the rest.
  const Program& standard_program(const Frame& frame, LitVariant lit);
  /// A built-in program, compiled when first used; its files are read now.
  LazyProgram load_program(const std::string& vertex_file, const std::string& fragment_file,
                           const std::string& defines = {}) const;
  /// A built-in program, compiled now.
  std::unique_ptr<Program> build_program(const std::string& vertex_file, const std::string& fragment_file,
                                         const std::string& defines = {}) const;
  void ensure_screen(Vec2 size, int samples);
  void free_screen();
  /// True when the window's framebuffer can stand for the screen: it has a depth buffer
  /// and a single sample. Asked of the device once.
  bool window_can_be_screen();
  /// The frame's clear of the whole screen, if it is still owed.
  void clear_screen_now();
  void shadow_pass(Renderer& renderer);
  /// Draws one camera's view into the bound framebuffer's rectangle (device pixels).
  void draw_view(Renderer& renderer, const CameraView& view, GLint vx, GLint vy, GLsizei vw, GLsizei vh);
  void use_program(const Program& p, const Frame& frame);
  /// One surface that passed a camera's culling: where its bounds lie in the world and
  /// their radius on the screen.
  struct DrawItem {
    float order = 0;  // drawing order: distance, or the ground's place last
    MeshRenderer* renderer = nullptr;
    MeshHolder* holder = nullptr;
    Vec3 center{0, 0, 0};
    float radius = 0;  // metres
    float pixels = 0;  // the radius in the target's pixels
  };
  void draw_renderer(const DrawItem& item, const Frame& frame);
  void draw_particles(Renderer& renderer, const Frame& frame);

  std::filesystem::path shader_dir_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::array<std::unique_ptr<Program>, LitVariant::kCount> lit_;  // by LitVariant::index, built when first drawn
  std::array<bool, LitVariant::kCount> lit_failed_{};             // variants that did not build
  LazyProgram shadow_, sky_, sky_by_day_, particle_, picture_;    // sky_ has the stars
  std::unique_ptr<CanvasPainter> painter_;
  GLuint white_ = 0;
  GLuint soft_spot_ = 0;
  GLuint empty_vao_ = 0;
  GLuint particle_vao_ = 0, particle_vbo_ = 0;
  std::vector<Vertex> particle_vertices_;
  std::vector<DrawItem> opaque_;  // one camera's solid surfaces, in drawing order
  // One camera's see-through surfaces and local lights, and one surface's nearby
  // lights: cleared, not freed, so that a frame fills them without allocating.
  struct LocalLight;
  std::vector<DrawItem> transparent_;
  std::vector<LocalLight> local_lights_;
  std::vector<const LocalLight*> near_lights_;

  // Without anti-aliasing the screen is the window's own framebuffer (0); with it, our
  // own multisampled one, copied to the window at the end of the frame. Reads come
  // from whichever it is. `screen_target_` is the one to bind for drawing.
  GLuint screen_target_ = 0;
  bool screen_is_window_ = false;
  bool draw_into_window_ = true;
  int window_usable_ = -1;  // -1 until asked
  // The screen is cleared at the start of the frame unless the first camera drawn on it
  // covers it with a clear of its own; until then the clear is owed.
  bool screen_clear_owed_ = false;
  GLuint screen_fbo_ = 0, screen_color_ = 0, screen_depth_ = 0;
  GLuint resolve_fbo_ = 0, resolve_color_ = 0;
  Vec2 screen_size_{0, 0};
  // The part of the screen drawn into since the frame's clear (top-left origin);
  // outside it the screen holds the clear colour, so a capture need not copy it.
  PixelRect screen_drawn_{};
  int screen_samples_ = -1;
  int wanted_samples_ = 0;

  GLuint shadow_fbo_ = 0, shadow_depth_ = 0;
  int shadow_size_ = 0;
  bool shadow_on_ = false;
  Mat4 shadow_matrix_{1.0f};

  GLint mip_filter_ = GL_LINEAR_MIPMAP_LINEAR;  // the quality level's, for textures with mipmaps
  const Program* current_program_ = nullptr;
  int draw_calls_ = 0;
  int frame_draw_calls_ = 0;
  std::int64_t triangles_ = 0;
  std::int64_t frame_triangles_ = 0;
  std::int64_t shadow_triangles_ = 0;
};

}  // namespace motor::gl
