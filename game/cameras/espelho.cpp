#include "game/cameras/espelho.hpp"

#include "engine/core/world.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"

namespace busao {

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
  const motor::PixelRect tela{0, 0, largura, altura};
  if (!renderer->current_target()) {
    // Drawn to the screen: the texture has the screen's size, so the pixels go straight in.
    renderer->backend().read_pixels(*renderer, tela, textura_->pixels().data());
  } else {
    textura_->read_pixels(*renderer, tela, 0, 0);
  }
  textura_->apply();
  if (motor::MeshRenderer* tela = display.get()) tela->material().main_texture = textura_;
  renderizar = false;
  ++capturas_;
}

}  // namespace busao
