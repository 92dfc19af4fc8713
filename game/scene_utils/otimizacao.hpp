#pragma once
// Distance culling of scenery: every frame each object of `_OBJETOS` is switched on
// while the player's bus (tagged "Player") is nearer than `DistanciaMaxima`, and off
// at that distance or beyond. With no bus in the scene nothing is switched, and the
// bus is looked for again each frame.
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/scene/describe.hpp"

namespace busao {

class Otimizacao : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame | motor::kEachFrame;

  std::vector<motor::Ref<motor::SceneObject>> _OBJETOS;  ///< switched in this order
  float DistanciaMaxima = 350.0f;                         ///< switch-off distance (m)

  void before_first_frame();
  void each_frame();

 private:
  motor::Ref<motor::SceneObject> JOGADOR;  ///< the object tagged "Player"

 public:
  BOOST_DESCRIBE_CLASS(Otimizacao, (), (_OBJETOS, DistanciaMaxima), (), (JOGADOR))
  MOTOR_RUN_TIME_STATE(Otimizacao, JOGADOR)
};

}  // namespace busao
