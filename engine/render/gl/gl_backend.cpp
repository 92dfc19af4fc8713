#include "engine/render/gl/gl_backend_impl.hpp"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <spdlog/spdlog.h>

#include "engine/core/scene_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/gl/canvas_painter.hpp"
#include "engine/render/frustum.hpp"
#include "engine/render/gl_backend.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/particle_emitter.hpp"
#include "engine/render/shader.hpp"
#include "engine/render/texture.hpp"

namespace motor::gl {

namespace {

/// How bright the sky is drawn, 0.03 (night) .. 1 (day): it follows the ambient
/// intensity, and the fog darkens with it so far land meets the horizon.
float sky_light_of(const RenderSettings& s) { return std::clamp(s.ambient_intensity, 0.03f, 1.0f); }

constexpr int kMaxPixelLights = 4;   // matches lit.frag
constexpr int kMaxVertexLights = 4;  // matches standard.vert
constexpr float kShadowExtent = 45;  // metres each side of the shadow map's centre
constexpr float kShadowDepth = 400;  // metres the sun's view spans
constexpr float kAlwaysDrawnRadius = 100;  // objects this big ignore the draw distance

Vec3 rgb(Color c, float k = 1) { return Vec3(c.r, c.g, c.b) * k; }

// The clear colour of the screen at the start of every frame.
constexpr float kScreenClear[4] = {0, 0, 0, 1};

/// Whether a mesh with bounds `local` (half its diagonal `half_diagonal`) placed by `model`
/// at `scale` may show in `frustum`: its bounding sphere, then the box along the world's
/// axes round it. `center` and `radius` get the sphere's, in the world.
bool in_frustum(const Frustum& frustum, const Bounds& local, float half_diagonal, const Mat4& model, Vec3 scale,
                Vec3& center, float& radius) {
  radius = half_diagonal * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
  center = Vec3(model * Vec4(local.center(), 1));
  if (!frustum.sees(center, radius)) return false;
  const glm::mat3 m(model);
  const Vec3 h = local.size() * 0.5f;
  return frustum.sees_box(center, glm::abs(m[0]) * h.x + glm::abs(m[1]) * h.y + glm::abs(m[2]) * h.z);
}

bool empty(const PixelRect& r) { return r.width <= 0 || r.height <= 0; }

/// The smallest rectangle holding both.
PixelRect bounding(const PixelRect& a, const PixelRect& b) {
  if (empty(a)) return b;
  if (empty(b)) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect clipped(const PixelRect& r, int width, int height) {
  const int x0 = std::clamp(r.x, 0, width), y0 = std::clamp(r.y, 0, height);
  const int x1 = std::clamp(r.x + r.width, 0, width), y1 = std::clamp(r.y + r.height, 0, height);
  return {x0, y0, x1 - x0, y1 - y0};
}

GLuint make_texture_rgba(int w, int h, const std::uint8_t* pixels) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return t;
}

// The device's internal format and the upload's pixel format of a texture.
std::pair<GLint, GLenum> gl_format(PixelFormat f) {
  if (f == PixelFormat::R8) return {GL_R8, GL_RED};
  return {GL_RGBA8, GL_RGBA};
}

constexpr int kShadowFilters[3] = {0, 4, 9};
constexpr float kStarsBelow = 0.34f;  // sky light under which the sky is drawn with its stars

}  // namespace

int LitVariant::index() const {
  const int filter = shadow_taps >= 9 ? 2 : shadow_taps > 0 ? 1 : 0;
  return filter * 32 + (specular ? 1 : 0) + (reflection ? 2 : 0) + (pixel_lights ? 4 : 0) + (main_texture ? 8 : 0) +
         (vertex_lights ? 16 : 0);
}

LitVariant LitVariant::from_index(int index) {
  const int bits = index % 32;
  return {kShadowFilters[std::clamp(index / 32, 0, 2)], (bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0,
          (bits & 16) != 0};
}

std::string LitVariant::defines() const {
  return "#define SHADOW_TAPS " + std::to_string(shadow_taps) + "\n#define SPECULAR " + (specular ? "1" : "0") +
         "\n#define REFLECTION " + (reflection ? "1" : "0") + "\n#define PIXEL_LIGHTS " + (pixel_lights ? "1" : "0") +
         "\n#define MAIN_TEXTURE " + (main_texture ? "1" : "0") + "\n#define VERTEX_LIGHTS " + (vertex_lights ? "1" : "0") +
         "\n";
}

struct GlBackend::GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;  // made on the first draw
  // The bounds, measured once a revision: every camera and the shadow pass ask for
  // them each frame, and a merged town has tens of thousands of vertices.
  std::uint64_t measured = 0;
  Bounds bounds;
  float half_diagonal = 0;  // metres, before the node's scale
  std::shared_ptr<bool> alive;
  ~GpuMesh() {
    if (!*alive || !vao) return;
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ebo);
  }
};

struct GlBackend::GpuTexture {
  GLuint texture = 0, fbo = 0, depth = 0;
  GLuint copy_fbo = 0;  // colour only: the target of device copies and their read-back
  int width = 0, height = 0;
  bool mipmaps = false;
  bool copied = false;  // filled by device copies: no mipmaps, they would go stale
  GLint mip_filter = 0;  // the minifying filter set while it has mipmaps
  // After a copy of the whole screen: outside `screen_held` the texture holds the
  // screen's clear colour, so the next whole copy need only redo that part and
  // whatever the screen has drawn since. False once anything else writes to it.
  bool screen_copy = false;
  PixelRect screen_held{};
  std::shared_ptr<bool> alive;
  ~GpuTexture() {
    if (!*alive) return;
    glDeleteTextures(1, &texture);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (copy_fbo) glDeleteFramebuffers(1, &copy_fbo);
    if (depth) glDeleteRenderbuffers(1, &depth);
  }
};

// A lamp as one camera's draws use it: where it is and where it points this frame.
struct GlBackend::LocalLight {
  Light* light;
  Vec3 position;
  Vec3 direction;
};

// What every draw of one camera shares.
struct GlBackend::Frame {
  const Renderer* renderer = nullptr;
  const CameraView* view = nullptr;
  Mat4 projection{1.0f};
  Vec3 sun_direction{0, -1, 0};
  Vec3 sun_color{0, 0, 0};
  using LocalLight = GlBackend::LocalLight;
  std::span<const LocalLight> local_lights;  // the backend's kept list
  float draw_distance = 1000;
  int pixel_lights = kMaxPixelLights;
  bool shadows = false;  // the sun's shadow map is drawn and this camera takes it
  int shadow_taps = 9;
};

// A program kept on a Shader asset, or the reason it failed.
struct ProgramSlot {
  std::unique_ptr<Program> program;
  std::shared_ptr<bool> alive;
  ~ProgramSlot() {
    if (!*alive && program) program->forget();  // the context is gone; so is the program
  }
};

GlBackend::GlBackend(std::filesystem::path shader_dir) : shader_dir_(std::move(shader_dir)) {
  // The plainest variant now: a shader that does not build fails here, at start.
  lit_[0] = build_program("standard.vert", "lit.frag", LitVariant{}.defines());
  shadow_ = load_program("shadow.vert", "shadow.frag");
  sky_ = load_program("sky.vert", "sky.frag");
  sky_by_day_ = load_program("sky.vert", "sky.frag", "#define STARS 0\n");
  particle_ = load_program("particle.vert", "particle.frag");
  picture_ = load_program("picture.vert", "picture.frag");
  const std::uint8_t white[4] = {255, 255, 255, 255};
  white_ = make_texture_rgba(1, 1, white);
  // A soft round spot for particles without a texture.
  constexpr int kSpot = 64;
  std::vector<std::uint8_t> spot(kSpot * kSpot * 4);
  for (int y = 0; y < kSpot; ++y)
    for (int x = 0; x < kSpot; ++x) {
      const float dx = (x + 0.5f) / kSpot * 2 - 1, dy = (y + 0.5f) / kSpot * 2 - 1;
      const float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      std::uint8_t* p = &spot[static_cast<std::size_t>(y * kSpot + x) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<std::uint8_t>(a * a * 255);
    }
  soft_spot_ = make_texture_rgba(kSpot, kSpot, spot.data());
  glGenVertexArrays(1, &empty_vao_);
  glGenVertexArrays(1, &particle_vao_);
  glGenBuffers(1, &particle_vbo_);
  glBindVertexArray(particle_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
  float_attribute(0, 3, sizeof(Vertex), offsetof(Vertex, position));
  float_attribute(2, 2, sizeof(Vertex), offsetof(Vertex, uv));
  float_attribute(3, 4, sizeof(Vertex), offsetof(Vertex, color));
  glBindVertexArray(0);
  painter_ = std::make_unique<CanvasPainter>(*this);
}

GlBackend::~GlBackend() {
  painter_.reset();
  for (auto& p : lit_) p.reset();
  shadow_.reset();
  sky_.reset();
  sky_by_day_.reset();
  particle_.reset();
  picture_.reset();
  glDeleteTextures(1, &white_);
  glDeleteTextures(1, &soft_spot_);
  glDeleteVertexArrays(1, &empty_vao_);
  glDeleteVertexArrays(1, &particle_vao_);
  glDeleteBuffers(1, &particle_vbo_);
  free_screen();
  if (shadow_fbo_) {
    glDeleteFramebuffers(1, &shadow_fbo_);
    glDeleteTextures(1, &shadow_depth_);
  }
  // Meshes, textures and shaders may outlive us; their device copies must not
  // call into a context that is gone.
  *alive_ = false;
}

LazyProgram GlBackend::load_program(const std::string& vertex_file, const std::string& fragment_file,
                                    const std::string& defines) const {
  return LazyProgram(fragment_file, Shader::read_source(shader_dir_ / vertex_file),
                     Shader::read_source(shader_dir_ / fragment_file), defines);
}

std::unique_ptr<Program> GlBackend::build_program(const std::string& vertex_file, const std::string& fragment_file,
                                                  const std::string& defines) const {
  return std::make_unique<Program>(fragment_file, Shader::read_source(shader_dir_ / vertex_file),
                                   Shader::read_source(shader_dir_ / fragment_file), defines);
}

const Program& GlBackend::standard_program(const Frame& f, LitVariant lit) {
  lit.shadow_taps = f.shadows ? (f.shadow_taps >= 9 ? 9 : 4) : 0;
  const auto i = static_cast<std::size_t>(lit.index());
  std::unique_ptr<Program>& p = lit_[i];
  if (!p && !lit_failed_[i]) {
    try {
      p = build_program("standard.vert", "lit.frag", lit.defines());
    } catch (const std::runtime_error& e) {
      lit_failed_[i] = true;  // said once; the plainest build, made at start, stands in
      spdlog::error("{}", e.what());
    }
  }
  return p ? *p : *lit_[0];
}

const Program& GlBackend::program_for(Shader* shader, const Frame& f, LitVariant lit) {
  if (!shader) return standard_program(f, lit);
  auto slot = std::static_pointer_cast<ProgramSlot>(shader->device);
  if (!slot) {
    slot = std::make_shared<ProgramSlot>();
    slot->alive = alive_;
    try {
      slot->program = std::make_unique<Program>(shader->name, shader->vertex_source, shader->fragment_source);
    } catch (const std::runtime_error& e) {
      spdlog::error("{}; drawing with the standard shader", e.what());
    }
    shader->device = slot;
  }
  return slot->program ? *slot->program : standard_program(f, lit);
}

GlBackend::GpuMesh& GlBackend::mesh_slot(const Mesh& m) {
  auto& mesh = const_cast<Mesh&>(m);  // the device copy is a cache, not the mesh
  auto g = std::static_pointer_cast<GpuMesh>(mesh.device);
  // A copy made on a context that is gone is made again on this one.
  if (!g || !*g->alive) {
    g = std::make_shared<GpuMesh>();
    g->alive = alive_;
    mesh.device = g;
    mesh.device_revision = 0;
  }
  if (g->measured != mesh.revision()) {
    g->bounds = mesh.bounds();
    g->half_diagonal = glm::length(g->bounds.size() * 0.5f);
    g->measured = mesh.revision();
  }
  return *g;
}

GlBackend::GpuMesh& GlBackend::gpu_mesh(const Mesh& m) {
  auto& mesh = const_cast<Mesh&>(m);
  GpuMesh* g = &mesh_slot(mesh);
  if (!g->vao) {
    glGenVertexArrays(1, &g->vao);
    glGenBuffers(1, &g->vbo);
    glGenBuffers(1, &g->ebo);
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ebo);
    float_attribute(0, 3, sizeof(Vertex), offsetof(Vertex, position));
    float_attribute(1, 3, sizeof(Vertex), offsetof(Vertex, normal));
    float_attribute(2, 2, sizeof(Vertex), offsetof(Vertex, uv));
    float_attribute(3, 4, sizeof(Vertex), offsetof(Vertex, color));
    mesh.device_revision = 0;
  }
  if (mesh.device_revision != mesh.revision()) {
    std::vector<Vertex> v(mesh.positions.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      v[i].position = mesh.positions[i];
      v[i].normal = i < mesh.normals.size() ? mesh.normals[i] : kUp;
      v[i].uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0);
      const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color{};
      v[i].color = {c.r, c.g, c.b, c.a};
    }
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    mesh.device_revision = mesh.revision();
  }
  return *g;
}

GlBackend::GpuTexture& GlBackend::gpu_texture(const Texture& t, bool render_target) {
  auto& tex = const_cast<Texture&>(t);  // the device copy is a cache, not the picture
  auto g = std::static_pointer_cast<GpuTexture>(tex.device);
  // A copy made on a context that is gone is made again on this one.
  if (!g || !*g->alive || g->width != t.width() || g->height != t.height()) {
    g = std::make_shared<GpuTexture>();
    g->alive = alive_;
    g->width = t.width();
    g->height = t.height();
    glGenTextures(1, &g->texture);
    glBindTexture(GL_TEXTURE_2D, g->texture);
    // A picture the device already holds newer than the CPU has nothing to upload.
    const std::uint8_t* data = t.device_picture_newer() ? nullptr : t.pixels().data();
    const auto [internal, format] = gl_format(t.format());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, t.width(), t.height(), 0, format, GL_UNSIGNED_BYTE, data);
    if (t.format() == PixelFormat::R8) {
      // One byte a pixel, sampled as white with that byte as alpha: text and the
      // shaders that draw it need not know.
      const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    tex.device = g;
    tex.device_revision = t.revision();
  }
  if (render_target) g->screen_copy = false;  // a camera draws into it
  if (render_target && !g->fbo) {
    glGenFramebuffers(1, &g->fbo);
    glGenRenderbuffers(1, &g->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, g->depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width(), t.height());
    glBindFramebuffer(GL_FRAMEBUFFER, g->fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g->texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g->depth);
    if (g->mipmaps) {
      glBindTexture(GL_TEXTURE_2D, g->texture);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      g->mipmaps = false;
    }
  }
  if (tex.device_revision != t.revision() && t.device_picture_newer()) {
    tex.device_revision = t.revision();  // applied after a device copy: already there
  } else if (tex.device_revision != t.revision()) {
    glBindTexture(GL_TEXTURE_2D, g->texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width(), t.height(), gl_format(t.format()).second, GL_UNSIGNED_BYTE,
                    t.pixels().data());
    tex.device_revision = t.revision();
    g->mipmaps = false;
    g->screen_copy = false;
  }
  // Pictures that are drawn from far away get mipmaps once; targets never do.
  if (!render_target && !g->fbo && !g->copied && !g->mipmaps && t.mipmaps && t.width() > 64) {
    glBindTexture(GL_TEXTURE_2D, g->texture);
    glGenerateMipmap(GL_TEXTURE_2D);
    g->mipmaps = true;
    g->mip_filter = 0;
  }
  // The quality level picks between blending two mipmaps and taking the nearest: half
  // the texels a pixel reads.
  if (g->mipmaps && g->mip_filter != mip_filter_) {
    glBindTexture(GL_TEXTURE_2D, g->texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mip_filter_);
    g->mip_filter = mip_filter_;
  }
  // Drawn, not looked at: the device's copy is the one kept.
  if (t.free_after_upload && t.has_cpu_pixels() && !g->fbo && !g->copied)
    tex.free_cpu_pixels(t.has_pixel_source() ? nullptr : read_back(g, t));
  return *g;
}

std::function<void(std::span<std::uint8_t>)> GlBackend::read_back(const std::shared_ptr<GpuTexture>& g,
                                                                  const Texture& t) const {
  std::weak_ptr<GpuTexture> weak = g;
  const int tw = t.width(), th = t.height(), channels = t.channels();
  return [weak, alive = alive_, tw, th, channels](std::span<std::uint8_t> out) {
    auto g = weak.lock();
    const std::size_t pixels = static_cast<std::size_t>(tw) * static_cast<std::size_t>(th);
    if (!*alive || !g || g->width != tw || g->height != th || out.size() < pixels * channels) return;
    GLint draw = 0, read = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    if (!g->copy_fbo) {
      glGenFramebuffers(1, &g->copy_fbo);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, g->copy_fbo);
      glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g->texture, 0);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g->copy_fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (channels == 4) {
      glReadPixels(0, 0, tw, th, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    } else {
      // Read as colour (every context can), keep the one channel.
      std::vector<std::uint8_t> rgba(pixels * 4);
      glReadPixels(0, 0, tw, th, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
      for (std::size_t i = 0; i < pixels; ++i) out[i] = rgba[i * 4];
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
  };
}

GLuint GlBackend::texture_name(const Texture* t) {
  if (!t || !t->valid()) return white_;
  return gpu_texture(*t, false).texture;
}

void GlBackend::free_screen() {
  if (!screen_fbo_) return;
  glDeleteFramebuffers(1, &screen_fbo_);
  glDeleteRenderbuffers(1, &screen_color_);
  glDeleteRenderbuffers(1, &screen_depth_);
  glDeleteFramebuffers(1, &resolve_fbo_);
  glDeleteRenderbuffers(1, &resolve_color_);
  screen_fbo_ = screen_color_ = screen_depth_ = resolve_fbo_ = resolve_color_ = 0;
}

bool GlBackend::window_can_be_screen() {
  if (window_usable_ < 0) {
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint type = GL_NONE, depth = 0, sample_buffers = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type != GL_NONE)
      glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth);
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sample_buffers);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    window_usable_ = glGetError() == GL_NO_ERROR && complete && depth >= 16 && sample_buffers == 0;
  }
  return window_usable_ == 1;
}

void GlBackend::ensure_screen(Vec2 size, int samples) {
  // Drawn straight into the window, the frame needs no copy of its own: a whole
  // screen of pixels less to write each frame, and the memory of a second screen.
  const bool into_window = samples <= 0 && draw_into_window_ && window_can_be_screen();
  if (size == screen_size_ && samples == screen_samples_ && into_window == screen_is_window_ &&
      (into_window || screen_fbo_))
    return;
  free_screen();
  screen_size_ = size;
  screen_samples_ = samples;
  screen_is_window_ = into_window;
  screen_target_ = 0;
  if (into_window) return;
  GLint max_samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  const int s = std::min(samples, static_cast<int>(max_samples));
  const auto w = static_cast<GLsizei>(size.x), h = static_cast<GLsizei>(size.y);
  glGenFramebuffers(1, &screen_fbo_);
  glGenRenderbuffers(1, &screen_color_);
  glGenRenderbuffers(1, &screen_depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, screen_color_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, screen_depth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH_COMPONENT24, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, screen_fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, screen_color_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, screen_depth_);
  if (samples > 0) {
    // Where a multisampled screen is resolved before it is read; a plain one is read as it is.
    glGenFramebuffers(1, &resolve_fbo_);
    glGenRenderbuffers(1, &resolve_color_);
    glBindRenderbuffer(GL_RENDERBUFFER, resolve_color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, resolve_fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolve_color_);
  }
  screen_target_ = screen_fbo_;
}

void GlBackend::clear_screen_now() {
  if (!screen_clear_owed_) return;
  screen_clear_owed_ = false;
  glBindFramebuffer(GL_FRAMEBUFFER, screen_target_);
  glViewport(0, 0, static_cast<GLsizei>(screen_size_.x), static_cast<GLsizei>(screen_size_.y));
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(kScreenClear[0], kScreenClear[1], kScreenClear[2], kScreenClear[3]);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlBackend::bind_screen() {
  clear_screen_now();
  // Whoever binds it may draw anywhere on it.
  screen_drawn_ = {0, 0, static_cast<int>(screen_size_.x), static_cast<int>(screen_size_.y)};
  glBindFramebuffer(GL_FRAMEBUFFER, screen_target_);
}

void GlBackend::quality_changed(Renderer& renderer, bool expensive_now) {
  // Anti-aliasing is the expensive part: without `expensive_now` it waits for the
  // next change of the screen's size.
  if (expensive_now) wanted_samples_ = renderer.quality().msaa_samples;
}

void GlBackend::begin_frame(Renderer& renderer) {
  if (screen_samples_ < 0) wanted_samples_ = renderer.quality().msaa_samples;
  if (renderer.screen_size() != screen_size_) wanted_samples_ = renderer.quality().msaa_samples;
  ensure_screen(renderer.screen_size(), wanted_samples_);
  frame_draw_calls_ = 0;
  frame_triangles_ = 0;
  mip_filter_ = renderer.quality().trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
  // Owed until something draws on the screen: a first camera that clears all of it
  // makes it needless (a full screen of pixels each frame).
  screen_clear_owed_ = true;
  screen_drawn_ = {};
  shadow_pass(renderer);
}

void GlBackend::shadow_pass(Renderer& renderer) {
  Light* sun = renderer.sun();
  const int size = renderer.quality().shadow_resolution;
  shadow_on_ = sun && sun->shadows && size > 0 && sun->intensity > 0;
  shadow_triangles_ = 0;
  if (!shadow_on_) return;
  if (shadow_size_ != size) {
    if (shadow_fbo_) {
      glDeleteFramebuffers(1, &shadow_fbo_);
      glDeleteTextures(1, &shadow_depth_);
    }
    glGenTextures(1, &shadow_depth_);
    glBindTexture(GL_TEXTURE_2D, shadow_depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // The lit shader reads it compared: lit (1) where its depth less the bias is no
    // farther than the map's, the four nearest texels' answers blended.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &shadow_fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_depth_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadow_size_ = size;
  }
  // The map covers the ground around the point the main camera looks at.
  Vec3 focus{0, 0, 0};
  if (!renderer.cameras().empty()) {
    Camera* main = nullptr;
    for (Camera* c : renderer.cameras_in_order())
      if (c->is_main) main = c;
    if (!main) main = renderer.cameras_in_order().front();
    focus = main->node().position() + main->node().forward() * (kShadowExtent * 0.6f);
  }
  const Vec3 dir = glm::normalize(sun->node().forward());
  const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : kUp;
  // Texel-sized steps keep the shadows' edges from crawling as the camera moves.
  const Mat4 light_view = glm::lookAt(focus - dir * (kShadowDepth * 0.5f), focus, up);
  Vec4 origin = light_view * Vec4(focus, 1);
  const float texel = 2 * kShadowExtent / static_cast<float>(size);
  const Vec2 snap{std::round(origin.x / texel) * texel - origin.x, std::round(origin.y / texel) * texel - origin.y};
  const Mat4 light_proj = glm::translate(Mat4(1.0f), Vec3(snap / kShadowExtent, 0)) *
                          glm::ortho(-kShadowExtent, kShadowExtent, -kShadowExtent, kShadowExtent, 1.0f, kShadowDepth);
  const Mat4 light_vp = light_proj * light_view;
  const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
  shadow_matrix_ = bias * light_vp;

  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
  glViewport(0, 0, size, size);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(shadow_->id());
  current_program_ = nullptr;
  shadow_->set("u_light_view_projection", light_vp);
  const Frustum frustum(light_vp);
  const float texels_per_metre = static_cast<float>(size) / (2 * kShadowExtent);
  for (MeshRenderer* r : renderer.mesh_renderers()) {
    if (!r->cast_shadows) continue;
    auto* holder = r->object().get_component<MeshHolder>();
    if (!holder) continue;
    auto full = holder->shared_mesh();
    if (!full || full->indices.empty()) continue;
    const Mat4 model = r->node().local_to_world();
    const GpuMesh& slot = mesh_slot(*full);
    Vec3 center;
    float radius;
    if (!in_frustum(frustum, slot.bounds, slot.half_diagonal, model, r->node().lossy_scale(), center, radius)) continue;
    if (r->materials.size() == 1 && r->materials[0] && r->materials[0]->transparent) continue;
    const auto mesh = holder->mesh_for_pixels(radius * texels_per_metre);
    GpuMesh& g = gpu_mesh(*mesh);
    shadow_->set("u_model", model);
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh->indices.size()), GL_UNSIGNED_INT, nullptr);
    ++frame_draw_calls_;
    shadow_triangles_ += static_cast<std::int64_t>(mesh->indices.size() / 3);
  }
  frame_triangles_ += shadow_triangles_;
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlBackend::use_program(const Program& p, const Frame& f) {
  if (current_program_ == &p) return;
  current_program_ = &p;
  glUseProgram(p.id());
  const RenderSettings& s = f.renderer->settings();
  p.set("u_view", f.view->view);
  p.set("u_projection", f.projection);
  p.set("u_sun_direction", f.sun_direction);
  p.set("u_sun_color", f.sun_color);
  p.set("u_ambient", rgb(s.ambient_color, s.ambient_intensity));
  p.set("u_sky_color", rgb(s.sky_color));
  p.set("u_horizon_color", rgb(s.horizon_color));
  p.set("u_camera_position", f.view->position);
  p.set("u_fog", Vec3(s.fog.start, s.fog.end, s.fog.enabled ? 1.0f : 0.0f));
  p.set("u_fog_color", rgb(s.fog.color));
  p.set("u_sky_light", sky_light_of(s));
  p.set("u_quality", f.renderer->quality_level());
  p.set("u_shadow_matrix", shadow_matrix_);
  p.set("u_shadow_on", f.shadows ? 1.0f : 0.0f);
  p.set("u_shadow_texel", shadow_size_ > 0 ? 1.0f / static_cast<float>(shadow_size_) : 0.0f);
  p.set("u_main_texture", 0);
  p.set("u_shadow_map", 1);
  // Global values reach every shader that declares a uniform of that name.
  for (const auto& [name, value] : f.renderer->globals()) {
    auto it = p.uniforms().find(name);
    if (it == p.uniforms().end()) continue;
    const Vec4 v = std::holds_alternative<float>(value) ? Vec4(std::get<float>(value), 0, 0, 0) : std::get<Vec4>(value);
    p.set_by_type(it->second, v);
  }
}

void GlBackend::draw_renderer(const DrawItem& item, const Frame& f) {
  MeshRenderer& r = *item.renderer;
  // Far away, a coarser stand-in of the same shape, when the mesh has one.
  const auto mesh = item.holder->mesh_for_pixels(item.pixels);
  if (!mesh || mesh->indices.empty()) return;
  const Mat4 model = r.node().local_to_world();
  GpuMesh& g = gpu_mesh(*mesh);
  glBindVertexArray(g.vao);
  const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(model)));
  const Vec3 center = item.center;

  // The nearest local lights, per-pixel ones first, then the rest per vertex.
  std::vector<const LocalLight*>& near = near_lights_;
  near.clear();
  // A light reaches the object when its range touches the object's bounding sphere, in
  // world size: a long road or a wide ground is lit by the lamps along it.
  const float reach = item.radius;
  for (const auto& l : f.local_lights)
    if (glm::distance(l.position, center) < l.light->range + reach) near.push_back(&l);
  // On a surface too big for its centre to mean much (the ground, a long road) the
  // lights nearest the camera come first: theirs are the pools of light in view.
  const Vec3 nearest_to = reach >= kAlwaysDrawnRadius ? f.view->position : center;
  std::sort(near.begin(), near.end(), [&](auto* a, auto* b) {
    const bool pa = a->light->render_mode == LightRenderMode::ForcePixel, pb = b->light->render_mode == LightRenderMode::ForcePixel;
    if (pa != pb) return pa;
    return glm::distance(a->position, nearest_to) < glm::distance(b->position, nearest_to);
  });
  Vec4 ppos[kMaxPixelLights], pcol[kMaxPixelLights], vpos[kMaxVertexLights], vcol[kMaxVertexLights];
  Vec3 pdir[kMaxPixelLights], vdir[kMaxVertexLights];
  int pn = 0, vn = 0;
  for (const auto* l : near) {
    const Light& light = *l->light;
    const Vec4 pos(l->position, light.range);
    const float cone = light.kind == LightKind::Spot ? std::cos(glm::radians(light.spot_angle * 0.5f)) : -2.0f;
    const Vec4 col(rgb(light.color, light.intensity), cone);
    // ForcePixel ones always take a per-pixel slot; the level limits the others.
    const int pixel_slots = light.render_mode == LightRenderMode::ForcePixel ? kMaxPixelLights : f.pixel_lights;
    if (light.render_mode != LightRenderMode::ForceVertex && pn < pixel_slots) {
      ppos[pn] = pos, pcol[pn] = col, pdir[pn] = l->direction, ++pn;
    } else if (light.render_mode != LightRenderMode::ForcePixel && vn < kMaxVertexLights) {
      vpos[vn] = pos, vcol[vn] = col, vdir[vn] = l->direction, ++vn;
    }
  }

  const auto ranges = mesh->draw_ranges();
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    Material* m = r.material_for(i);
    static const Material kDefault;
    const Material& mat = m ? *m : kDefault;
    const float reflection = f.renderer->settings().reflection_intensity * mat.smoothness;
    const LitVariant lit{0, mat.specular > 0, reflection > 0, pn > 0, mat.main_texture && mat.main_texture->valid(), vn > 0};
    const Program& p = program_for(mat.shader.get(), f, lit);
    use_program(p, f);
    const Program::DrawLocations& at = p.draw_locations();
    if (at.main_texture_rect >= 0) glUniform4fv(at.main_texture_rect, 1, &mat.texture_rect.x);
    if (at.model >= 0) glUniformMatrix4fv(at.model, 1, GL_FALSE, &model[0][0]);
    if (at.normal_matrix >= 0) glUniformMatrix3fv(at.normal_matrix, 1, GL_FALSE, &normal_matrix[0][0]);
    if (at.color >= 0) glUniform4f(at.color, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
    if (at.reflection >= 0) glUniform1f(at.reflection, reflection);
    if (at.specular >= 0) glUniform2f(at.specular, mat.specular, mat.specular_power);
    if (at.emission >= 0) glUniform3f(at.emission, mat.emission.r, mat.emission.g, mat.emission.b);
    if (at.plight_count >= 0) glUniform1i(at.plight_count, pn);
    if (at.vlight_count >= 0) glUniform1i(at.vlight_count, vn);
    if (pn) {
      glUniform4fv(at.plight_position_range, pn, &ppos[0].x);
      glUniform4fv(at.plight_color, pn, &pcol[0].x);
      glUniform3fv(at.plight_direction, pn, &pdir[0].x);
    }
    if (vn) {
      glUniform4fv(at.vlight_position_range, vn, &vpos[0].x);
      glUniform4fv(at.vlight_color, vn, &vcol[0].x);
      glUniform3fv(at.vlight_direction, vn, &vdir[0].x);
    }
    for (const auto& [name, value] : mat.values)
      if (auto it = p.uniforms().find(name); it != p.uniforms().end()) p.set_by_type(it->second, value);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_name(mat.main_texture.get()));
    if (mat.double_sided)
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
    if (mat.transparent) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(ranges[i].index_count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::size_t>(ranges[i].first_index) * sizeof(std::uint32_t)));
    ++frame_draw_calls_;
    frame_triangles_ += ranges[i].index_count / 3;
  }
}

void GlBackend::draw_particles(Renderer& renderer, const Frame& f) {
  if (renderer.particle_emitters().empty()) return;
  const Mat4 camera_world = glm::inverse(f.view->view);
  const Vec3 right = Vec3(camera_world[0]), up = Vec3(camera_world[1]);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  use_program(*particle_, f);
  glBindVertexArray(particle_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
  for (ParticleEmitter* e : renderer.particle_emitters()) {
    if (e->particles().empty()) continue;
    if (!(f.view->camera->culling_mask & (1 << e->object().layer()))) continue;
    particle_vertices_.clear();
    for (const Particle& p : e->particles()) {
      const Vec3 c = e->world_position(p);
      const Vec3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
      const Vec4 col(p.color.r, p.color.g, p.color.b, p.color.a);
      const Vertex quad[6] = {{c - r - u, {}, {0, 1}, col}, {c + r - u, {}, {1, 1}, col}, {c + r + u, {}, {1, 0}, col},
                              {c - r - u, {}, {0, 1}, col}, {c + r + u, {}, {1, 0}, col}, {c - r + u, {}, {0, 0}, col}};
      particle_vertices_.insert(particle_vertices_.end(), std::begin(quad), std::end(quad));
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particle_vertices_.size() * sizeof(Vertex)),
                 particle_vertices_.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, e->texture ? texture_name(e->texture.get()) : soft_spot_);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particle_vertices_.size()));
    ++frame_draw_calls_;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// A screen camera's picture drawn at a lower resolution or not every frame: kept in
// a texture of its own and stretched over the camera's viewport each frame.
struct GlBackend::KeptPicture {
  GLuint texture = 0, fbo = 0, depth = 0;
  int width = 0, height = 0;
  bool drawn = false;
  std::shared_ptr<bool> alive;
  ~KeptPicture() {
    if (!*alive) return;
    glDeleteTextures(1, &texture);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &depth);
  }
};

void GlBackend::draw_camera(Renderer& renderer, const CameraView& view) {
  Camera& cam = *view.camera;
  const bool to_texture = view.target != nullptr;
  GLsizei target_h = static_cast<GLsizei>(view.target_size.y);
  const auto vx = static_cast<GLint>(view.viewport_px.x), vw = static_cast<GLsizei>(view.viewport_px.z),
             vh = static_cast<GLsizei>(view.viewport_px.w);
  // A texture keeps its top row first (see texture.hpp): draw it upside down.
  const GLint vy = to_texture ? static_cast<GLint>(view.viewport_px.y)
                              : target_h - static_cast<GLint>(view.viewport_px.y) - vh;
  if (vw <= 0 || vh <= 0) return;
  const bool opaque = cam.clear == CameraClear::Sky || cam.clear == CameraClear::Color;
  // The first camera on the screen that clears the whole of it stands in for the frame's clear.
  bool cleared_by_camera = false;
  if (!to_texture && screen_clear_owed_) {
    const Vec4& v = view.viewport_px;
    cleared_by_camera =
        opaque && v.x <= 0 && v.y <= 0 && v.x + v.z >= screen_size_.x && v.y + v.w >= screen_size_.y;
    if (cleared_by_camera)
      screen_clear_owed_ = false;
    else
      clear_screen_now();
  }
  if (!to_texture)
    screen_drawn_ = bounding(screen_drawn_, clipped({static_cast<int>(view.viewport_px.x), static_cast<int>(view.viewport_px.y),
                                                     static_cast<int>(vw), static_cast<int>(vh)},
                                                    static_cast<int>(screen_size_.x), static_cast<int>(screen_size_.y)));
  // The quality level's scale on top of the camera's own (the cheapest level draws fewer pixels).
  const float scale = cam.resolution_scale * renderer.quality().render_scale;
  if (to_texture || !opaque || (scale >= 1 && cam.frame_interval <= 1)) {
    glBindFramebuffer(GL_FRAMEBUFFER, to_texture ? gpu_texture(*view.target, true).fbo : screen_target_);
    draw_view(renderer, view, vx, vy, vw, vh);
    return;
  }
  const int w = std::max(1, static_cast<int>(std::lround(vw * std::clamp(scale, 0.05f, 1.0f))));
  const int h = std::max(1, static_cast<int>(std::lround(vh * std::clamp(scale, 0.05f, 1.0f))));
  auto kept = std::static_pointer_cast<KeptPicture>(cam.device);
  if (!kept || !kept->alive || !*kept->alive || kept->width != w || kept->height != h) {
    kept = std::make_shared<KeptPicture>();
    kept->alive = alive_;
    kept->width = w;
    kept->height = h;
    glGenTextures(1, &kept->texture);
    glBindTexture(GL_TEXTURE_2D, kept->texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &kept->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, kept->depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &kept->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, kept->fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, kept->texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, kept->depth);
    cam.device = kept;
  }
  if (view.redraw || !kept->drawn) {
    glBindFramebuffer(GL_FRAMEBUFFER, kept->fbo);
    draw_view(renderer, view, 0, 0, w, h);
    kept->drawn = true;
  }
  // Stretched over the viewport; the screen may be multisampled, so it is drawn, not blitted.
  glBindFramebuffer(GL_FRAMEBUFFER, screen_target_);
  glViewport(vx, vy, vw, vh);
  glDisable(GL_SCISSOR_TEST);
  if (cleared_by_camera) {
    // The picture covers every pixel's colour; the depth the cameras after it test against
    // is still the frame's to clear.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(picture_->id());
  current_program_ = nullptr;
  picture_->set("u_picture", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, kept->texture);
  glBindVertexArray(empty_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++frame_draw_calls_;
  glEnable(GL_DEPTH_TEST);
}

void GlBackend::draw_view(Renderer& renderer, const CameraView& view, GLint vx, GLint vy, GLsizei vw, GLsizei vh) {
  Camera& cam = *view.camera;
  const bool to_texture = view.target != nullptr;
  glViewport(vx, vy, vw, vh);
  glScissor(vx, vy, vw, vh);
  glEnable(GL_SCISSOR_TEST);

  Frame f;
  f.renderer = &renderer;
  f.view = &view;
  f.projection = to_texture ? glm::scale(Mat4(1.0f), Vec3(1, -1, 1)) * view.projection : view.projection;
  glFrontFace(to_texture ? GL_CCW : GL_CW);
  if (Light* sun = renderer.sun()) {
    f.sun_direction = glm::normalize(sun->node().forward());
    f.sun_color = rgb(sun->color, sun->intensity);
  }
  // A lamp whose reach lies wholly outside the view lights no pixel of it: left out, it
  // costs none of the pixels the surfaces near it would otherwise spend on it.
  const Frustum frustum(f.projection * view.view);
  local_lights_.clear();
  for (Light* l : renderer.lights())
    if (l->kind != LightKind::Directional && l->intensity > 0 && (cam.culling_mask & (1 << l->object().layer())) &&
        frustum.sees(l->node().position(), l->range))
      local_lights_.push_back({l, l->node().position(), glm::normalize(l->node().forward())});
  f.local_lights = local_lights_;
  f.draw_distance = cam.far_clip * renderer.quality().draw_distance;
  f.shadows = shadow_on_ && view.shadows;
  f.shadow_taps = renderer.quality().shadow_taps;
  f.pixel_lights = std::clamp(renderer.quality().pixel_lights, 1, kMaxPixelLights);
  const RenderSettings& s = renderer.settings();
  const float sky_light = sky_light_of(s);

  glDepthMask(GL_TRUE);
  switch (cam.clear) {
    case CameraClear::Sky:
      // The sky is drawn over every pixel the solid surfaces leave open, so no colour
      // of a clear would ever show: only depth is cleared.
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::Color:
      glClearColor(cam.background.r, cam.background.g, cam.background.b, cam.background.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClear::Nothing: break;
  }
  current_program_ = nullptr;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, f.shadows ? shadow_depth_ : white_);
  glActiveTexture(GL_TEXTURE0);

  std::vector<DrawItem>& transparent = transparent_;
  transparent.clear();
  // Pixels of the target per metre of radius one metre away.
  const float pixels_per_radian =
      static_cast<float>(vh) * 0.5f / std::tan(glm::radians(std::clamp(cam.field_of_view, 1.0f, 179.0f) * 0.5f));
  for (MeshRenderer* r : renderer.mesh_renderers()) {
    if (!(cam.culling_mask & (1 << r->object().layer()))) continue;
    auto* holder = r->object().get_component<MeshHolder>();
    if (!holder) continue;
    auto mesh = holder->shared_mesh();
    if (!mesh) continue;
    const GpuMesh& slot = mesh_slot(*mesh);
    Vec3 center;
    float radius;
    if (!in_frustum(frustum, slot.bounds, slot.half_diagonal, r->node().local_to_world(), r->node().lossy_scale(), center,
                    radius))
      continue;
    const float distance = glm::distance(center, view.position);
    if (radius < kAlwaysDrawnRadius && distance - radius > f.draw_distance) continue;
    DrawItem item{distance, r, holder, center, radius,
                  distance > radius ? radius / distance * pixels_per_radian : std::numeric_limits<float>::max()};
    if (item.pixels < cam.smallest_drawn_pixels) continue;
    Material* first = r->material_for(0);
    if (first && first->transparent) {
      transparent.push_back(item);
    } else {
      // Nearest first, so the depth test spares the pixels they hide; the ground and
      // other surfaces too big for a distance to mean much, which lie behind the rest, last.
      if (radius >= kAlwaysDrawnRadius) item.order += 1e9f;
      opaque_.push_back(item);
    }
  }
  std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) { return a.order < b.order; });
  for (const DrawItem& item : opaque_) draw_renderer(item, f);
  opaque_.clear();
  if (cam.clear == CameraClear::Sky) {
    // After the solid surfaces, on the far plane: only the pixels they left open are
    // shaded (the depth test drops the rest), before anything see-through.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // Stars show below a third of the daylight (sky.frag); a little margin keeps them.
    const Program& sky = sky_light < kStarsBelow ? *sky_ : *sky_by_day_;
    glUseProgram(sky.id());
    current_program_ = nullptr;
    sky.set("u_inverse_view_projection", glm::inverse(f.projection * view.view));
    sky.set("u_sky_color", rgb(s.sky_color));
    sky.set("u_horizon_color", rgb(s.horizon_color));
    sky.set("u_sun_direction", f.sun_direction);
    sky.set("u_sun_color", f.sun_color);
    sky.set("u_sky_light", sky_light);
    glBindVertexArray(empty_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
  }
  std::sort(transparent.begin(), transparent.end(), [](auto& a, auto& b) { return a.order > b.order; });
  for (const DrawItem& item : transparent) draw_renderer(item, f);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  draw_particles(renderer, f);
  glDisable(GL_SCISSOR_TEST);
  glFrontFace(GL_CCW);
  if (to_texture) view.target->device_revision = view.target->revision();
}

void GlBackend::draw_canvases(Renderer& renderer, World& world) {
  clear_screen_now();
  screen_drawn_ = {0, 0, static_cast<int>(screen_size_.x), static_cast<int>(screen_size_.y)};
  glBindFramebuffer(GL_FRAMEBUFFER, screen_target_);
  glViewport(0, 0, static_cast<GLsizei>(screen_size_.x), static_cast<GLsizei>(screen_size_.y));
  painter_->paint(renderer, world);
}

void GlBackend::end_frame(Renderer&) {
  clear_screen_now();
  if (!screen_is_window_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screen_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const auto w = static_cast<GLint>(screen_size_.x), h = static_cast<GLint>(screen_size_.y);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  draw_calls_ = frame_draw_calls_;
  triangles_ = frame_triangles_;
}

bool GlBackend::copy_to_texture(const Renderer& renderer, PixelRect rect, Texture& dest, int dest_x, int dest_y) const {
  // Reading, as read_pixels does; only the device caches change.
  auto& self = const_cast<GlBackend&>(*this);
  const bool whole = dest_x == 0 && dest_y == 0 && rect.width == dest.width() && rect.height == dest.height();
  // A copy over the whole texture needs no upload of what it replaces.
  if (whole && !dest.device_picture_newer()) dest.set_device_picture([](std::span<std::uint8_t>) {});
  GpuTexture& g = self.gpu_texture(dest, false);
  if (!g.copied) {
    g.copied = true;
    if (g.mipmaps) {
      glBindTexture(GL_TEXTURE_2D, g.texture);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      g.mipmaps = false;
    }
  }
  if (!g.copy_fbo) {
    glGenFramebuffers(1, &g.copy_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, g.copy_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.texture, 0);
  }
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.copy_fbo);
  if (const Texture* t = renderer.current_target()) {
    g.screen_copy = false;
    auto source = std::static_pointer_cast<GpuTexture>(t->device);
    if (!source || !source->fbo) return false;
    // Both keep their top row first: a straight copy.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source->fbo);
    glBlitFramebuffer(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height, dest_x, dest_y, dest_x + rect.width,
                      dest_y + rect.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  } else {
    self.clear_screen_now();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.copy_fbo);
    const auto w = static_cast<GLint>(screen_size_.x), h = static_cast<GLint>(screen_size_.y);
    const bool whole_screen = whole && rect == PixelRect{0, 0, w, h};
    if (whole_screen && g.screen_copy) {
      // Outside what was drawn since the clear, and what the texture held besides the
      // clear colour, both already hold that colour: the rest of the copy is the same.
      rect = clipped(bounding(screen_drawn_, g.screen_held), w, h);
      dest_x = rect.x;
      dest_y = rect.y;
    }
    g.screen_copy = whole_screen;
    g.screen_held = clipped(screen_drawn_, w, h);
    GLuint from = screen_target_;
    if (empty(rect)) {
      // Nothing to copy: the texture already holds the picture.
    } else if (screen_samples_ > 0) {
      // A multisampled picture resolves only unflipped: into the resolve buffer first.
      glBindFramebuffer(GL_READ_FRAMEBUFFER, screen_fbo_);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_fbo_);
      const GLint y0 = h - rect.y - rect.height;
      glBlitFramebuffer(rect.x, y0, rect.x + rect.width, y0 + rect.height, rect.x, y0, rect.x + rect.width,
                        y0 + rect.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.copy_fbo);
      from = resolve_fbo_;
    }
    if (!empty(rect)) {
      // The screen's rows run bottom to top, the texture's top to bottom: flip on the way.
      glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
      glBlitFramebuffer(rect.x, h - rect.y - rect.height, rect.x + rect.width, h - rect.y, dest_x,
                        dest_y + rect.height, dest_x + rect.width, dest_y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, screen_target_);
  // The CPU sees the picture only when it asks; then it is read from the device.
  std::weak_ptr<GpuTexture> weak = std::static_pointer_cast<GpuTexture>(dest.device);
  const int tw = dest.width(), th = dest.height();
  dest.set_device_picture([weak, alive = alive_, tw, th](std::span<std::uint8_t> out) {
    auto g = weak.lock();
    if (!*alive || !g || g->width != tw || g->height != th || out.size() < static_cast<std::size_t>(tw) * th * 4) return;
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g->copy_fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, tw, th, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
  });
  return true;
}

bool GlBackend::read_pixels(const Renderer& renderer, PixelRect rect, std::uint8_t* out) const {
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (const Texture* t = renderer.current_target()) {
    auto g = std::static_pointer_cast<GpuTexture>(t->device);
    if (!g || !g->fbo) {
      std::memset(out, 0, static_cast<std::size_t>(rect.width) * rect.height * 4);
      return false;
    }
    // Drawn upside down (top row first): rows come back in the order we want.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g->fbo);
    glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, out);
    glBindFramebuffer(GL_FRAMEBUFFER, screen_target_);
    return true;
  }
  const_cast<GlBackend&>(*this).clear_screen_now();
  const auto w = static_cast<GLint>(screen_size_.x), h = static_cast<GLint>(screen_size_.y);
  GLuint from = screen_target_;
  if (screen_samples_ > 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screen_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_fbo_);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    from = resolve_fbo_;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
  glReadPixels(rect.x, h - rect.y - rect.height, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, out);
  glBindFramebuffer(GL_FRAMEBUFFER, screen_target_);
  // GL's rows run bottom to top; ours top to bottom.
  const std::size_t row = static_cast<std::size_t>(rect.width) * 4;
  std::vector<std::uint8_t> tmp(row);
  for (int y = 0; y < rect.height / 2; ++y) {
    std::uint8_t* a = out + static_cast<std::size_t>(y) * row;
    std::uint8_t* b = out + static_cast<std::size_t>(rect.height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  return true;
}

}  // namespace motor::gl

namespace motor {

std::unique_ptr<RenderBackend> make_gl_backend(const std::filesystem::path& shader_dir) {
  return std::make_unique<gl::GlBackend>(shader_dir);
}

}  // namespace motor
