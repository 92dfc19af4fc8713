/*
 * Adds the player chooser, the component that copies its choice into a scene, and the holders of
 * shared values to one catalog.
 */
#include "game/choice/selection.hpp"

#include "engine/scene/catalog.hpp"
#include "game/choice/awake_manager.hpp"
#include "game/choice/data.hpp"
#include "game/choice/escolha_do_player.hpp"
#include "game/choice/instanciador.hpp"
#include "game/choice/static.hpp"

namespace busao {

void register_selection(motor::Catalog& catalog) {
  // These two carry only static fields, shared by every instance.
  catalog.add<Static>();
  catalog.add<Statici>();
  catalog.add<DATA>();
  catalog.add<Instanciador>();
  catalog.add<EscolhaDoPlayer>();
  catalog.add<AwakeManager>();
}

}  // namespace busao
