#include "game/vehicle/lightluzalta.hpp"

#include "game/vehicle/lamp_switching.hpp"

namespace busao {

void LIGHTLUZALTA::LigarLuz() { LigDeslLuzes = !LigDeslLuzes; }

void LIGHTLUZALTA::before_first_frame() {
  EstaNoCarro = true;
  LigDeslLuzes = false;
}

void LIGHTLUZALTA::each_frame() {
  if (!lamps::follow_flags({{&LuzesNormais, &LigDeslLuzes}}, EstaNoCarro)) return;
  if (android) return;
  SistLuzes();
}

void LIGHTLUZALTA::SistLuzes() {
  // The same K key as the high beam of Luzes.
  lamps::toggle_by_keys(lamps::input_of(*this), {{motor::Key::K, &LigDeslLuzes}});
}

}  // namespace busao
