// Shifting the world's origin under the physics: the objects are moved by the caller,
// the physics side follows without waking, pushing or losing a trigger's overlap.
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_scene.hpp"

namespace motor::testing {
namespace {

/// Moves every root object by −offset, then tells the physics, as a floating origin does.
void shift_everything(PhysicsScene& s, Vec3 offset) {
  for (SceneObject* o : s.world.objects())
    if (!o->parent()) o->node().set_local_position(o->node().local_position() - offset);
  s.physics.shift_origin(offset);
}

TEST(OriginShift, ASleepingBoxStaysAsleepOnItsMovedGround) {
  PhysicsScene s;
  s.ground(0);
  SceneObject& box = s.body_box("caixa", {3, 0.5f, 2});
  auto* body = box.get_component<RigidBody>();
  ASSERT_TRUE(s.run_until([&] { return body->is_sleeping(); }, 10));
  shift_everything(s, {500, 0, -300});
  s.run(0.1);
  EXPECT_TRUE(body->is_sleeping()) << "a shift is no push";
  body->wake_up();
  s.run(1);
  // Still resting on the ground, which moved with it.
  EXPECT_NEAR(box.node().position().x, -497, 1e-3);
  EXPECT_NEAR(box.node().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(box.node().position().z, 302, 1e-3);
}

TEST(OriginShift, AFallingBodyKeepsItsSpeedAndATriggerItsOverlap) {
  PhysicsScene s;
  SceneObject& gate = s.box("portal", {0, 0, 0}, {4, 40, 4}, true);
  auto& log = gate.add_component<TriggerLog>();
  SceneObject& ball = s.body_box("bola", {0, 10, 0});
  s.run(0.5);
  ASSERT_EQ(log.entered(), 1);
  const Vec3 v = ball.get_component<RigidBody>()->velocity();
  shift_everything(s, {120, 0, 40});
  s.world.run_frame(0.02);
  const Vec3 after = ball.get_component<RigidBody>()->velocity();
  EXPECT_NEAR(after.y, v.y - 9.81f * 0.02f, 1e-3) << "one more step of falling, nothing else";
  EXPECT_NEAR(ball.node().position().x, -120, 1e-4);
  EXPECT_EQ(log.entered(), 1);
  EXPECT_EQ(log.left(), 0) << "the gate moved with the ball: no leaving and entering again";
}

}  // namespace
}  // namespace motor::testing
