#pragma once
// The timed inputs of a run, one JSON object per line ('#' starts a comment line).
// Each has "at", seconds of game time, and one action (docs/cli.md has the table):
//
//   {"at": 0.5, "key_down": "W"}          {"at": 2.0, "key_up": "W"}
//   {"at": 1.0, "key_tap": "C"}           (down this frame, up the next)
//   {"at": 1.0, "axis": "Vertical", "value": 0.5}
//   {"at": 3.0, "click": "BotaoParada"}   (a button, by its object's name)
//   {"at": 3.0, "tap": [640, 360]}        (pointer down and up at a screen pixel)
//   {"at": 3.0, "hold": [1180, 620], "for": 2, "finger": 1}
//   {"at": 3.0, "drag": [[150, 560], [210, 500], [270, 560]], "for": 0.5, "stay": 1, "finger": 2}
//   {"at": 3.0, "call": {"object": "GameController", "component": "GameController",
//                        "operation": "ActivatePassengersBoard", "arg": 1}}
//   {"at": 4.0, "place": {"object": "Onibus", "position": [0, 0, 10], "rotation": [0, 90, 0]}}
//   {"at": 0.0, "sample": [{"object": "Onibus", "value": "position"},
//                          {"object": "GameController", "component": "GameController",
//                           "value": "i_passengersOnBoard"}], "every": 0.5}
//   {"at": 5.0, "screenshot": "depois.png"}   (a window run only)
//   {"at": 0.5, "autopilot": true, "cruise_kmh": 45}   (false lets go of the controls)
//   {"at": 9.0, "quit": true}
//
// Every line is checked for its shape when the script is read, and the component
// types, operations and fields it names when it is attached, so a bad script stops
// before the run starts with the file, the line and the reason. What can only be
// known during the run (an object that is not there, a hidden button) is an error
// line in the log and the run goes on.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/autopilot.hpp"
#include "app/engine_services.hpp"
#include "app/trace.hpp"

namespace busao {

class Script : public motor::InputBackend {
 public:
  /// Reads a script file; throws motor::SceneError naming the file and line.
  static Script read(const std::string& file);
  static Script parse(const std::string& text, const std::string& shown_name);

  /// Checks the component types, operations and sampled fields the script names;
  /// throws motor::SceneError naming the file and line.
  void check_names(const motor::Catalog& catalog) const;
  /// Where the script's actions go (checks the names first). The trace is optional.
  void attach(EngineServices& engine, Trace* trace);
  void poll(motor::Input& input) override;
  bool finished() const { return next_ >= actions_.size() && gestures_.empty(); }
  /// The line of the first screenshot action, 0 when there is none.
  int first_screenshot_line() const { return first_line("screenshot"); }
  /// The line of the first sample action, 0 when there is none.
  int samples_line() const { return first_line("sample"); }
  const std::string& file() const { return file_; }

 private:
  struct Action {
    double at = 0;
    int line = 0;
    std::string name;  // the action's key
    nlohmann::json body;
  };
  /// A finger held down, moving along a path: a hold is a path of one point.
  struct Gesture {
    int finger = 0;
    std::vector<motor::Vec2> path;
    double start = 0;     // game time it went down
    double move_for = 0;  // seconds from the first point of the path to the last
    double up_at = 0;     // game time it lifts
    motor::Vec2 last{};
  };
  int first_line(const std::string& action) const;
  void run(const Action& action, motor::Input& input);
  void move_gestures(motor::Input& input, double now);
  void call(const nlohmann::json& call_desc, int line);
  void take_the_wheel(const nlohmann::json& body, int line, motor::Input& input);
  void error(int line, const std::string& what);

  std::string file_;
  std::vector<Action> actions_;
  std::size_t next_ = 0;
  std::vector<motor::Key> tapped_;  // released at the next poll
  std::vector<Gesture> gestures_;
  EngineServices* engine_ = nullptr;
  Trace* trace_ = nullptr;
  std::unique_ptr<Autopilot> autopilot_;  // driving the bus, from an "autopilot" action
};

}  // namespace busao
