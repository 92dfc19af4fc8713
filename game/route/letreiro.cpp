#include "game/route/letreiro.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/font.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/texture.hpp"

namespace busao {

namespace {

constexpr const char* kPlaca = "LetreiroDaLinha";
constexpr motor::Color kFundo{0.02f, 0.02f, 0.02f, 1};
constexpr motor::Color kLetra{1.0f, 0.72f, 0.1f, 1};
constexpr float kAFrente = 0.025f;  // m in front of the lens

motor::SceneObject* filho(const motor::SceneObject& o, std::string_view nome) {
  for (motor::SceneObject* c : o.children())
    if (c->name() == nome) return c;
  return nullptr;
}

/// One font for every sign, read the first time a sign is painted.
motor::Font* fonte_do_letreiro() {
  static std::shared_ptr<motor::Font> fonte;
  static bool procurada = false;
  if (!procurada) {
    procurada = true;
    const auto arquivo = motor::Font::find_system_font();
    if (!arquivo.empty()) {
      try {
        fonte = motor::Font::load_file(arquivo);
      } catch (const std::exception&) {
        fonte = nullptr;
      }
    }
  }
  return fonte.get();
}

}  // namespace

std::shared_ptr<motor::Texture> pintar_letreiro(const std::string& texto, motor::Font* fonte, int largura,
                                                int altura) {
  auto tex = motor::Texture::create(largura, altura);
  tex->fill(kFundo);
  if (!fonte || texto.empty()) {
    tex->apply();
    return tex;
  }
  // As large as fits: 70% of the height, less when the line is too long.
  float px = static_cast<float>(altura) * 0.7f;
  const float largo = fonte->line_width(texto, px);
  if (largo > static_cast<float>(largura) * 0.94f) px *= static_cast<float>(largura) * 0.94f / largo;
  const float w = fonte->line_width(texto, px);
  const motor::Vec2 canto{(static_cast<float>(largura) - w) / 2, (static_cast<float>(altura) - px) / 2};
  const auto quads = fonte->layout_line(texto, px, canto);
  const auto atlas = fonte->atlas_texture(px);
  if (!atlas) return tex;
  const int aw = atlas->width(), ah = atlas->height();
  for (const motor::GlyphQuad& q : quads) {
    const int x0 = std::max(0, static_cast<int>(std::floor(q.min.x))), x1 = std::min(largura, static_cast<int>(std::ceil(q.max.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(q.min.y))), y1 = std::min(altura, static_cast<int>(std::ceil(q.max.y)));
    const float qw = std::max(1e-3f, q.max.x - q.min.x), qh = std::max(1e-3f, q.max.y - q.min.y);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const float fu = (static_cast<float>(x) + 0.5f - q.min.x) / qw, fv = (static_cast<float>(y) + 0.5f - q.min.y) / qh;
        const float u = q.uv_min.x + (q.uv_max.x - q.uv_min.x) * fu, v = q.uv_min.y + (q.uv_max.y - q.uv_min.y) * fv;
        const int ax = std::clamp(static_cast<int>(u * static_cast<float>(aw)), 0, aw - 1);
        const int ay = std::clamp(static_cast<int>(v * static_cast<float>(ah)), 0, ah - 1);
        const float a = atlas->pixel(ax, ay).a;
        if (a <= 0) continue;
        const motor::Color was = tex->pixel(x, y);
        auto mix = [a](float de, float para) { return de + (para - de) * a; };
        tex->set_pixel(x, y, {mix(was.r, kLetra.r), mix(was.g, kLetra.g), mix(was.b, kLetra.b), 1});
      }
  }
  tex->apply();
  return tex;
}

void mostrar_no_letreiro(motor::SceneObject& onibus, const std::string& texto) {
  motor::SceneObject* grupo = filho(onibus, "Letreiro");
  motor::SceneObject* painel = grupo ? filho(*grupo, "Painel") : nullptr;
  motor::SceneObject* lente = painel ? filho(*painel, "Lente") : nullptr;
  if (!lente) return;
  motor::SceneObject* placa = filho(onibus, kPlaca);
  if (!placa) {
    placa = &onibus.world().create_object(kPlaca, &onibus);
    const motor::Vec3 frente = lente->node().position() + lente->node().forward() * kAFrente;
    placa->node().set_local_position(onibus.node().inverse_transform_point(frente));
    const motor::Vec3 escala = lente->node().lossy_scale();
    placa->node().set_local_scale({escala.x, escala.y, 0.005f});
    placa->add_component<motor::MeshHolder>().primitive = "box";
    auto& r = placa->add_component<motor::MeshRenderer>();
    r.cast_shadows = false;
    const auto* molde = lente->get_component<motor::MeshRenderer>();
    auto material = molde && molde->shared_material() ? molde->shared_material()->clone() : std::make_shared<motor::Material>();
    material->color = {1, 1, 1, 1};
    r.set_material(material);
  }
  auto* r = placa->get_component<motor::MeshRenderer>();
  if (!r) return;
  r->material().main_texture = pintar_letreiro(texto, fonte_do_letreiro());
}

}  // namespace busao
