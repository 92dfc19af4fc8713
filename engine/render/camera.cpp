#include "engine/render/camera.hpp"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"

namespace motor {

Camera* Camera::main(const World& world) {
  // The first in depth order marked main, else the first of the lowest depth that
  // draws to the screen; earlier in the list wins a tie. Asked every frame: no copy.
  Camera* main = nullptr;
  Camera* best = nullptr;
  auto consider = [&](Camera* c) {
    if (c->is_main && (!main || c->depth < main->depth)) main = c;
    if (!c->target_texture && (!best || c->depth < best->depth)) best = c;
  };
  if (Renderer* r = world.service<Renderer>())
    for (Camera* c : r->cameras()) consider(c);
  else
    for (Camera* c : world.active_components<Camera>())
      if (c->is_live()) consider(c);
  return main ? main : best;
}

Mat4 Camera::view_matrix() const {
  const Node& n = node();
  const Mat4 world_from_camera = glm::translate(Mat4(1.0f), n.position()) * glm::mat4_cast(n.rotation());
  // Our cameras look along +z; the device's look along -z.
  return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(world_from_camera);
}

Mat4 Camera::projection_matrix(float aspect) const {
  const float near = std::max(near_clip, 0.001f);
  const float far = std::max(far_clip, near + 0.001f);
  return glm::perspective(glm::radians(std::clamp(field_of_view, 1.0f, 179.0f)), std::max(aspect, 1e-4f), near, far);
}

Vec2 Camera::target_size(Vec2 screen_size) const {
  if (target_texture && target_texture->valid())
    return {static_cast<float>(target_texture->width()), static_cast<float>(target_texture->height())};
  return screen_size;
}

Vec4 Camera::pixel_viewport(Vec2 screen_size) const {
  const Vec2 t = target_size(screen_size);
  const float x = std::clamp(viewport.x, 0.0f, 1.0f), y = std::clamp(viewport.y, 0.0f, 1.0f);
  const float w = std::clamp(viewport.width, 0.0f, 1.0f - x), h = std::clamp(viewport.height, 0.0f, 1.0f - y);
  return {std::round(x * t.x), std::round(y * t.y), std::round(w * t.x), std::round(h * t.y)};
}

void Camera::set_drawn_for(MeshRenderer* surface) {
  drawn_for = surface;
  drawn_for_set_ = surface != nullptr;
}

void Camera::on_enabled() {
  if (Renderer* r = world().service<Renderer>()) r->add(this);
}
void Camera::on_disabled() {
  if (Renderer* r = world().service<Renderer>()) r->remove(this);
}

}  // namespace motor
