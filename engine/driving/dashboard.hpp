#pragma once
// The bus's dashboard on the HUD: speed in km/h, engine rpm, the gear, and the lamps
// of the turn signals, lights and parking brake.
//
// It reads and never drives: the speed, rpm, gear and parking brake come from a
// BusDrive (the one set, or else the one on the object tagged `vehicle_tag`, found
// again whenever it is gone), and each lamp on the panel shows whether an object of
// the vehicle is switched on (a turn-signal lamp, the headlights...). A lamp's source
// is a reference, or a name looked up among the vehicle's objects, inactive ones
// included, so the panel can live in a scene while the bus comes from a template.
//
// Every part is optional: a panel without a tachometer simply leaves it out.
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/label.hpp"

namespace motor {

class BusDrive;

/// A lamp on the panel that shows whether an object of the vehicle is on.
struct DashboardLamp {
  Ref<SceneObject> source;   // the vehicle's lamp object; or empty and named by source_name
  std::string source_name;   // looked up among the vehicle's objects when source is empty
  Ref<SceneObject> indicator;  // the panel's lamp; switched on and off with the source
};
BOOST_DESCRIBE_STRUCT(DashboardLamp, (), (source, source_name, indicator))

/// A needle turned about the screen's axis from `zero_degrees` to `full_degrees`.
/// A needle that is a HUD element (it has a UiRect) takes the angle as its on-screen
/// rotation, clockwise; any other needle object turns about its local z.
struct DashboardDial {
  Ref<SceneObject> needle;   // its UiRect's rotation, or its local rotation about z, is set
  Ref<Image> bar;            // or a filled image, filled in proportion
  Ref<Label> text;           // the value as a number
  float full_scale = 100.0f; // the value at the dial's end (km/h or rpm)
  float zero_degrees = 135.0f;  // needle angle (degrees about z) at zero
  float full_degrees = -135.0f; // needle angle at full scale
};
BOOST_DESCRIBE_STRUCT(DashboardDial, (), (needle, bar, text, full_scale, zero_degrees, full_degrees))

class Dashboard : public Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kEachFrame;
  Ref<BusDrive> drive;                       // or found by vehicle_tag
  std::string vehicle_tag = "Player";
  DashboardDial speedometer{{}, {}, {}, 120.0f};  // km/h
  DashboardDial tachometer{{}, {}, {}, 3000.0f};  // rpm
  Ref<Label> gear_text;                      // "R", "N", "1".."6"
  Ref<SceneObject> parking_brake_lamp;       // on while the parking brake is on
  std::vector<DashboardLamp> lamps;          // turn signals, high beam, headlights...

  void each_frame();

  /// The drive the panel shows now (null when there is none).
  BusDrive* shown_drive() const { return shown_.get(); }

  BOOST_DESCRIBE_CLASS(Dashboard, (), (drive, vehicle_tag, speedometer, tachometer, gear_text, parking_brake_lamp, lamps),
                       (), ())

 private:
  void find_drive();
  void show_dial(DashboardDial& dial, float value, int decimals_step);
  Ref<BusDrive> shown_;
  std::vector<Ref<SceneObject>> found_sources_;  // by lamp, the looked-up source
};

}  // namespace motor
