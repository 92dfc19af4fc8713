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
  std::vector<lamps::Follower> further_objects() override { return {{&Luzalta, &LigDeslLuzesalta}}; }
  std::vector<lamps::KeyToggle> keys() override {
    return {{motor::Key::Alpha4, &LigDeslLuzesalta}, {motor::Key::Alpha5, &LigDeslLuzes}};
  }

 private:
  bool LigDeslLuzesalta = false;
};

}  // namespace busao
