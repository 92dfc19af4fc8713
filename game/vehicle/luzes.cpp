/*
 * Runs each frame in a fixed order: lamps take their flags, then, with the driver in the vehicle,
 * the signals advance and the light keys are read. Buttons and keys change the same flags, so
 * either can undo the other. Both signals share one counter, which works because switching one
 * clears the other's flag; with both on it would advance twice a frame.
 */
#include "game/vehicle/luzes.hpp"

#include "game/vehicle/lamp_switching.hpp"

namespace busao {

void Luzes::LigarLuz() { LigDeslLuzes = !LigDeslLuzes; }

void Luzes::LigarSetaEsquerda() {
  Contagem = 0;
  LigDeslPiscaDir = false;
  LigDeslPiscaEsq = !LigDeslPiscaEsq;
}

void Luzes::LigarSetaDireita() {
  Contagem = 0;
  LigDeslPiscaEsq = false;
  LigDeslPiscaDir = !LigDeslPiscaDir;
}

void Luzes::luzfreiiooo() { LigDeslLuzescabine = !LigDeslLuzescabine; }

void Luzes::before_first_frame() {
  LigDeslPiscaDir = false;
  LigDeslPiscaEsq = false;
  LigDeslLuzes = false;
  EstaNoCarro = true;
}

void Luzes::each_frame() {
  const bool go_on = lamps::follow_flags(
      {{&LuzesNormais, &LigDeslLuzes}, {&Luzalta, &LigDeslLuzesalta}, {&Luzcabine, &LigDeslLuzescabine}},
      EstaNoCarro);
  // Stopping here leaves the signal lamps and the brake light as they last were, since the steps
  // that darken them are not reached.
  if (!go_on) return;
  if (!android) {
    SistPiscas();
    SistLuzes();
    return;
  }
  // Touch play: the same signal steps with no keys read.
  restart_cycle_if_over();
  blink_or_darken();
}

void Luzes::SistPiscas() {
  restart_cycle_if_over();
  const motor::Input* input = lamps::input_of(*this);
  // The keys do what the buttons do; with both in one frame E, read last, wins.
  if (lamps::went_down(input, motor::Key::Q)) LigarSetaEsquerda();
  if (lamps::went_down(input, motor::Key::E)) LigarSetaDireita();
  blink_or_darken();
}

void Luzes::SistLuzes() {
  const motor::Input* input = lamps::input_of(*this);
  // Follows the held key with no flag between, so the lamp is also dark when there is no input
  // service.
  lamps::show(LuzFreio, lamps::held(input, motor::Key::S));
  lamps::toggle_by_keys(input, {{motor::Key::P, &LigDeslLuzescabine2},
                                {motor::Key::K, &LigDeslLuzesalta},
                                {motor::Key::O, &LigDeslLuzescabine},
                                {motor::Key::L, &LigDeslLuzes}});
}

void Luzes::restart_cycle_if_over() {
  if (Contagem >= static_cast<float>(Tempo)) Contagem = 0;
}

void Luzes::blink_or_darken() {
  if (LigDeslPiscaDir) PiscaDireito();
  if (LigDeslPiscaEsq) PiscaEsquerdo();
  if (!LigDeslPiscaDir) lamps::show(LuzPiscaDir, false);
  if (!LigDeslPiscaEsq) lamps::show(LuzPiscaEsq, false);
}

void Luzes::PiscaDireito() { blink(LuzPiscaDir); }

void Luzes::PiscaEsquerdo() { blink(LuzPiscaEsq); }

void Luzes::blink(const motor::Ref<motor::SceneObject>& lamp) {
  Contagem += 1;
  const int half = Tempo / 2;  // C++ division truncates toward zero, as the cycle needs
  // With `Tempo` 50, half is 25: counts 26 to 49 light the lamp, and count 50 lights it and
  // darkens it again in the same step. The next frame restarts from 0 before counting.
  if (Contagem > static_cast<float>(half)) lamps::show(lamp, true);
  if (Contagem >= static_cast<float>(Tempo)) lamps::show(lamp, false);
}

}  // namespace busao
