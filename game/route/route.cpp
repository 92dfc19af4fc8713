#include "game/route/route.hpp"

#include "engine/scene/catalog.hpp"
#include "game/route/conducao.hpp"
#include "game/route/linha.hpp"

namespace busao {

void register_route(motor::Catalog& catalog) {
  catalog.add<Linha>();
  catalog.add<Conducao>();
}

}  // namespace busao
