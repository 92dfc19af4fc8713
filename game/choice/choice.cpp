/*
 * Adds the checkpoint save component, SaveLoading, to the given catalog.
 */
#include "game/choice/choice.hpp"

#include "engine/scene/catalog.hpp"
#include "game/choice/save_loading.hpp"

namespace busao {

void register_choice(motor::Catalog& catalog) { catalog.add<SaveLoading>(); }

}  // namespace busao
