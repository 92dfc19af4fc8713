#include "game/scene_utils/imagem.hpp"

#include <algorithm>

#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"

namespace busao {

void Imagem::before_first_frame() {
  if (_Imagem) _Imagem->set_enabled(false);
  emissorSom = object().get_component<motor::AudioPlayer>();
  if (emissorSom) emissorSom->clip = AudioImagem;
  std::vector<motor::Collider*> found;
  object().collect_components_in_children(found);
  Colisores.clear();
  for (motor::Collider* c : found)
    if (c->enabled()) Colisores.emplace_back(c);
}

void Imagem::body_entered(motor::Collider&) {
  // Several bodies may enter in the step that fires it; the picture shows once.
  if (disparou) return;
  disparou = true;
  start_routine(EsperarTempo(TempoDaImagem));
}

motor::Routine Imagem::EsperarTempo(float tempo) {
  if (_Imagem) _Imagem->set_enabled(true);
  if (emissorSom && emissorSom->clip) emissorSom->play_once(emissorSom->clip);
  for (auto& c : Colisores)
    if (c) c->set_enabled(false);
  co_await motor::wait_seconds(tempo);
  if (_Imagem) _Imagem->set_enabled(false);
  const double length = emissorSom && emissorSom->clip ? emissorSom->clip->length_seconds() : 0.0;
  // Goes when the sound has ended; a sound shorter than the wait: at once.
  object().remove_after(std::max(0.0, length - tempo));
}

}  // namespace busao
