#pragma once
// The start menu's results panel. Back from a map whose line the player finished, it
// shows that trip's results (passengers, punctuality, comfort, collisions, earnings,
// and whether the trip beat the line's record) once; the "Recordes" button shows the
// best result of each line kept in the data directory (melhores_resultados.json). The
// panel's "Fechar" hides it.
//
// The records file is only read here, never written: a file that cannot be read is
// one log line and an empty list, and stays as it is.
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/label.hpp"

namespace busao {

struct ViagemTerminada;

class ResultadosNoMenu : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame;

  motor::Ref<motor::SceneObject> painel;     ///< the whole panel, hidden while it has nothing to show
  motor::Ref<motor::Label> titulo;           ///< "Resultado da viagem" / "Melhores resultados"
  motor::Ref<motor::Label> subtitulo;        ///< the line of the trip, or a word on the list
  motor::Ref<motor::SceneObject> viagem;     ///< the trip's rows, shown with a trip
  /// Passengers, punctuality, comfort, collisions, earnings, record: one text each.
  std::vector<motor::Ref<motor::SceneObject>> textos_da_viagem;
  motor::Ref<motor::SceneObject> recordes;   ///< the list's rows, shown with the records
  /// Two rows a line, in the records' order: its name, then its best result.
  std::vector<motor::Ref<motor::SceneObject>> textos_dos_recordes;
  std::string arquivo_de_resultados = "melhores_resultados.json";  ///< in the data directory

  /// Hides the panel.
  void Fechar();
  /// Reads the records file and lists each line's best result.
  void MostrarRecordes();

  void before_first_frame();

  /// The panel shows something now.
  bool aberto() const;

  BOOST_DESCRIBE_CLASS(ResultadosNoMenu, (),
                       (painel, titulo, subtitulo, viagem, textos_da_viagem, recordes, textos_dos_recordes,
                        arquivo_de_resultados, Fechar, MostrarRecordes),
                       (), ())

 private:
  void mostrar_viagem(const ViagemTerminada& v);
  void abrir(motor::SceneObject* mostrado, motor::SceneObject* escondido);
};

}  // namespace busao
