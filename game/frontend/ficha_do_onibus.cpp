/*
 * Rewrites the card's labels from the shared bus index each frame.
 */
#include "game/frontend/ficha_do_onibus.hpp"

#include "game/choice/static.hpp"

namespace busao {

namespace {
const std::string& entry_or_empty(const std::vector<std::string>& list, int i) {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string none;
  return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)] : none;
}
}  // namespace

void FichaDoOnibus::each_frame() {
  const int i = Static::bus;
  if (nome) nome->set_text(entry_or_empty(nomes, i));
  if (detalhe) detalhe->set_text(entry_or_empty(detalhes, i));
  // Counts from 1: index 2 of six names gives "3 / 6".
  if (posicao) posicao->set_text(std::to_string(i + 1) + " / " + std::to_string(nomes.size()));
}

}  // namespace busao
