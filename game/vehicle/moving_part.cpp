/*
 * Key and button both end in `Trigger`, which plays the sound and then flips the state; a missing
 * audio player or animator is passed over and the state still flips.
 */
#include "game/vehicle/moving_part.hpp"

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"

namespace busao {

void MovingPart::Trigger() {
  if (motor::AudioPlayer* audio = _audioSource.get()) audio->play();
  flip();
}

void MovingPart::flip() {
  const bool open = !estaAberto;
  if (motor::Animator* animator = _animator.get()) animator->set_bool(parameter_name(), open);
  estaAberto = open;
}

// Resets the field alone; the controller's parameter is first written by a flip.
void MovingPart::before_first_frame() { estaAberto = false; }

void MovingPart::each_frame() {
  const motor::Input* input = world().service<motor::Input>();
  if (input && input->key_went_down(toggle_key())) Trigger();
}

}  // namespace busao
