#pragma once
// A button's way to another scene by name: "Modo livre" opens the player chooser, and
// the chooser's "Voltar" the start menu.
#include <string>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"

namespace busao {

class AbrirCena : public motor::Component {
 public:
  std::string cena;  ///< the scene's name, as in the build list

  /// Loads `cena`, replacing the active scene.
  void Abrir();

  BOOST_DESCRIBE_CLASS(AbrirCena, (), (cena, Abrir), (), ())
};

}  // namespace busao
