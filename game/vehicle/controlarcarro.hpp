#pragma once
// Gives a vehicle's body its mass and keeps the visible wheel models on the
// simulated wheels. It applies no torque, brake or steering: whatever else drives
// the wheels does that. The drive settings (torque, friction, brake, steering
// angle, drive type) are carried for the scene and read by no step.
#include <cstdint>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/physics/wheel.hpp"

namespace busao {

class controlarcarro : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame | motor::kEachFrame;
  /// Drive type.
  enum class Tracao : std::int32_t { Dianteira = 0, Trazeira = 1, QuatroRodas = 2 };
  BOOST_DESCRIBE_NESTED_ENUM(Tracao, Dianteira, Trazeira, QuatroRodas)

  motor::Ref<motor::RigidBody> rigidbody;
  float torque = 900;
  float friccao = 25;
  float freio = 0;
  float pesoCarro = 1000;  ///< kg, given to `rigidbody` before the first frame
  float direcaoRodas = 0;  ///< degrees; the scene editor offers 0..60
  Tracao tracao = Tracao::Dianteira;
  std::vector<motor::Ref<motor::Wheel>> wc_rodas;  ///< the simulated wheels
  std::vector<motor::Ref<motor::SceneObject>> rodas;  ///< entry i is the model of wheel i

  void before_first_frame();
  void each_frame();

  BOOST_DESCRIBE_CLASS(controlarcarro, (),
                       (rigidbody, torque, friccao, freio, pesoCarro, direcaoRodas, tracao, wc_rodas, rodas), (), ())
};

}  // namespace busao
