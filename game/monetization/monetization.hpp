#pragma once
// Registers the ads and coins components with a catalog.
namespace motor {
class Catalog;
}

namespace busao {

void register_monetization(motor::Catalog& catalog);

}  // namespace busao
