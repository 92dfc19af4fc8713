/*
 * Turns the stored choice into one copy of a template.
 */
#include "game/choice/instanciador.hpp"

#include "engine/core/world.hpp"
#include "game/choice/data.hpp"

namespace busao {

void Instanciador::before_first_frame() {
  const int i = DATA::PersonagemAInstanciar;
  // The choice outlives scenes but `Players` belongs to this one; index 3 with three templates
  // copies nothing.
  if (i < 0 || i >= static_cast<int>(Players.size())) return;
  world().instantiate(Players[static_cast<std::size_t>(i)], PosicaoParaInstanciar,
                      motor::from_euler({RotacaoEmX, RotacaoEmY, RotacaoEmZ}));
}

}  // namespace busao
