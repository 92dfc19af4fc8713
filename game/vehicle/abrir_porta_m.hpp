#pragma once
// The front door: key 7 of the top row, parameter "AbrirPortaM". ABRIRPORTAMOTO
// works the same door without the air hiss and shares its state with Trigger.
#include "game/vehicle/moving_part.hpp"

namespace busao {

class AbrirPortaM : public MovingPart {
 public:
  /// Flips the door silently.
  void ABRIRPORTAMOTO() { flip(); }

  BOOST_DESCRIBE_CLASS(AbrirPortaM, (MovingPart), (ABRIRPORTAMOTO), (), ())

 protected:
  motor::Key toggle_key() const override { return motor::Key::Alpha7; }
  std::string parameter_name() const override { return "AbrirPortaM"; }
};

}  // namespace busao
