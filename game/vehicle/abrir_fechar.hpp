#pragma once
// Any moving part whose key (`tecla`) and animation parameter (`nomeDoParametro`)
// the scene chooses. Two of them with the same key toggle together, each with its
// own state.
#include <string>

#include "engine/input/key_field.hpp"
#include "game/vehicle/moving_part.hpp"

namespace busao {

class AbrirFechar : public MovingPart {
 public:
  motor::Key tecla = motor::Key::None;  ///< the key that toggles the part
  std::string nomeDoParametro;          ///< the controller's bool parameter

  BOOST_DESCRIBE_CLASS(AbrirFechar, (MovingPart), (tecla, nomeDoParametro), (), ())

 protected:
  motor::Key toggle_key() const override { return tecla; }
  std::string parameter_name() const override { return nomeDoParametro; }
};

}  // namespace busao
