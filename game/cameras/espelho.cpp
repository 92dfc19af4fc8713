#include "game/cameras/espelho.hpp"

#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"

namespace busao {

void Espelho::each_frame() {
  renderizar = true;
  // The camera draws only while its display can be seen.
  if (auto* camera = object().get_component<motor::Camera>()) camera->set_drawn_for(display.get());
}

void Espelho::on_disabled() {
  if (auto* camera = object().get_component<motor::Camera>()) camera->set_drawn_for(nullptr);
}

void Espelho::after_camera_renders() {
  if (!renderizar) return;
  motor::Renderer* renderer = world().service<motor::Renderer>();
  if (!renderer) return;
  const int largura = renderer->screen_width();
  const int altura = renderer->screen_height();
  // A new texture only when the screen's size has changed; the old one is released
  // at once rather than left to whoever still holds it.
  if (!textura_ || textura_->width() != largura || textura_->height() != altura) {
    if (textura_) textura_->release();
    textura_ = motor::Texture::create(largura, altura);
  }
  // Copied on the device where the backend can; the pixels reach the CPU only if
  // someone reads them.
  textura_->read_pixels(*renderer, motor::PixelRect{0, 0, largura, altura}, 0, 0);
  textura_->apply();
  if (motor::MeshRenderer* tela = display.get()) {
    motor::Material& material = tela->material();
    material.main_texture = textura_;
    // A camera drawing into a part of the screen: the display shows that part.
    const motor::Camera* camera = object().get_component<motor::Camera>();
    if (camera && !renderer->current_target()) {
      const motor::Vec4 px = camera->pixel_viewport(renderer->screen_size());
      material.texture_rect = {px.x / largura, px.y / altura, px.z / largura, px.w / altura};
    } else {
      material.texture_rect = {0, 0, 1, 1};
    }
  }
  renderizar = false;
  ++capturas_;
}

}  // namespace busao
