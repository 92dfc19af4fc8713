/*
 * Fires a scene's ad bindings; a set insert that finds the name already there marks a return.
 */
#include "game/monetization/anuncios_da_cena.hpp"

#include "engine/core/world.hpp"

namespace busao {

void AnunciosDaCena::before_first_frame() {
  const bool again = !seen_.insert(world().active_scene().name).second;
  motor::invoke(aoAbrir);
  if (again) motor::invoke(aoVoltar);
}

}  // namespace busao
