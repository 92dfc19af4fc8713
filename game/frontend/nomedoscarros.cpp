/*
 * Drives three panels and a car carousel with the start menu's helpers: an arrow steps the shared
 * index, wraps it at the list's ends and redraws from it. The index lives outside the component,
 * so the first frame sets it back to 0 along with the visible car.
 */
#include "game/frontend/nomedoscarros.hpp"

#include "engine/core/world.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/choice/static.hpp"
#include "game/frontend/start_menu.hpp"

namespace busao {

void nomedoscarros::OpenSelectcarros() { show_panel(canvasBus.get(), canvasMain.get(), canvasConfig.get()); }

void nomedoscarros::OpenConfig() { show_panel(canvasConfig.get(), canvasMain.get(), canvasBus.get()); }

void nomedoscarros::CloseMain() { show_panel(canvasMain.get(), canvasBus.get(), canvasConfig.get()); }

void nomedoscarros::RigthButton() {
  // With three cars, index 2 goes on to 0.
  Statici::carros = carousel_next(Statici::carros, static_cast<int>(carros.size()));
  attcarros();
}

void nomedoscarros::LeftButton() {
  Statici::carros = carousel_previous(Statici::carros, static_cast<int>(carros.size()));
  attcarros();
}

void nomedoscarros::GameStart() {
  if (auto* scenes = world().service<motor::SceneManager>()) scenes->load(1);
}

void nomedoscarros::attcarros() { show_only(carros, Statici::carros); }

void nomedoscarros::before_first_frame() {
  CloseMain();
  show_only(carros, 0);
  Statici::carros = 0;
}

}  // namespace busao
