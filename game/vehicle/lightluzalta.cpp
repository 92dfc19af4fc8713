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
  // The only upper-case key name of the vehicle; the input layer reads it as the K key.
  lamps::toggle_by_keys(lamps::input_of(*this), {{"K", &LigDeslLuzes}});
}

}  // namespace busao
