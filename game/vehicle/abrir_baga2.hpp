#pragma once
// The second luggage compartment: key 8 of the top row, parameter "AbrirBaga2".
#include "game/vehicle/moving_part.hpp"

namespace busao {

class AbrirBaga2 : public MovingPart {
 public:
  BOOST_DESCRIBE_CLASS(AbrirBaga2, (MovingPart), (), (), ())

 protected:
  motor::Key toggle_key() const override { return motor::Key::Alpha8; }
  std::string parameter_name() const override { return "AbrirBaga2"; }
};

}  // namespace busao
