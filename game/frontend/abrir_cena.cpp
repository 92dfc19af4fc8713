/*
 * Passes the scene name to the scene manager; without that service, Abrir does nothing.
 */
#include "game/frontend/abrir_cena.hpp"

#include "engine/core/world.hpp"
#include "engine/scene/scene_manager.hpp"

namespace busao {

void AbrirCena::Abrir() {
  if (auto* scenes = world().service<motor::SceneManager>()) scenes->load(cena);
}

}  // namespace busao
