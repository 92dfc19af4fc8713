#include "game/vehicle/auxiliary_switch.hpp"

namespace busao {

void AuxiliarySwitch::before_first_frame() {
  EstaNoCarro = true;
  LigDeslLuzes = false;
}

void AuxiliarySwitch::each_frame() {
  std::vector<lamps::Follower> followers{{&LuzesNormais, &LigDeslLuzes}};
  for (const lamps::Follower& f : further_objects()) followers.push_back(f);
  if (!lamps::follow_flags(followers, EstaNoCarro) || android) return;
  SistLuzes();
}

void AuxiliarySwitch::SistLuzes() { lamps::toggle_by_keys(lamps::input_of(*this), keys()); }

}  // namespace busao
