#pragma once
// A road-following driver for the traffic car: each physics step it feeds the car's
// mover (TrafficCar::move) so that the car keeps to its lane of a road's centre line
// (PontosDaEstrada), at a cruising speed it slows from for curves, and keeps its
// distance behind what stands or drives ahead in its lane: the player's bus (tagged
// "Player"), the other traffic cars and the bodies listed in `obstaculos`. Behind a
// bus standing at a stop it stops and waits. At the end of its road it stops.
//
// The lane is the centre line shifted `desvio` metres to the right of the way the car
// drives: the road's order, or against it with `contramao`. Steering is a pure
// pursuit of a point ahead on the lane; speed is held with throttle and foot brake,
// and a car at a stand is held on the hand brake (the mover's foot brake would back
// it up). Everything is computed from the physics state of the step, so a run is as
// repeatable as the physics.
//
// Overtaking: stuck for `espera_para_ultrapassar_s` close behind something much slower
// than its cruise (the bus standing at a stop, a crawling car), it pulls out into the
// other lane when it can see that lane clear far enough ahead: the road it needs to get
// past and back in, plus what an oncoming car covers meanwhile, plus a safety margin,
// all within `alcance_da_ultrapassagem`. It goes back behind if the lane stops being
// clear before it is alongside, and returns to its lane once past with room to cut in.
//
// Known limitations: it sees only the bodies named above (not the scenery, not a
// pedestrian), it takes the road ahead as seen however it curves, and it does not
// turn off its road.
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/math/math.hpp"

namespace motor {
class Catalog;
class RigidBody;
class TrafficCar;
}  // namespace motor

namespace busao {

class PontosDaEstrada;


class MotoristaDeTrafego : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame | motor::kEachPhysicsStep;

  motor::Ref<PontosDaEstrada> estrada;  ///< the road; none: the driver does nothing
  bool contramao = false;               ///< drives the road's points from the last to the first
  float desvio = 1.75f;                 ///< m right of the centre line, in the way the car drives
  float velocidade_kmh = 50.0f;         ///< cruising speed
  float aceleracao_lateral = 2.0f;      ///< m/s² in curves at most
  float desaceleracao = 2.5f;           ///< m/s² it plans its stops with
  float distancia_minima = 4.0f;        ///< m of clear road kept to what stands ahead
  float alcance = 70.0f;                ///< m of its lane ahead that it watches
  float entre_eixos = 2.5f;             ///< m between the car's axles
  float meio_comprimento = 2.05f;       ///< m from the car's centre to its nose
  float margem_do_fim = 5.0f;           ///< m short of the road's end where the car stops
  float largura_da_faixa = 3.5f;        ///< m; a body whose centre lies in it (widened by 0.6 m) is ahead
  std::vector<motor::Ref<motor::SceneObject>> obstaculos;  ///< further bodies to keep distance from
  bool ultrapassa = true;               ///< overtakes what stands or crawls ahead when it can
  float espera_para_ultrapassar_s = 4.0f;  ///< s stuck behind before it pulls out
  float fracao_lenta = 0.5f;            ///< what moves slower than this part of the cruise is worth passing
  float alcance_da_ultrapassagem = 300.0f;  ///< m of the other lane it sees ahead
  float margem_de_seguranca = 30.0f;    ///< m of the other lane kept clear beyond what the pass needs

  void before_first_frame();
  void each_physics_step();

  /// Metres along the lane from its start to the car, at the last step.
  float percorrido() const { return s_; }
  /// Metres the car lies right (+) or left (-) of its lane's centre, at the last step.
  float fora_da_faixa() const { return lateral_; }
  /// Clear metres to the body ahead in the lane (a large number when none), at the last step.
  float folga() const { return folga_; }
  /// The speed it aimed at in the last step (km/h).
  float velocidade_alvo_kmh() const { return alvo_kmh_; }
  /// Out in the other lane, passing.
  bool ultrapassando() const { return manobra_; }
  /// Overtakes started so far.
  int ultrapassagens() const { return ultrapassagens_; }

  // For whoever places the car (the traffic manager): its lane in world space, usable
  // even while the car is switched off and has never run a step.

  /// Finds the car's parts and makes its lane from the road; false when it has none.
  bool preparar();
  /// Metres along the lane of the point nearest `p` (whole road); `lateral` gets how far
  /// right of the lane `p` lies.
  float ao_longo(motor::Vec3 p, float* lateral = nullptr) const;
  /// The lane's length (m).
  float comprimento() const { return arc_.empty() ? 0.0f : arc_.back(); }
  motor::Vec3 ponto_da_faixa(float s) const { return point_at(s); }
  /// The way the car drives at `s`, on the ground plane, unit length.
  motor::Vec3 direcao_da_faixa(float s) const { return direction_at(s); }
  /// Puts the car at `position` facing `direction`, moving that way at `speed_mps`,
  /// with nothing of its last drive (manoeuvre, waiting) kept.
  void recolocar(motor::Vec3 position, motor::Vec3 direction, float speed_mps);

  BOOST_DESCRIBE_CLASS(MotoristaDeTrafego, (),
                       (estrada, contramao, desvio, velocidade_kmh, aceleracao_lateral, desaceleracao, distancia_minima,
                        alcance, entre_eixos, meio_comprimento, margem_do_fim, largura_da_faixa, obstaculos,
                        ultrapassa, espera_para_ultrapassar_s, fracao_lenta, alcance_da_ultrapassagem,
                        margem_de_seguranca),
                       (), ())

 private:
  struct Projecao {
    float s = 0;        // m along the lane
    float lateral = 0;  // m right of the lane
    std::size_t segmento = 0;
  };
  /// The nearest body ahead in a lane.
  struct Lider {
    motor::SceneObject* objeto = nullptr;
    float s = 0;      // m along the lane, its centre
    float meio = 0;   // m, half its length
    float ritmo = 0;  // m/s along the lane
    float folga = 1e9f;  // m clear between the car's nose and it
  };
  void find_parts();
  void build_lane();
  bool refresh_world_lane();
  Projecao project(motor::Vec3 p, std::size_t from, std::size_t to) const;
  motor::Vec3 point_at(float s) const;
  motor::Vec3 direction_at(float s) const;
  std::size_t segment_beyond(std::size_t from, float s) const;
  /// The speed at which the car still stops short of the nearest body ahead in the lane
  /// whose middle lies `centre` m right of its own (0: its own lane), leaving `skip` out.
  float leader_speed_limit(const Projecao& me, float centre, const motor::SceneObject* skip, Lider& lider) const;
  template <class F>
  void for_each_body(F&& f) const;
  /// The other lane is clear for getting past `lider` and back in.
  bool other_lane_clear(const Projecao& me, float v, const Lider& lider) const;
  /// The own lane has room to cut back in beside the car.
  bool room_to_return(const Projecao& me) const;
  void plan_overtake(const Projecao& me, float v, const Lider& lider, float dt);

  std::vector<motor::Vec3> local_;  // the lane in the road's local space
  std::vector<motor::Vec3> lane_;   // the lane in the world, as of the last step
  std::vector<float> arc_;          // m along the lane to each point
  motor::Vec3 origem_{0, 0, 0};     // the road's world point of local_[0] when lane_ was made
  const PontosDaEstrada* feita_de_ = nullptr;
  motor::Ref<motor::TrafficCar> car_;
  motor::Ref<motor::RigidBody> body_;
  motor::Ref<motor::SceneObject> player_;
  std::vector<motor::Ref<motor::SceneObject>> outros_;  // the other traffic drivers' cars
  std::size_t segmento_ = 0;
  bool achado_ = false;  // segmento_ tracks the car
  int procura_jogador_ = 0;  // steps until the player is looked for again
  float s_ = 0, lateral_ = 0, folga_ = 1e9f, alvo_kmh_ = 0;
  // Overtaking.
  float preso_s_ = 0;          // s stuck behind something slow
  bool manobra_ = false;       // out in the other lane
  float manobra_s_ = 0;        // s since it pulled out
  float afastamento_ = 0;      // m left of its lane that it steers for
  motor::Ref<motor::SceneObject> ultrapassado_;  // what it is passing
  int ultrapassagens_ = 0;
};

/// Registers the driver and the traffic manager.
void register_traffic_driver(motor::Catalog& catalog);

}  // namespace busao
