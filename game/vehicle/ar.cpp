#include "game/vehicle/ar.hpp"

#include "game/vehicle/lamp_switching.hpp"

namespace busao {

void AR::LigarLuz() { LigDeslLuzes = !LigDeslLuzes; }

void AR::Ligarluz2() { LigDeslLuzesalta = !LigDeslLuzesalta; }

void AR::before_first_frame() {
  EstaNoCarro = true;
  LigDeslLuzes = false;
}

void AR::each_frame() {
  const bool go_on =
      lamps::follow_flags({{&LuzesNormais, &LigDeslLuzes}, {&Luzalta, &LigDeslLuzesalta}}, EstaNoCarro);
  if (!go_on || android) return;
  SistLuzes();
}

void AR::SistLuzes() {
  lamps::toggle_by_keys(lamps::input_of(*this), {{motor::Key::Alpha4, &LigDeslLuzesalta}, {motor::Key::Alpha5, &LigDeslLuzes}});
}

}  // namespace busao
