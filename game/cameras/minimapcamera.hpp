#pragma once
// The minimap camera: after each frame's updates it stands above the player at its
// own height, looking straight down, turned with the player's heading so that the
// map turns with the vehicle. Its viewport (a corner of the screen) and height are
// the scene's.
#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"

namespace busao {

class Minimapcamera : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kAfterEachFrame;
  motor::Ref<motor::SceneObject> player;  ///< the object the minimap follows

  void after_each_frame() { lateUpdate(); }

  BOOST_DESCRIBE_CLASS(Minimapcamera, (), (player), (), ())

 private:
  /// Places the camera above the player and turns it with the player's yaw.
  void lateUpdate();
};

}  // namespace busao
