/*
 * Adds four component types to the catalog the caller passes in by reference; nothing is kept
 * between calls.
 */
#include "game/world/world.hpp"

#include "engine/scene/catalog.hpp"
#include "game/world/dia_e_noite.hpp"
#include "game/world/floating_origin.hpp"
#include "game/world/recuperacao.hpp"

namespace busao {

void register_world(motor::Catalog& catalog) {
  catalog.add<DiaENoite>();
  catalog.add<FloatingOrigin>();
  catalog.add<PontosDaEstrada>();
  catalog.add<Recuperacao>();
}

}  // namespace busao
