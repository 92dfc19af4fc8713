#pragma once
// The car menu: the start menu's shape for the traffic car models. Its choice stays in
// `Statici.carros`; no map reads it, and the loading screen still follows `Static.bus`.
// Its models stand still.
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"

namespace busao {

class nomedoscarros : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame;

  /// Car-choice panel shown, the others hidden.
  void OpenSelectcarros();
  void OpenConfig();
  void CloseMain();
  void RigthButton();
  void LeftButton();
  /// Loads the loading screen (build index 1).
  void GameStart();
  /// Shows only the car at `Statici.carros`.
  void attcarros();

  void before_first_frame();

 private:
  motor::Ref<motor::SceneObject> canvasMain;
  motor::Ref<motor::SceneObject> canvasBus;
  motor::Ref<motor::SceneObject> canvasConfig;
  std::vector<motor::Ref<motor::SceneObject>> carros;  ///< entry i stands for Statici.carros = i

 public:
  BOOST_DESCRIBE_CLASS(nomedoscarros, (),
                       (OpenSelectcarros, OpenConfig, CloseMain, RigthButton, LeftButton, GameStart), (),
                       (canvasMain, canvasBus, canvasConfig, carros))
};

}  // namespace busao
