#pragma once
// What LIGHTLUZALTA, radio and AR share: the light logic of Luzes cut down to plain
// switches, with no turn signals and no brake light. Each switches a few objects of the
// vehicle on and off, by keys in keyboard play and by buttons in touch play (`android`);
// the field names are those of the lights whatever the objects are.
//
// Each frame: `LuzesNormais` follows `LigDeslLuzes`; then, while the driver is in the
// vehicle (`EstaNoCarro`, re-read after each switch since an object's own components run
// as it is switched), each further object follows its flag; then, in keyboard play, the
// keys toggle their flags in the order the class lists them. A flag switched by a key
// or a button shows at the next frame.
#include <array>
#include <span>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/scene/describe.hpp"
#include "game/vehicle/lamp_switching.hpp"

namespace busao {

class AuxiliarySwitch : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame | motor::kEachFrame;
  motor::Ref<motor::SceneObject> LuzesNormais;  ///< the first switched object

  /// Toggles `LigDeslLuzes`: `LuzesNormais` follows at the next frame.
  void LigarLuz() { LigDeslLuzes = !LigDeslLuzes; }
  /// Always 0: nothing writes it.
  float Tempo() const { return Tempo_; }

  void before_first_frame();
  void each_frame();

 protected:
  bool LigDeslLuzes = false;
  bool LuzReLigada = false;  // declared flags that no step reads or writes
  bool LigDeslar = false;
  bool LigDeslluz = false;

 public:
  /// The driver is in the vehicle; set before the first frame, never offered to the scene.
  bool EstaNoCarro = false;
  bool android = false;  ///< touch play: keys are not read

  BOOST_DESCRIBE_CLASS(AuxiliarySwitch, (), (LuzesNormais, android, LigarLuz),
                       (LigDeslLuzes, LuzReLigada, LigDeslar, LigDeslluz), ())
  MOTOR_RUN_TIME_STATE(AuxiliarySwitch, LigDeslLuzes, LuzReLigada, LigDeslar, LigDeslluz)

 protected:
  // Both lists are read every frame: a subclass keeps them in members of its own (a
  // component never moves, so pointers into it stay good), and reading them costs no
  // allocation.
  /// The objects after `LuzesNormais`, each with its flag, in the order they follow.
  virtual std::span<const lamps::Follower> further_objects() const { return {}; }
  /// The keys of keyboard play and the flags they toggle, in reading order.
  virtual std::span<const lamps::KeyToggle> keys() const = 0;

 private:
  /// Reads the keys.
  void SistLuzes();

  float Tempo_ = 0;
};

}  // namespace busao
