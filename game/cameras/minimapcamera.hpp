#pragma once
// The minimap camera: after each frame's updates it stands above the player at its
// own height, looking straight down, turned with the player's heading so that the
// map turns with the vehicle. Its viewport (a corner of the screen) and height are
// the scene's. From 80 m up the bus is a few pixels across: its wheels, hubs, seats and
// the figures at the stops are under a pixel or hidden under the roof, so the minimap
// leaves out whatever would be drawn smaller than kMenorRaioDesenhado (unless the
// scene gave its camera a size of its own).
#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"

namespace busao {

class Minimapcamera : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame | motor::kAfterEachFrame;
  motor::Ref<motor::SceneObject> player;  ///< the object the minimap follows

  /// Radius in pixels of the minimap's picture under which a mesh is not drawn: the
  /// bus's body and the road are several times larger.
  static constexpr float kMenorRaioDesenhado = 2.5f;

  void before_first_frame();
  void after_each_frame() { lateUpdate(); }

  BOOST_DESCRIBE_CLASS(Minimapcamera, (), (player), (), ())

 private:
  /// Places the camera above the player and turns it with the player's yaw.
  void lateUpdate();
};

}  // namespace busao
