#pragma once
// A text near a place: `Texto` shows while the player's bus (the object tagged
// "Player") is closer than `distancia` to this object, full 3D distance, and hides
// otherwise. With no bus in the scene the text stays hidden and the bus is looked
// for again each frame (it may be spawned later).
#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/scene/describe.hpp"
#include "engine/ui/label.hpp"

namespace busao {

class Mensagem : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame | motor::kEachFrame;

  motor::Ref<motor::Label> Texto;  ///< the message
  float distancia = 3.0f;          ///< show radius (m), 0.1..20

  void before_first_frame();
  void each_frame();

 private:
  motor::Ref<motor::SceneObject> Jogador;  ///< the object tagged "Player"

 public:
  BOOST_DESCRIBE_CLASS(Mensagem, (), (Texto, distancia), (), (Jogador))
  MOTOR_RUN_TIME_STATE(Mensagem, Jogador)
};

}  // namespace busao
