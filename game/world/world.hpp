#pragma once
// Registers the world's components (day and night, floating origin, the bus rescue).
namespace motor {
class Catalog;
}

namespace busao {

void register_world(motor::Catalog& catalog);

}  // namespace busao
