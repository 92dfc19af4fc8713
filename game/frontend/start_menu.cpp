/*
 * Runs the menu's panels and its bus carousel, and defines the free helpers that the car menu uses
 * too. An arrow steps the shared index and then redraws from it, so the index and the visible bus
 * agree. The first frame sets both back to entry 0, whatever was chosen before.
 */
#include "game/frontend/start_menu.hpp"

#include "engine/core/world.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/choice/static.hpp"

namespace busao {

namespace {
constexpr int kLoadingScreen = 1;
}

// With 6 entries, 5 goes to 0. An index past the end also comes back to 0, and so does an empty
// list.
int carousel_next(int index, int count) { return index >= count - 1 ? 0 : index + 1; }

// With 6 entries, 0 goes to 5; an empty list gives -1, for which show_only shows nothing.
int carousel_previous(int index, int count) { return index > 0 ? index - 1 : count - 1; }

void show_only(const std::vector<motor::Ref<motor::SceneObject>>& entries, int index) {
  for (const auto& e : entries)
    if (e) e->set_active(false);
  // An index out of range leaves all entries hidden.
  if (index >= 0 && index < static_cast<int>(entries.size()))
    if (const auto& e = entries[static_cast<std::size_t>(index)]) e->set_active(true);
}

void show_panel(motor::SceneObject* shown, motor::SceneObject* hidden_a, motor::SceneObject* hidden_b) {
  if (hidden_a) hidden_a->set_active(false);
  if (hidden_b) hidden_b->set_active(false);
  if (shown) shown->set_active(true);
}

void StartMenu::OpenSelectBus() { show_panel(canvasBus.get(), canvasMain.get(), canvasConfig.get()); }

void StartMenu::OpenConfig() { show_panel(canvasConfig.get(), canvasMain.get(), canvasBus.get()); }

void StartMenu::CloseMain() { show_panel(canvasMain.get(), canvasBus.get(), canvasConfig.get()); }

void StartMenu::RigthButton() {
  Static::bus = carousel_next(Static::bus, static_cast<int>(bus.size()));
  attBus();
}

void StartMenu::LeftButton() {
  Static::bus = carousel_previous(Static::bus, static_cast<int>(bus.size()));
  attBus();
}

void StartMenu::GameStart() {
  if (auto* scenes = world().service<motor::SceneManager>()) scenes->load(kLoadingScreen);
}

void StartMenu::attBus() { show_only(bus, Static::bus); }

void StartMenu::before_first_frame() {
  CloseMain();
  show_only(bus, 0);
  Static::bus = 0;
}

void StartMenu::each_frame() {
  for (const auto& entry : bus)
    if (entry) entry->node().rotate_local({0, rotação, 0});
}

}  // namespace busao
