#pragma once
// Any moving part whose key (`tecla`) and animation parameter (`nomeDoParametro`)
// the scene chooses. Two of them with the same key toggle together, each with its
// own state.
#include <string>

#include "engine/input/keys.hpp"
#include "engine/scene/value_io.hpp"
#include "game/vehicle/moving_part.hpp"

namespace motor {
/// A key field is written by the key's name: "7", "K", "Space" (see keys.hpp).
void read_value(const Json& j, Key& out, const LoadContext& cx);
Json write_value(Key key);
}  // namespace motor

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
