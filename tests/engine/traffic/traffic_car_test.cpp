// The traffic-car mover's one move operation: acceleration, foot brake, hand brake
// and steering, on a small car standing on physics wheels.
#include <gtest/gtest.h>

#include "engine/physics/box_collider.hpp"
#include "engine/traffic/traffic_car.hpp"
#include "tests/support/driving_rig.hpp"

namespace motor {
namespace {

struct Car {
  explicit Car(TrafficDrive drive = TrafficDrive::Front) {
    rig.ground();
    SceneObject& o = rig.world.create_object("carro");
    o.node().set_position({0, 0.75f, 0});
    auto& shell = o.add_component<BoxCollider>();
    shell.size = {1.7f, 0.8f, 4};
    shell.center = {0, 0.4f, 0};
    shell.refresh();
    o.add_component<RigidBody>().set_mass(1100);
    mover = &o.add_component<TrafficCar>();
    mover->drive = drive;
    for (float z : {1.3f, -1.3f})
      for (float x : {-0.75f, 0.75f}) {
        SceneObject& w = rig.world.create_object("roda", &o);
        w.node().set_local_position({x, 0, z});
        auto& wheel = w.add_component<Wheel>();
        wheel.radius = 0.3f;
        wheel.suspension_rest_length = 0.3f;
        wheel.suspension_stiffness = 40000;
        wheel.suspension_damping = 4000;
        (z > 0 ? mover->front_wheels : mover->rear_wheels).push_back(&wheel);
        wheels.push_back(&wheel);
      }
    body = o.get_component<RigidBody>();
    rig.run(1);
  }
  /// Moves with the same inputs each physics step for `seconds`.
  void drive(float a, float f, float h, float s, double seconds) {
    const long steps = std::lround(seconds / rig.step);
    for (long i = 0; i < steps; ++i) {
      mover->move(a, f, h, s);
      rig.run(rig.step);
    }
  }
  Wheel& front_left() { return *wheels[0]; }
  Wheel& rear_left() { return *wheels[2]; }
  testing::DrivingRig rig;
  TrafficCar* mover = nullptr;
  RigidBody* body = nullptr;
  std::vector<Wheel*> wheels;
};

TEST(TrafficCar, EachInputReachesTheWheels) {
  struct Case {
    const char* what;
    float a, f, h, s;
    bool front_driven, front_braked, rear_braked;
    float steer_sign;
  };
  // The car stands still for each case; one step's inputs are read straight off the wheels.
  for (const Case c : {Case{"accelerate (one axis passed twice)", 1, 1, 0, 0, true, false, false, 0},
                       Case{"nothing", 0, 0, 0, 0, false, false, false, 0},
                       Case{"hand brake", 0, 0, 1, 0, false, false, true, 0},
                       Case{"steer right", 0, 0, 0, 1, false, false, false, 1},
                       Case{"steer left", 0, 0, 0, -1, false, false, false, -1}}) {
    SCOPED_TRACE(c.what);
    Car car;
    car.drive(c.a, c.f, c.h, c.s, 0.2);
    EXPECT_EQ(car.front_left().motor_torque > 0, c.front_driven);
    EXPECT_EQ(car.rear_left().motor_torque, 0);
    EXPECT_EQ(car.front_left().brake_torque > car.mover->settings.rolling_torque, c.front_braked);
    EXPECT_EQ(car.rear_left().brake_torque > car.mover->settings.rolling_torque, c.rear_braked);
    const float turned = car.front_left().steer_angle;
    if (c.steer_sign == 0)
      EXPECT_EQ(turned, 0);
    else
      EXPECT_NEAR(turned, c.steer_sign * car.mover->settings.steer_rate_degrees * 0.2f, 1.0f);  // rate-limited
    EXPECT_EQ(car.rear_left().steer_angle, 0);
  }
}

TEST(TrafficCar, PulledBackAxisBrakesARollingCarThenReversesIt) {
  Car car;
  car.drive(1, 1, 0, 0, 4);
  const float forward = car.mover->speed_kmh();
  EXPECT_GT(forward, 10);
  EXPECT_GT(car.body->node().position().z, 3);
  // -1 as acceleration and foot brake: braking while it rolls forward.
  car.drive(-1, -1, 0, 0, 0.2);
  EXPECT_GT(car.front_left().brake_torque, 1000);
  EXPECT_EQ(car.front_left().motor_torque, 0);
  EXPECT_FALSE(car.mover->reversing());
  car.drive(-1, -1, 0, 0, 6);
  EXPECT_TRUE(car.mover->reversing());
  EXPECT_LT(car.mover->speed_kmh(), -3);
  EXPECT_GE(car.mover->speed_kmh(), -car.mover->settings.reverse_speed_kmh - 1);
  // Accelerating while it rolls back brakes it first.
  car.drive(1, 1, 0, 0, 0.1);
  EXPECT_GT(car.front_left().brake_torque, 1000);
}

TEST(TrafficCar, DriveTypeChoosesTheDrivenWheelsAndSteeringTurnsTheCarRight) {
  for (TrafficDrive d : {TrafficDrive::Front, TrafficDrive::Rear, TrafficDrive::All}) {
    Car car(d);
    car.drive(1, 1, 0, 0.5f, 3);
    const bool front = d != TrafficDrive::Rear, rear = d != TrafficDrive::Front;
    EXPECT_EQ(car.front_left().motor_torque > 0, front);
    EXPECT_EQ(car.rear_left().motor_torque > 0, rear);
    EXPECT_GT(car.body->node().position().x, 0.5f);  // turned toward +x
  }
}

TEST(TrafficCar, BrokenInputsCountAsReleased) {
  Car car;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  car.drive(nan, nan, nan, nan, 0.2);
  EXPECT_EQ(car.front_left().motor_torque, 0);
  EXPECT_EQ(car.front_left().steer_angle, 0);
  EXPECT_LE(car.rear_left().brake_torque, car.mover->settings.rolling_torque);
}

}  // namespace
}  // namespace motor
