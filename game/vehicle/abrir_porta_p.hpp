#pragma once
// The middle door: key 9 of the top row, parameter "AbrirPortaP".
#include "game/vehicle/moving_part.hpp"

namespace busao {

class AbrirPortaP : public MovingPart {
 public:
  BOOST_DESCRIBE_CLASS(AbrirPortaP, (MovingPart), (), (), ())

 protected:
  motor::Key toggle_key() const override { return motor::Key::Alpha9; }
  std::string parameter_name() const override { return "AbrirPortaP"; }
};

}  // namespace busao
