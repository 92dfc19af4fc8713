#include "engine/render/renderer.hpp"

#include <algorithm>

#include <stb_image_write.h>

#include "engine/render/camera.hpp"
#include "engine/render/gui.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/particle_emitter.hpp"

namespace motor {

std::vector<QualityLevel> default_quality_levels() {
  return {
      {"Baixo", 0, 0, 0.5f},
      {"Médio", 1024, 0, 0.75f},
      {"Alto", 2048, 4, 1.0f},
  };
}

Renderer::Renderer(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {}
Renderer::~Renderer() = default;

float Renderer::global_float(const std::string& name) const {
  auto it = globals_.find(name);
  if (it == globals_.end()) return 0;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return std::get<Vec4>(it->second).x;
}

Vec4 Renderer::global_vector(const std::string& name) const {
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
  const auto pixels = read_screen();
  const int ok = stbi_write_png(file.c_str(), screen_width(), screen_height(), 4, pixels.data(), screen_width() * 4);
  return ok != 0;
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

std::vector<Camera*> Renderer::cameras_in_order() const {
  std::vector<Camera*> out = cameras_;
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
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
  return v;
}

void Renderer::render(World& world) {
  backend_->begin_frame(*this);
  // A snapshot; one switched off by an earlier camera's after_camera_renders is
  // skipped. The pointers stay valid: objects are destroyed only at the frame's end.
  for (Camera* camera : cameras_in_order()) {
    if (!camera->is_live()) continue;
    const CameraView view = view_of(*camera);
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
