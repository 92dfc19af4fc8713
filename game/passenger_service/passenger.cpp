#include "game/passenger_service/passenger.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"

namespace busao {

// A hundred thousand walking figures are bound by how many lines of memory each frame
// reads: a figure takes one line of its own.
static_assert(sizeof(Passenger) == 64, "a passenger figure is one cache line");

void Passenger::before_first_frame() { animator = object().get_component<motor::Animator>(); }

void Passenger::SetAnimation(bool walking) {
  // A figure told to walk in the frame it was placed has not had its first frame
  // yet; take its controller now so that it does not walk in the standing clip.
  if (!animator) animator = object().get_component<motor::Animator>();
  if (!animator) return;
  animator->set_bool("Speed", walking);
  animator->set_bool("Stop", !walking);
}

void Passenger::StartMove() {
  b_isMoving = true;
  SetAnimation(true);
}

void Passenger::StopMove() {
  b_isMoving = false;
  SetAnimation(false);
}

void Passenger::each_frame() {
  if (!b_isMoving) return;
  const motor::SceneObject* parent = object().parent();
  const motor::SceneObject* axes = parent ? parent->parent() : nullptr;
  // The world through the object, whose line the move reads anyway.
  const auto step = static_cast<float>(-f_moveSpeed * object().world().time().frame_time);
  node().translate(motor::Vec3(step, 0, 0), axes ? &axes->node() : nullptr);
}

}  // namespace busao
