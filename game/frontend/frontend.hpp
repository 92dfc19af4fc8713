#pragma once
// Registers the front end's components (menus, loading screen, graphics settings,
// pause panel) with a catalog.
namespace motor {
class Catalog;
}

namespace busao {

void register_frontend(motor::Catalog& catalog);

}  // namespace busao
