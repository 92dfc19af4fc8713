#pragma once
// LIGHTLUZALTA switches one object of the vehicle (a high beam) by the K key or by
// `LigarLuz`. On a vehicle that also carries Luzes, the K key flips that component's
// high beam as well: each keeps its own flag.
#include "game/vehicle/auxiliary_switch.hpp"

namespace busao {

class LIGHTLUZALTA : public AuxiliarySwitch {
 public:
  BOOST_DESCRIBE_CLASS(LIGHTLUZALTA, (AuxiliarySwitch), (), (), ())

 protected:
  std::span<const lamps::KeyToggle> keys() const override { return keys_; }

 private:
  const std::array<lamps::KeyToggle, 1> keys_{{{motor::Key::K, &LigDeslLuzes}}};
};

}  // namespace busao
