#pragma once
// Where a scene puts the player's bus: on creation it copies one template of
// `onibus`, listed in the order of the start menu's carousel, at its own pose.
//
// Which one is `indice`, unless the command line chose (`busao --bus N`): like the
// carousel's choice, that is a process-wide value that lives until the program
// ends. An index outside the list writes one error line and spawns nothing.
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/object_template.hpp"

namespace busao {

class BusSpawnPoint : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kOnCreation;
  /// The bus asked for on the command line, or -1 for the scene's own `indice`.
  static inline int command_line_bus = -1;

  std::vector<motor::TemplateRef> onibus;  ///< carousel order: entry 0 first
  int indice = 0;                          ///< the scene's choice

  /// The index that this spawn point uses.
  int chosen() const { return command_line_bus >= 0 ? command_line_bus : indice; }

  void on_creation();

  BOOST_DESCRIBE_CLASS(BusSpawnPoint, (), (onibus, indice), (), ())
};

}  // namespace busao
