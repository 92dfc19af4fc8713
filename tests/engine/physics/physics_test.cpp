#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/physics/triangle_mesh.hpp"
#include "engine/physics/wheel.hpp"
#include "tests/engine/physics/physics_scene.hpp"

namespace motor::testing {
namespace {

// ---- Falling and resting --------------------------------------------------------

TEST(RigidBodies, BoxDroppedFromFiveMetresLandsAfterAboutOneSecond) {
  PhysicsScene s;
  s.ground(0);
  SceneObject& box = s.body_box("caixa", {0, 5.5f, 0});  // its underside 5 m up
  auto* body = box.get_component<RigidBody>();
  const double start = s.world.time().game_time;
  // Landed: the fall has been stopped by the ground.
  ASSERT_TRUE(s.run_until([&] { return body->velocity().y > -0.5f && box.node().position().y < 1; }, 3));
  const double fall = s.world.time().game_time - start;
  EXPECT_NEAR(fall, std::sqrt(2 * 5 / 9.81), 0.04);  // 1.01 s
  s.run(2);
  EXPECT_NEAR(box.node().position().y, 0.5f, 0.02f);
  EXPECT_LT(glm::length(body->velocity()), 0.01f);
}

TEST(RigidBodies, ColliderOnAChildJoinsTheParentBody) {
  PhysicsScene s;
  s.ground(0);
  SceneObject& root = s.world.create_object("onibus");
  root.node().set_position({0, 3, 0});
  root.add_component<RigidBody>().set_mass(10);
  SceneObject& part = s.world.create_object("carroceria", &root);
  part.node().set_local_position({0, -1, 0});
  part.add_component<BoxCollider>().size = {2, 1, 2};
  part.get_component<BoxCollider>()->refresh();
  EXPECT_EQ(part.get_component<BoxCollider>()->attached_body(), root.get_component<RigidBody>());
  s.run(3);
  // The child's box rests on the ground, the parent rides 1 m above it, and the
  // child moves with its parent rather than by itself.
  EXPECT_NEAR(part.node().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(root.node().position().y, 1.5f, 0.03f);
  EXPECT_NEAR(part.node().local_position().y, -1.0f, 1e-5f);
}

TEST(RigidBodies, KinematicBodyFollowsItsObjectAndPushesDynamicOnes) {
  PhysicsScene s;
  s.ground(0);
  SceneObject& pusher = s.body_box("empurrador", {-3, 0.5f, 0}, 1, true);
  pusher.add_component<Mover>().step = {0.05f, 0, 0};
  SceneObject& crate = s.body_box("caixa", {0, 0.5f, 0}, 1);
  s.run(2);  // the pusher travels 5 m
  EXPECT_NEAR(pusher.node().position().x, 2.0f, 1e-4f);
  EXPECT_NEAR(pusher.node().position().y, 0.5f, 1e-4f);  // no gravity on it
  EXPECT_GT(crate.node().position().x, 2.5f);            // shoved ahead of it
  EXPECT_NEAR(pusher.get_component<RigidBody>()->velocity().x, 2.5f, 0.01f);
}

TEST(RigidBodies, ObjectMovedByGameCodeTakesItsBodyAlong) {
  // A shift of the world's origin moves every object at once; resting bodies stay at rest.
  PhysicsScene s;
  SceneObject& ground = s.ground(0);
  SceneObject& crate = s.body_box("caixa", {0, 0.5f, 0});
  s.run(1);
  const Vec3 shift(100, 0, 50);
  const Vec3 before = crate.node().position();
  for (SceneObject* o : {&ground, &crate}) o->node().set_position(o->node().position() - shift);
  s.run(1);
  EXPECT_LT(distance(crate.node().position(), before - shift), 2e-3f);
}

Vec3 flat_of(Vec3 v) { return {v.x, 0, v.z}; }

TEST(RigidBodies, ABodyPutSomewhereNewStartsThereAtRest) {
  // A respawn, a script's place, a saved place: whatever the body was doing is over.
  struct Case {
    const char* what;
    bool move;  // a new place along the ground (else lifted where it is)
    bool turn;  // a new rotation
  };
  for (const Case c : {Case{"moved", true, false}, Case{"lifted and turned", false, true}, Case{"moved and turned", true, true}}) {
    SCOPED_TRACE(c.what);
    PhysicsScene s;
    s.ground(0, {400, 1, 400});
    SceneObject& crate = s.body_box("caixa", {0, 0.5f, 0});
    auto* body = crate.get_component<RigidBody>();
    s.run(0.5);
    body->set_velocity({15, 0, 0});  // sliding fast along the ground, and spinning
    body->set_angular_velocity({0, 4, 0});
    s.run(0.1);
    ASSERT_GT(body->velocity().x, 5);
    // Put just above the ground, so that the first step after is a fall with no contact.
    const Vec3 to = c.move ? Vec3(-50, 1.5f, 20) : crate.node().position() + Vec3(0, 1, 0);
    crate.node().set_position(to);
    if (c.turn) crate.node().set_euler({0, 90, 0});
    s.world.run_frame(0.02);
    EXPECT_LT(glm::length(body->velocity()), 0.25f) << "at most one step of gravity";
    EXPECT_LT(glm::length(body->angular_velocity()), 1e-3f);
    s.run(1);
    EXPECT_LT(distance(flat_of(crate.node().position()), flat_of(to)), 0.02f) << "it drops where it was put";
  }
}

TEST(RigidBodies, AVelocitySetWithThePlacingIsKept) {
  PhysicsScene s;
  SceneObject& ball = s.body_box("bola", {0, 50, 0});
  auto* body = ball.get_component<RigidBody>();
  s.run(0.5);  // falling
  ball.node().set_position({10, 80, 0});
  body->set_velocity({0, 0, 12});  // launched from its new place
  s.world.run_frame(0.02);
  EXPECT_NEAR(body->velocity().z, 12, 1e-3f);
  EXPECT_NEAR(body->velocity().y, -9.81f * 0.02f, 1e-3f) << "the old fall is gone";
  // The next placing without a velocity stops it again: a velocity counts for its step only.
  s.run(0.2);
  ball.node().set_position({0, 80, 0});
  s.world.run_frame(0.02);
  EXPECT_LT(glm::length(body->velocity()), 0.25f);
}

TEST(RigidBodies, AFastBodyWithContinuousCollisionStopsOnAThinGround) {
  // One step at 150 m/s is 3 m, far more than the 0.5 m box: swept, it lands; not, it
  // passes through the ground's single sheet of triangles and is gone.
  for (const bool swept : {true, false}) {
    SCOPED_TRACE(swept ? "swept" : "not swept");
    PhysicsScene s;
    auto sheet = std::make_shared<TriangleMesh>(TriangleMesh::flat_grid(200, 4));
    s.world.create_object("chao").add_component<MeshCollider>().set_mesh(sheet);
    SceneObject& box = s.world.create_object("caixa");
    box.node().set_position({0, 20, 0});
    auto& shape = box.add_component<BoxCollider>();
    shape.size = {0.5f, 0.5f, 0.5f};
    shape.refresh();
    auto& body = box.add_component<RigidBody>();
    body.continuous_collision = swept;
    body.set_mass(50);
    body.set_velocity({0, -150, 0});
    s.run(1);
    if (swept)
      EXPECT_GT(box.node().position().y, -0.3f) << "stopped at the ground";
    else
      EXPECT_LT(box.node().position().y, -5.0f) << "the fault the sweep is for";
  }
}

TEST(RigidBodies, LargestFloatSleepThresholdKeepsABodyAsleepUntilLowered) {
  PhysicsScene s;
  SceneObject& crate = s.body_box("caixa", {0, 10, 0});
  auto* body = crate.get_component<RigidBody>();
  body->set_sleep_threshold(FLT_MAX);
  s.run(1);
  EXPECT_TRUE(body->is_sleeping());
  EXPECT_FLOAT_EQ(crate.node().position().y, 10);
  body->set_sleep_threshold(RigidBody::kDefaultSleepThreshold);
  body->wake_up();
  s.run(0.5);
  EXPECT_LT(crate.node().position().y, 9);
}

TEST(RigidBodies, SleepThresholdSendsARestingBodyToSleep) {
  PhysicsScene s;
  s.ground(0);
  SceneObject& crate = s.body_box("caixa", {0, 0.5f, 0});
  auto* body = crate.get_component<RigidBody>();
  body->set_sleep_threshold(0.14f);
  s.run(3);
  EXPECT_TRUE(body->is_sleeping());
  body->set_sleep_threshold(0);  // never below: it never sleeps again
  body->wake_up();
  s.run(3);
  EXPECT_FALSE(body->is_sleeping());
}

TEST(RigidBodies, SameInputsGiveTheSameRunBitForBit) {
  auto run = [] {
    PhysicsScene s;
    s.ground(0);
    std::vector<SceneObject*> boxes;
    for (int i = 0; i < 8; ++i) {
      boxes.push_back(&s.body_box("caixa" + std::to_string(i), {0.3f * i, 1.0f + 1.2f * i, 0.1f * i}));
      boxes.back()->node().set_euler({5.0f * i, 10.0f * i, 0});
    }
    s.run(3, 1.0 / 60);
    std::vector<float> out;
    for (auto* b : boxes)
      for (float v : {b->node().position().x, b->node().position().y, b->node().rotation().w}) out.push_back(v);
    return out;
  };
  EXPECT_EQ(run(), run());
}

// ---- Trigger volumes ------------------------------------------------------------

/// A test name from a case's `name`, for the tables below.
template <class Info>
std::string case_name(const Info& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
}

struct PassCase {
  const char* name;
  bool mover_has_body;
  bool mover_is_trigger;
  bool volume_is_trigger;
  int shape;  // 0 box, 1 sphere, 2 capsule
  int expected;
};

class PassThrough : public ::testing::TestWithParam<PassCase> {};

TEST_P(PassThrough, ReportsOneEnterAndOneLeaveToBothSides) {
  const PassCase& c = GetParam();
  PhysicsScene s;
  SceneObject& volume = s.box("volume", {0, 0, 0}, {4, 4, 4}, c.volume_is_trigger);
  auto& volume_log = volume.add_component<TriggerLog>();
  SceneObject& mover = s.world.create_object("movel");
  mover.node().set_position({-10, 0, 0});
  Collider* shape = nullptr;
  if (c.shape == 0) shape = &mover.add_component<BoxCollider>();
  if (c.shape == 1) shape = &mover.add_component<SphereCollider>();
  if (c.shape == 2) shape = &mover.add_component<CapsuleCollider>();
  shape->set_trigger(c.mover_is_trigger);
  if (c.mover_has_body) mover.add_component<RigidBody>().set_kinematic(true);
  mover.add_component<Mover>().step = {0.25f, 0, 0};
  auto& mover_log = mover.add_component<TriggerLog>();
  s.run(1.6);  // 20 m: through the volume and out
  ASSERT_GT(mover.node().position().x, 9);
  for (TriggerLog* log : {&volume_log, &mover_log}) {
    EXPECT_EQ(log->entered(), c.expected) << c.name;
    EXPECT_EQ(log->left(), c.expected) << c.name;
  }
  if (c.expected) {
    EXPECT_EQ(volume_log.entries.front().other, "movel");
    EXPECT_EQ(mover_log.entries.front().other, "volume");
    EXPECT_TRUE(volume_log.entries.front().entered);
    // The mover's edge reaches the volume's at x = -2.5 (box) after about 7.5 m.
    EXPECT_NEAR(volume_log.entries.front().game_time, 0.6, 0.1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, PassThrough,
    ::testing::Values(PassCase{"kinematic box through a trigger", true, false, true, 0, 1},
                      PassCase{"kinematic sphere through a trigger", true, false, true, 1, 1},
                      PassCase{"kinematic capsule through a trigger", true, false, true, 2, 1},
                      PassCase{"kinematic trigger over a static box", true, true, false, 0, 1},
                      PassCase{"kinematic trigger through a static trigger", true, true, true, 0, 1},
                      PassCase{"static box moved through a static trigger", false, false, true, 0, 0},
                      PassCase{"kinematic solid through a static solid", true, false, false, 0, 0}),
    [](const auto& info) { return case_name(info); });

TEST(TriggerVolumes, FallingDynamicBodyEntersAndStaysWhileItSleeps) {
  PhysicsScene s;
  s.ground(0);
  SceneObject& volume = s.box("parada", {0, 1, 0}, {4, 2, 4}, true);
  auto& log = volume.add_component<TriggerLog>();
  SceneObject& crate = s.body_box("caixa", {0, 4, 0});
  crate.get_component<RigidBody>()->set_sleep_threshold(0.14f);
  s.run(5);
  EXPECT_TRUE(crate.get_component<RigidBody>()->is_sleeping());
  EXPECT_EQ(log.entered(), 1);
  EXPECT_EQ(log.left(), 0);
  EXPECT_EQ(s.physics.overlaps(*volume.get_component<BoxCollider>()).size(), 1u);
}

TEST(TriggerVolumes, EventsReachTheBodysObjectFromACollidersChild) {
  PhysicsScene s;
  s.box("parada", {0, 0, 0}, {4, 4, 4}, true);
  SceneObject& bus = s.world.create_object("onibus");
  bus.node().set_position({-10, 0, 0});
  bus.add_component<RigidBody>().set_kinematic(true);
  bus.add_component<Mover>().step = {0.25f, 0, 0};
  auto& bus_log = bus.add_component<TriggerLog>();
  SceneObject& shell = s.world.create_object("carroceria", &bus);
  shell.add_component<BoxCollider>();
  auto& shell_log = shell.add_component<TriggerLog>();
  s.run(1.6);
  EXPECT_EQ(bus_log.entered(), 1);
  EXPECT_EQ(bus_log.left(), 1);
  EXPECT_EQ(shell_log.entered(), 1);
  EXPECT_EQ(shell_log.left(), 1);
}

TEST(TriggerVolumes, BodyRemovedInsideReportsItsLeaveAndLeavesNothingBehind) {
  PhysicsScene s;
  SceneObject& volume = s.box("volume", {0, 0, 0}, {4, 4, 4}, true);
  auto& log = volume.add_component<TriggerLog>();
  SceneObject& crate = s.body_box("caixa", {0, 0, 0}, 1, true);
  std::vector<TriggerLog::Entry> crate_heard;
  crate.add_component<TriggerLog>().copy_to = &crate_heard;
  s.run(0.1);
  ASSERT_EQ(log.entered(), 1);
  crate.remove();
  s.run(0.02);
  ASSERT_EQ(log.left(), 1);
  EXPECT_EQ(log.entries.back().other, "caixa");
  ASSERT_EQ(crate_heard.size(), 2u);
  EXPECT_FALSE(crate_heard.back().entered);
  EXPECT_EQ(crate_heard.back().other, "volume");
  EXPECT_TRUE(s.physics.overlaps(*volume.get_component<BoxCollider>()).empty());
  EXPECT_EQ(s.physics.body_count(), 0u);
  s.run(1);  // later steps touch nothing of it (the sanitizer watches)
  EXPECT_EQ(log.entries.size(), 2u);
}

TEST(TriggerVolumes, VolumeRemovedAroundABodyReportsTheLeaveToTheBody) {
  PhysicsScene s;
  SceneObject& volume = s.box("volume", {0, 0, 0}, {4, 4, 4}, true);
  SceneObject& crate = s.body_box("caixa", {0, 0, 0}, 1, true);
  auto& log = crate.add_component<TriggerLog>();
  s.run(0.1);
  volume.remove();
  s.run(0.1);
  EXPECT_EQ(log.entered(), 1);
  EXPECT_EQ(log.left(), 1);
}

TEST(TriggerVolumes, RigidBodyRemovedInsideMakesItsCollidersStaticAndSoLeave) {
  PhysicsScene s;
  SceneObject& volume = s.box("volume", {0, 0, 0}, {4, 4, 4}, true);
  auto& log = volume.add_component<TriggerLog>();
  SceneObject& crate = s.body_box("caixa", {0, 0, 0}, 1, true);
  s.run(0.1);
  crate.get_component<RigidBody>()->set_enabled(false);
  EXPECT_EQ(log.left(), 1);
  EXPECT_EQ(crate.get_component<BoxCollider>()->attached_body(), nullptr);
  s.run(0.1);
  EXPECT_EQ(log.entered(), 1);  // two static colliders do not report
  crate.get_component<RigidBody>()->set_enabled(true);
  s.run(0.04);
  EXPECT_EQ(log.entered(), 2);
}

struct DisableCase {
  const char* name;
  bool disable_before;  // before the body arrives, or while it is inside
  bool switch_object_off;  // the object rather than the collider
  int entered, left;
};

class DisabledTrigger : public ::testing::TestWithParam<DisableCase> {};

TEST_P(DisabledTrigger, StopsFiringAndReportsALeaveWhenItHeldABody) {
  const DisableCase& c = GetParam();
  PhysicsScene s;
  SceneObject& volume = s.box("volume", {0, 0, 0}, {4, 4, 4}, true);
  auto& log = volume.add_component<TriggerLog>();
  SceneObject& crate = s.body_box("caixa", {-10, 0, 0}, 1, true);
  auto& crate_log = crate.add_component<TriggerLog>();
  crate.add_component<Mover>().step = {0.25f, 0, 0};
  auto disable = [&] {
    if (c.switch_object_off)
      volume.set_active(false);
    else
      volume.get_component<BoxCollider>()->set_enabled(false);
  };
  if (c.disable_before) disable();
  s.run(0.8);  // the crate is now inside (x = -5 + ... = 0)
  if (!c.disable_before) disable();
  s.run(0.8);
  EXPECT_EQ(crate_log.entered(), c.entered) << c.name;
  EXPECT_EQ(crate_log.left(), c.left) << c.name;
  if (!c.switch_object_off) {  // a switched-off object's components hear nothing
    EXPECT_EQ(log.entered(), c.entered) << c.name;
    EXPECT_EQ(log.left(), c.left) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DisabledTrigger,
                         ::testing::Values(DisableCase{"collider disabled before", true, false, 0, 0},
                                           DisableCase{"object switched off before", true, true, 0, 0},
                                           DisableCase{"collider disabled inside", false, false, 1, 1},
                                           DisableCase{"object switched off inside", false, true, 1, 1}),
                         [](const auto& info) { return case_name(info); });

TEST(TriggerVolumes, ReenabledTriggerReportsABodyStillInsideOnce) {
  PhysicsScene s;
  SceneObject& volume = s.box("volume", {0, 0, 0}, {4, 4, 4}, true);
  auto& log = volume.add_component<TriggerLog>();
  s.body_box("caixa", {0, 0, 0}, 1, true);
  s.run(0.1);
  volume.set_active(false);
  volume.set_active(true);
  s.run(0.1);
  EXPECT_EQ(log.entered(), 2);
  EXPECT_EQ(log.left(), 1);
}

/// Disables every collider of its object the first time something enters.
class OneShot : public Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBodyEntered;
  void body_entered(Collider&) {
    for (auto* c : object().get_components<Collider>()) c->set_enabled(false);
  }
};

TEST(TriggerVolumes, TriggerThatDisablesItselfOnEntryFiresOnce) {
  PhysicsScene s;
  SceneObject& volume = s.box("imagem", {0, 0, 0}, {4, 4, 4}, true);
  volume.add_component<OneShot>();
  auto& log = volume.add_component<TriggerLog>();
  for (int i = 0; i < 3; ++i) {
    SceneObject& car = s.body_box("carro" + std::to_string(i), {-10.0f - 3 * i, 0, 0}, 1, true);
    car.add_component<Mover>().step = {0.25f, 0, 0};
  }
  s.run(3);
  EXPECT_EQ(log.entered(), 1);
  EXPECT_EQ(log.left(), 1);  // its own switch-off ends the one overlap
}

// ---- Line tests -----------------------------------------------------------------

TEST(LineTests, LeaveOutLayerTwoAndTriggersUnlessAsked) {
  PhysicsScene s;
  SceneObject& bus = s.box("onibus", {0, 0, 5}, {2, 2, 1});
  bus.set_layer(2);
  s.box("parada", {0, 0, 7}, {2, 2, 1}, true);
  s.box("muro", {0, 0, 10}, {2, 2, 1});
  LineHit hit;
  ASSERT_TRUE(s.physics.line_test({0, 0, 0}, {0, 0, 20}, &hit));
  EXPECT_EQ(hit.collider->object().name(), "muro");
  EXPECT_NEAR(hit.point.z, 9.5f, 1e-3f);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1, 1e-3f);

  ASSERT_TRUE(s.physics.line_test({0, 0, 0}, {0, 0, 20}, &hit, {kAllLayers}));
  EXPECT_EQ(hit.collider->object().name(), "onibus");
  ASSERT_TRUE(s.physics.line_test({0, 0, 0}, {0, 0, 20}, &hit, {kDefaultLineTestLayers, TriggerHits::Hit}));
  EXPECT_EQ(hit.collider->object().name(), "parada");
  EXPECT_FALSE(s.physics.line_test({0, 0, 0}, {0, 0, 9}));  // stops short of the wall
}

TEST(LineTests, SeeThroughABodyWhoseChildrenAreOnLayerTwo) {
  // The camera rig puts the whole vehicle, child colliders too, on layer 2.
  PhysicsScene s;
  SceneObject& bus = s.world.create_object("onibus");
  bus.add_component<RigidBody>().set_kinematic(true);
  SceneObject& shell = s.world.create_object("carroceria", &bus);
  shell.node().set_local_position({0, 0, 5});
  shell.add_component<BoxCollider>().size = {2, 2, 2};
  shell.get_component<BoxCollider>()->refresh();
  s.box("muro", {0, 0, 10}, {2, 2, 1});
  s.run(0.02);
  LineHit hit;
  ASSERT_TRUE(s.physics.line_test({0, 0, 0}, {0, 0, 20}, &hit));
  EXPECT_EQ(hit.collider->object().name(), "carroceria");
  bus.set_layer(2);
  shell.set_layer(2);
  ASSERT_TRUE(s.physics.line_test({0, 0, 0}, {0, 0, 20}, &hit));
  EXPECT_EQ(hit.collider->object().name(), "muro");
}

TEST(LineTests, SwitchedOffObjectsLeaveTheWorldAndComeBack) {
  PhysicsScene s;
  SceneObject& wall = s.box("muro", {0, 0, 10}, {2, 2, 1});
  EXPECT_TRUE(s.physics.line_test({0, 0, 0}, {0, 0, 20}));
  wall.set_active(false);
  EXPECT_FALSE(s.physics.line_test({0, 0, 0}, {0, 0, 20}));
  wall.set_active(true);
  EXPECT_TRUE(s.physics.line_test({0, 0, 0}, {0, 0, 20}));
  wall.get_component<BoxCollider>()->set_enabled(false);
  EXPECT_FALSE(s.physics.line_test({0, 0, 0}, {0, 0, 20}));
}

TEST(LineTests, ColliderHoldingTheStartIsNotHit) {
  PhysicsScene s;
  s.box("cabine", {0, 0, 0}, {2, 2, 2});
  s.world.create_object("bola").add_component<SphereCollider>().radius = 1;
  s.box("muro", {0, 0, 10}, {2, 2, 1});
  LineHit hit;
  ASSERT_TRUE(s.physics.line_test({0, 0, 0}, {0, 0, 20}, &hit));
  EXPECT_EQ(hit.collider->object().name(), "muro");
}

TEST(LineTests, RayCastAlongADirection) {
  PhysicsScene s;
  s.ground(0);
  LineHit hit;
  ASSERT_TRUE(s.physics.ray_cast({3, 10, 4}, {0, -2, 0}, 50, &hit));
  EXPECT_NEAR(hit.point.y, 0, 1e-3f);
  EXPECT_NEAR(hit.distance, 10, 1e-3f);
  EXPECT_FALSE(s.physics.ray_cast({3, 10, 4}, {0, -1, 0}, 5));
  EXPECT_FALSE(s.physics.ray_cast({3, 10, 4}, {0, 0, 0}, 50));  // no direction, no hit
}

// A long ground slab, as a road's or a map's ground may be: a ray down finds its top at
// the true height wherever it lands, far from the slab's centre too.
TEST(LineTests, ARayDownFindsALongSlabsTopAtItsTrueHeight) {
  PhysicsScene s;
  s.ground(0, {40, 20, 4000});
  for (const Vec3 start : {Vec3{0, 2, 0}, Vec3{3, 2, 150}, Vec3{-12, 2, 900}, Vec3{7, 1, -1990}, Vec3{19, 0.5f, 1500}}) {
    SCOPED_TRACE(::testing::Message() << start.x << ", " << start.z);
    LineHit hit;
    ASSERT_TRUE(s.physics.line_test(start, start - Vec3{0, 4, 0}, &hit));
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);
    EXPECT_NEAR(hit.distance, start.y, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-5f);
  }
}

TEST(LineTests, StaticObjectsThatMoveAreFoundWhereTheyAre) {
  PhysicsScene s;
  SceneObject& wall = s.box("muro", {0, 0, 10}, {2, 2, 1});
  wall.node().set_position({0, 0, 15});
  s.run(0.02);
  LineHit hit;
  ASSERT_TRUE(s.physics.line_test({0, 0, 0}, {0, 0, 20}, &hit));
  EXPECT_NEAR(hit.point.z, 14.5f, 1e-3f);
}

// ---- Mesh colliders -------------------------------------------------------------

std::shared_ptr<TriangleMesh> quad(float y, float half) {
  auto m = std::make_shared<TriangleMesh>();
  m->positions = {{-half, y, -half}, {half, y, -half}, {half, y, half}, {-half, y, half}};
  m->indices = {0, 2, 1, 0, 3, 2};
  return m;
}

TEST(MeshColliders, MeshCanBeReplacedAtRunTime) {
  PhysicsScene s;
  SceneObject& floor = s.world.create_object("chao");
  auto& mesh = floor.add_component<MeshCollider>();
  EXPECT_FALSE(s.physics.line_test({0, 10, 0}, {0, -10, 0}));  // no mesh yet: nothing to hit
  mesh.set_mesh(quad(0, 50));
  LineHit hit;
  ASSERT_TRUE(s.physics.line_test({0, 10, 0}, {0, -10, 0}, &hit));
  EXPECT_NEAR(hit.point.y, 0, 1e-3f);
  mesh.set_mesh(quad(2, 50));
  ASSERT_TRUE(s.physics.line_test({0, 10, 0}, {0, -10, 0}, &hit));
  EXPECT_NEAR(hit.point.y, 2, 1e-3f);
  EXPECT_EQ(hit.collider, &mesh);
}

TEST(MeshColliders, DynamicMeshFallsAsItsHullOntoAMeshGround) {
  PhysicsScene s;
  s.world.create_object("chao").add_component<MeshCollider>().set_mesh(quad(0, 50));
  SceneObject& rock = s.world.create_object("pedra");
  rock.node().set_position({0, 3, 0});
  auto cube = std::make_shared<TriangleMesh>();
  for (int i = 0; i < 8; ++i) cube->positions.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
  cube->indices = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1, 2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
  rock.add_component<MeshCollider>().set_mesh(cube);
  rock.add_component<RigidBody>();
  s.run(3);
  EXPECT_NEAR(rock.node().position().y, 0.5f, 0.05f);
}

// ---- Wheels ---------------------------------------------------------------------

struct Car {
  SceneObject* body = nullptr;
  std::vector<Wheel*> wheels;
};

constexpr float kCarMass = 1000;
constexpr float kStiffness = 35000;
constexpr float kRest = 0.3f;
constexpr float kRadius = 0.4f;

Car make_car(PhysicsScene& s, Vec3 at) {
  Car car;
  car.body = &s.world.create_object("carro");
  car.body->node().set_position(at);
  auto& shell = car.body->add_component<BoxCollider>();
  shell.size = {1.8f, 0.6f, 4};
  shell.center = {0, 0.3f, 0};
  shell.refresh();
  car.body->add_component<RigidBody>().set_mass(kCarMass);
  for (float x : {-0.8f, 0.8f})
    for (float z : {1.4f, -1.4f}) {
      SceneObject& w = s.world.create_object("roda", car.body);
      w.node().set_local_position({x, 0, z});
      auto& wheel = w.add_component<Wheel>();
      wheel.radius = kRadius;
      wheel.suspension_rest_length = kRest;
      wheel.suspension_stiffness = kStiffness;
      wheel.suspension_damping = 4500;
      car.wheels.push_back(&wheel);
    }
  return car;
}

TEST(Wheels, FourWheeledBodySettlesAtItsRestLengthAndStaysStill) {
  PhysicsScene s;
  s.ground(0);
  Car car = make_car(s, {0, kRadius + kRest + 0.2f, 0});
  s.run(5);
  // Each spring carries a quarter of the weight: it sits that much short of its rest length.
  const float sag = kCarMass * 9.81f / (4 * kStiffness);
  for (Wheel* w : car.wheels) {
    EXPECT_TRUE(w->is_grounded());
    EXPECT_NEAR(w->suspension_length(), kRest - sag, 0.01f);
    EXPECT_NEAR(w->suspension_force(), kCarMass * 9.81f / 4, kCarMass * 9.81f * 0.02f);
    EXPECT_NEAR(w->world_position().y, kRadius, 0.01f);
    EXPECT_EQ(w->ground_collider()->object().name(), "ground");
    EXPECT_NEAR(w->rpm(), 0, 0.5f);
  }
  const Vec3 settled = car.body->node().position();
  EXPECT_NEAR(settled.y, kRadius + kRest - sag, 0.01f);
  s.run(5);
  EXPECT_LT(distance(car.body->node().position(), settled), 1e-3f);
  EXPECT_LT(glm::length(car.body->get_component<RigidBody>()->velocity()), 1e-2f);
}

TEST(Wheels, MotorDrivesForwardSteeringTurnsRightAndBrakesStop) {
  PhysicsScene s;
  s.ground(0);
  Car car = make_car(s, {0, kRadius + kRest, 0});
  s.run(1);
  for (Wheel* w : car.wheels) w->set_motor_torque(400);
  s.run(3);
  const Vec3 p = car.body->node().position();
  EXPECT_GT(p.z, 2);
  EXPECT_NEAR(p.x, 0, 0.05f);
  Wheel& front = *car.wheels[0];
  EXPECT_GT(front.rpm(), 10);
  const float rolling_rpm = front.forward_speed() / (2 * 3.14159265f * kRadius) * 60;
  EXPECT_NEAR(front.rpm(), rolling_rpm, rolling_rpm * 0.02f);
  for (Wheel* w : {car.wheels[0], car.wheels[2]}) w->set_steer_angle(20);  // the two front wheels
  s.run(2);
  EXPECT_GT(car.body->node().position().x, p.x + 0.5f);  // turned toward +x
  EXPECT_GT(car.body->node().euler().y, 5);
  EXPECT_LT(car.body->node().euler().y, 180);
  for (Wheel* w : car.wheels) {
    w->set_motor_torque(0);
    w->set_steer_angle(0);
    w->set_brake_torque(3000);
  }
  s.run(4);
  EXPECT_LT(glm::length(car.body->get_component<RigidBody>()->velocity()), 0.05f);
}

TEST(Wheels, PoseFollowsSteeringAndSpin) {
  PhysicsScene s;
  s.ground(0);
  Car car = make_car(s, {0, kRadius + kRest, 0});
  Wheel& w = *car.wheels[0];
  w.set_steer_angle(30);
  s.run(0.5);
  EXPECT_NEAR(to_euler(w.world_rotation()).y, 30, 0.5f);
  // Rolling forward turns the top of the wheel forward: a positive turn about +x.
  for (Wheel* x : car.wheels) x->set_steer_angle(0);
  for (Wheel* x : car.wheels) x->set_motor_torque(300);
  s.run(1);
  const Quat r = w.world_rotation();
  const Vec3 top = r * kUp;
  const float spin = w.spin_angle();
  EXPECT_GT(spin, 0);
  EXPECT_NEAR(top.z, std::sin(glm::radians(spin)), 0.02f);
}

TEST(Wheels, SuspensionForceIsCappedAtItsLimit) {
  PhysicsScene s;
  s.ground(0);
  Car car = make_car(s, {0, kRadius + kRest, 0});
  const float quarter = kCarMass * 9.81f / 4;
  for (Wheel* w : car.wheels) w->max_suspension_force = 2.5f * quarter;
  s.run(3);
  for (Wheel* w : car.wheels) EXPECT_LE(w->suspension_force(), 2.5f * quarter + 1);
  for (Wheel* w : car.wheels) w->max_suspension_force = 0.5f * quarter;  // too weak to hold it up
  car.body->get_component<RigidBody>()->wake_up();
  s.run(3);
  for (Wheel* w : car.wheels) EXPECT_LE(w->suspension_force(), 0.5f * quarter + 1);
  EXPECT_LT(car.body->node().position().y, kRadius + kRest - 0.2f);  // down on its shell
}

}  // namespace
}  // namespace motor::testing
