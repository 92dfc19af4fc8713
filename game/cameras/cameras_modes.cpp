// The per-frame work of the camera rig: the chase cameras' parents, the master
// volume, and the shown entry's mode.
#include <cmath>

#include "engine/audio/audio.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/camera.hpp"
#include "game/cameras/cameras.hpp"

namespace busao {

namespace {

/// x limited to 0..1; not-a-number (k × dt of a paused game) counts as 0, so the
/// blend leaves the camera where it is.
float limit01(float x) {
  if (!(x > 0.0f)) return 0.0f;
  return x < 1.0f ? x : 1.0f;
}

motor::Vec3 move_towards_by(motor::Vec3 p, motor::Vec3 t, float f) { return p + (t - p) * limit01(f); }

/// Turn about (0, 1, 0): positive turns the view right.
motor::Quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), motor::Vec3(0, 1, 0)); }
/// Turn about (−1, 0, 0): positive raises the view.
motor::Quat pitch(float degrees) { return glm::angleAxis(glm::radians(degrees), motor::Vec3(-1, 0, 0)); }

/// Pitch first, then yaw about the world's vertical.
motor::Quat euler_pitch_yaw(float p, float y) { return motor::from_euler({p, y, 0}); }

float limit(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }

}  // namespace

void Cameras::GerenciarCameras() {
  SoltarOuPrenderCamerasSeguir();

  const int i = indiceCameras;
  if (!TemCamera(i)) return;
  const TipoDeCam& entrada = cameras[static_cast<std::size_t>(i)];
  if (auto* audio = world().service<motor::Audio>()) audio->set_master_volume(entrada.volume);

  const auto& time = world().time();
  const float dt = static_cast<float>(time.frame_time);
  const float k = static_cast<float>(1.0 / time.time_scale);
  // Infinite × 0 while paused: limit01 takes the NaN as no movement.
  const float kdt = k * dt;

  const motor::Input* input = world().service<motor::Input>();
  float h = input ? input->axis(motor::Axis::MouseX) : 0.0f;
  float v = input ? input->axis(motor::Axis::MouseY) : 0.0f;
  // The mouse looks only while its right button is held: on its way to a button the
  // pointer must not swing the view. Fingers and the right stick always look.
  if (input && !input->mouse_look_held()) {
    h -= input->mouse_motion().x;
    v -= input->mouse_motion().y;
  }
  const float w = input ? input->axis(motor::Axis::MouseScrollWheel) : 0.0f;

  motor::SceneObject& camera = entrada._camera->object();
  switch (entrada.TipoDeRotacao) {
    case TipoRotac::OlharParaOPlayer: OlharParaOPlayer(camera); break;
    case TipoRotac::primeiraPessoa: PrimeiraPessoa(i, camera, h, v, kdt); break;
    case TipoRotac::SeguirPlayer: SeguirPlayer(i, camera, dt); break;
    case TipoRotac::orbital: Orbitar(i, camera, h, v, w, kdt); break;
    case TipoRotac::parada: break;
    case TipoRotac::paradaRetilinea: ParadaRetilinea(i, camera, dt); break;
    case TipoRotac::OrbitalQueSegue: OrbitalQueSegue(i, camera, h, v, w, dt, kdt); break;
    case TipoRotac::CameraEstiloCAB: CameraEstiloCAB(i, camera, h, v, dt, kdt); break;
  }
}

void Cameras::SoltarOuPrenderCamerasSeguir() {
  // The shown chase camera stands free and catches up by itself; hidden ones ride along.
  for (const TipoDeCam& entrada : cameras) {
    if (entrada.TipoDeRotacao != TipoRotac::SeguirPlayer) continue;
    motor::Camera* camera = entrada._camera.get();
    if (!camera) continue;
    motor::SceneObject& objeto = camera->object();
    motor::SceneObject* pai = camera->is_live() ? nullptr : &object();
    if (objeto.parent() != pai) objeto.set_parent(pai, true);
  }
}

void Cameras::OlharParaOPlayer(motor::SceneObject& camera) {
  const motor::Vec3 para_o_rig = node().position() - camera.node().position();
  // A camera standing on the rig has no direction to look in: it keeps its rotation.
  if (glm::dot(para_o_rig, para_o_rig) > 0.0f) camera.node().set_rotation(motor::look_rotation(para_o_rig));
}

void Cameras::PrimeiraPessoa(int i, motor::SceneObject& camera, float h, float v, float kdt) {
  const ConfigsCamera& s = ConfiguracoesCameras;
  rotacaoX += h * s.sensibilidade;
  rotacaoY += v * s.sensibilidade;
  rotacaoX = ClampAngle(rotacaoX, -s.anguloHorizntal, s.anguloHorizntal);
  rotacaoY = ClampAngle(rotacaoY, -s.anguloVertical, s.anguloVertical);
  const motor::Quat alvo = rotacaoOriginalCameras[static_cast<std::size_t>(i)] * yaw(rotacaoX) * pitch(rotacaoY);
  camera.node().set_local_rotation(motor::blend(camera.node().local_rotation(), alvo, limit01(kdt * 10.0f)));
}

void Cameras::SeguirPlayer(int i, motor::SceneObject& camera, float dt) {
  const ConfigsCamera& s = ConfiguracoesCameras;
  motor::SceneObject* marcador = posicaoOriginalCameras[static_cast<std::size_t>(i)].get();
  if (!marcador) return;
  const motor::Vec3 r = node().position();
  motor::Vec3 alvo = marcador->node().position();
  if (auto* fisica = world().service<motor::PhysicsWorld>()) {
    motor::LineHit hit;
    if (fisica->line_test(r, alvo, &hit)) alvo = hit.point;
  }
  motor::Node& n = camera.node();
  n.set_position(move_towards_by(n.position(), alvo, s.velocidadeCameraSeguir * dt));
  const motor::Vec3 olhar = r - n.position();
  if (glm::dot(olhar, olhar) > 0.0f)
    n.set_rotation(
        motor::spherical_blend(n.rotation(), motor::look_rotation(olhar), limit01(s.velocidadeCameraGirar * dt)));
}

void Cameras::Orbitar(int i, motor::SceneObject& camera, float h, float v, float w, float kdt) {
  const ConfigsCameraOrbital& o = ConfiguracoesCameras.cameraOrbital;
  const auto e = static_cast<std::size_t>(i);
  const motor::Vec3 r = node().position();
  motor::Node& n = camera.node();

  float minimo = o.distanciaMinima;
  if (auto* fisica = world().service<motor::PhysicsWorld>()) {
    motor::LineHit hit;
    if (fisica->line_test(r, n.position(), &hit)) {
      distanciaCameraOrbit[e] = motor::distance(r, hit.point);
      minimo = limit(distanciaCameraOrbit[e], o.distanciaMinima * 0.5f, o.distanciaMaxima);
    }
  }
  xOrbit[e] += h * 2.0f * o.sensibilidade;
  yOrbit[e] -= (o.velocidadeY * 10.0f) * (o.sensibilidade * v);
  yOrbit[e] = ClampAngle(yOrbit[e], 0.0f, 85.0f);
  const motor::Quat q = euler_pitch_yaw(yOrbit[e], xOrbit[e]);
  distanciaCameraOrbit[e] = limit(distanciaCameraOrbit[e] - (o.velocidadeScrool * 50.0f) * w, minimo, o.distanciaMaxima);
  const motor::Vec3 alvo = r + q * motor::Vec3(0, 0, -distanciaCameraOrbit[e]);
  n.set_rotation(motor::blend(n.rotation(), q, limit01(kdt * 5.0f)));
  n.set_position(move_towards_by(n.position(), alvo, kdt * 5.0f));
}

void Cameras::ParadaRetilinea(int i, motor::SceneObject& camera, float dt) {
  motor::SceneObject* mira = objetosPosicCamerasParadasRetilineas[static_cast<std::size_t>(i)].get();
  if (!mira) return;
  motor::Node& n = camera.node();
  const motor::Vec3 olhar = mira->node().position() - n.position();
  if (glm::dot(olhar, olhar) > 0.0f)
    n.set_rotation(motor::spherical_blend(n.rotation(), motor::look_rotation(olhar), limit01(dt * 15.0f)));
}

void Cameras::OrbitalQueSegue(int i, motor::SceneObject& camera, float h, float v, float w, float dt, float kdt) {
  // Only values above zero count as input: a motion only left or down, or a scroll
  // only backwards, does not wake the orbit.
  if (h > 0.0f || v > 0.0f || w > 0.0f) {
    orbitalAtiv = true;
    tempoOrbit = 0.0f;
  } else {
    tempoOrbit += dt;
    if (tempoOrbit > 3.0f) {
      tempoOrbit = 3.1f;
      orbitalAtiv = false;
    }
  }
  if (orbitalAtiv)
    Orbitar(i, camera, h, v, w, kdt);
  else
    SeguirPlayer(i, camera, dt);
}

void Cameras::CameraEstiloCAB(int i, motor::SceneObject& camera, float h, float v, float dt, float kdt) {
  const ConfigsCamera& s = ConfiguracoesCameras;
  const auto e = static_cast<std::size_t>(i);
  rotacaoXCAB += h * s.sensibilidade;
  rotacaoYCAB += v * s.sensibilidade;
  // The shift reads the turn before it is limited.
  const float desvio =
      limit(rotacaoXCAB / 50.0f + s.deslocamentoCameraCAB / 3.0f, -s.deslocamentoCameraCAB, 0.0f);
  const motor::Vec3 p = posicOriginalCameraCAB[e];
  motor::Node& n = camera.node();
  n.set_local_position(move_towards_by(n.local_position(), {p.x + desvio, p.y, p.z}, dt * 10.0f));
  rotacaoXCAB = ClampAngle(rotacaoXCAB, -180.0f, 80.0f);
  rotacaoYCAB = ClampAngle(rotacaoYCAB, -60.0f, 60.0f);
  const motor::Quat alvo = rotacaoOriginalCameras[e] * yaw(rotacaoXCAB) * pitch(rotacaoYCAB);
  n.set_local_rotation(motor::blend(n.local_rotation(), alvo, limit01(kdt * 10.0f)));
}

}  // namespace busao
