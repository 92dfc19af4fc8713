#include "app/engine.hpp"

#include "engine/audio/audio_clip.hpp"
#include "engine/render/headless_backend.hpp"
#include "engine/render/render_components.hpp"

namespace busao {

Engine::Engine(std::filesystem::path asset_root)
    : renderer(motor::make_headless_backend()), assets(std::move(asset_root)), templates(world, catalog, assets), scenes(world, catalog, assets, templates) {
  register_components(catalog);
  world.provide(&input);
  world.provide(&physics);
  world.provide(&ui);
  world.provide(&scenes);
  world.provide(&assets);
  world.provide(&audio);
  motor::set_audio_clip_loader(assets);
  world.add_system(&input);
  world.add_system(&physics);
  world.add_system(&ui);
  // A finger that goes down on a button is the button's, not the camera's.
  touch_axes.set_control_test([this](motor::Vec2 p) { return ui.button_at(world, p) != nullptr; });
  world.add_system(&touch_axes);
  world.add_system(&scenes);
  world.add_system(&audio);
  world.provide(&renderer);
  motor::set_render_loaders(assets);
  renderer.set_gui(&headless_gui);
  world.add_system(&renderer);
}

Engine::~Engine() {
  // Components may still talk to services while they are destroyed.
  world.clear();
}

}  // namespace busao
