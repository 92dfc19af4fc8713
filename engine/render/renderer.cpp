#include "engine/render/renderer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.hpp"
#include "engine/render/frustum.hpp"
#include "engine/render/gui.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/particle_emitter.hpp"
#include "engine/render/png_writer.hpp"

namespace motor {

std::vector<QualityLevel> default_quality_levels() {
  return {
      {"Baixo", 0, 0, 0.5f, 0, 0.75f, 2, false},
      {"Médio", 1024, 0, 0.75f, 4, 1.0f, 4, false},
      {"Alto", 2048, 4, 1.0f, 9, 1.0f, 4, true},
  };
}

Renderer::Renderer(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {}
Renderer::~Renderer() = default;

void Renderer::set_global(std::string_view name, ShaderValue value) {
  if (auto it = globals_.find(name); it != globals_.end())
    it->second = value;
  else
    globals_.emplace(std::string(name), value);
}

float Renderer::global_float(std::string_view name) const {
  auto it = globals_.find(name);
  if (it == globals_.end()) return 0;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return std::get<Vec4>(it->second).x;
}

Vec4 Renderer::global_vector(std::string_view name) const {
  auto it = globals_.find(name);
  if (it == globals_.end()) return Vec4(0);
  if (auto* f = std::get_if<float>(&it->second)) return Vec4(*f, 0, 0, 0);
  return std::get<Vec4>(it->second);
}

void Renderer::set_quality_level(int index, bool apply_expensive_changes) {
  quality_ = std::clamp(index, 0, static_cast<int>(quality_levels_.size()) - 1);
  backend_->quality_changed(*this, apply_expensive_changes);
}

void Renderer::set_screen(Vec2 size, bool fullscreen) {
  screen_size_ = glm::max(size, Vec2(1, 1));
  fullscreen_ = fullscreen;
}

void Renderer::request_resolution(int width, int height, bool fullscreen) {
  resolution_request_ = ResolutionRequest{width, height, fullscreen};
  chosen_resolution_ = resolution_request_;
}

std::optional<ResolutionRequest> Renderer::take_resolution_request() {
  auto r = resolution_request_;
  resolution_request_.reset();
  return r;
}

std::vector<std::uint8_t> Renderer::read_screen() const {
  const PixelRect all{0, 0, screen_width(), screen_height()};
  std::vector<std::uint8_t> out(static_cast<std::size_t>(all.width) * all.height * 4);
  backend_->read_pixels(*this, all, out.data());
  return out;
}

bool Renderer::save_screenshot(const std::filesystem::path& file) const {
  // Read and written a band of rows at a time: a whole screen's copy would come on
  // top of everything the frame already holds.
  constexpr int kBandRows = 64;
  const int w = screen_width(), h = screen_height();
  if (w <= 0 || h <= 0) return false;
  std::vector<std::uint8_t> band(static_cast<std::size_t>(w) * 4 * std::min(kBandRows, h));
  return write_png(file, w, h, kBandRows, [&](int first, int count) {
    backend_->read_pixels(*this, PixelRect{0, first, w, count}, band.data());
    // What blending left in the alpha of the screen is no part of the picture the player
    // sees: the file is opaque, as the window is.
    for (std::size_t i = 3; i < static_cast<std::size_t>(w) * 4 * count; i += 4) band[i] = 255;
    return static_cast<const std::uint8_t*>(band.data());
  });
}

template <class T>
static void add_once(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

void Renderer::add(Camera* c) { add_once(cameras_, c); }
void Renderer::remove(Camera* c) { std::erase(cameras_, c); }
void Renderer::add(Light* l) { add_once(lights_, l); }
void Renderer::remove(Light* l) { std::erase(lights_, l); }
void Renderer::add(MeshRenderer* r) { add_once(renderers_, r); }
void Renderer::remove(MeshRenderer* r) { std::erase(renderers_, r); }
void Renderer::add(ParticleEmitter* e) { add_once(emitters_, e); }
void Renderer::remove(ParticleEmitter* e) { std::erase(emitters_, e); }

Light* Renderer::sun() const {
  Light* first = nullptr;
  for (Light* l : lights_) {
    if (l->kind != LightKind::Directional) continue;
    if (l->shadows) return l;
    if (!first) first = l;
  }
  return first;
}

namespace {

// In depth order, ties in the order they came (an insertion sort: a handful of cameras,
// and it needs no scratch memory, unlike std::stable_sort).
void order_by_depth(const std::vector<Camera*>& cameras, std::vector<Camera*>& out) {
  out = cameras;
  for (std::size_t i = 1; i < out.size(); ++i)
    for (std::size_t j = i; j > 0 && out[j]->depth < out[j - 1]->depth; --j) std::swap(out[j], out[j - 1]);
}

}  // namespace

const std::vector<Camera*>& Renderer::cameras_in_order() const {
  order_by_depth(cameras_, ordered_cameras_);
  return ordered_cameras_;
}

CameraView Renderer::view_of(Camera& camera) const {
  CameraView v;
  v.camera = &camera;
  v.target = camera.target_texture && camera.target_texture->valid() ? camera.target_texture.get() : nullptr;
  v.target_size = camera.target_size(screen_size_);
  v.viewport_px = camera.pixel_viewport(screen_size_);
  v.view = camera.view_matrix();
  const float aspect = v.viewport_px.w > 0 ? v.viewport_px.z / v.viewport_px.w : 1.0f;
  v.projection = camera.projection_matrix(aspect);
  v.position = camera.node().position();
  v.far_clip = camera.far_clip;
  v.shadows = camera.shadows;
  const int interval = std::max(1, camera.frame_interval);
  v.redraw = interval == 1 || ((frames_ + camera.frame_offset) % interval + interval) % interval == 0;
  return v;
}

bool Renderer::can_see(Camera& camera, MeshRenderer& surface, float min_size) const {
  if (!surface.is_live()) return false;
  auto* holder = surface.object().get_component<MeshHolder>();
  if (!holder) return false;
  auto mesh = holder->shared_mesh();
  if (!mesh || mesh->positions.empty()) return false;
  const Bounds b = mesh->bounds();
  const Mat4 model = surface.node().local_to_world();
  const Vec3 scale = surface.node().lossy_scale();
  const float radius = glm::length(b.size() * 0.5f * glm::abs(scale));
  const Vec3 center = Vec3(model * Vec4(b.center(), 1));
  const CameraView v = view_of(camera);
  if (glm::distance(center, v.position) - radius > camera.far_clip * quality().draw_distance) return false;
  if (!Frustum(v.projection * v.view).sees(center, radius)) return false;
  const float distance = glm::distance(center, v.position);
  if (min_size > 0 && distance > radius) {
    const float half_height = std::tan(glm::radians(std::clamp(camera.field_of_view, 1.0f, 179.0f) * 0.5f)) * distance;
    if (radius / half_height < min_size) return false;
  }
  // A flat surface drawn on one side only is not seen from behind.
  const Material* m = surface.material_for(0);
  const Vec3 extent = b.size();
  const bool flat = extent.x <= 0 || extent.y <= 0 || extent.z <= 0;
  if (flat && !(m && m->double_sided) && !mesh->normals.empty()) {
    const Vec3 n = glm::normalize(glm::transpose(glm::inverse(glm::mat3(model))) * mesh->normals[0]);
    if (glm::dot(n, v.position - center) < -1e-3f) return false;
  }
  return true;
}

void Renderer::render(World& world) {
  backend_->begin_frame(*this);
  // A snapshot; one switched off by an earlier camera's after_camera_renders is
  // skipped. The pointers stay valid: objects are destroyed only at the frame's end.
  Camera* shown = nullptr;
  bool shown_found = false;
  order_by_depth(cameras_, frame_cameras_);
  for (Camera* camera : frame_cameras_) {
    if (!camera->is_live()) continue;
    if (camera->has_drawn_for()) {
      // A picture for a surface nobody can see this frame is not drawn at all.
      if (!shown_found) shown = Camera::main(world), shown_found = true;
      // Not even a first picture: its target is made the first frame the surface is
      // seen, and until then the surface shows its own material.
      MeshRenderer* surface = camera->drawn_for.get();
      if (shown && shown != camera && (!surface || !can_see(*shown, *surface, kSmallestShownSize))) continue;
    }
    CameraView view = view_of(*camera);
    // Back after frames away (switched off, or its surface unseen): what it kept is old.
    if (camera->last_frame_ != frames_ - 1) view.redraw = true;
    camera->last_frame_ = frames_;
    current_target_ = view.target;
    backend_->draw_camera(*this, view);
    if (view.target) view.target->drawn_on_device_ = true;
    world.dispatch_after_camera_renders(camera->object());
  }
  current_target_ = nullptr;
  backend_->draw_canvases(*this, world);
  if (gui_) gui_->begin_pass(world);
  world.dispatch(Phase::GuiPass);
  if (gui_) gui_->end_pass(world);
  if (screenshot_) {
    if (!save_screenshot(*screenshot_)) world.log().error("cannot write the screenshot " + screenshot_->string());
    screenshot_.reset();
  }
  backend_->end_frame(*this);
  ++frames_;
}

}  // namespace motor
