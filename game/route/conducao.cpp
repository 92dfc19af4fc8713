#include "game/route/conducao.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/render/camera.hpp"
#include "game/cameras/cameras.hpp"
#include "game/cameras/tremor.hpp"
#include "game/route/linha.hpp"

namespace busao {

namespace {
constexpr double kDuracaoDaBatida = 0.25;  // s over which a knock's impulses add up
constexpr double kFimDaBatida = 0.1;       // s free of contacts that end a knock sooner
}  // namespace

Linha* Conducao::linha() const { return object().get_component<Linha>(); }

void Conducao::each_physics_step() {
  Linha* l = linha();
  motor::SceneObject* bus = l ? l->onibus() : nullptr;
  const motor::RigidBody* corpo = bus ? bus->get_component<motor::RigidBody>() : nullptr;
  if (!corpo || l->terminada()) return;
  const double agora = world().time().game_time;
  const float dt = static_cast<float>(world().time().frame_time);
  if (dt <= 0) return;

  // Knocks, from the contacts of the step before this one. A knock lasts a few steps
  // (the solver stops the bodies over more than one): its impulses are added up over
  // its first moment and it is scored then. Contact that goes on after that (the bus
  // pushing on a wall, a scrape) is the same knock until the bus has been free for
  // `intervalo_colisao_s`.
  if (auto* fisica = world().service<motor::PhysicsWorld>()) {
    float impulso = 0;
    for (const motor::BodyContact& c : fisica->contacts_of(*corpo))
      if (!c.other || !c.other->object().compare_tag("Passenger")) impulso += c.impulse;
    if (batida_desde_ >= 0 && agora - ultimo_contato_ > intervalo_colisao_s) batida_desde_ = -1;
    if (impulso > 0) {
      if (batida_desde_ < 0) {
        batida_desde_ = agora;
        impulso_da_batida_ = 0;
        batida_contada_ = false;
      }
      if (agora - batida_desde_ <= kDuracaoDaBatida) impulso_da_batida_ += impulso;
      ultimo_contato_ = agora;
    }
    const float kmh = impulso_da_batida_ / std::max(1.0f, corpo->mass) * 3.6f;
    if (batida_desde_ >= 0 && !batida_contada_ && kmh >= colisao_minima_kmh) {
      // The shake starts with the knock and grows with it.
      const float forca = std::min(tremor_maximo_m, kmh * tremor_m_por_kmh);
      if (agora - tremor_desde_ >= tremor_s) {
        tremor_desde_ = agora;
        forca_do_tremor_ = forca;
      } else {
        forca_do_tremor_ = std::max(forca_do_tremor_, forca);
      }
      // The bus's own camera rig lays the shake over the camera it shows.
      rig_ = bus->get_component_in_children<Cameras>();
      if (Cameras* rig = rig_.get()) rig->Tremer(forca_do_tremor_, tremor_desde_, tremor_s);
    }
    const bool acabou = agora - batida_desde_ > kDuracaoDaBatida || agora - ultimo_contato_ > kFimDaBatida;
    if (batida_desde_ >= 0 && !batida_contada_ && acabou) {
      batida_contada_ = true;
      if (kmh >= colisao_minima_kmh) {
        ultima_kmh_ = kmh;
        char texto[64];
        std::snprintf(texto, sizeof texto, "colisão a %.0f km/h", static_cast<double>(kmh));
        l->anotar(texto, l->placar().colisao(kmh));
      }
    }
  }

  // What a standing passenger feels.
  const motor::Vec3 v = corpo->velocity();
  if (!tem_anterior_) {
    velocidade_anterior_ = v;
    tem_anterior_ = true;
    return;
  }
  const motor::Vec3 a = (v - velocidade_anterior_) / dt;
  velocidade_anterior_ = v;
  motor::Vec3 frente = bus->node().forward();
  frente.y = 0;
  if (glm::length(frente) < 1e-3f) return;
  frente = glm::normalize(frente);
  const motor::Vec3 direita{frente.z, 0, -frente.x};
  const motor::Vec2 agora_sentida{glm::dot(a, direita), glm::dot(a, frente)};
  const float k = std::clamp(dt / std::max(dt, suavizacao_s), 0.0f, 1.0f);
  sentida_ += (agora_sentida - sentida_) * k;
  // A knock's jolt is the knock's: the smoothing lets it die away before it counts.
  if (agora - ultimo_contato_ < suavizacao_s * 4) {
    acima_[0] = acima_[1] = true;
    return;
  }
  const float excesso[2] = {std::fabs(sentida_.y) - limite_longitudinal, std::fabs(sentida_.x) - limite_lateral};
  const char* o_que[2] = {sentida_.y < 0 ? "freada brusca" : "arrancada brusca", "curva brusca"};
  for (int i = 0; i < 2; ++i) {
    if (excesso[i] > 0) {
      if (!acima_[i]) l->anotar(o_que[i], l->placar().direcao_brusca());
      acima_[i] = true;
      if (l->passageiros_a_bordo() > 0) l->placar().desconforto(excesso[i], dt);
    } else if (excesso[i] < -0.25f) {
      acima_[i] = false;  // a little below the limit before the next one counts
    }
  }
}

// The camera as the rig left it, before anything moves it this frame: the shake is
// taken back only when nothing else has placed the camera since.
void Conducao::each_frame() {
  motor::Camera* cam = camera_tremida_.get();
  if (cam && deslocado_ != motor::Vec3(0) && cam->node().local_position() == onde_deixou_)
    cam->node().set_local_position(onde_deixou_ - deslocado_);
  deslocado_ = motor::Vec3(0);
  camera_tremida_ = nullptr;
}

// A camera that no rig moves (a scene's own) is shaken here.
void Conducao::after_each_frame() {
  const float desde = static_cast<float>(world().time().game_time - tremor_desde_);
  const motor::Vec3 onda = onda_do_tremor(forca_do_tremor_, desde, tremor_s);
  if (onda == motor::Vec3(0)) return;
  motor::Camera* cam = motor::Camera::main(world());
  if (!cam) return;
  if (const Cameras* rig = rig_.get(); rig && rig->mostra(cam)) return;
  // Along the camera's own sideways and up axes, in its parent's space.
  deslocado_ = cam->node().local_rotation() * onda;
  onde_deixou_ = cam->node().local_position() + deslocado_;
  cam->node().set_local_position(onde_deixou_);
  camera_tremida_ = motor::Ref(cam);
}

}  // namespace busao
