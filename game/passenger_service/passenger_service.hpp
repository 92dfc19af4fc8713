#pragma once
// Registers the passenger service's components with a catalog.
namespace motor {
class Catalog;
}

namespace busao {

void register_passenger_service(motor::Catalog& catalog);

}  // namespace busao
