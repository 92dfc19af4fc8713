/*
 * Copies three flags onto three objects each frame and only then reads the keys, so a key's change
 * reaches its object on the next frame.
 */
#include "game/vehicle/radio.hpp"

#include "game/vehicle/lamp_switching.hpp"

namespace busao {

void radio::LigarLuz() { LigDeslLuzes = !LigDeslLuzes; }

void radio::Ligarluz2() { LigDeslLuzesalta = !LigDeslLuzesalta; }

void radio::Ligarluz3() { LigDeslLuzescabine = !LigDeslLuzescabine; }

void radio::before_first_frame() {
  EstaNoCarro = true;
  LigDeslLuzes = false;
}

void radio::each_frame() {
  const bool go_on = lamps::follow_flags(
      {{&LuzesNormais, &LigDeslLuzes}, {&Luzalta, &LigDeslLuzesalta}, {&Luzcabine, &LigDeslLuzescabine}},
      EstaNoCarro);
  // With `EstaNoCarro` false the keys are not read either, but the first object has already taken
  // its flag, so `LigarLuz` still works.
  if (!go_on || android) return;
  SistLuzes();
}

void radio::SistLuzes() {
  lamps::toggle_by_keys(lamps::input_of(*this),
                        {{motor::Key::Alpha1, &LigDeslLuzesalta}, {motor::Key::Alpha2, &LigDeslLuzescabine}, {motor::Key::Alpha4, &LigDeslLuzes}});
}

}  // namespace busao
