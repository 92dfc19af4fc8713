#include "game/scene_utils/scene_utils.hpp"

#include "engine/scene/catalog.hpp"
#include "game/scene_utils/imagem.hpp"
#include "game/scene_utils/mensagem.hpp"
#include "game/scene_utils/otimizacao.hpp"
#include "game/scene_utils/otimizadormesh.hpp"

namespace busao {

void register_scene_utils(motor::Catalog& catalog) {
  catalog.add<Imagem>();
  catalog.add<Mensagem>();
  catalog.add<Otimizacao>();
  catalog.add<OTIMIZADORMESH>();
}

}  // namespace busao
