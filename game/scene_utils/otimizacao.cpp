#include "game/scene_utils/otimizacao.hpp"

#include "engine/core/pool.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"

namespace busao {

void Otimizacao::before_first_frame() { JOGADOR = world().find_with_tag("Player"); }

void Otimizacao::each_frame() {
  if (!JOGADOR) JOGADOR = world().find_with_tag("Player");
  if (!JOGADOR) return;
  // A long list is bound by fetching each object, not by the distance: ask for the
  // object a few places ahead while this one is handled.
  constexpr std::size_t kAhead = 32;
  const std::size_t n = _OBJETOS.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Switching this component's own object off ends the walk: the rest wait for it.
    if (!is_live() || !JOGADOR) return;
    if (i + kAhead < n) motor::prefetch(_OBJETOS[i + kAhead].address());
    motor::SceneObject* o = _OBJETOS[i].get();
    if (!o) continue;
    const float d = glm::distance(JOGADOR->node().position(), o->node().position());
    o->set_active(d < DistanciaMaxima);
  }
}

}  // namespace busao
