#pragma once
// A switch for two further objects of the vehicle, by keys 4 and 5 of the top row in
// keyboard play or by buttons. The field names are those of the lights whatever the
// objects are. Key 4 is shared with radio: on a vehicle carrying both, one press
// flips one object of each.
#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"

namespace busao {

class AR : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame | motor::kEachFrame;
  motor::Ref<motor::SceneObject> LuzesNormais;  ///< switched by key 5 and LigarLuz
  motor::Ref<motor::SceneObject> Luzalta;       ///< by key 4 and Ligarluz2

  /// Toggles `LuzesNormais`.
  void LigarLuz();
  /// Toggles `Luzalta`.
  void Ligarluz2();
  /// Always 0: nothing writes it.
  float Tempo() const { return Tempo_; }

  void before_first_frame();
  void each_frame();

 private:
  bool LigDeslLuzes = false;
  bool LuzReLigada = false;
  bool LigDeslLuzesalta = false;
  bool LigDeslar = false;
  bool LigDeslluz = false;

 public:
  /// The driver is in the vehicle; set before the first frame, never offered to the scene.
  bool EstaNoCarro = false;
  bool android = false;  ///< touch play: keys are not read

  BOOST_DESCRIBE_CLASS(AR, (), (LuzesNormais, Luzalta, android, LigarLuz, Ligarluz2), (),
                       (LigDeslLuzes, LuzReLigada, LigDeslLuzesalta, LigDeslar, LigDeslluz))

 private:
  /// Reads keys 4 and 5, in that order.
  void SistLuzes();

  float Tempo_ = 0;
};

}  // namespace busao
