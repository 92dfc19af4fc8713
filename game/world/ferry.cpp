/*
 * Adds five component types to the catalog passed in, one call for each type, and keeps no
 * reference to that catalog afterwards.
 */
#include "game/world/ferry.hpp"

#include "engine/scene/catalog.hpp"
#include "game/world/agua.hpp"
#include "game/world/agua_funda.hpp"
#include "game/world/balsa_mov.hpp"
#include "game/world/horario_da_balsa.hpp"
#include "game/world/plataforma.hpp"

namespace busao {

void register_ferry(motor::Catalog& catalog) {
  catalog.add<Plataforma>();
  catalog.add<BalsaMov>();
  catalog.add<HorarioDaBalsa>();
  catalog.add<Agua>();
  catalog.add<AguaFunda>();
}

}  // namespace busao
