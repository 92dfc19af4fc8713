#pragma once
// The plain records of the camera rig that the scene edits with it: one camera entry
// with its rotation mode and volume, the rig's settings and its orbit settings.
// Ranges in the comments are what a designer is meant to use; nothing clamps them.
#include <cstdint>

#include <boost/describe.hpp>

#include "engine/core/ref.hpp"
#include "engine/input/keys.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/value_io.hpp"
#include "engine/input/key_field.hpp"

namespace busao {

/// One camera of the rig and how the rig moves it while it is shown.
struct TipoDeCam {
  /// How the shown camera is moved and turned (see cameras.hpp for each mode).
  enum class TipoRotac : std::int32_t {
    OlharParaOPlayer = 0,  ///< stays put, looks at the rig at once
    primeiraPessoa = 1,    ///< first-person look-around within limits
    SeguirPlayer = 2,      ///< chase camera
    orbital = 3,           ///< orbit under the mouse, zoom under the wheel
    parada = 4,            ///< fixed: never moved by the rig
    paradaRetilinea = 5,   ///< stays put, turns smoothly to its aim marker
    OrbitalQueSegue = 6,   ///< orbit while there is input, chase 3 s after it stops
    CameraEstiloCAB = 7,   ///< cab view: wide lopsided look-around with a sideways shift
  };
  BOOST_DESCRIBE_NESTED_ENUM(TipoRotac, OlharParaOPlayer, primeiraPessoa, SeguirPlayer, orbital, parada,
                             paradaRetilinea, OrbitalQueSegue, CameraEstiloCAB)

  motor::Ref<motor::Camera> _camera;                      ///< its object is what the rig shows and hides
  TipoRotac TipoDeRotacao = TipoRotac::OlharParaOPlayer;  ///< rotation mode of this entry
  float volume = 1.0f;                                    ///< master volume while shown, 0..1
};
BOOST_DESCRIBE_STRUCT(TipoDeCam, (), (_camera, TipoDeRotacao, volume))

/// Orbit settings of modes 3 and 6.
struct ConfigsCameraOrbital {
  float sensibilidade = 0.8f;     ///< orbit turn rate under the motion axes, 0.01..2
  float velocidadeScrool = 1.0f;  ///< distance per unit of scroll wheel, times 50; 0.01..2
  float velocidadeY = 0.5f;       ///< extra factor on the up-and-down turn, times 10; 0.01..2
  float distanciaMinima = 5.0f;   ///< nearest clear-view distance and every entry's start (units), 3..20
  float distanciaMaxima = 50.0f;  ///< farthest orbit distance (units), 20..1000
};
BOOST_DESCRIBE_STRUCT(ConfigsCameraOrbital, (),
                      (sensibilidade, velocidadeScrool, velocidadeY, distanciaMinima, distanciaMaxima))

/// The rig's settings.
struct ConfigsCamera {
  motor::Key TeclaTrocarDeCamera = motor::Key::C;  ///< steps to the next camera
  float sensibilidade = 10.0f;                     ///< degrees per unit of motion axis, modes 1 and 7; 1..20
  float anguloHorizntal = 65.0f;                   ///< mode 1 sideways limit (±degrees), 0..360
  float anguloVertical = 20.0f;                    ///< mode 1 up-and-down limit (±degrees), 0..85
  float velocidadeCameraSeguir = 5.0f;             ///< modes 2 and 6: closing rate per second, 1..20
  float velocidadeCameraGirar = 15.0f;             ///< modes 2 and 6: turning rate per second, 1..30
  float deslocamentoCameraCAB = 2.0f;              ///< mode 7: largest sideways shift (units), 0.5..3
  /// Always present here: a record with its defaults when the scene gives none.
  ConfigsCameraOrbital cameraOrbital;
};
BOOST_DESCRIBE_STRUCT(ConfigsCamera, (),
                      (TeclaTrocarDeCamera, sensibilidade, anguloHorizntal, anguloVertical, velocidadeCameraSeguir,
                       velocidadeCameraGirar, deslocamentoCameraCAB, cameraOrbital))

}  // namespace busao
