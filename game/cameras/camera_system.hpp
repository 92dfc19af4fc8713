#pragma once
// Registers the camera system's components with a catalog.
namespace motor {
class Catalog;
}

namespace busao {

void register_cameras(motor::Catalog& catalog);

}  // namespace busao
