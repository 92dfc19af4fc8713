#pragma once
// The timed inputs of a headless run, one JSON object per line ('#' starts a
// comment line). Each has "at", seconds of game time, and one action:
//
//   {"at": 0.5, "key_down": "W"}          {"at": 2.0, "key_up": "W"}
//   {"at": 1.0, "key_tap": "C"}           (down this frame, up the next)
//   {"at": 1.0, "axis": "Vertical", "value": 0.5}
//   {"at": 3.0, "click": "BotaoParada"}   (a button, by its object's name)
//   {"at": 3.0, "tap": [640, 360]}        (pointer down and up at a screen pixel)
//   {"at": 3.0, "call": {"object": "GameController", "component": "GameController",
//                        "operation": "ActivatePassengersBoard", "arg": 1}}
//   {"at": 4.0, "place": {"object": "Onibus", "position": [0, 0, 10], "rotation": [0, 90, 0]}}
//   {"at": 0.0, "sample": [{"object": "Onibus", "value": "position"},
//                          {"object": "GameController", "component": "GameController",
//                           "value": "i_passengersOnBoard"}], "every": 0.5}
//   {"at": 9.0, "quit": true}
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/engine.hpp"
#include "app/trace.hpp"

namespace busao {

class Script : public motor::InputBackend {
 public:
  /// Reads a script file; throws motor::SceneError naming the file and line.
  static Script read(const std::string& file);
  static Script parse(const std::string& text, const std::string& shown_name);

  /// Where the script's actions go. The trace is optional.
  void attach(Engine& engine, Trace* trace) {
    engine_ = &engine;
    trace_ = trace;
  }
  void poll(motor::Input& input) override;
  bool finished() const { return next_ >= actions_.size(); }

 private:
  struct Action {
    double at = 0;
    int line = 0;
    nlohmann::json body;
  };
  void run(const Action& action, motor::Input& input);
  void call(const nlohmann::json& call_desc, int line);
  void error(int line, const std::string& what);

  std::string file_;
  std::vector<Action> actions_;
  std::size_t next_ = 0;
  std::vector<motor::Key> tapped_;  // released at the next poll
  Engine* engine_ = nullptr;
  Trace* trace_ = nullptr;
};

}  // namespace busao
