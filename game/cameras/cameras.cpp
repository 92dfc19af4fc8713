#include "game/cameras/cameras.hpp"

#include <algorithm>

#include "engine/audio/audio_listener.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/render/camera.hpp"
#include "game/cameras/tremor.hpp"

namespace busao {

float Cameras::ClampAngle(float angulo, float min, float max) {
  if (angulo < -360.0f) angulo += 360.0f;
  if (angulo > 360.0f) angulo -= 360.0f;
  // Written out rather than std::clamp, which is undefined when min > max.
  if (angulo < min) return min;
  if (angulo > max) return max;
  return angulo;
}

void Cameras::on_creation() {
  const std::size_t n = cameras.size();
  objetosPosicCamerasParadasRetilineas.assign(n, nullptr);
  rotacaoOriginalCameras.assign(n, motor::Quat(1, 0, 0, 0));
  posicaoOriginalCameras.assign(n, nullptr);
  posicOriginalCameraCAB.assign(n, motor::Vec3(0));
  xOrbit.assign(n, 0.0f);
  yOrbit.assign(n, 0.0f);
  distanciaCameraOrbit.assign(n, 0.0f);

  for (std::size_t e = 0; e < n; ++e) {
    const int i = static_cast<int>(e);
    distanciaCameraOrbit[e] = ConfiguracoesCameras.cameraOrbital.distanciaMinima;
    motor::Camera* camera = cameras[e]._camera.get();
    if (!camera) {
      world().log().error(kSemCamera + std::to_string(i));
      continue;
    }
    motor::SceneObject& objeto = camera->object();
    switch (cameras[e].TipoDeRotacao) {
      case TipoRotac::paradaRetilinea:
        PrepararMira(i, objeto);
        break;
      case TipoRotac::primeiraPessoa:
        rotacaoOriginalCameras[e] = objeto.node().local_rotation();
        break;
      case TipoRotac::SeguirPlayer:
        PrepararSeguir(i, objeto);
        MoverVeiculoParaCamada2();
        break;
      case TipoRotac::orbital:
        PrepararOrbita(i, objeto);
        MoverVeiculoParaCamada2();
        break;
      case TipoRotac::OrbitalQueSegue:
        PrepararOrbita(i, objeto);
        PrepararSeguir(i, objeto);
        MoverVeiculoParaCamada2();
        break;
      case TipoRotac::CameraEstiloCAB:
        rotacaoOriginalCameras[e] = objeto.node().local_rotation();
        posicOriginalCameraCAB[e] = objeto.node().local_position();
        break;
      case TipoRotac::OlharParaOPlayer:
      case TipoRotac::parada:
        break;
    }
    if (!objeto.get_component<motor::AudioListener>()) objeto.add_component<motor::AudioListener>();
  }
}

void Cameras::PrepararMira(int i, motor::SceneObject& camera) {
  motor::SceneObject& mira = world().create_object(kMarcadorMira + std::to_string(i), &camera);
  mira.node().set_local_position({0, 0, 1});
  mira.set_parent(&object(), true);
  objetosPosicCamerasParadasRetilineas[static_cast<std::size_t>(i)] = &mira;
}

void Cameras::PrepararSeguir(int i, motor::SceneObject& camera) {
  motor::SceneObject& alvo = world().create_object(kMarcadorSeguir + std::to_string(i), &object());
  alvo.node().set_local_position(camera.node().local_position());
  posicaoOriginalCameras[static_cast<std::size_t>(i)] = &alvo;
}

void Cameras::PrepararOrbita(int i, motor::SceneObject& camera) {
  const motor::Vec3 euler = camera.node().euler();
  xOrbit[static_cast<std::size_t>(i)] = euler.y;
  yOrbit[static_cast<std::size_t>(i)] = euler.x;
}

void Cameras::MoverVeiculoParaCamada2() { motor::set_layer_of_tree(object(), kCamadaDoVeiculo); }

bool Cameras::TemCamera(int i) const {
  return i >= 0 && i < static_cast<int>(cameras.size()) && cameras[static_cast<std::size_t>(i)]._camera;
}

void Cameras::before_first_frame() {
  // An entry without a camera cannot be shown: start at the first one that has one.
  if (!TemCamera(indiceCameras) && !cameras.empty()) {
    ProximaCamera();
    return;
  }
  AtivarCameras(indiceCameras);
}

void Cameras::AtivarCameras(int indicePedido) {
  for (std::size_t e = 0; e < cameras.size(); ++e)
    if (motor::Camera* camera = cameras[e]._camera.get())
      camera->object().set_active(static_cast<int>(e) == indicePedido);
}

void Cameras::ProximaCamera() {
  const int n = static_cast<int>(cameras.size());
  // Entries without a camera are stepped over; with none at all the index still wraps.
  for (int tentativa = 0; tentativa < std::max(n, 1); ++tentativa) {
    if (indiceCameras < n - 1)
      ++indiceCameras;
    else
      indiceCameras = 0;
    if (TemCamera(indiceCameras)) break;
  }
  AtivarCameras(indiceCameras);
}

void Cameras::TeclaTrocarDeCamera() { ProximaCamera(); }

void Cameras::each_frame() {
  const motor::Input* input = world().service<motor::Input>();
  if (input && input->key_went_down(ConfiguracoesCameras.TeclaTrocarDeCamera)) ProximaCamera();
}

void Cameras::after_each_frame() {
  if (cameras.empty()) return;
  TirarTremor();
  GerenciarCameras();
  PorTremor();
}

bool Cameras::mostra(const motor::Camera* camera) const {
  return camera && TemCamera(indiceCameras) && cameras[static_cast<std::size_t>(indiceCameras)]._camera.get() == camera;
}

void Cameras::Tremer(float forca_m, double desde, float duracao_s) {
  forca_do_tremor_ = forca_m;
  tremor_desde_ = desde;
  duracao_do_tremor_ = duracao_s;
}

// Back to where the mode left the camera: exactly, when nothing else has moved it
// since; else by taking the offset away from where it is now (the world's origin moved).
void Cameras::TirarTremor() {
  motor::SceneObject* camera = tremida_.get();
  tremida_ = nullptr;
  const motor::Vec3 sem = sem_tremor_, com = com_tremor_;
  com_tremor_ = sem_tremor_ = motor::Vec3(0);
  if (!camera || camera->parent() != pai_da_tremida_) return;
  motor::Node& n = camera->node();
  n.set_local_position(n.local_position() == com ? sem : n.local_position() - (com - sem));
}

void Cameras::PorTremor() {
  const float t = static_cast<float>(world().time().game_time - tremor_desde_);
  const motor::Vec3 onda = onda_do_tremor(forca_do_tremor_, t, duracao_do_tremor_);
  if (onda == motor::Vec3(0) || !TemCamera(indiceCameras)) return;
  motor::SceneObject& camera = cameras[static_cast<std::size_t>(indiceCameras)]._camera->object();
  motor::Node& n = camera.node();
  sem_tremor_ = n.local_position();
  n.set_position(n.position() + n.rotation() * onda);
  com_tremor_ = n.local_position();
  tremida_ = &camera;
  pai_da_tremida_ = camera.parent();
}

}  // namespace busao
