#pragma once
// Keeps the view near the world's origin, where 32-bit floats are fine-grained. It
// sits on the object that moves with the view (the player's bus). After each frame's
// updates, once that object is more than `threshold` from the origin on the ground
// plane, the whole world is shifted back by its ground-plane position: every root
// object (switched-off ones too, so that culled scenery comes back in its place), the
// particles of world-space emitters, and the physics side (bodies keep
// their speed, wheels their contact). Heights are never shifted. Each shift writes
// "Mecheu (x, y, z)" to the log and the offset to Static::cameraFloat.
//
// It also keeps rigid bodies far from the origin asleep: beyond `physicsThreshold`
// their sleep threshold is the largest float (they never wake by themselves), nearer
// it is `defaultSleepThreshold`.
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/math/math.hpp"
#include "engine/render/particle_emitter.hpp"
#include "engine/scene/describe.hpp"

namespace busao {

class FloatingOrigin : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kAfterEachFrame;

  float threshold = 100.0f;              ///< ground-plane distance (m) beyond which the world shifts
  float physicsThreshold = 1000.0f;      ///< distance (m) beyond which bodies stay asleep; 0 or less: off
  bool lockAtt = false;                  ///< set at every shift, never cleared here
  motor::Vec3 cameraPosition{0, 0, 0};   ///< this object's position with y = 0; the offset of a shift
  float defaultSleepThreshold = 0.14f;   ///< sleep threshold (J/kg) of bodies near the origin
  std::vector<motor::Particle> parts;    ///< one emitter's particles during a shift, kept between shifts

  void after_each_frame();

 private:
  void shift(motor::Vec3 offset);
  void shift_particles(motor::ParticleEmitter& emitter, motor::Vec3 offset);
  void apply_sleep_rule();

 public:
  BOOST_DESCRIBE_CLASS(FloatingOrigin, (),
                       (threshold, physicsThreshold, lockAtt, cameraPosition, defaultSleepThreshold, parts), (), ())
  MOTOR_RUN_TIME_STATE(FloatingOrigin, lockAtt, cameraPosition, parts)
};

}  // namespace busao
