#pragma once
// The lamps of the player's vehicle: headlights, high beam, cabin light, brake light
// and the two turn signals. Each lamp is a scene object switched on and off.
//
// Keyboard play reads the keys; touch play (`android`) leaves the switching to the
// on-screen buttons bound to the public operations. The light flags are copied onto
// their lamps at the start of each frame, before the keys are read, so a light
// switched by a key shows one frame later; the signals and the brake light are
// driven directly and change in the same frame.
//
// The turn signals blink by counting frames, not seconds: with `Tempo` 50 a signal
// is dark for 26 frames and lit for 24 of every 50, and any switch of a signal
// restarts the cycle dark. The P key flips a second cabin flag that no lamp follows:
// `Luzcabine2` keeps whatever state the scene gives it.
#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"

namespace busao {

class Luzes : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame | motor::kEachFrame;
  int Tempo = 50;  ///< blink period of the turn signals (frames)
  motor::Ref<motor::SceneObject> LuzPiscaEsq;
  motor::Ref<motor::SceneObject> LuzPiscaDir;
  motor::Ref<motor::SceneObject> LuzFreio;
  motor::Ref<motor::SceneObject> LuzesNormais;  ///< headlights
  motor::Ref<motor::SceneObject> Luzalta;       ///< high beam
  motor::Ref<motor::SceneObject> Luzcabine;
  motor::Ref<motor::SceneObject> Luzcabine2;  ///< no step switches it

  /// Toggles the headlights.
  void LigarLuz();
  /// Restarts the blink count, switches the right signal off, toggles the left one.
  void LigarSetaEsquerda();
  /// Restarts the blink count, switches the left signal off, toggles the right one.
  void LigarSetaDireita();
  /// Toggles the cabin light (the O key's flag; the brake light is not touched).
  void luzfreiiooo();

  void before_first_frame();
  void each_frame();

 private:
  bool LigDeslPiscaDir = false;
  bool LigDeslPiscaEsq = false;
  bool LigDeslLuzes = false;
  bool LuzReLigada = false;
  bool LigDeslLuzesalta = false;
  bool LigDeslLuzescabine = false;
  bool LigDeslLuzescabine2 = false;
  bool LigDeslar = false;
  float Contagem = 0;  ///< frames since the blink cycle last restarted, shared by both signals
  bool LigDeslluz = false;
  bool LigDeslluzfreio = false;

 public:
  /// The driver is in the vehicle; set before the first frame, never offered to the
  /// scene (so it is left out of the declaration below). While false only the
  /// headlights follow their flag.
  bool EstaNoCarro = false;
  bool android = false;  ///< touch play: keys are not read

  BOOST_DESCRIBE_CLASS(Luzes, (),
                       (Tempo, LuzPiscaEsq, LuzPiscaDir, LuzFreio, LuzesNormais, Luzalta, Luzcabine, Luzcabine2,
                        android, LigarLuz, LigarSetaEsquerda, LigarSetaDireita, luzfreiiooo),
                       (),
                       (LigDeslPiscaDir, LigDeslPiscaEsq, LigDeslLuzes, LuzReLigada, LigDeslLuzesalta,
                        LigDeslLuzescabine, LigDeslLuzescabine2, LigDeslar, Contagem, LigDeslluz, LigDeslluzfreio))

 private:
  /// Keyboard signal logic: Q and E, then the blink steps.
  void SistPiscas();
  /// Keyboard light logic: S held for the brake light, then P, K, O, L.
  void SistLuzes();
  void PiscaDireito();
  void PiscaEsquerdo();
  /// One blink step on `lamp`: count a frame, light past half the period, dark at its end.
  void blink(const motor::Ref<motor::SceneObject>& lamp);
  /// Restarts the blink count once it has reached the period.
  void restart_cycle_if_over();
  /// Blinks the signal that is on (right first) and darkens each signal that is off.
  void blink_or_darken();
};

}  // namespace busao
