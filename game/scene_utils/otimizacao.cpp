#include "game/scene_utils/otimizacao.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"

namespace busao {

void Otimizacao::before_first_frame() { JOGADOR = world().find_with_tag("Player"); }

void Otimizacao::each_frame() {
  if (!JOGADOR) JOGADOR = world().find_with_tag("Player");
  if (!JOGADOR) return;
  for (auto& o : _OBJETOS) {
    // Switching this component's own object off ends the walk: the rest wait for it.
    if (!is_live() || !JOGADOR) return;
    if (!o) continue;
    const float d = glm::distance(JOGADOR->node().position(), o->node().position());
    o->set_active(d < DistanciaMaxima);
  }
}

}  // namespace busao
