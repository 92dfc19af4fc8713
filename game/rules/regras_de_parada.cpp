#include "game/rules/regras_de_parada.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/scene/catalog.hpp"
#include "engine/ui/button.hpp"
#include "game/rules/opcao_regras_realistas.hpp"
#include "game/rules/preferencias.hpp"
#include "game/vehicle/abrir_porta_m.hpp"

namespace busao {

namespace {

constexpr const char* kParametroDaPorta = "AbrirPortaM";  // the front door's controller parameter

motor::RigidBody* body_of(motor::SceneObject& o) { return o.get_component<motor::RigidBody>(); }

}  // namespace

// The rule is first applied after this frame's updates: the HUD hides its button in its
// own first frame, which may come after this one.
void RegrasDeParada::before_first_frame() { preferencia_ = ler_preferencias(world()).regras_realistas; }

void RegrasDeParada::find_parts() {
  if (!onibus_) {
    onibus_ = world().find_with_tag("Player");
    corpo_ = nullptr;
    porta_ = nullptr;
    if (onibus_) {
      corpo_ = body_of(*onibus_);
      porta_ = onibus_->get_component<AbrirPortaM>();
    }
  }
  if (!botao_)
    if (motor::SceneObject* hud = world().find("UiController")) {
      botao_ = hud->find_in_tree(botao_parada);
      if (!dica.empty()) dica_ = hud->find_in_tree(dica);
    }
}

// Decided after the frame, for the next one: the button is shown from a trigger in the
// physics step, and a click comes with the next frame's input.
void RegrasDeParada::after_each_frame() {
  find_parts();
  float kmh = 0;
  if (const motor::RigidBody* body = corpo_.get()) kmh = glm::length(body->velocity()) * 3.6f;
  bool porta_aberta = true;
  if (const AbrirPortaM* porta = porta_.get()) {
    const motor::Animator* a = porta->_animator.get();
    porta_aberta = a && a->get_bool(kParametroDaPorta);
  }
  parado_com_porta_aberta_ = onibus_ && kmh <= velocidade_parado_kmh && porta_aberta;
  na_parada_ = botao_ && botao_->active_in_hierarchy();
  aplicar(Ativa() && !parado_com_porta_aberta_);
}

void RegrasDeParada::on_disabled() { aplicar(false); }

void RegrasDeParada::aplicar(bool bloquear) {
  // Only what this component greyed is made live again.
  if (motor::SceneObject* b = botao_.get())
    if (auto* button = b->get_component<motor::Button>()) {
      if (bloquear)
        button->interactable = false;
      else if (bloqueado_)
        button->interactable = true;
    }
  bloqueado_ = bloquear;
  if (motor::SceneObject* d = dica_.get()) {
    const bool mostrar = bloquear && na_parada_;
    if (d->active_self() != mostrar) d->set_active(mostrar);
  }
}

void register_stop_rules(motor::Catalog& catalog) {
  catalog.add<RegrasDeParada>();
  catalog.add<OpcaoRegrasRealistas>();
}

}  // namespace busao
