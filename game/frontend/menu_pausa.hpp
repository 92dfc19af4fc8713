#pragma once
// The pause panel of a map: Escape or the HUD's menu button shows it and stops game
// time (time scale 0); "Continuar" hides it and lets time run again; "Menu principal"
// lets time run and loads the start menu (build index 0).
#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"

namespace busao {

class MenuPausa : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame | motor::kEachFrame | motor::kOnDisabled;

  motor::Ref<motor::SceneObject> painel;     ///< the pause panel, hidden while playing
  motor::Ref<motor::SceneObject> botaoMenu;  ///< the menu button shown while playing; may be absent

  /// Shows the panel and stops game time.
  void Pausar();
  /// Hides the panel and lets game time run.
  void Continuar();
  /// Lets game time run and goes back to the start menu.
  void MenuPrincipal();
  bool pausado() const { return pausado_; }

  void before_first_frame();
  /// Escape shows or hides the panel.
  void each_frame();
  /// Leaving the scene never leaves the game stopped.
  void on_disabled();

  BOOST_DESCRIBE_CLASS(MenuPausa, (), (painel, botaoMenu, Pausar, Continuar, MenuPrincipal), (), ())

 private:
  void show(bool paused);
  bool pausado_ = false;
};

}  // namespace busao
