#pragma once
// The checkpoint save. Every frame it measures how far the vehicle is from each of
// the map's ten checkpoints; while one is within `defineDistance` it shows the save
// button and the notification. Saving writes the number of the lowest-numbered
// checkpoint within reach (1 to 10) to "playerdata.dat" in the data directory
// (docs/saves.md); the next start of a map with this component reads it back and puts
// the vehicle 2 units above that checkpoint. Nothing else is saved.
//
// The vehicle is the object carrying this component, or, when `tagDoVeiculo` names a
// tag, the first active object with that tag before the first frame: so the
// component can sit in the driving HUD beside its button and label and serve the bus
// that a spawn point copies at run time.
//
// A save replaces the file whole (engine/storage/files.hpp): a failed save keeps the
// old one and leaves the notification as it was. A file that cannot be read or is
// refused leaves the vehicle where the scene put it; both write one log line that
// names the file and the reason.
#include <array>
#include <string>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/scene/describe.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "game/choice/player_data.hpp"

namespace busao {

class SaveLoading : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame | motor::kEachFrame;

  /// World units: a checkpoint closer than this (strictly) is within reach; 0 never is.
  float defineDistance = 0;
  /// The checkpoints; `Cube`i is checkpoint number i + 1. An unset one is never within reach.
  motor::Ref<motor::SceneObject> Cube0, Cube1, Cube2, Cube3, Cube4, Cube5, Cube6, Cube7, Cube8, Cube9;
  motor::Ref<motor::Button> buttonSave;  ///< its click calls SaveGame; its object is shown and hidden
  motor::Ref<motor::Label> Notification;  ///< its object is shown and hidden, its text changed
  std::string textoNotification;          ///< put into Notification after a save
  /// Which copy of the save classes this is: a file written by one copy is refused by the other.
  ScriptLibrary biblioteca = ScriptLibrary::AssemblyCSharp;
  /// Empty: the vehicle is this component's object. Else the tag of the vehicle to serve.
  std::string tagDoVeiculo;

  /// Writes the checkpoint number `x` to the save file, then shows `textoNotification`.
  void SaveGame();

  void before_first_frame();
  void each_frame();

  /// The save file: the data directory's path followed directly by "/playerdata.dat".
  std::string save_path() const;
  /// The checkpoint within reach at the last frame that found one; 0 until then.
  int checkpoint() const { return x; }
  /// The vehicle's object, once the first frame has found it; null before or without one.
  motor::SceneObject* vehicle() const { return Prefab.get(); }

  BOOST_DESCRIBE_CLASS(SaveLoading, (),
                       (defineDistance, Cube0, Cube1, Cube2, Cube3, Cube4, Cube5, Cube6, Cube7, Cube8, Cube9,
                        buttonSave, Notification, textoNotification, biblioteca, tagDoVeiculo, SaveGame),
                       (),
                       (Distance0, Distance1, Distance2, Distance3, Distance4, Distance5, Distance6, Distance7,
                        Distance8, Distance9, x))
  MOTOR_RUN_TIME_STATE(SaveLoading, Distance0, Distance1, Distance2, Distance3, Distance4, Distance5, Distance6,
                       Distance7, Distance8, Distance9, x)

 private:
  static constexpr int kCheckpoints = 10;
  /// Units above a checkpoint where a loaded vehicle is put.
  static constexpr float kLoadHeight = 2.0f;

  void CheckObject();
  void LoadGame();
  void loadingMap(int var);
  std::array<motor::Ref<motor::SceneObject>*, kCheckpoints> cubes();
  std::array<float*, kCheckpoints> distances();
  void show(bool shown);

  float Distance0 = 0, Distance1 = 0, Distance2 = 0, Distance3 = 0, Distance4 = 0;  // to Cube0..Cube4, each frame
  float Distance5 = 0, Distance6 = 0, Distance7 = 0, Distance8 = 0, Distance9 = 0;  // to Cube5..Cube9
  /// The vehicle (a position node in the game's words); set before the first frame.
  motor::Ref<motor::SceneObject> Prefab;
  int x = 0;
};

}  // namespace busao
