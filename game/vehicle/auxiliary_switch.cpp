#include "game/vehicle/auxiliary_switch.hpp"

namespace busao {

void AuxiliarySwitch::before_first_frame() {
  EstaNoCarro = true;
  LigDeslLuzes = false;
}

void AuxiliarySwitch::each_frame() {
  if (!lamps::follow_flags({{&LuzesNormais, &LigDeslLuzes}}, EstaNoCarro)) return;
  if (!lamps::follow_flags(further_objects(), EstaNoCarro) || android) return;
  SistLuzes();
}

void AuxiliarySwitch::SistLuzes() { lamps::toggle_by_keys(lamps::input_of(*this), keys()); }

}  // namespace busao
