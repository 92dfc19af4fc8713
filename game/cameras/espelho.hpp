#pragma once
// A mirror: sits on a mirror camera and, once per frame right after that camera has
// drawn, copies the whole drawn picture into a texture of the screen's size and
// shows it as the main texture of the display's own material (so other surfaces
// that share the material keep theirs).
//
// The capture reads the screen area of the current drawing target, so the mirror
// camera draws the full screen before the camera whose picture covers it (a lower
// depth), and the display's texture coordinates do the left-right reversal a driver
// expects of a mirror: the picture itself is copied as drawn. A mirror whose camera
// does not draw in a frame leaves its display showing the last picture.
//
// What it costs is what it shows: the copy stays on the graphics device; the camera
// draws only in frames in which the shown camera can see the display; and a mirror
// camera whose viewport is a part of the screen (drawn at that smaller size) has the
// display's texture coordinates pick that part out of the captured picture.
#include <memory>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/scene/describe.hpp"

namespace motor {
class Texture;
}

namespace busao {

class Espelho : public motor::Component {
 public:
  /// The layer of a vehicle's cab and interior: seen from the driver's seat and
  /// through the windows up close, left out by the mirror cameras (whose pictures
  /// show the vehicle's flank from outside, where the body hides it) and the minimap.
  static constexpr int kCamadaDaCabine = 3;
  /// The layers a mirror camera draws.
  static constexpr int kCamadasDoEspelho = ~(1 << kCamadaDaCabine);
  static constexpr motor::PhaseSet kPhases = motor::kEachFrame | motor::kAfterCameraRenders | motor::kOnDisabled;
  motor::Ref<motor::MeshRenderer> display;  ///< the surface that shows the mirror picture

  void each_frame();
  void after_camera_renders();
  void on_disabled();

  /// The texture the display shows; null before the first capture.
  const std::shared_ptr<motor::Texture>& textura() const { return textura_; }
  /// Captures made so far.
  int capturas() const { return capturas_; }

  BOOST_DESCRIBE_CLASS(Espelho, (), (display), (), (renderizar))
  MOTOR_RUN_TIME_STATE(Espelho, renderizar)

 private:
  bool renderizar = false;  // a capture is due in this frame
  std::shared_ptr<motor::Texture> textura_;
  int capturas_ = 0;
};

}  // namespace busao
