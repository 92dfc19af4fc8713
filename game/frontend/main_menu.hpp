#pragma once
// A two-button menu: play loads the scene after the active one in the build list,
// quit ends the program.
#include <boost/describe.hpp>

#include "engine/core/component.hpp"

namespace busao {

class MainMenu : public motor::Component {
 public:
  /// Loads build index (active scene's index + 1).
  void PlayGame();
  /// Logs "QUIT!" and asks the engine to end the program.
  void QuitGame();

  BOOST_DESCRIBE_CLASS(MainMenu, (), (PlayGame, QuitGame), (), ())
};

}  // namespace busao
