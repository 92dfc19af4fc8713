#pragma once
// A moving part of the vehicle (a door, a luggage compartment) worked by one key
// and by an on-screen button. The component keeps the open / closed state itself
// and drives one bool parameter of the part's animation controller, whose states
// and clips do the moving; it never reads the controller back. The part's audio
// player sounds the same air hiss on opening and on closing.
//
// Each of AbrirPortaM, AbrirPortaP, AbrirBaga1, AbrirBaga2 and AbrirFechar is one
// of these with its own key and parameter name. The key is read whatever the input
// mode: the parts have no touch-play flag.
#include <string>

#include <boost/describe.hpp>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_player.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/input/keys.hpp"

namespace busao {

class MovingPart : public motor::Component {
 protected:
  bool estaAberto = false;  ///< the part is open: the only record of its state

 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame | motor::kEachFrame;
  motor::Ref<motor::Animator> _animator;
  motor::Ref<motor::AudioPlayer> _audioSource;

  /// Sounds the part from the start of its clip and flips it open or closed.
  void Trigger();

  void before_first_frame();
  void each_frame();

  BOOST_DESCRIBE_CLASS(MovingPart, (), (_animator, _audioSource, Trigger), (estaAberto), ())

 protected:
  /// The key that toggles the part (a key of the top row for the fixed parts).
  virtual motor::Key toggle_key() const = 0;
  /// The bool parameter of the controller that opens the part while true.
  virtual std::string parameter_name() const = 0;
  /// Flips the state and sets the parameter to match, without a sound.
  void flip();
};

}  // namespace busao
