#pragma once
// Everything a run of the game needs, wired together: the world, input, the
// component catalog, assets, templates and scene loading. The window, the renderer
// and audio are added by the windowed runner; the headless runner leaves them out.
#include <filesystem>

#include "engine/audio/audio.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/assets.hpp"
#include "engine/scene/catalog.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/scene/template_library.hpp"
#include "engine/ui/ui_system.hpp"

namespace busao {

/// Every component type that scene files may name: the engine's and the game's.
void register_components(motor::Catalog& catalog);

struct Engine {
  explicit Engine(std::filesystem::path asset_root = motor::default_asset_root());
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  motor::World world;
  motor::Input input;
  motor::UiSystem ui;  // pointer and touch clicks on buttons; after input in the frame
  motor::Audio audio;  // silent until the windowed runner calls audio.open()
  motor::Catalog catalog;
  motor::AssetStore assets;
  motor::TemplateLibrary templates;
  motor::SceneManager scenes;
};

}  // namespace busao
