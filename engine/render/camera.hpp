#pragma once
// A camera draws the scene as seen along its object's +z (the renderer converts to
// the device's conventions). It takes part while it is live (component enabled,
// object active); every live camera draws each frame, lowest depth first, and right
// after it has drawn the renderer calls after_camera_renders on its object.
#include <memory>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/math/math.hpp"
#include "engine/scene/assets.hpp"

namespace motor {

class Texture;
class World;

/// A part of a target, as fractions from its top-left corner.
struct ViewRect {
  float x = 0;
  float y = 0;
  float width = 1;
  float height = 1;
};
BOOST_DESCRIBE_STRUCT(ViewRect, (), (x, y, width, height))

enum class CameraClear { Sky, Color, DepthOnly, Nothing };
BOOST_DESCRIBE_ENUM(CameraClear, Sky, Color, DepthOnly, Nothing)

class Camera : public Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kOnEnabled | motor::kOnDisabled;
  float depth = 0;              ///< drawing order: lower first, later ones on top
  float field_of_view = 60;     ///< vertical, degrees
  float near_clip = 0.3f;       ///< metres
  float far_clip = 1000;        ///< metres
  /// Part of the target drawn into.
  ViewRect viewport;
  CameraClear clear = CameraClear::Sky;
  Color background{0.45f, 0.62f, 0.85f, 1};  ///< for CameraClear::Color
  /// Draws into this texture instead of the screen when set (its size is the target's).
  Asset<Texture> target_texture;
  /// The main camera of the scene (see main()); the first live one flagged wins.
  bool is_main = false;
  /// Layers drawn: bit n for layer n.
  int culling_mask = -1;

  /// The main camera: the first live camera flagged is_main, else the live camera
  /// that draws to the screen with the lowest depth; null when there is none.
  static Camera* main(const World& world);

  /// World to camera, looking down -z in the device's convention.
  Mat4 view_matrix() const;
  /// Perspective for a target of `aspect` (width / height), depth -1..1.
  Mat4 projection_matrix(float aspect) const;
  /// The target size in pixels (the texture's, or the screen's).
  Vec2 target_size(Vec2 screen_size) const;
  /// The viewport in pixels of the target, from the top-left.
  Vec4 pixel_viewport(Vec2 screen_size) const;

  void on_enabled();
  void on_disabled();

  BOOST_DESCRIBE_CLASS(Camera, (), (depth, field_of_view, near_clip, far_clip, viewport, clear, background, target_texture,
                        is_main, culling_mask), (), ())
};

}  // namespace motor
