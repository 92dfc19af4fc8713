/*
 * Backs a menu's two buttons through world services; without a scene manager the play button does
 * nothing.
 */
#include "game/frontend/main_menu.hpp"

#include "engine/core/world.hpp"
#include "engine/scene/scene_manager.hpp"

namespace busao {

void MainMenu::PlayGame() {
  if (auto* scenes = world().service<motor::SceneManager>()) scenes->load(scenes->active_build_index() + 1);
}

void MainMenu::QuitGame() {
  world().log().info("QUIT!");
  world().request_quit();
}

}  // namespace busao
