/*
 * Times how long the bus has been overturned or without ground, and puts it back on its wheels
 * once either time reaches its limit. Each frame also records the last safe spot while the bus
 * stands well. Reposicionar takes its target from the nearest road, or from that safe spot when no
 * road gives one, and put_at then places the bus, stops it and restarts both timers.
 */
#include "game/world/recuperacao.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/physics/wheel.hpp"

namespace busao {

namespace {

motor::Vec3 flat(motor::Vec3 v) { return {v.x, 0, v.z}; }

/// Ground-plane unit vector of `v`, or `fallback` when it has no horizontal part.
motor::Vec3 flat_direction(motor::Vec3 v, motor::Vec3 fallback) {
  const motor::Vec3 f = flat(v);
  const float length = glm::length(f);
  return length > 1e-4f ? f / length : fallback;
}

constexpr float kProbeHeight = 60.0f;  // m above a road point from which its ground is found

}  // namespace

std::vector<motor::Vec3> PontosDaEstrada::world_points() const {
  std::vector<motor::Vec3> out;
  out.reserve(pontos.size());
  for (const motor::Vec3& p : pontos) out.push_back(node().transform_point(p));
  return out;
}

bool nearest_road_point(const std::vector<const PontosDaEstrada*>& roads, motor::Vec3 from, PontoDeRecolocacao& out) {
  float best = std::numeric_limits<float>::infinity();
  const motor::Vec3 target = flat(from);
  for (const PontosDaEstrada* road : roads) {
    const auto points = road->world_points();
    if (points.size() < 2) continue;
    // A closed road has one segment more: with four points, i = 3 joins points[3] back to
    // points[0] through the modulo below.
    const std::size_t segments = road->fechado ? points.size() : points.size() - 1;
    for (std::size_t i = 0; i < segments; ++i) {
      const motor::Vec3 a = points[i], b = points[(i + 1) % points.size()];
      const motor::Vec3 ab = flat(b - a);
      const float length_squared = glm::dot(ab, ab);
      // Two points at the same ground position give no direction, and the divisions by this length
      // would fail.
      if (length_squared <= 1e-8f) continue;
      // Nearness is judged on the ground plane, but the height is interpolated too: from (0, 0, 0)
      // to (10, 5, 0), a bus at x = 4 gives t = 0.4 and the point (4, 2, 0). The clamp keeps the
      // point between the segment's ends.
      const float t = std::clamp(glm::dot(target - flat(a), ab) / length_squared, 0.0f, 1.0f);
      const motor::Vec3 p = a + (b - a) * t;
      const float d = glm::length(flat(p) - target);
      if (d < best) {
        best = d;
        out.position = p;
        out.direction = ab / std::sqrt(length_squared);
      }
    }
  }
  // When this is false, `out` has not been written.
  return best < std::numeric_limits<float>::infinity();
}

void Recuperacao::each_frame() {
  const float dt = static_cast<float>(world().time().frame_time);
  const motor::Vec3 up = node().up();
  // The up vector's y is the cosine of the tilt: at 60 degrees the limit is 0.5, and a smaller y
  // counts as overturned.
  const bool overturned = up.y < std::cos(glm::radians(inclinacaoMaxima));
  motor::LineHit ground;
  // Only this short test fills `ground`; the long one below runs when it misses and merely tells
  // whether there is any ground.
  const bool near_ground = ground_below(3.0f + ride_height(), &ground);
  const bool any_ground = near_ground || ground_below(distanciaChao);

  // Both timers count unbroken time: a single good frame sets them back to 0.
  tempoTombado = overturned ? tempoTombado + dt : 0;
  tempoForaDoChao = any_ground ? 0 : tempoForaDoChao + dt;
  // Stricter than not being overturned: 0.9 allows a tilt of about 26 degrees. Without physics,
  // ground_below answers true and leaves the hit unfilled, hence the collider test.
  if (!overturned && near_ground && up.y > 0.9f && ground.collider) {
    motor::SceneObject& chao = ground.collider->object();
    chaoSeguro = &chao;
    ultimaPosicaoSegura = chao.node().inverse_transform_point(ground.point);
    ultimaDirecaoSegura = flat_direction(node().forward(), ultimaDirecaoSegura);
  }
  if (tempoTombado >= tempoVirado || tempoForaDoChao >= tempoSemChao) Reposicionar();
}

void Recuperacao::Reposicionar() {
  std::vector<const PontosDaEstrada*> roads;
  for (const PontosDaEstrada* r : world().find_components<PontosDaEstrada>()) roads.push_back(r);
  PontoDeRecolocacao spot;
  motor::Vec3 direction{0, 0, 1};
  motor::Vec3 ground{0, 0, 0};
  const motor::Vec3 heading = flat_direction(node().forward(), {0, 0, 1});
  if (nearest_road_point(roads, node().position(), spot)) {
    // Along the road the way the bus was heading, in the right-hand lane.
    direction = glm::dot(spot.direction, heading) < 0 ? -spot.direction : spot.direction;
    // A quarter turn on the ground plane: facing (0, 0, 1), right is (1, 0, 0).
    const motor::Vec3 right{direction.z, 0, -direction.x};
    ground = spot.position + right * desvioLateral;
    motor::LineHit hit;
    auto* physics = world().service<motor::PhysicsWorld>();
    const motor::Vec3 top = ground + motor::Vec3(0, kProbeHeight, 0);
    // On a miss the centre line's own interpolated height is kept.
    if (physics && physics->line_test(top, ground - motor::Vec3(0, kProbeHeight, 0), &hit)) ground = hit.point;
  } else if (chaoSeguro) {
    ground = chaoSeguro->node().transform_point(ultimaPosicaoSegura);
    direction = ultimaDirecaoSegura;
  } else {
    world().log().error("Recuperacao: não há estrada nem lugar seguro para pôr o ônibus");
    return;
  }
  put_at(ground, direction);
}

void Recuperacao::put_at(motor::Vec3 ground, motor::Vec3 direction) {
  node().set_position(ground + motor::Vec3(0, ride_height() + folgaDoChao, 0));
  node().set_rotation(motor::look_rotation(direction, motor::kUp));
  // Without this the bus would keep the speed of its fall or roll after being moved.
  if (auto* body = object().get_component<motor::RigidBody>()) {
    body->set_velocity({0, 0, 0});
    body->set_angular_velocity({0, 0, 0});
  }
  tempoTombado = 0;
  tempoForaDoChao = 0;
  ++reposicoes;
  world().log().info("Reposicionado em " + std::to_string(ground.x) + ", " + std::to_string(ground.y) + ", " +
                     std::to_string(ground.z));
}

bool Recuperacao::ground_below(float distance, motor::LineHit* hit) const {
  auto* physics = world().service<motor::PhysicsWorld>();
  if (!physics) return true;  // no physics, nothing to fall through
  const motor::Vec3 from = node().position();
  return physics->line_test(from, from - motor::Vec3(0, distance, 0), hit);
}

float Recuperacao::ride_height() const {
  // The bus's origin stands this high over the ground on its wheels at rest length.
  rodas_.clear();
  object().collect_components_in_children(rodas_);
  float lowest = 0;
  bool any = false;
  for (const motor::Wheel* w : rodas_) {
    // Measured in the bus's own space, so its present tilt does not change the result.
    const motor::Vec3 mount = node().inverse_transform_point(w->node().transform_point(w->center));
    const float bottom = mount.y - w->suspension_rest_length - w->radius;
    lowest = any ? std::min(lowest, bottom) : bottom;
    any = true;
  }
  // A mount at 0.5 with rest length 0.3 and radius 0.5 has its bottom at -0.3, so the origin rides
  // 0.3 above the ground. With no wheels, 1 is used.
  return any ? -lowest : 1.0f;
}

}  // namespace busao
