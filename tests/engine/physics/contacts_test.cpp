// A body's solid contacts of the last step: what the game reads to feel a knock.
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_scene.hpp"

namespace motor::testing {
namespace {

float total_impulse(const std::vector<BodyContact>& contacts) {
  float sum = 0;
  for (const BodyContact& c : contacts) sum += c.impulse;
  return sum;
}

TEST(BodyContacts, AHitOnAWallGivesAboutTheMomentumLostAndTheWallsSide) {
  PhysicsScene s;
  SceneObject& wall = s.box("muro", {0, 0, 5}, {10, 4, 1});
  SceneObject& box = s.body_box("caixa", {0, 0, 0}, 200);
  auto* body = box.get_component<RigidBody>();
  body->set_use_gravity(false);
  body->set_velocity({0, 0, 6});
  float strongest = 0;
  Collider* touched = nullptr;
  Vec3 normal{0, 0, 0};
  for (int i = 0; i < 60; ++i) {
    s.world.run_frame(0.02);
    const auto contacts = s.physics.contacts_of(*body);
    const float sum = total_impulse(contacts);
    if (sum > strongest) {
      strongest = sum;
      touched = contacts.front().other;
      normal = contacts.front().normal;
    }
  }
  ASSERT_GT(strongest, 0) << "the box reached the wall";
  // 200 kg at 6 m/s stopped over a step or two: about 1200 N·s in the strongest step.
  EXPECT_GT(strongest, 200 * 6 * 0.4f);
  EXPECT_LT(strongest, 200 * 6 * 2.1f);
  EXPECT_EQ(touched, wall.get_component<Collider>());
  EXPECT_LT(normal.z, -0.9f) << "the wall pushes back toward the box";
}

TEST(BodyContacts, TriggersAndLooseBodiesGiveNone) {
  PhysicsScene s;
  s.box("portal", {0, 0, 0}, {4, 4, 4}, true);
  SceneObject& inside = s.body_box("dentro", {0, 0, 0});
  inside.get_component<RigidBody>()->set_use_gravity(false);
  s.run(0.2);
  EXPECT_TRUE(s.physics.contacts_of(*inside.get_component<RigidBody>()).empty()) << "a trigger volume is no knock";
}

}  // namespace
}  // namespace motor::testing
