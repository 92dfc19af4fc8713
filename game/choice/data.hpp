#pragma once
// The holder of the player-template choice. The choice itself, `PersonagemAInstanciar`,
// belongs to the class and lives as long as the program; the holder object is kept
// across scene loads, and when a scene brings a second holder one of the two goes.
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/scene/describe.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"

namespace busao {

class DATA : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kOnCreation;
  /// The player template that an Instanciador copies: its index in `Players`.
  static inline int PersonagemAInstanciar = 0;

  void on_creation();

 private:
  std::vector<motor::Ref<motor::SceneObject>> Datas;  ///< the holders tagged "DATA" found on creation

 public:
  BOOST_DESCRIBE_CLASS(DATA, (), (), (), (Datas))
  MOTOR_RUN_TIME_STATE(DATA, Datas)
};

}  // namespace busao
