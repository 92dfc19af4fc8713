#include "game/world/horario_da_balsa.hpp"

#include <cmath>
#include <string>

#include "engine/core/world.hpp"
#include "engine/math/math.hpp"
#include "game/world/balsa_mov.hpp"

namespace busao {

namespace {
constexpr float kAlcanceDaParada = 0.1f;  // metres: the ferry is at a landing (the platform's own reach)
constexpr const char* kTagPlayer = "Player";
}  // namespace

void HorarioDaBalsa::before_first_frame() {
  paradaAtual = -1;
  ultimaParada = -1;
  // A ferry that starts at a landing waits there first: stopped before its platform's
  // first frame would take it away.
  Atracar(ParadaAlcancada());
  AjustarCancelas();
}

void HorarioDaBalsa::Atracar(int parada) {
  if (parada < 0 || parada == ultimaParada) return;
  paradaAtual = parada;
  tempoRestante = tempoDeEspera;
  if (plataforma) plataforma->set_enabled(false);
}

int HorarioDaBalsa::ParadaAlcancada() const {
  for (std::size_t i = 0; i < paradas.size(); ++i)
    if (paradas[i] && motor::distance(node().position(), paradas[i]->node().position()) < kAlcanceDaParada)
      return static_cast<int>(i);
  return -1;
}

void HorarioDaBalsa::each_frame() {
  const auto dt = static_cast<float>(world().time().frame_time);
  OferecerBalsa();
  if (paradaAtual < 0) {
    Atracar(ParadaAlcancada());
  } else {
    tempoRestante -= dt;
    if (tempoRestante <= 0) {
      ultimaParada = paradaAtual;
      paradaAtual = -1;
      if (plataforma) plataforma->set_enabled(true);
    }
  }
  MoverRampas(paradaAtual >= 0 ? anguloRampaBaixa : 0, dt);
  AjustarCancelas();
  AtualizarPlaca();
}

void HorarioDaBalsa::OferecerBalsa() {
  // The player's bus comes from a template, which cannot name this map's ferry.
  motor::SceneObject* jogador = world().find_with_tag(kTagPlayer);
  if (!jogador) return;
  if (auto* carregar = jogador->get_component<BalsaMov>(); carregar && !carregar->balsa) carregar->balsa = &object();
}

void HorarioDaBalsa::MoverRampas(float alvo, float dt) {
  for (auto& rampa : rampas) {
    if (!rampa) continue;
    motor::Vec3 angulos = rampa->node().local_euler();
    // Read back in [0, 360): a lowered ramp's small angle is kept signed.
    float x = angulos.x > 180 ? angulos.x - 360 : angulos.x;
    x = motor::move_towards(x, alvo, velocidadeRampa * dt);
    angulos.x = x;
    rampa->node().set_local_euler(angulos);
  }
}

void HorarioDaBalsa::AjustarCancelas() {
  // The landing's side of the deck is the end farthest from the other landings.
  motor::SceneObject* aberta = nullptr;
  if (paradaAtual >= 0) {
    float melhor = -1;
    for (auto& cancela : cancelas) {
      if (!cancela) continue;
      float longe = 0;
      for (std::size_t i = 0; i < paradas.size(); ++i)
        if (static_cast<int>(i) != paradaAtual && paradas[i])
          longe += motor::distance(cancela->node().position(), paradas[i]->node().position());
      if (longe > melhor) melhor = longe, aberta = cancela.get();
    }
  }
  for (auto& cancela : cancelas)
    if (cancela && cancela->active_self() != (cancela.get() != aberta)) cancela->set_active(cancela.get() != aberta);
}

void HorarioDaBalsa::AtualizarPlaca() {
  if (!placa) return;
  const motor::SceneObject* jogador = world().find_with_tag(kTagPlayer);
  const bool perto =
      jogador && motor::distance(jogador->node().position(), node().position()) <= distanciaDoAviso;
  if (placa->object().active_self() != perto) placa->object().set_active(perto);
  if (paradaAtual >= 0)
    placa->set_text("Próxima travessia em " + std::to_string(static_cast<int>(std::ceil(tempoRestante))) + " s");
  else
    placa->set_text("Balsa em travessia");
}

}  // namespace busao
