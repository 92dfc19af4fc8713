#pragma once
// `AR` is no air conditioning: it switches two objects of the vehicle on and off, by
// keys 4 and 5 of the top row or by buttons. Key 4 is shared with radio: on a vehicle
// carrying both, one press flips one object of each.
#include "game/vehicle/auxiliary_switch.hpp"

namespace busao {

class AR : public AuxiliarySwitch {
 public:
  motor::Ref<motor::SceneObject> Luzalta;  ///< switched by key 4 and Ligarluz2 (LuzesNormais: key 5 and LigarLuz)

  /// Toggles `LigDeslLuzesalta`.
  void Ligarluz2() { LigDeslLuzesalta = !LigDeslLuzesalta; }

  BOOST_DESCRIBE_CLASS(AR, (AuxiliarySwitch), (Luzalta, Ligarluz2), (), (LigDeslLuzesalta))
  MOTOR_RUN_TIME_STATE(AR, LigDeslLuzesalta)

 protected:
  std::span<const lamps::Follower> further_objects() const override { return further_; }
  std::span<const lamps::KeyToggle> keys() const override { return keys_; }

 private:
  bool LigDeslLuzesalta = false;
  const std::array<lamps::Follower, 1> further_{{{&Luzalta, &LigDeslLuzesalta}}};
  const std::array<lamps::KeyToggle, 2> keys_{{{motor::Key::Alpha4, &LigDeslLuzesalta},
                                               {motor::Key::Alpha5, &LigDeslLuzes}}};
};

}  // namespace busao
