/*
 * Fills and opens a results panel that holds either one finished trip or the list of records.
 * Before the first frame it hides the panel, then shows the pending trip if there is one; the
 * records are read again at each request. Both paths clear their own rows before writing, so no
 * text of an earlier showing stays, and both go through one function that swaps the two groups of
 * rows.
 */
#include "game/frontend/resultados_no_menu.hpp"

#include <variant>

#include "engine/core/world.hpp"
#include "engine/storage/data_directory.hpp"
#include "game/route/melhores_resultados.hpp"
#include "game/route/placar.hpp"

namespace busao {

namespace {

const motor::Color kNeutro{1, 1, 1, 1};
const motor::Color kApagado{0.72f, 0.75f, 0.82f, 1};
const motor::Color kRecorde{0.98f, 0.75f, 0.1f, 1};

/// Writes row `i` of `rows` when it is there and holds a label.
void escrever(const std::vector<motor::Ref<motor::SceneObject>>& rows, std::size_t i, const std::string& texto,
              motor::Color cor = kNeutro) {
  // Texts beyond the rows the scene provides are dropped, so a shorter list of rows is allowed.
  if (i >= rows.size() || !rows[i]) return;
  if (motor::Label* l = motor::find_label_in(*rows[i])) {
    l->set_text(texto);
    l->color = cor;
  }
}

void limpar(const std::vector<motor::Ref<motor::SceneObject>>& rows) {
  // Also puts each label back to the neutral colour, which is escrever's default.
  for (std::size_t i = 0; i < rows.size(); ++i) escrever(rows, i, "");
}

/// The data directory of this run: the world's when it provides one (tests), else the process's.
const motor::DataDirectory& diretorio(const motor::World& world) {
  if (const auto* dir = world.service<motor::DataDirectory>()) return *dir;
  return motor::data_directory();
}

}  // namespace

void ResultadosNoMenu::before_first_frame() {
  // Hidden first, because mostrar_viagem opens the panel again when there is a trip.
  if (motor::SceneObject* p = painel.get()) p->set_active(false);
  if (auto v = UltimaViagem::tirar()) mostrar_viagem(*v);
}

bool ResultadosNoMenu::aberto() const {
  const motor::SceneObject* p = painel.get();
  return p && p->active_self();
}

void ResultadosNoMenu::abrir(motor::SceneObject* mostrado, motor::SceneObject* escondido) {
  if (escondido) escondido->set_active(false);
  if (mostrado) mostrado->set_active(true);
  if (motor::SceneObject* p = painel.get()) p->set_active(true);
}

void ResultadosNoMenu::Fechar() {
  if (motor::SceneObject* p = painel.get()) p->set_active(false);
}

void ResultadosNoMenu::mostrar_viagem(const ViagemTerminada& v) {
  const TextosDoResultado t = textos_do_resultado(v);
  if (titulo) titulo->set_text("Resultado da viagem");
  if (subtitulo) subtitulo->set_text(v.resultado.percurso.empty() ? v.linha : v.resultado.percurso);
  // The order is that of the rows: earnings at index 4 and the record at 5, which the two coloured
  // writes below rely on.
  const std::string* linhas[] = {&t.passageiros, &t.pontualidade, &t.conforto, &t.colisoes, &t.ganhos, &t.recorde};
  limpar(textos_da_viagem);
  for (std::size_t i = 0; i < std::size(linhas); ++i) escrever(textos_da_viagem, i, *linhas[i]);
  // The loop wrote rows 4 and 5 in the neutral colour; these calls write them again with their
  // own.
  escrever(textos_da_viagem, 4, t.ganhos, cor_de_reais(v.resultado.ganhos_centavos));
  escrever(textos_da_viagem, 5, t.recorde, v.novo_recorde ? kRecorde : kApagado);
  abrir(viagem.get(), recordes.get());
}

void ResultadosNoMenu::MostrarRecordes() {
  if (titulo) titulo->set_text("Melhores resultados");
  if (subtitulo) subtitulo->set_text("");
  limpar(textos_dos_recordes);
  // Opened before the file is read, so an unreadable or empty file still gives a titled panel with
  // blank rows.
  abrir(recordes.get(), viagem.get());

  const auto lido = ler_recordes(diretorio(world()).file(arquivo_de_resultados));
  if (const auto* erro = std::get_if<std::string>(&lido)) {
    world().log().error("Recordes: " + *erro);
    return;
  }
  const Recordes& todos = std::get<Recordes>(lido);
  // Two labels a line: 9 labels have room for 4 lines, and the odd label stays blank.
  const std::size_t cabem = textos_dos_recordes.size() / 2;
  if (todos.empty()) {
    if (subtitulo) subtitulo->set_text("Nenhuma linha terminada ainda");
    return;
  }
  // Only a list that is cut short says so: with room for 4 and 6 records, "4 de 6 linhas".
  if (todos.size() > cabem && subtitulo)
    subtitulo->set_text(std::to_string(cabem) + " de " + std::to_string(todos.size()) + " linhas");
  std::size_t k = 0;
  for (const auto& [linha, r] : todos) {
    if (k >= cabem) break;
    // Record k takes rows 2k and 2k + 1, so the third (k = 2) fills rows 4 and 5.
    escrever(textos_dos_recordes, 2 * k, r.percurso.empty() ? linha : r.percurso, kRecorde);
    escrever(textos_dos_recordes, 2 * k + 1, resumo_do_recorde(r), cor_de_reais(r.ganhos_centavos));
    ++k;
  }
}

}  // namespace busao
