#include "app/engine.hpp"

#include "engine/audio/audio_clip.hpp"

namespace busao {

Engine::Engine(std::filesystem::path asset_root)
    : assets(std::move(asset_root)), templates(world, catalog, assets), scenes(world, catalog, assets, templates) {
  register_components(catalog);
  world.provide(&input);
  world.provide(&ui);
  world.provide(&scenes);
  world.provide(&assets);
  world.provide(&audio);
  motor::set_audio_clip_loader(assets);
  world.add_system(&input);
  world.add_system(&ui);
  world.add_system(&scenes);
  world.add_system(&audio);
}

Engine::~Engine() {
  // Components may still talk to services while they are destroyed.
  world.clear();
}

}  // namespace busao
