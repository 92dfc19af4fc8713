#include "app/engine.hpp"

namespace busao {

Engine::Engine(std::filesystem::path asset_root)
    : assets(std::move(asset_root)), templates(world, catalog, assets), scenes(world, catalog, assets, templates) {
  register_components(catalog);
  world.provide(&input);
  world.provide(&scenes);
  world.provide(&assets);
  world.add_system(&input);
  world.add_system(&scenes);
}

Engine::~Engine() {
  // Components may still talk to services while they are destroyed.
  world.clear();
}

}  // namespace busao
