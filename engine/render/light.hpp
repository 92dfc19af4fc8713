#pragma once
// A light of the scene. A directional light shines along its object's +z (the sun);
// point and spot lights sit at their object's position, a spot shines along +z.
//
// Limits: the first live directional light with shadows is the sun and casts the one
// shadow map. Each drawn object takes the point and spot lights that reach it and lie
// at least partly in the camera's view, nearest first (ForcePixel ones before all
// others; nearest the camera on surfaces bigger than 100 m): up to 4 lit per pixel
// (the quality level's `pixel_lights`; ForcePixel ones always), then up to 4 more lit
// per vertex (kMaxLocalLights in all); ForceVertex ones only per vertex. Further
// lights are left out for that object.
#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/math/math.hpp"

namespace motor {

enum class LightKind { Directional, Point, Spot };
BOOST_DESCRIBE_ENUM(LightKind, Directional, Point, Spot)

/// Auto lets the renderer choose by importance; ForcePixel always lights per pixel.
enum class LightRenderMode { Auto, ForcePixel, ForceVertex };
BOOST_DESCRIBE_ENUM(LightRenderMode, Auto, ForcePixel, ForceVertex)

inline constexpr int kMaxLocalLights = 8;

class Light : public Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kOnEnabled | motor::kOnDisabled;
  LightKind kind = LightKind::Directional;
  Color color{1, 1, 1, 1};
  float intensity = 1;
  float range = 10;        ///< metres, point and spot
  float spot_angle = 30;   ///< full cone angle, degrees
  LightRenderMode render_mode = LightRenderMode::Auto;
  bool shadows = true;     ///< the sun only: casts the shadow map

  void on_enabled();
  void on_disabled();

  BOOST_DESCRIBE_CLASS(Light, (), (kind, color, intensity, range, spot_angle, render_mode, shadows), (), ())
};

}  // namespace motor
