#pragma once
// The ears of the scene, put on camera objects. Only one listener hears at a time:
// the one that became live most recently among those still live. Switching cameras
// by switching their objects on and off therefore moves the ears with the camera
// shown; when the active listener goes, the one enabled before it takes over.
#include <boost/describe.hpp>

#include "engine/core/component.hpp"

namespace motor {

class Audio;

class AudioListener : public Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kOnEnabled | motor::kOnDisabled;
  /// True when this is the listener the player hears through.
  bool is_active() const;

  void on_enabled();
  void on_disabled();
  ~AudioListener() override;

 private:
  friend class Audio;
  Audio* audio_ = nullptr;

  BOOST_DESCRIBE_CLASS(AudioListener, (), (), (), ())
};

}  // namespace motor
