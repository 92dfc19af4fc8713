#pragma once
// The configuration panel's "Regras realistas" switch: its button flips the player's
// preference (preferencias.hpp), which is written to the data directory at once, and
// its label reads "Ligadas" or "Desligadas". Map scenes read the preference when
// they start.
#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/label.hpp"

namespace busao {

class OpcaoRegrasRealistas : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame;

  motor::Ref<motor::Label> rotulo;  ///< the switch's label
  std::string texto_ligadas = "Ligadas";
  std::string texto_desligadas = "Desligadas";

  /// Flips "Regras realistas" and keeps the choice.
  void Alternar();
  /// The choice as shown.
  bool Ligadas() const { return ligadas_; }

  void before_first_frame();

  BOOST_DESCRIBE_CLASS(OpcaoRegrasRealistas, (), (rotulo, texto_ligadas, texto_desligadas, Alternar), (), ())

 private:
  void mostrar();
  bool ligadas_ = true;
};

}  // namespace busao
