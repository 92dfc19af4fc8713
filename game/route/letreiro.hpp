#pragma once
// The line's text on the bus's destination sign: a plate of amber letters on black
// just in front of the sign box's lens (the lamp group "Letreiro"), so the
// destination reads by day whether or not the sign's lamp is switched on.
#include <memory>
#include <string>

namespace motor {
class SceneObject;
class Texture;
class Font;
}  // namespace motor

namespace busao {

/// Paints `texto` centred on a sign of `largura` x `altura` pixels: amber on black.
/// Without `fonte` the sign is left black.
std::shared_ptr<motor::Texture> pintar_letreiro(const std::string& texto, motor::Font* fonte, int largura = 512,
                                                int altura = 64);

/// Shows `texto` on the sign of `onibus`, making the plate the first time. A bus
/// without a sign box ("Letreiro" with its "Painel") is left as it is.
void mostrar_no_letreiro(motor::SceneObject& onibus, const std::string& texto);

}  // namespace busao
