#include "app/engine_services.hpp"

#include <algorithm>

#include "engine/anim/anim_components.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_components.hpp"
#include "engine/driving/bus_drive.hpp"
#include "engine/driving/touch_driving_controls.hpp"
#include "engine/physics/triangle_mesh.hpp"
#include "engine/render/mesh.hpp"
#include "engine/ui/layout.hpp"
#include "engine/render/headless_backend.hpp"
#include "engine/render/render_components.hpp"
#include "engine/traffic/traffic_car.hpp"
#include "engine/ui/ui_components.hpp"

namespace busao {

namespace {

/// True when `p` (screen pixels) lies on a shown button or on the wheel or a pedal
/// of the on-screen driving controls.
bool on_screen_control(const motor::World& world, const motor::UiSystem& ui, motor::Vec2 p) {
  if (ui.button_at(world, p)) return true;
  std::vector<const motor::SceneObject*> controls;
  for (const auto* c : world.find_components<motor::TouchDrivingControls>())
    for (const motor::SceneObject* o : {c->steering_wheel.get(), c->accelerator.get(), c->brake_pedal.get()})
      if (o) controls.push_back(o);
  if (controls.empty()) return false;
  for (const auto& canvas : motor::layout_canvases(world, ui.screen_size()))
    for (const auto& e : canvas.elements)
      if (e.shown && e.screen.contains(p) && std::find(controls.begin(), controls.end(), e.object) != controls.end())
        return true;
  return false;
}

}  // namespace

void register_engine_components(motor::Catalog& catalog) {
  motor::register_audio_components(catalog);
  motor::register_physics_components(catalog);
  motor::register_driving_components(catalog);
  motor::register_traffic_components(catalog);
  motor::register_ui_components(catalog);
  motor::register_render_components(catalog);
  motor::register_anim_components(catalog);
}

EngineServices::EngineServices(std::filesystem::path asset_root)
    : renderer(motor::make_headless_backend()), assets(std::move(asset_root)), templates(world, catalog, assets), scenes(world, catalog, assets, templates) {
  register_engine_components(catalog);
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
  // A finger that goes down on a button or a driving control is that control's, not the camera's.
  touch_axes.set_control_test([this](motor::Vec2 p) { return on_screen_control(world, ui, p); });
  world.add_system(&touch_axes);
  world.provide(&touch_controls);
  world.add_system(&touch_controls);
  world.add_system(&scenes);
  world.add_system(&audio);
  world.provide(&renderer);
  motor::set_render_loaders(assets);
  // A mesh collider's mesh is the triangles of a model's first mesh.
  assets.set_loader<motor::TriangleMesh>([this](const std::filesystem::path& file) {
    const auto relative = std::filesystem::relative(file, assets.root()).generic_string();
    const auto mesh = assets.load<motor::Mesh>(relative);
    return std::make_shared<motor::TriangleMesh>(motor::TriangleMesh{mesh->positions, mesh->indices});
  });
  renderer.set_gui(&headless_gui);
  world.add_system(&renderer);
  // After Input and UiSystem: ad events of a frame come after its clicks (ad_service.hpp).
  ads = motor::open_ads(world, assets);
}

motor::GraphicsSettingsKeeper& EngineServices::keep_graphics_settings(const std::filesystem::path& directory) {
  if (settings_keeper) world.remove_system(settings_keeper.get());
  settings_keeper = std::make_unique<motor::GraphicsSettingsKeeper>(renderer, world.log(), directory);
  world.add_system(settings_keeper.get());
  return *settings_keeper;
}

EngineServices::~EngineServices() {
  // Components may still talk to services while they are destroyed.
  world.clear();
}

}  // namespace busao
