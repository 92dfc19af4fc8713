#pragma once
// The door side of the door brake: a passenger door does not open above
// `velocidade_maxima_kmh`. The bus's drive holds the bus while a door is open (its
// `door_brake`); this keeps the doors shut while the bus moves, so the request to
// open never reaches the door: above the speed a closed door's component is switched
// off (its key is not read) and the HUD's buttons for it are not interactable. An open
// door can always be closed. The doors' state is read from their animation
// controllers; the door components themselves are not changed.
//
// As a door starts to close, `sinal_de_fechamento` (the door chime) sounds, so nobody
// is caught in it; it sounds whether or not the rule is on.
//
// `ligado` false (a player's setting) leaves the doors as they are.
#include <string>

#include <boost/describe.hpp>

#include "engine/audio/audio_player.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/ui/button.hpp"
#include "game/vehicle/abrir_porta_m.hpp"
#include "game/vehicle/abrir_porta_p.hpp"

namespace motor {
class Catalog;
}

namespace busao {

class FreioDePorta : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame | motor::kAfterEachFrame | motor::kOnDisabled;
  bool ligado = true;
  float velocidade_maxima_kmh = 5.0f;        // km/h above which a closed door stays closed
  motor::Ref<motor::RigidBody> corpo;        // the bus's body, for its speed
  motor::Ref<AbrirPortaM> porta_frente;
  motor::Ref<AbrirPortaP> porta_meio;
  std::string botao_porta_frente = "BotaoPortaD";  // HUD buttons by object name ("" for none)
  std::string botao_porta_meio = "BotaoPortaM";
  motor::Ref<motor::AudioPlayer> sinal_de_fechamento;  // optional: the chime as a door starts to close

  void before_first_frame();
  void after_each_frame();
  void on_disabled();

  /// The front (0) or middle (1) door may not open now.
  bool bloqueada(int porta) const { return bloqueadas_[porta]; }

  BOOST_DESCRIBE_CLASS(FreioDePorta, (),
                       (ligado, velocidade_maxima_kmh, corpo, porta_frente, porta_meio, botao_porta_frente,
                        botao_porta_meio, sinal_de_fechamento),
                       (), ())

 private:
  void aplicar(int porta, MovingPart* parte, const std::string& botao, bool bloquear);
  bool bloqueadas_[2] = {false, false};
  bool abertas_[2] = {false, false};  // each door's state at the last frame
  bool botao_por_liberar_[2] = {false, false};  // unblocked while its button was folded away
  motor::Ref<motor::Button> botoes_[2];          // each door's HUD button, once found
};

void register_rules(motor::Catalog& catalog);

}  // namespace busao
