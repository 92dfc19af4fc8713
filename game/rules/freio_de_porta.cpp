#include "game/rules/freio_de_porta.hpp"

#include <cmath>

#include "engine/anim/animator.hpp"
#include "engine/driving/bus_drive.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/catalog.hpp"
#include "engine/ui/button.hpp"
#include "game/rules/preferencias.hpp"

namespace busao {

namespace {

/// The door's controller asks for it open.
bool aberta(const MovingPart& parte) {
  const motor::Animator* a = parte._animator.get();
  return a && a->any_bool();
}

}  // namespace

// "Regras realistas" off in the settings frees the doors and the pedals: this side of the
// rule and the drive's hold are both switched off for the run.
void FreioDePorta::before_first_frame() {
  if (!ler_preferencias(world()).regras_realistas) {
    ligado = false;
    if (auto* drive = object().get_component_in_children<motor::BusDrive>()) drive->door_brake.enabled = false;
  }
  after_each_frame();
}

// Decided after the frame, for the next one: the doors read their key in each_frame,
// whatever order the components run in.
void FreioDePorta::after_each_frame() {
  float kmh = 0;
  if (const motor::RigidBody* body = corpo.get()) kmh = glm::length(body->velocity()) * 3.6f;
  const bool rapido = ligado && kmh > velocidade_maxima_kmh;
  MovingPart* partes[2] = {porta_frente.get(), porta_meio.get()};
  const std::string* botoes[2] = {&botao_porta_frente, &botao_porta_meio};
  for (int i = 0; i < 2; ++i) {
    const bool agora = partes[i] && aberta(*partes[i]);
    if (abertas_[i] && !agora)
      if (motor::AudioPlayer* chime = sinal_de_fechamento.get()) chime->play();
    abertas_[i] = agora;
    aplicar(i, partes[i], *botoes[i], rapido && partes[i] && !agora);
  }
}

void FreioDePorta::on_disabled() {
  MovingPart* partes[2] = {porta_frente.get(), porta_meio.get()};
  const std::string* botoes[2] = {&botao_porta_frente, &botao_porta_meio};
  for (int i = 0; i < 2; ++i) aplicar(i, partes[i], *botoes[i], false);
}

void FreioDePorta::aplicar(int porta, MovingPart* parte, const std::string& botao, bool bloquear) {
  const bool mudou = bloquear != bloqueadas_[porta];
  bloqueadas_[porta] = bloquear;
  // Only what this component switched off is switched back on.
  if (mudou && parte) parte->set_enabled(!bloquear);
  // The HUD may be loaded after the bus, and its door buttons may be folded away: once
  // seen, the button is kept; until then, while blocked and after unblocking, it is
  // looked for each frame (a button left not interactable would never open its door again).
  if (botao.empty() || !(mudou || bloquear || botao_por_liberar_[porta])) return;
  motor::Button* button = botoes_[porta].get();
  if (!button)
    if (motor::SceneObject* o = world().find(botao)) botoes_[porta] = button = o->get_component<motor::Button>();
  if (button) button->interactable = !bloquear;
  botao_por_liberar_[porta] = !bloquear && !button;
}

void register_rules(motor::Catalog& catalog) { catalog.add<FreioDePorta>(); }

}  // namespace busao
