#pragma once
// A waiting passenger figure. Stands still until told to walk, then walks in a
// straight line at a fixed speed along -x of its queue's parent node, playing its
// walking ("Speed") or standing ("Stop") animation.
//
// A figure whose parent has no parent (a queue node at the root) walks along the
// world's -x axis.
#include <boost/describe.hpp>

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/scene/describe.hpp"

namespace busao {

class Passenger : public motor::Component {
  // What each frame reads, in the same cache line as the base's object pointer: the
  // whole figure is one line (see passenger.cpp).
  bool b_isMoving = false;
  const float f_moveSpeed = 2.0f;  // world units per second; fixed, so not a scene field

 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame | motor::kEachFrame;
  motor::Ref<motor::Animator> animator;  ///< the figure's own controller, taken before the first frame

  /// Walks, with the walking animation.
  void StartMove();
  /// Stands, with the standing animation.
  void StopMove();
  bool IsMoving() const { return b_isMoving; }

  void before_first_frame();
  void each_frame();

  BOOST_DESCRIBE_CLASS(Passenger, (), (animator, StartMove, StopMove), (), (b_isMoving))
  MOTOR_RUN_TIME_STATE(Passenger, b_isMoving)

 private:
  void SetAnimation(bool walking);
};

}  // namespace busao
