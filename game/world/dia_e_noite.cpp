#include "game/world/dia_e_noite.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/renderer.hpp"

namespace busao {

namespace {

float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

motor::Color scaled(motor::Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }

}  // namespace

void DiaENoite::on_creation() {
  motor::SceneObject& bola = world().create_object("EsferaNuvens");
  Nuvens.bola = &bola;
  auto& holder = bola.add_component<motor::MeshHolder>();
  auto& renderer = bola.add_component<motor::MeshRenderer>();
  // A copy of the sphere primitive's mesh, so the sphere is the object's own. The clouds
  // show only above the horizon (clouds.frag): the triangles wholly under the equator
  // would be set up and shaded every frame for nothing, and are left out.
  auto mesh = std::make_shared<motor::Mesh>(*motor::Mesh::sphere());
  std::vector<std::uint32_t> upper;
  upper.reserve(mesh->indices.size() / 2 + 3);
  for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
    const std::uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
    if (std::max({mesh->positions[a].y, mesh->positions[b].y, mesh->positions[c].y}) > 1e-4f)
      upper.insert(upper.end(), {a, b, c});
  }
  mesh->indices = std::move(upper);
  mesh->mark_changed();
  holder.set_mesh(mesh);
  const int e = Nuvens.escalaDaEsfera;
  bola.node().set_local_scale({static_cast<float>(20 * e), static_cast<float>(e), static_cast<float>(20 * e)});
  // The clouds are seen from inside and over the sky: both faces, blended, no shadow
  // (a shadow of a sphere round the whole world would put the world in the dark).
  auto material = std::make_shared<motor::Material>();
  material->shader = Nuvens.ShaderDoObjeto.ptr;
  material->main_texture = Nuvens.TexturaShader.ptr;
  material->transparent = true;
  material->double_sided = true;
  renderer.set_material(material);
  renderer.cast_shadows = false;
}

void DiaENoite::before_first_frame() {
  if (motor::Camera* camera = motor::Camera::main(world()))
    camera->far_clip = static_cast<float>(Nuvens.escalaDaEsfera * 51);
  AtivarLuzes(false);
  // With no roll the turning axis is horizontal: the sun passes overhead and half of
  // each turn is day.
  const motor::Vec3 e = node().euler();
  node().set_euler({e.x, e.y, 0});
  componenteLuz = object().get_component<motor::Light>();
  if (componenteLuz) componenteLuz->render_mode = motor::LightRenderMode::ForcePixel;
  if (auto* r = world().service<motor::Renderer>()) {
    r->settings().ambient_mode = motor::AmbientMode::Flat;
    if (componenteLuz) r->settings().ambient_color = componenteLuz->color;
  }
  // A sun that starts below the horizon (x of 270 or more) gives 1 here: the ambient
  // colour then fades from the full sun colour at the night rate.
  intensidadeCor = std::clamp(node().euler().x / 90.0f, 0.0f, 1.0f);
}

void DiaENoite::each_frame() {
  if (Jogador && Nuvens.bola) Nuvens.bola->node().set_position(Jogador->node().position());
  push_cloud_values();

  const float dt = static_cast<float>(world().time().frame_time);
  const ConfigsDia& c = ConfigsDoDia;
  if (c.DuracaoDiaMin > 0) node().rotate_local({(6.0f / c.DuracaoDiaMin) * dt, 0, 0});

  auto* r = world().service<motor::Renderer>();
  motor::Light* sol = componenteLuz.get();
  if (!r || !sol) return;
  motor::RenderSettings& s = r->settings();
  const float x = node().euler().x;
  const float v = c.VelocidadeInteracao;
  if (x > 0 && x < 180) {
    const float e = std::abs(x / 90.0f);
    intensidadeCor = lerp(intensidadeCor, e, dt * v);
    s.ambient_color = scaled(sol->color, std::clamp(intensidadeCor, 0.0f, 1.0f));
    s.ambient_intensity = lerp(s.ambient_intensity, c.IntensidadeLuzAmbienteDia * e + 0.15f, dt * v);
    s.reflection_intensity = lerp(s.reflection_intensity, c.ReflexosLuzDia * e + 0.1f, dt * v);
    sol->intensity = lerp(sol->intensity, c.IntensidadeLuzDia * 0.5f + c.IntensidadeLuzDia * std::abs(x / 360.0f), dt * v);
  } else {
    intensidadeCor = lerp(intensidadeCor, 0, dt * v * 0.4f);
    s.ambient_color = scaled(sol->color, std::clamp(intensidadeCor, 0.0f, 1.0f));
    s.ambient_intensity = lerp(s.ambient_intensity, 0, dt * v);
    s.reflection_intensity = lerp(s.reflection_intensity, 0, dt * v);
    sol->intensity = lerp(sol->intensity, 0.01f, dt * v);
  }

  const float a = s.ambient_intensity;
  if (a < c.HoraLuzesNoite && !ativou1x) {
    AtivarLuzes(true);
    ativou1x = true;
  } else if (a >= c.HoraLuzesNoite) {
    // Every frame of daylight, not only at the crossing.
    AtivarLuzes(false);
    ativou1x = false;
  }
}

void DiaENoite::AtivarLuzes(bool condic) {
  for (auto& luz : LuzesNoite)
    if (luz) luz->set_enabled(condic);
  for (auto& o : luzdospredios)
    if (o) o->set_active(condic);
  for (auto& o : objetosdesligados)
    if (o) o->set_active(!condic);
}

void DiaENoite::push_cloud_values() {
  auto* r = world().service<motor::Renderer>();
  if (!r) return;
  const ClasseNuvens& n = Nuvens;
  r->set_global_float("_velocidade", static_cast<float>(world().time().game_time) * n.Velocidade);
  r->set_global_float("_altura", n.Altura);
  r->set_global_float("_quantidade", n.Quantidade);
  r->set_global_float("_claridade", n.Claridade);
  r->set_global_float("_tamanhoNuvem", 1.0f / n.TamanhoDaNuvem);
  r->set_global_float("_intensidade", n.Intensidade);
  r->set_global_float("_opacidadeHorizonte", n.OpacidadeHorizonte);
}

}  // namespace busao
