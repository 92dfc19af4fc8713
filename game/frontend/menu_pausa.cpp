/*
 * Keeps the pause flag, the time scale and the visibility of panel and menu button in step by
 * sending the buttons, Escape and the first frame through one function.
 */
#include "game/frontend/menu_pausa.hpp"

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/scene_manager.hpp"

namespace busao {

void MenuPausa::show(bool paused) {
  pausado_ = paused;
  world().time().time_scale = paused ? 0.0 : 1.0;
  if (painel) painel->set_active(paused);
  if (botaoMenu) botaoMenu->set_active(!paused);
}

void MenuPausa::Pausar() { show(true); }

void MenuPausa::Continuar() { show(false); }

void MenuPausa::MenuPrincipal() {
  // Time runs again before the load is asked for, even when there is no scene manager.
  show(false);
  if (auto* scenes = world().service<motor::SceneManager>()) scenes->load(0);
}

void MenuPausa::before_first_frame() { show(false); }

void MenuPausa::each_frame() {
  const auto* input = world().service<motor::Input>();
  if (input && input->key_went_down(motor::Key::Escape)) show(!pausado_);
}

void MenuPausa::on_disabled() {
  // Undoes only a pause of its own, so disabling an unpaused menu leaves the time scale alone.
  if (pausado_) world().time().time_scale = 1.0;
  pausado_ = false;
}

}  // namespace busao
