#pragma once
// The engine's services wired together: the world, input, physics, UI, audio, the
// renderer, the component catalog, assets, templates and scene loading. The catalog
// holds the engine's own components only, so engine tests build and run without the
// game; `Engine` (app/engine.hpp) adds the game's. The window, the OpenGL renderer
// and a sound device are added by the windowed runner; the headless runner leaves
// them out.
#include <filesystem>
#include <memory>

#include "engine/ads/ad_backend.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/input/touch_axes.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/graphics_settings.hpp"
#include "engine/render/gui.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/assets.hpp"
#include "engine/scene/catalog.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/scene/template_library.hpp"
#include "engine/ui/touch_controls.hpp"
#include "engine/ui/ui_system.hpp"

namespace busao {

/// The engine's component types: audio, physics, driving, traffic, UI, rendering, animation.
void register_engine_components(motor::Catalog& catalog);

struct EngineServices {
  explicit EngineServices(std::filesystem::path asset_root = motor::default_asset_root());
  ~EngineServices();
  EngineServices(const EngineServices&) = delete;
  EngineServices& operator=(const EngineServices&) = delete;

  motor::World world;
  motor::Input input;
  motor::PhysicsWorld physics;  // fixed steps, triggers, line tests
  motor::UiSystem ui;  // pointer and touch clicks on buttons; after input in the frame
  motor::TouchAxes touch_axes;  // drags and pinches off the controls as the mouse axes
  motor::TouchControlsSetting touch_controls;  // the on-screen controls shown or hidden (key T)
  motor::Audio audio;  // silent until the windowed runner calls audio.open()
  motor::Renderer renderer;  // headless until the windowed runner gives it the OpenGL backend
  motor::HeadlessGui headless_gui;  // the GUI pass with no display: clicks from pointer events
  motor::Catalog catalog;
  motor::AssetStore assets;
  motor::TemplateLibrary templates;
  motor::SceneManager scenes;
  /// Banner, interstitial and rewarded ads: the backend that settings/ads.json names.
  std::shared_ptr<motor::AdBackend> ads;
  /// Keeps the player's resolution and quality in `directory` from now on (the
  /// runners turn it on; tests that build services leave the player's files alone).
  motor::GraphicsSettingsKeeper& keep_graphics_settings(const std::filesystem::path& directory);
  std::unique_ptr<motor::GraphicsSettingsKeeper> settings_keeper;
};

}  // namespace busao
