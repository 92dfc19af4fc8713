#pragma once
// Lets a ferry carry the vehicle it sits on: while the vehicle is inside a trigger
// volume tagged "Balsa" and the ferry `balsa` has moved since the last frame, the
// vehicle is held `altura` above the ferry's origin (its x and z become the origin's)
// with its body kinematic; in every other frame physics has the body. It never moves
// the ferry, and it leaves the vehicle's rotation and velocity alone. A missing body or
// ferry is logged once (the ferry when a "Balsa" volume is entered without one), and the
// component then does nothing.
#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/math/math.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/scene/describe.hpp"

namespace busao {

class BalsaMov : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases =
      motor::kBeforeFirstFrame | motor::kEachFrame | motor::kBodyEntered | motor::kBodyLeft;

  motor::Ref<motor::SceneObject> balsa;  ///< the ferry whose origin the vehicle follows
  float altura = 0;                      ///< metres of the vehicle's origin above the ferry's

  void before_first_frame();
  void body_entered(motor::Collider& other);
  void body_left(motor::Collider& other);
  void each_frame();

  /// Inside a ferry's volume.
  bool NaBalsa() const { return block; }

 private:
  /// One log line, the first time a reference is found missing.
  void Avisar(const char* falta);
  /// The world origin's shifts so far, added up (none without physics).
  motor::Vec3 DeslocamentoDaOrigem() const;

  bool block = false;
  motor::Vec3 barTest{};
  motor::Ref<motor::RigidBody> rb;
  bool avisado_ = false;  // the missing reference has been reported
  motor::Vec3 deslocamentoVisto_{};  // the world's origin shift as of the last frame

 public:
  BOOST_DESCRIBE_CLASS(BalsaMov, (), (balsa, altura), (), (block, barTest, rb))
  MOTOR_RUN_TIME_STATE(BalsaMov, block, barTest, rb)
};

}  // namespace busao
