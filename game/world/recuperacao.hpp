#pragma once
// The game's own rescue of a bus that can no longer drive: nothing the bus can reach
// lets it fall below the world or lie on its side for good.
//
// PontosDaEstrada marks a road's centre line in a scene: points in its object's local
// space, in driving order (so they move with the world when its origin shifts).
//
// Recuperacao sits on the player's bus (the object tagged "Player"). A bus with no
// ground under it within `distanciaChao` for `tempoSemChao` seconds (it went through
// the terrain or off the end of the world), or tilted more than `inclinacaoMaxima`
// from upright (on its side or roof) for `tempoVirado` seconds, is put back upright on
// the nearest point of any road, in the right-hand lane, facing along the road the
// way it was heading, and stopped. The on-screen button "Reposicionar" calls the
// same operation on demand. With no road in the scene it goes back to where it last
// stood upright on the ground.
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/scene/describe.hpp"

namespace busao {

class PontosDaEstrada : public motor::Component {
 public:
  std::vector<motor::Vec3> pontos;  ///< the centre line, local space, in driving order
  bool fechado = false;             ///< the last point joins the first (a loop)

  /// The points in world space.
  std::vector<motor::Vec3> world_points() const;

  BOOST_DESCRIBE_CLASS(PontosDaEstrada, (), (pontos, fechado), (), ())
};

/// Where the bus goes back to: a point on the road and the road's direction there.
struct PontoDeRecolocacao {
  motor::Vec3 position{0, 0, 0};
  motor::Vec3 direction{0, 0, 1};  ///< along the road, on the ground plane, unit length
};

/// The nearest point (on the ground plane) of the roads to `from`, or false when no
/// road has two points.
bool nearest_road_point(const std::vector<const PontosDaEstrada*>& roads, motor::Vec3 from, PontoDeRecolocacao& out);

class Recuperacao : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kEachFrame;

  float tempoVirado = 5.0f;          ///< seconds on its side or roof before the bus is put back
  float inclinacaoMaxima = 60.0f;    ///< degrees from upright beyond which the bus counts as overturned
  float distanciaChao = 150.0f;      ///< metres below the bus within which there must be ground
  float tempoSemChao = 0.5f;         ///< seconds with no ground below before the bus is put back
  float desvioLateral = 1.75f;       ///< metres right of the centre line (the right-hand lane)
  float folgaDoChao = 0.05f;         ///< metres between the tyres and the ground when put back

  void each_frame();

  /// Puts the bus back upright on the nearest road point, stopped.
  void Reposicionar();

  float tempo_virado() const { return tempoTombado; }
  int vezes_reposicionado() const { return reposicoes; }

 private:
  bool ground_below(float distance, motor::LineHit* hit = nullptr) const;
  float ride_height() const;
  void put_at(motor::Vec3 ground, motor::Vec3 direction);

  float tempoTombado = 0;     ///< seconds overturned so far
  float tempoForaDoChao = 0;  ///< seconds with no ground below so far
  /// The ground it last stood upright on, and where on it (in that object's space, so
  /// that it moves with the world when the origin shifts).
  motor::Ref<motor::SceneObject> chaoSeguro;
  motor::Vec3 ultimaPosicaoSegura{0, 0, 0};
  motor::Vec3 ultimaDirecaoSegura{0, 0, 1};
  int reposicoes = 0;
  /// ride_height's list of the wheels, kept for its room (it is asked every frame).
  mutable std::vector<motor::Wheel*> rodas_;

 public:
  BOOST_DESCRIBE_CLASS(Recuperacao, (), (Reposicionar, tempoVirado, inclinacaoMaxima, distanciaChao, tempoSemChao,
                                         desvioLateral, folgaDoChao),
                       (), (tempoTombado, tempoForaDoChao, chaoSeguro, ultimaPosicaoSegura, ultimaDirecaoSegura,
                            reposicoes))
  MOTOR_RUN_TIME_STATE(Recuperacao, tempoTombado, tempoForaDoChao, chaoSeguro, ultimaPosicaoSegura,
                       ultimaDirecaoSegura, reposicoes)
};

}  // namespace busao
