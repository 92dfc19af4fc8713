#pragma once
// Registers the shared selection values and the player chooser with a catalog.
namespace motor {
class Catalog;
}

namespace busao {

void register_selection(motor::Catalog& catalog);

}  // namespace busao
