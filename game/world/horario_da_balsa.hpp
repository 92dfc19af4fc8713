#pragma once
// The ferry's timetable, the game's own: it stops the ferry at each landing for
// `tempoDeEspera` seconds by switching its Plataforma off and on again, lowers the ramps
// and opens the gate on the landing's side while it waits, shuts the gates to sail, and keeps the sign's text current
// ("Próxima travessia em N s"). The sign shows while the player is within
// `distanciaDoAviso` of the ferry. It also hands itself to the player's BalsaMov as its
// ferry, since a bus template cannot name a ferry of the map.
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/scene/describe.hpp"
#include "engine/ui/label.hpp"
#include "game/world/plataforma.hpp"

namespace busao {

class HorarioDaBalsa : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame | motor::kEachFrame;

  motor::Ref<Plataforma> plataforma;                   ///< moves the ferry
  std::vector<motor::Ref<motor::SceneObject>> paradas;  ///< landings where the ferry waits
  float tempoDeEspera = 20;                            ///< seconds at each landing
  std::vector<motor::Ref<motor::SceneObject>> rampas;  ///< turn about their x axis
  float anguloRampaBaixa = 12;                         ///< degrees of a lowered ramp
  float velocidadeRampa = 15;                          ///< degrees per second
  std::vector<motor::Ref<motor::SceneObject>> cancelas;  ///< gates at the deck's ends, shut while sailing
  motor::Ref<motor::Label> placa;                      ///< the timetable sign
  float distanciaDoAviso = 120;                        ///< metres from the ferry within which the sign shows

  void before_first_frame();
  void each_frame();

  /// Waiting at a landing.
  bool Atracada() const { return paradaAtual >= 0; }
  /// Seconds until the ferry sails; 0 while it sails.
  float TempoRestante() const { return Atracada() ? tempoRestante : 0; }

 private:
  int ParadaAlcancada() const;
  /// Stops at landing `parada` (none: -1) unless it is the one just left.
  void Atracar(int parada);
  /// Makes this the ferry of the player's BalsaMov when that names none.
  void OferecerBalsa();
  void MoverRampas(float alvo, float dt);
  /// Shuts every gate; at a landing opens the one on the landing's side.
  void AjustarCancelas();
  void AtualizarPlaca();

  int paradaAtual = -1;   // index in `paradas` while waiting there, else -1
  int ultimaParada = -1;  // the landing last left, so it is not taken again at once
  float tempoRestante = 0;

 public:
  BOOST_DESCRIBE_CLASS(HorarioDaBalsa, (),
                       (plataforma, paradas, tempoDeEspera, rampas, anguloRampaBaixa, velocidadeRampa, cancelas,
                        placa, distanciaDoAviso),
                       (), (paradaAtual, ultimaParada, tempoRestante))
  MOTOR_RUN_TIME_STATE(HorarioDaBalsa, paradaAtual, ultimaParada, tempoRestante)
};

}  // namespace busao
