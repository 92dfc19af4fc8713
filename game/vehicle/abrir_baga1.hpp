#pragma once
// The first luggage compartment: key 0 of the top row, parameter "AbrirBaga1".
#include "game/vehicle/moving_part.hpp"

namespace busao {

class AbrirBaga1 : public MovingPart {
 public:
  BOOST_DESCRIBE_CLASS(AbrirBaga1, (MovingPart), (), (), ())

 protected:
  motor::Key toggle_key() const override { return motor::Key::Alpha0; }
  std::string parameter_name() const override { return "AbrirBaga1"; }
};

}  // namespace busao
