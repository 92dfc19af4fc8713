#pragma once
// A driver for the player's bus: it drives the map's main road in the right-hand lane
// and serves the bus stops on it, through the controls a player has (the pedal and
// steering axes, the front door's key 7, a click on the stop button), so the bus's
// door brake, the map's stop rules and its line see an ordinary drive.
//
// At a stop it brakes to a stand in the stop's volume, opens the front door, presses
// the stop button (alighting, or boarding when nobody is for here), presses it again
// for boarding, waits for the service to finish, closes the door and drives on. At the
// end of the road, or when the map's line has ended, it either stands with the brake
// held (`Settings::loop` false) or is put back at the road's start, as a respawn
// would, to drive it again (a soak).
//
// It follows the road's points, not the traffic: it keeps its lane but does not brake
// for a car ahead, and knows no traffic lights.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "app/engine_services.hpp"
#include "engine/core/ref.hpp"
#include "engine/math/math.hpp"

namespace motor {
class BoxCollider;
class SceneObject;
}  // namespace motor

namespace busao {

class BusStopSystem;
class Linha;
class PontosDaEstrada;

class Autopilot {
 public:
  struct Settings {
    float cruise_kmh = 60;     // km/h on the straight
    bool loop = true;          // at the end: back to the road's start (else stand there)
    float comfort_mps2 = 0;    // m/s² of starting and braking it keeps under, as a driver with
                               // standing passengers does (0: the pedal as the speed asks)
  };

  Autopilot(EngineServices& engine, Settings settings);

  /// This frame's controls. Call it from an input backend's poll, after the input's
  /// frame has begun, so that the key it taps counts as gone down this frame.
  void frame(motor::Input& input);
  /// Lets go of the pedal and the wheel (and the door key, if it is down).
  void release(motor::Input& input);

  /// Told of each button it clicked and whether the click went through.
  std::function<void(const std::string& button, bool clicked)> on_click;

  /// The scene has a road to drive (the map's main road).
  bool has_road() const { return static_cast<bool>(road_); }
  /// The stops it serves along the road.
  std::size_t stop_count() const { return stops_.size(); }
  /// Standing at the end, the brake held (only when not looping).
  bool arrived() const { return arrived_; }
  int laps() const { return laps_; }
  int stops_served() const { return served_; }
  int presses() const { return presses_; }

 private:
  struct Stop {
    motor::Ref<motor::BoxCollider> box;
    std::size_t index = 0;  // the road point before it
    motor::Vec3 volume() const;
  };

  motor::SceneObject* bus() const;
  void find_road();
  bool line_ended() const;
  bool last_stop_of_line() const;
  std::size_t nearest(std::size_t from, std::size_t to, motor::Vec3 p) const;
  void advance(motor::Vec3 p);
  motor::Vec3 direction(std::size_t i) const;
  float along(std::size_t i, motor::Vec3 p, motor::Vec3 q) const;
  float lateral(std::size_t i, motor::Vec3 q) const;
  motor::Vec3 point_ahead(motor::Vec3 p, float distance, float offset) const;
  float bend_speed_kmh() const;
  void serve(motor::Input& input);
  int passengers_on_board() const;
  bool front_door_open() const;
  void tap_front_door(motor::Input& input);
  bool click(const std::string& name);
  void restart(motor::SceneObject& b);
  void set(motor::Input& input, float steer, float pedal);
  float gentle(float pedal, float v_kmh, double dt);

  EngineServices& engine_;
  Settings settings_;
  // Held by Ref: a scene that unloads under the autopilot leaves it with no road.
  motor::Ref<PontosDaEstrada> road_;
  motor::Ref<Linha> line_;
  std::vector<motor::Vec3> points_;
  std::vector<Stop> stops_;
  std::size_t progress_ = 0;
  bool located_ = false;  // progress_ found for the bus's first place
  std::size_t next_stop_ = 0;
  int serving_ = -1;  // -1 driving; 0, 1 presses made at the stop; 2 waiting to leave
  double since_press_ = 0;  // s
  double steady_s_ = 0;     // s the count on board has not changed
  double since_door_tap_ = 0;  // s since the door's key was last tapped
  int last_on_board_ = 0;
  bool door_key_down_ = false;
  bool arrived_ = false;
  // The gentle pedal (Settings::comfort_mps2): the acceleration felt, and how far the
  // pedal may go each way now.
  float last_v_kmh_ = 0;
  float felt_mps2_ = 0;
  float pedal_ = 0;
  float throttle_cap_ = 0.3f, brake_cap_ = 0.3f;
  int laps_ = 0;
  int served_ = 0;
  int presses_ = 0;  // of the stop button, when it was shown
};

}  // namespace busao
