#pragma once
// A roadside camera post for a camera that the vehicle's template carries: at
// creation the object leaves its parent and stands in the world where it was put,
// so a rig camera that looks at the player (mode 0) watches the vehicle drive past
// instead of riding with it. When the vehicle has gone farther than
// `distanciaMaxima` the post moves to the roadside ahead of it: `avanco` metres
// along the vehicle's heading, `lateral` metres to its right, `altura` metres above
// it, so the next pass comes into view.
#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"

namespace busao {

class PostoDeCamera : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kOnCreation | motor::kEachFrame;
  motor::Ref<motor::SceneObject> veiculo;  ///< the vehicle watched
  float distanciaMaxima = 60;  ///< metres from the post past which it moves ahead
  float avanco = 35;           ///< metres ahead of the vehicle, along its heading
  float lateral = 7;           ///< metres to the vehicle's right
  float altura = 1.2f;         ///< metres above the vehicle's origin

  void on_creation();
  void each_frame();

  BOOST_DESCRIBE_CLASS(PostoDeCamera, (), (veiculo, distanciaMaxima, avanco, lateral, altura), (), ())
};

}  // namespace busao
