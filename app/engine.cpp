#include "app/engine.hpp"

#include <algorithm>

#include "engine/audio/audio_clip.hpp"
#include "engine/driving/touch_driving_controls.hpp"
#include "engine/physics/triangle_mesh.hpp"
#include "engine/render/mesh.hpp"
#include "engine/ui/layout.hpp"
#include "engine/render/headless_backend.hpp"
#include "engine/render/render_components.hpp"
#include "engine/scene/value_io.hpp"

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
  // A finger that goes down on a button or a driving control is that control's, not the camera's.
  touch_axes.set_control_test([this](motor::Vec2 p) { return on_screen_control(world, ui, p); });
  world.add_system(&touch_axes);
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
  // A scene's "sky" setting: the sky's colours and the fog; a scene without one keeps the defaults.
  scenes.add_settings_reader("sky", [this](const motor::Json& j, const motor::LoadContext& cx) {
    motor::SkySettings sky;
    motor::read_value(j, sky, cx);
    renderer.settings().sky_color = sky.sky_color;
    renderer.settings().horizon_color = sky.horizon_color;
    renderer.settings().fog = sky.fog;
  });
  renderer.set_gui(&headless_gui);
  world.add_system(&renderer);
}

Engine::~Engine() {
  // Components may still talk to services while they are destroyed.
  world.clear();
}

}  // namespace busao
