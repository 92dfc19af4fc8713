#pragma once
// The second, simpler chooser of the player template, drawn with the immediate-mode
// GUI: it pages through one picture per template and, when the picture is pressed,
// stores the choice in `DATA.PersonagemAInstanciar` and loads the scene "TORA TESTE".
// Its rectangles follow the screen size in every pass (rectangles_for).
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/scene/describe.hpp"
#include "engine/render/gui.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/assets.hpp"

namespace busao {

class EscolhaDoPlayer : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame | motor::kGuiPass;
  /// The scene that a pick loads.
  static constexpr const char* kCenaDeTeste = "TORA TESTE";

  std::vector<motor::Asset<motor::Texture>> Personagem;  ///< one picture per template, in Players order

  /// The picture P, the next button N and the previous button A for a screen of
  /// `width` x `height` pixels: whole-number and 32-bit float divisions mixed.
  struct Rectangles {
    motor::ScreenRect picture, next, previous;
  };
  static Rectangles rectangles_for(int width, int height);

  int selecao_atual() const { return SelecaoAtual; }

  void before_first_frame();
  void gui_pass();

 private:
  int SelecaoAtual = 0;  ///< the picture shown, 0 .. count - 1

  void draw_picture(motor::Gui& gui, const motor::ScreenRect& rect) const;

 public:
  BOOST_DESCRIBE_CLASS(EscolhaDoPlayer, (), (Personagem), (), (SelecaoAtual))
  MOTOR_RUN_TIME_STATE(EscolhaDoPlayer, SelecaoAtual)
};

}  // namespace busao
