#pragma once
// The camera rig of the player's vehicle. It holds an ordered list of camera
// entries, shows exactly one of them at a time, steps to the next one when the
// switching key goes down (wrapping from the last to the first), and after each
// frame's updates moves and turns the shown camera by its entry's mode and sets the
// master volume from the entry.
//
// The rig's own position stands for the player. At creation it makes its marker
// objects (aim markers of mode 5, follow markers of modes 2 and 6), records each
// camera's starting rotation, position and orbit angles, puts the whole vehicle on
// layer 2 when any entry chases or orbits (so the line tests from the rig see only
// the world around it), and gives every camera an audio listener.
//
// An entry without a camera is reported once at creation and is then left out of
// every later step: it is never shown and never moved.
//
// The modes, per frame, with R the rig's position, h, v the motion axes, w the
// scroll axis, dt the frame's game time and k = 1 / time scale:
//   0 looks at R at once.         1 look-around, local, within ±65° / ±20°.
//   2 chases its follow marker.   3 orbits R, pulled in by obstacles, zoom by w.
//   4 never touched.              5 turns smoothly to its aim marker.
//   6 orbit while h, v or w is above zero, chase once 3 s pass without.
//   7 cab view: look-around of −180..80° / ±60° shifting the camera left.
// Blends that compensate for the time scale (k × dt) stand still while the game is
// paused instead of filling the camera with NaN.
//
// A shake (a knock of the bus) is laid over the shown camera after its mode has placed
// it and taken off again before the next frame's camera work, so the modes, their
// blends and the rig's recorded poses never see it and the camera settles back exactly.
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/math/math.hpp"
#include "engine/scene/describe.hpp"
#include "game/cameras/configs_camera.hpp"

namespace busao {

class Cameras : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kOnCreation | motor::kBeforeFirstFrame | motor::kEachFrame | motor::kAfterEachFrame;
  /// The error line for an entry without a camera; the entry's index follows it.
  static constexpr const char* kSemCamera = "Não existe nenhuma camera linkada no indice  ";
  static constexpr const char* kMarcadorMira = "posicaoDaCameraParadaRetilinea";
  static constexpr const char* kMarcadorSeguir = "posicaoDaCameraSeguir";
  /// The layer that line tests leave out; the vehicle goes there under modes 2, 3, 6.
  static constexpr int kCamadaDoVeiculo = 2;

  std::vector<TipoDeCam> cameras;      ///< the entries, in cycling order
  ConfigsCamera ConfiguracoesCameras;  ///< the settings

  /// `angulo` with one turn of 360° added below −360 or taken away above 360,
  /// then limited to min..max.
  static float ClampAngle(float angulo, float min, float max);

  /// The on-screen camera button: steps to the next entry, as the key does, so a
  /// touch player reaches every camera.
  void TeclaTrocarDeCamera();

  void on_creation();
  void before_first_frame();
  void each_frame();
  void after_each_frame();

  /// The shown entry's index.
  int indice() const { return indiceCameras; }
  /// `camera` is this rig's shown camera.
  bool mostra(const motor::Camera* camera) const;

  /// Shakes the shown camera from game time `desde` for `duracao_s`, `forca_m` at its
  /// start and dying away (a later call during the shake replaces it).
  void Tremer(float forca_m, double desde, float duracao_s);
  /// The shake's offset laid over the shown camera this frame (m, its parent's axes).
  motor::Vec3 tremor() const { return com_tremor_ - sem_tremor_; }

  BOOST_DESCRIBE_CLASS(Cameras, (), (cameras, ConfiguracoesCameras, TeclaTrocarDeCamera), (),
                       (indiceCameras, rotacaoX, rotacaoY, tempoOrbit, rotacaoXCAB, rotacaoYCAB, orbitalAtiv,
                        objetosPosicCamerasParadasRetilineas, posicaoOriginalCameras, xOrbit, yOrbit,
                        distanciaCameraOrbit, posicOriginalCameraCAB))
  MOTOR_RUN_TIME_STATE(Cameras, indiceCameras, rotacaoX, rotacaoY, tempoOrbit, rotacaoXCAB, rotacaoYCAB, orbitalAtiv,
                       objetosPosicCamerasParadasRetilineas, posicaoOriginalCameras, xOrbit, yOrbit,
                       distanciaCameraOrbit, posicOriginalCameraCAB)

 private:
  using TipoRotac = TipoDeCam::TipoRotac;

  /// Shows entry `indicePedido` and hides every other; an index outside the list hides all.
  void AtivarCameras(int indicePedido);
  /// The per-frame camera work (cameras_modes.cpp).
  void GerenciarCameras();
  /// The next entry that has a camera, wrapping to the first after the last.
  void ProximaCamera();
  bool TemCamera(int i) const;

  // Set-up of one entry, by mode.
  void PrepararMira(int i, motor::SceneObject& camera);
  void PrepararSeguir(int i, motor::SceneObject& camera);
  void PrepararOrbita(int i, motor::SceneObject& camera);
  void MoverVeiculoParaCamada2();

  // The modes of the shown entry i (cameras_modes.cpp).
  void OlharParaOPlayer(motor::SceneObject& camera);
  void PrimeiraPessoa(int i, motor::SceneObject& camera, float h, float v, float kdt);
  void SeguirPlayer(int i, motor::SceneObject& camera, float dt);
  void Orbitar(int i, motor::SceneObject& camera, float h, float v, float w, float kdt);
  void ParadaRetilinea(int i, motor::SceneObject& camera, float dt);
  void OrbitalQueSegue(int i, motor::SceneObject& camera, float h, float v, float w, float dt, float kdt);
  void CameraEstiloCAB(int i, motor::SceneObject& camera, float h, float v, float dt, float kdt);
  void SoltarOuPrenderCamerasSeguir();
  void TirarTremor();
  void PorTremor();

  int indiceCameras = 0;
  float rotacaoX = 0;     // mode 1, degrees sideways
  float rotacaoY = 0;     // mode 1, degrees up
  float tempoOrbit = 0;   // mode 6, seconds since the last orbit input
  float rotacaoXCAB = 0;  // mode 7, degrees sideways
  float rotacaoYCAB = 0;  // mode 7, degrees up
  bool orbitalAtiv = false;  // mode 6: orbiting (true) or chasing
  // One element per entry, made at creation.
  std::vector<motor::Ref<motor::SceneObject>> objetosPosicCamerasParadasRetilineas;  // mode 5 aim markers
  std::vector<motor::Quat> rotacaoOriginalCameras;                                   // modes 1, 7: local
  std::vector<motor::Ref<motor::SceneObject>> posicaoOriginalCameras;                // modes 2, 6 follow markers
  std::vector<float> xOrbit;                                                         // modes 3, 6 yaw, degrees
  std::vector<float> yOrbit;                                                         // modes 3, 6 pitch, degrees
  std::vector<float> distanciaCameraOrbit;                                           // units
  std::vector<motor::Vec3> posicOriginalCameraCAB;                                   // mode 7: local

  // The shake.
  float forca_do_tremor_ = 0;    // m at its start
  double tremor_desde_ = -1e9;   // game time it started
  float duracao_do_tremor_ = 0;  // s
  motor::Ref<motor::SceneObject> tremida_;         // the camera it is laid over, until taken off
  const motor::SceneObject* pai_da_tremida_ = nullptr;  // that camera's parent then
  motor::Vec3 sem_tremor_{0, 0, 0};  // its local position before the shake ...
  motor::Vec3 com_tremor_{0, 0, 0};  // ... and with it
};

}  // namespace busao
