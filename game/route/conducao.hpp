#pragma once
// How the bus is driven, as the passengers and the score feel it. Beside the
// line's `Linha`, it watches the player's bus each physics step:
//
// - Knocks: the solid contacts the physics reports on the bus's body (trigger
//   volumes and the walking passengers' are none). The speed a knock took or gave,
//   the contacts' impulse over the bus's mass, is its strength: from
//   `colisao_minima_kmh` on it dents the score by strength and shakes the shown
//   camera for a moment, harder the harder the hit. A knock's impulses are added up
//   over its first quarter of a second, when it is scored; contact that goes on, or
//   comes again within `intervalo_colisao_s` (a scrape along a wall, the bus pushing
//   on it), is the same knock. The bus's own drive plays the knock's sound. The
//   bus's camera rig shakes the camera it shows; a camera of no rig is shaken here.
// - Comfort: the bus's horizontal acceleration, smoothed over `suavizacao_s` (what a
//   standing passenger feels, not the jolts of single steps), split into along the
//   bus (braking, starting) and across it (cornering). Above `limite_longitudinal`
//   or `limite_lateral` each moment costs the harsh-driving penalty once, and while
//   passengers are on board the excess costs them comfort. A knock is not counted
//   as harsh driving as well.
#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"

namespace motor {
class Camera;
}

namespace busao {

class Cameras;
class Linha;

class Conducao : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kEachPhysicsStep | motor::kEachFrame | motor::kAfterEachFrame;

  float limite_longitudinal = 2.0f;   // m/s², braking or starting
  float limite_lateral = 2.5f;        // m/s², cornering
  float suavizacao_s = 0.3f;          // s, time constant of the felt acceleration
  float colisao_minima_kmh = 2.0f;    // km/h: lighter touches are no knock
  float intervalo_colisao_s = 1.0f;   // s
  float tremor_m_por_kmh = 0.01f;     // camera shake per km/h of the knock (m) ...
  float tremor_maximo_m = 0.25f;      // ... up to this
  float tremor_s = 0.5f;              // s for the shake to die away

  void each_physics_step();
  void each_frame();
  void after_each_frame();

  BOOST_DESCRIBE_CLASS(Conducao, (),
                       (limite_longitudinal, limite_lateral, suavizacao_s, colisao_minima_kmh, intervalo_colisao_s,
                        tremor_m_por_kmh, tremor_maximo_m, tremor_s),
                       (), ())

  /// The felt acceleration now: x across the bus (+ right), y along it (+ forward), m/s².
  motor::Vec2 aceleracao() const { return sentida_; }
  /// Strength of the last knock (km/h), 0 before any.
  float ultima_colisao_kmh() const { return ultima_kmh_; }
  /// The offset of the shake this frame on a camera of no rig (m, in its parent's axes),
  /// zero when still.
  motor::Vec3 tremor() const { return deslocado_; }

 private:
  Linha* linha() const;

  motor::Vec3 velocidade_anterior_{0, 0, 0};
  bool tem_anterior_ = false;
  motor::Vec2 sentida_{0, 0};
  bool acima_[2] = {false, false};  // longitudinal, lateral over their limits
  double ultimo_contato_ = -1e9;    // game time of the last contact that pushed
  double batida_desde_ = -1;        // game time the knock going on began; -1: none
  float impulso_da_batida_ = 0;     // N·s of its first moment
  bool batida_contada_ = false;     // scored already
  float ultima_kmh_ = 0;
  float forca_do_tremor_ = 0;       // m, at the knock
  double tremor_desde_ = -1e9;
  motor::Ref<Cameras> rig_;  // the bus's camera rig, as of the last knock
  motor::Ref<motor::Camera> camera_tremida_;
  motor::Vec3 deslocado_{0, 0, 0};
  motor::Vec3 onde_deixou_{0, 0, 0};  // the camera's local position as the shake left it
};

}  // namespace busao
