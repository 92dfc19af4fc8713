#include "game/rules/opcao_regras_realistas.hpp"

#include "game/rules/preferencias.hpp"

namespace busao {

void OpcaoRegrasRealistas::before_first_frame() {
  ligadas_ = ler_preferencias(world()).regras_realistas;
  mostrar();
}

void OpcaoRegrasRealistas::Alternar() {
  Preferencias p = ler_preferencias(world());
  p.regras_realistas = !ligadas_;
  // A choice that cannot be kept is not shown as made (the maps read the file); the
  // log says why.
  if (!gravar_preferencias(world(), p)) return;
  ligadas_ = p.regras_realistas;
  mostrar();
}

void OpcaoRegrasRealistas::mostrar() {
  if (motor::Label* l = rotulo.get()) l->set_text(ligadas_ ? texto_ligadas : texto_desligadas);
}

}  // namespace busao
