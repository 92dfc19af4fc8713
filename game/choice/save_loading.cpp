/*
 * Before the first frame this finds the vehicle, moves it to the saved checkpoint and hides the
 * button and label. Each frame then measures the distances and keeps the number of the checkpoint
 * in reach in `x`, which SaveGame writes when called. Failures go to the log and leave the vehicle
 * or the label as it was.
 */
#include "game/choice/save_loading.hpp"

#include "engine/core/world.hpp"
#include "engine/storage/data_directory.hpp"
#include "engine/storage/files.hpp"

namespace busao {
namespace {

constexpr const char* kSaveFileName = "playerdata.dat";

/// The run's data directory: the world's when it provides one (tests), else the process's.
const motor::DataDirectory& data_directory_of(const motor::World& world) {
  if (const auto* dir = world.service<motor::DataDirectory>()) return *dir;
  return motor::data_directory();
}

}  // namespace

// Entry i here and entry i of distances() belong to the same checkpoint, so both lists must keep
// the same order.
std::array<motor::Ref<motor::SceneObject>*, SaveLoading::kCheckpoints> SaveLoading::cubes() {
  return {&Cube0, &Cube1, &Cube2, &Cube3, &Cube4, &Cube5, &Cube6, &Cube7, &Cube8, &Cube9};
}

std::array<float*, SaveLoading::kCheckpoints> SaveLoading::distances() {
  return {&Distance0, &Distance1, &Distance2, &Distance3, &Distance4,
          &Distance5, &Distance6, &Distance7, &Distance8, &Distance9};
}

std::string SaveLoading::save_path() const { return data_directory_of(world()).file(kSaveFileName); }

void SaveLoading::before_first_frame() {
  if (tagDoVeiculo.empty()) {
    Prefab = &object();
  } else {
    Prefab = world().find_with_tag(tagDoVeiculo);
    if (!Prefab)
      world().log().error("SaveLoading \"" + object().name() + "\": no active object tagged \"" + tagDoVeiculo +
                          "\"; nothing is loaded or saved");
  }
  // LoadGame runs only with a vehicle, because loadingMap uses `Prefab` without a check of its
  // own.
  if (Prefab) LoadGame();
  // Hides both even when no vehicle was found; CheckObject then returns early and never shows
  // them.
  show(false);
}

void SaveLoading::each_frame() { CheckObject(); }

void SaveLoading::show(bool shown) {
  if (buttonSave) buttonSave->object().set_active(shown);
  if (Notification) Notification->object().set_active(shown);
}

void SaveLoading::CheckObject() {
  if (!Prefab) return;
  const motor::Vec3 here = Prefab->node().position();
  const auto cube = cubes();
  const auto distance = distances();
  // Stays -1 while no checkpoint is in reach. If entries 3 and 5 both are, it stays at 3 and `x`
  // becomes 4.
  int within = -1;
  for (int i = 0; i < kCheckpoints; ++i) {
    // An unset checkpoint keeps its last distance and is never within reach.
    if (!*cube[i]) continue;
    *distance[i] = motor::distance((*cube[i])->node().position(), here);
    // The order of the checkpoints decides, not which one is nearest.
    if (within < 0 && *distance[i] < defineDistance) within = i;
  }
  // In reach, the label's text is left alone, so the message set by SaveGame stays until the
  // vehicle leaves. Out of reach the text is cleared, but `x` keeps its last number.
  if (within >= 0) {
    show(true);
    x = within + 1;
  } else {
    show(false);
    if (Notification) Notification->set_text("");
  }
}

void SaveLoading::SaveGame() {
  const motor::DataDirectory& dir = data_directory_of(world());
  const std::string path = dir.file(kSaveFileName);
  std::optional<std::string> error = dir.create();
  // Runs only if the directory could be created; `error` carries the failure of whichever step
  // failed.
  if (!error) error = motor::replace_file_atomically(path, write_player_data(PlayerData{x}, biblioteca));
  if (error) {
    world().log().error("SaveLoading: checkpoint " + std::to_string(x) + " not saved: " + *error);
    return;
  }
  if (Notification) Notification->set_text(textoNotification);
}

void SaveLoading::LoadGame() {
  const std::string path = save_path();
  const motor::FileRead file = motor::read_file(path, kMaxPlayerDataBytes);
  // No save yet is a normal start, so it returns without a log line.
  if (file.missing()) return;
  if (!file.ok()) {
    world().log().error("SaveLoading: the save is not loaded: " + file.error);
    return;
  }
  auto data = read_player_data(file.bytes, biblioteca);
  if (auto* reason = std::get_if<std::string>(&data)) {
    world().log().error("SaveLoading: " + path + " is not a save of " + std::string(library_name(biblioteca)) +
                        ", the vehicle stays where it is: " + *reason);
    return;
  }
  loadingMap(std::get<PlayerData>(data).x);
}

void SaveLoading::loadingMap(int var) {
  // The saved number counts from 1 and the list from 0: 3 stands for Cube2. A number outside 1 to
  // 10 puts the vehicle at (0, 0, 0), without the lift.
  if (var >= 1 && var <= kCheckpoints) {
    const motor::Ref<motor::SceneObject>& cube = *cubes()[static_cast<std::size_t>(var - 1)];
    if (!cube) {
      world().log().error("SaveLoading: checkpoint " + std::to_string(var) + " of the save is not set in this scene (Cube" +
                          std::to_string(var - 1) + "); the vehicle stays where it is");
      return;
    }
    // The lift is along y only: a checkpoint at height 10 puts the vehicle at 12.
    Prefab->node().set_position(cube->node().position() + motor::Vec3(0, kLoadHeight, 0));
  } else {
    Prefab->node().set_position(motor::Vec3(0, 0, 0));
  }
}

}  // namespace busao
