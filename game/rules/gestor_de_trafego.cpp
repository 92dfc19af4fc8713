#include "game/rules/gestor_de_trafego.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/world.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/camera.hpp"
#include "game/rules/motorista_de_trafego.hpp"

namespace busao {

namespace {

constexpr float kProbe = 60.0f;          // m above and below the lane that the ground is looked for
constexpr float kWidestAspect = 2.2f;    // width over height of the widest screen the game is played on
constexpr float kViewMargin = 10.0f;     // degrees around the view in which a car still counts as seen
constexpr int kPlaces = 5;               // places tried on each side of the bus

motor::Vec3 flat(motor::Vec3 v) { return {v.x, 0, v.z}; }

/// `p` lies within what `camera` shows (widened by a margin), before its far clip.
bool in_view(const motor::Camera& camera, motor::Vec3 p) {
  const motor::Vec3 to = p - camera.node().position();
  const float d = glm::length(to);
  if (d > camera.far_clip) return false;
  if (d < 1e-3f) return true;
  const float half_v = glm::radians(camera.field_of_view / 2);
  const float half_h = std::atan(std::tan(half_v) * kWidestAspect) + glm::radians(kViewMargin);
  return glm::dot(to / d, camera.node().forward()) > std::cos(std::min(half_h, glm::pi<float>()));
}

}  // namespace

void GestorDeTrafego::before_first_frame() {
  std::vector<MotoristaDeTrafego*> found;
  object().collect_components_in_children(found, true);
  for (MotoristaDeTrafego* d : found) motoristas_.emplace_back(d);
  player_ = world().find_with_tag("Player");
  proxima_ = world().time().game_time + intervalo_s;
}

void GestorDeTrafego::each_frame() {
  const double agora = world().time().game_time;
  if (agora < proxima_) return;
  proxima_ = agora + intervalo_s;
  if (!player_) player_ = world().find_with_tag("Player");
  const motor::SceneObject* bus = player_.get();
  if (!bus) return;
  for (const auto& ref : motoristas_)
    if (MotoristaDeTrafego* d = ref.get()) bring_back(*d, *bus);
}

bool GestorDeTrafego::bring_back(MotoristaDeTrafego& d, const motor::SceneObject& bus) {
  if (!d.preparar()) return false;
  float off_road = 0;
  const motor::Vec3 at = bus.node().position();
  const float s_bus = d.ao_longo(at, &off_road);
  if (std::abs(off_road) > longe_da_estrada) return false;
  // The bus's heading along the car's lane: +1 the way the car drives, -1 against it.
  const float heading = glm::dot(flat(bus.node().forward()), d.direcao_da_faixa(s_bus)) >= 0 ? 1.0f : -1.0f;
  const motor::Vec3 car = d.node().position();
  if ((d.ao_longo(car) - s_bus) * heading > -distancia_para_trazer) return false;
  if (const motor::Camera* camera = motor::Camera::main(world()); camera && in_view(*camera, car)) return false;

  auto* physics = world().service<motor::PhysicsWorld>();
  const float first = d.meio_comprimento + 10.0f;
  const float last = d.comprimento() - d.margem_do_fim - d.meio_comprimento - 10.0f;
  const float mid = (distancia_minima + distancia_maxima) / 2, step = (distancia_maxima - distancia_minima) / (kPlaces - 1);
  // Ahead of the bus first, then behind it; from the middle of the band outwards.
  for (const float side : {heading, -heading}) {
    for (int k = 0; k < kPlaces; ++k) {
      const int n = (k + 1) / 2;
      const float from_bus = std::clamp(mid + (k % 2 == 1 ? -1.0f : 1.0f) * static_cast<float>(n) * step,
                                        distancia_minima, distancia_maxima);
      const float s = s_bus + side * from_bus;
      if (s < first || s > last) continue;
      motor::Vec3 ground = d.ponto_da_faixa(s);
      if (!place_is_clear(d, ground, bus)) continue;
      motor::LineHit hit;
      if (!physics ||
          !physics->line_test(ground + motor::Vec3(0, kProbe, 0), ground - motor::Vec3(0, kProbe, 0), &hit))
        continue;
      ground = hit.point;
      d.recolocar(ground + motor::Vec3(0, altura_sobre_o_chao, 0), d.direcao_da_faixa(s), d.velocidade_kmh / 3.6f);
      ++trazidos_;
      return true;
    }
  }
  return false;
}

bool GestorDeTrafego::place_is_clear(const MotoristaDeTrafego& d, motor::Vec3 p, const motor::SceneObject& bus) const {
  const float folga2 = folga * folga;
  auto near = [&](motor::Vec3 q) {
    const motor::Vec3 v = flat(q - p);
    return glm::dot(v, v) < folga2;
  };
  if (near(bus.node().position())) return false;
  for (const auto& ref : motoristas_)
    if (const MotoristaDeTrafego* other = ref.get(); other && other != &d && near(other->node().position())) return false;
  return true;
}

}  // namespace busao
