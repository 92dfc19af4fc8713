#pragma once
// `radio` is no radio: it switches three objects of the vehicle on and off, by keys 1,
// 2 and 4 of the top row or by buttons. Key 4 is shared with AR: on a vehicle carrying
// both, one press flips one object of each.
#include "game/vehicle/auxiliary_switch.hpp"

namespace busao {

class radio : public AuxiliarySwitch {
 public:
  motor::Ref<motor::SceneObject> Luzalta;    ///< switched by key 1 and Ligarluz2
  motor::Ref<motor::SceneObject> Luzcabine;  ///< by key 2 and Ligarluz3 (LuzesNormais: key 4 and LigarLuz)

  /// Toggles `LigDeslLuzesalta`.
  void Ligarluz2() { LigDeslLuzesalta = !LigDeslLuzesalta; }
  /// Toggles `LigDeslLuzescabine`.
  void Ligarluz3() { LigDeslLuzescabine = !LigDeslLuzescabine; }

  BOOST_DESCRIBE_CLASS(radio, (AuxiliarySwitch), (Luzalta, Luzcabine, Ligarluz2, Ligarluz3), (),
                       (LigDeslLuzesalta, LigDeslLuzescabine))
  MOTOR_RUN_TIME_STATE(radio, LigDeslLuzesalta, LigDeslLuzescabine)

 protected:
  std::span<const lamps::Follower> further_objects() const override { return further_; }
  std::span<const lamps::KeyToggle> keys() const override { return keys_; }

 private:
  bool LigDeslLuzesalta = false;
  bool LigDeslLuzescabine = false;
  const std::array<lamps::Follower, 2> further_{{{&Luzalta, &LigDeslLuzesalta}, {&Luzcabine, &LigDeslLuzescabine}}};
  const std::array<lamps::KeyToggle, 3> keys_{{{motor::Key::Alpha1, &LigDeslLuzesalta},
                                               {motor::Key::Alpha2, &LigDeslLuzescabine},
                                               {motor::Key::Alpha4, &LigDeslLuzes}}};
};

}  // namespace busao
