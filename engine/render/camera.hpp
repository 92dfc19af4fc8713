#pragma once
// A camera draws the scene as seen along its object's +z (the renderer converts to
// the device's conventions). It takes part while it is live (component enabled,
// object active); every live camera draws each frame, lowest depth first, and right
// after it has drawn the renderer calls after_camera_renders on its object.
#include <memory>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"
#include "engine/scene/assets.hpp"

namespace motor {

class MeshRenderer;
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
  /// Draws the sun's shadows where the quality level has them (mirrors and maps can
  /// do without).
  bool shadows = true;
  /// Draws in one frame of this many and shows its last picture in between
  /// (a camera drawing to the screen; 1 draws every frame).
  int frame_interval = 1;
  /// Which frames of frame_interval those are: the ones whose number plus this is a
  /// multiple of it, so that cameras of the same interval can take turns. A camera
  /// that did not take part in the frame before draws in any case.
  int frame_offset = 0;
  /// Fraction of its viewport's width and height drawn, then scaled up to fill it
  /// (a camera drawing to the screen; 1 is full resolution).
  float resolution_scale = 1;
  /// Leaves out meshes whose bounds have a radius under this many pixels of its
  /// picture: parts too small to show are triangles it pays for all the same (0 draws
  /// every size).
  float smallest_drawn_pixels = 0;

  /// Set by a component, not by scenes: when it names a surface, the camera draws
  /// only in frames in which the shown (main) camera can see that surface, such as
  /// the glass a mirror camera's picture is shown on. A surface that is gone stops
  /// the drawing too.
  Ref<MeshRenderer> drawn_for;
  bool has_drawn_for() const { return drawn_for_set_; }
  void set_drawn_for(MeshRenderer* surface);

  /// The backend's cache for this camera (a picture kept between frames).
  std::shared_ptr<void> device;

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
                        is_main, culling_mask, shadows, frame_interval, frame_offset, resolution_scale,
                        smallest_drawn_pixels),
                       (), ())

 private:
  friend class Renderer;
  bool drawn_for_set_ = false;
  int last_frame_ = -2;  // the renderer's frame in which it last took part
};

}  // namespace motor
