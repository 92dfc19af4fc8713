/*
 * Each GUI pass computes its rectangles from the screen size, tests the pick button, then draws
 * the picture and the paging buttons that suit the current index. The index is the only state kept
 * between passes; a pick copies it to DATA, which outlives the scene.
 */
#include "game/choice/escolha_do_player.hpp"

#include "engine/core/world.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/choice/data.hpp"

namespace busao {

EscolhaDoPlayer::Rectangles EscolhaDoPlayer::rectangles_for(int W, int H) {
  const float w = static_cast<float>(W);
  const float h = static_cast<float>(H);
  Rectangles r;
  // The divisions on W and H alone drop the remainder before the cast. On a 1280 x 720 screen the
  // picture starts at x = 640 - 320 = 320 and is 640 wide and 600 high.
  r.picture = {static_cast<float>((W / 2) - (W / 4)), static_cast<float>(H / 2) - h / 2.2f,
               static_cast<float>(W / 2), h / 1.2f};
  r.next = {w / 1.3f, h / 2.2f, w / 6.5f, static_cast<float>(H / 5)};
  r.previous = {static_cast<float>(W / 13), h / 2.2f, w / 6.5f, static_cast<float>(H / 5)};
  return r;
}

void EscolhaDoPlayer::before_first_frame() { SelecaoAtual = 0; }

void EscolhaDoPlayer::draw_picture(motor::Gui& gui, const motor::ScreenRect& rect) const {
  // The range check also covers an empty list, where index 0 has no entry; an unset picture draws
  // nothing.
  if (SelecaoAtual < 0 || SelecaoAtual >= static_cast<int>(Personagem.size())) return;
  if (const auto& picture = Personagem[static_cast<std::size_t>(SelecaoAtual)]) gui.image(rect, *picture.ptr);
}

void EscolhaDoPlayer::gui_pass() {
  auto* renderer = world().service<motor::Renderer>();
  motor::Gui* gui = renderer ? renderer->gui() : nullptr;
  if (!gui) return;
  const Rectangles r = rectangles_for(renderer->screen_width(), renderer->screen_height());
  const int count = static_cast<int>(Personagem.size());

  if (gui->button(r.picture, "")) {
    // Stored before the load is requested, so that an Instanciador in the new scene finds it.
    DATA::PersonagemAInstanciar = SelecaoAtual;
    if (auto* scenes = world().service<motor::SceneManager>()) scenes->load(kCenaDeTeste);
  }
  // With fewer than two pictures there is nothing to page through: the picture (if
  // any) and the pick button only, so the selection never leaves the list.
  if (count < 2) {
    draw_picture(*gui, r.picture);
    return;
  }
  // The three blocks read the index as the one before left it. With two pictures, pressing next at
  // 0 makes it 1, and the last block then draws picture 1 in the same pass.
  if (SelecaoAtual == 0) {
    draw_picture(*gui, r.picture);
    if (gui->button(r.next, "PROXIMO")) SelecaoAtual += 1;
  }
  if (SelecaoAtual >= 1 && SelecaoAtual < count - 1) {
    draw_picture(*gui, r.picture);
    if (gui->button(r.next, "PROXIMO")) SelecaoAtual += 1;
    if (gui->button(r.previous, "ANTERIOR")) SelecaoAtual -= 1;
  }
  if (SelecaoAtual >= count - 1) {
    draw_picture(*gui, r.picture);
    if (gui->button(r.previous, "ANTERIOR")) SelecaoAtual -= 1;
  }
}

}  // namespace busao
