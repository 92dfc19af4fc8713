#pragma once
// Stop rules: at a stop the passenger service's button ("Embarque" / "Desembarque")
// shows as ever, but it is greyed and does not click, with the hint "Pare e abra a
// porta" below it, until the bus stands still with its front door open. Passengers
// then board or alight through the door, as on a real city bus.
//
// It sits in the map scene beside the passenger service and changes none of its
// components: it only switches the stop button's `interactable` and shows the hint
// object. The button, the hint and the bus are found by name and tag ("BotaoParada"
// and "DicaParada" under the object named "UiController", the bus tagged "Player"),
// so a HUD or a bus that arrives later is picked up when it does. A scene without
// this component keeps the button live whenever it is shown.
//
// Off (`ligado` false, or the player's "Regras realistas" off) the button is left
// live. A bus without a front door component only has to stand still.
#include <string>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"

namespace motor {
class Catalog;
class RigidBody;
}  // namespace motor

namespace busao {

class AbrirPortaM;

class RegrasDeParada : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame | motor::kAfterEachFrame | motor::kOnDisabled;

  bool ligado = true;                         ///< the rule in this scene (the player's preference may still switch it off)
  float velocidade_parado_kmh = 1.0f;         ///< km/h at or below which the bus stands still
  std::string botao_parada = "BotaoParada";   ///< the stop button, under the HUD's object
  std::string dica = "DicaParada";            ///< the hint shown beside the greyed button ("" for none)

  /// The bus stands still with its front door open (whether or not it is at a stop).
  bool ParadoComPortaAberta() const { return parado_com_porta_aberta_; }
  /// The stop button is shown (the bus is at a stop, or an alighting just ended there).
  bool NaParada() const { return na_parada_; }
  /// The rule holds the stop button greyed now.
  bool BotaoBloqueado() const { return bloqueado_; }
  /// The rule applies in this run: `ligado` and the player's "Regras realistas".
  bool Ativa() const { return ligado && preferencia_; }

  void before_first_frame();
  void after_each_frame();
  void on_disabled();

  BOOST_DESCRIBE_CLASS(RegrasDeParada, (), (ligado, velocidade_parado_kmh, botao_parada, dica), (), ())

 private:
  void find_parts();
  void aplicar(bool bloquear);

  bool preferencia_ = true;  // "Regras realistas", read before the first frame
  bool parado_com_porta_aberta_ = false;
  bool na_parada_ = false;
  bool bloqueado_ = false;
  motor::Ref<motor::SceneObject> onibus_;
  motor::Ref<motor::RigidBody> corpo_;
  motor::Ref<AbrirPortaM> porta_;
  motor::Ref<motor::SceneObject> botao_;
  motor::Ref<motor::SceneObject> dica_;
};

void register_stop_rules(motor::Catalog& catalog);

}  // namespace busao
