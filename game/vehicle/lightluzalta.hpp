#pragma once
// A switch for one further lamp of the vehicle (a high beam), by the K key in
// keyboard play or by `LigarLuz` from an on-screen button. On a vehicle that also
// carries Luzes, the K key flips that component's high beam as well: each keeps
// its own flag.
#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"

namespace busao {

class LIGHTLUZALTA : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame | motor::kEachFrame;
  motor::Ref<motor::SceneObject> LuzesNormais;

  /// Toggles `LuzesNormais`; the lamp follows at the next frame.
  void LigarLuz();
  /// Always 0: nothing writes it.
  float Tempo() const { return Tempo_; }

  void before_first_frame();
  void each_frame();

 private:
  bool LigDeslLuzes = false;
  bool LuzReLigada = false;
  bool LigDeslar = false;
  bool LigDeslluz = false;

 public:
  /// The driver is in the vehicle; set before the first frame, never offered to the scene.
  bool EstaNoCarro = false;
  bool android = false;  ///< touch play: keys are not read

  BOOST_DESCRIBE_CLASS(LIGHTLUZALTA, (), (LuzesNormais, android, LigarLuz), (),
                       (LigDeslLuzes, LuzReLigada, LigDeslar, LigDeslluz))

 private:
  /// Reads the K key.
  void SistLuzes();

  float Tempo_ = 0;
};

}  // namespace busao
