#pragma once
// Registers the vehicle choice and save components with a catalog.
namespace motor {
class Catalog;
}

namespace busao {

void register_choice(motor::Catalog& catalog);

}  // namespace busao
