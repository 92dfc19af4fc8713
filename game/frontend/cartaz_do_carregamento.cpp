#include "game/frontend/cartaz_do_carregamento.hpp"

#include "engine/core/world.hpp"
#include "game/choice/static.hpp"

namespace busao {

void CartazDoCarregamento::before_first_frame() {
  const int bus = Static::bus;
  const bool known = bus >= 0 && bus < static_cast<int>(imagens.size());
  // A bus with no map leads back to the menu: no picture, no name.
  if (imagem) {
    if (known) imagem->texture = imagens[static_cast<std::size_t>(bus)];
    imagem->set_enabled(known);
  }
  if (titulo && bus >= 0 && bus < static_cast<int>(nomes.size()))
    titulo->set_text(titulo->get_text() + " " + nomes[static_cast<std::size_t>(bus)]);
  if (dica && !dicas.empty())
    dica->set_text(dicas[static_cast<std::size_t>(world().random().range(0, static_cast<int>(dicas.size())))]);
}

}  // namespace busao
