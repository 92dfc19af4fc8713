#pragma once
// Deep water, the game's own: a trigger volume under a river's surface. A bus that ends up
// in it (off the bank, off the end of a landing ramp with no ferry there) is put back on
// the road by its Recuperacao, at the end of the frame's physics.
#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/scene/describe.hpp"
#include "game/world/recuperacao.hpp"

namespace busao {

class AguaFunda : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBodyEntered | motor::kEachFrame;

  void body_entered(motor::Collider& other);
  void each_frame();

 private:
  // The bus to rescue; the move waits for the frame, outside the physics step.
  motor::Ref<Recuperacao> afundando;

 public:
  BOOST_DESCRIBE_CLASS(AguaFunda, (), (), (), ())
};

}  // namespace busao
