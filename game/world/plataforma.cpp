/*
 * Steps an object toward the current point of a path each frame, picking the next point first when
 * the current one is within reach. Start-up brings the index into range, and the check for a
 * broken path runs before the index is used. That index and the running direction carry over from
 * frame to frame.
 */
#include "game/world/plataforma.hpp"

#include <string>

#include "engine/core/world.hpp"
#include "engine/math/math.hpp"

namespace busao {

namespace {
constexpr float kAlcance = 0.1f;  // metres: a point this near counts as reached
}

void Plataforma::before_first_frame() {
  const int pontos = static_cast<int>(locais.size());
  // A negative first point is as much out of range as one past the end.
  localAtual = destinoInicial >= 0 && destinoInicial < pontos ? destinoInicial : 0;
  if (comecarInvertido) inverter = true;
}

bool Plataforma::CaminhoValido() {
  std::string falta;
  if (locais.empty()) falta = "locais está vazio";
  for (std::size_t i = 0; falta.empty() && i < locais.size(); ++i)
    if (!locais[i]) falta = "locais[" + std::to_string(i) + "] não está definido";
  if (falta.empty()) return true;
  if (!avisado_) world().log().error("Plataforma em \"" + object().name() + "\": " + falta);
  avisado_ = true;
  return false;
}

void Plataforma::each_frame() {
  if (!CaminhoValido()) return;
  const motor::Vec3 alvo = locais[static_cast<std::size_t>(localAtual)]->node().position();
  if (motor::distance(node().position(), alvo) < kAlcance) ProximoLocal();
  // Read again because ProximoLocal may have changed the index just above.
  const motor::Vec3 destino = locais[static_cast<std::size_t>(localAtual)]->node().position();
  const auto passo = static_cast<float>(velocidade * world().time().frame_time);
  node().set_position(motor::move_towards(node().position(), destino, passo));
}

void Plataforma::ProximoLocal() {
  const int ultimo = static_cast<int>(locais.size()) - 1;
  if (!inverter) {
    // A turn flips only the direction: with three points, index 2 stays 2 for that frame and
    // becomes 1 on the next.
    if (localAtual < ultimo) ++localAtual;
    else if (reiniciarSequencia) localAtual = 0;
    else inverter = true;
  } else {
    if (localAtual > 0) --localAtual;
    else if (reiniciarSequencia) localAtual = ultimo;
    else inverter = false;
  }
}

}  // namespace busao
