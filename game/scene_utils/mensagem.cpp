#include "game/scene_utils/mensagem.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"

namespace busao {

void Mensagem::before_first_frame() {
  if (Texto) Texto->set_enabled(false);
  Jogador = world().find_with_tag("Player");
}

void Mensagem::each_frame() {
  if (!Jogador) Jogador = world().find_with_tag("Player");
  if (!Texto) return;
  const bool near = Jogador && glm::distance(node().position(), Jogador->node().position()) < distancia;
  Texto->set_enabled(near);
}

}  // namespace busao
