#pragma once
// A component that writes each phase it receives into a shared journal, so a test
// can read the order in which the frame called things.
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"

namespace busao::testing {

inline std::vector<std::string>& journal() {
  static std::vector<std::string> lines;
  return lines;
}

class Recorder : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kOnCreation | motor::kOnEnabled | motor::kOnDisabled | motor::kBeforeFirstFrame | motor::kEachFrame | motor::kAfterEachFrame | motor::kEachPhysicsStep;
  std::string label = "r";

  void on_creation() { log("creation"); }
  void on_enabled() { log("enabled"); }
  void on_disabled() { log("disabled"); }
  void before_first_frame() { log("first"); }
  void each_physics_step() { log("physics"); }
  void each_frame() { log("frame"); }
  void after_each_frame() { log("after"); }

  /// A public operation for button bindings: records its argument.
  void Poke(int n) { log("poke " + std::to_string(n)); }
  void Ping() { log("ping"); }

 private:
  void log(const std::string& what) { journal().push_back(label + ":" + what); }

  BOOST_DESCRIBE_CLASS(Recorder, (), (label, Poke, Ping), (), ())
};

/// Sees only each_frame, so it proves other phases cost it nothing.
class FrameCounter : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kEachFrame;
  int frames = 0;
  void each_frame() { ++frames; }
  BOOST_DESCRIBE_CLASS(FrameCounter, (), (frames), (), ())
};

}  // namespace busao::testing
