#pragma once
// Keeps the water's waves moving: each frame it hands the game time to the water shader
// as the global value u_tempo_agua, scaled by `velocidade`.
#include <boost/describe.hpp>

#include "engine/core/component.hpp"

namespace busao {

class Agua : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kEachFrame;

  float velocidade = 1;  ///< how fast the waves travel, 1 = as the shader's figures say

  void each_frame();

  BOOST_DESCRIBE_CLASS(Agua, (), (velocidade), (), ())
};

}  // namespace busao
