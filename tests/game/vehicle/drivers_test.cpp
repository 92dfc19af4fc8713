#include <gtest/gtest.h>

#include <string>

#include "engine/physics/rigid_body.hpp"
#include "engine/physics/wheel.hpp"
#include "engine/traffic/traffic_car.hpp"
#include "game/vehicle/controlarcarro.hpp"
#include "tests/game/vehicle/vehicle_fixture.hpp"

namespace busao::testing {
namespace {

constexpr const char* kGround =
    R"({ "id": "chao", "name": "Chao", "position": [0, -0.5, 0],
         "components": [ { "type": "BoxCollider", "size": [200, 1, 200] } ] })";

class Drivers : public VehicleWorld {};

// A four-wheeled body on the ground, with `rodas` listing the models given.
std::string car(const std::string& rodas) {
  std::string wheels;
  for (const char* id : {"w0", "w1", "w2", "w3"}) {
    const bool front = id[1] < '2', left = id[1] == '0' || id[1] == '2';
    wheels += std::string(R"(, { "id": ")") + id + R"(", "name": ")" + id + R"(", "position": [)" +
              (left ? "-0.8" : "0.8") + ", 0, " + (front ? "1.3" : "-1.3") +
              R"(], "components": [ { "type": "Wheel", "radius": 0.3, "suspension_rest_length": 0.3,
                 "suspension_stiffness": 30000, "suspension_damping": 3000 } ] })";
  }
  return std::string("[ ") + kGround + R"(, { "id": "carro", "name": "Carro", "position": [0, 0.7, 0],
      "components": [ { "type": "RigidBody", "mass": 1 }, { "type": "BoxCollider", "size": [1.8, 0.6, 4], "center": [0, 0.4, 0] },
        { "type": "controlarcarro", "rigidbody": { "ref": "carro" }, "pesoCarro": 1200,
          "wc_rodas": [ { "ref": "w0" }, { "ref": "w1" }, { "ref": "w2" }, { "ref": "w3" } ], "rodas": )" +
         rodas + R"( } ],
      "children": [ { "id": "m0", "name": "M0" }, { "id": "m1", "name": "M1" }, { "id": "m2", "name": "M2" },
                    { "id": "m3", "name": "M3" }, { "id": "m4", "name": "M4", "position": [5, 5, 5] })" +
         wheels + " ] } ]";
}

TEST_F(Drivers, TheBodyGetsItsMassBeforeTheFirstFrame) {
  load(std::string("[ ") + kGround + R"(, { "id": "c", "name": "Carro", "components": [
      { "type": "RigidBody", "mass": 1 }, { "type": "BoxCollider" },
      { "type": "controlarcarro", "rigidbody": { "ref": "c" }, "pesoCarro": 1850 } ] } ])");
  EXPECT_EQ(component<motor::RigidBody>("Carro").mass, 1.0f);
  frame();
  EXPECT_EQ(component<motor::RigidBody>("Carro").mass, 1850.0f) << "with no wheels it only sets the mass";
  frames(30);
}

TEST_F(Drivers, WheelModelsFollowTheSimulatedWheels) {
  load(car(R"([ { "ref": "m0" }, { "ref": "m1" }, { "ref": "m2" }, { "ref": "m3" }, { "ref": "m4" } ])"));
  frames(90);
  for (int i = 0; i < 4; ++i) {
    const auto& wheel = component<motor::Wheel>("w" + std::to_string(i));
    motor::SceneObject& model = object("M" + std::to_string(i));
    const motor::Vec3 p = wheel.world_position(), m = model.node().position();
    EXPECT_NEAR(glm::distance(p, m), 0.0f, 1e-4f) << "wheel " << i;
    EXPECT_NEAR(std::abs(glm::dot(wheel.world_rotation(), model.node().rotation())), 1.0f, 1e-5f) << "wheel " << i;
    EXPECT_TRUE(wheel.is_grounded()) << "wheel " << i;
    EXPECT_LT(m.y, 0.7f - 0.05f) << "wheel " << i << " hangs below its connection point, on the ground";
  }
  EXPECT_NEAR(glm::distance(object("M4").node().local_position(), motor::Vec3(5, 5, 5)), 0.0f, 1e-6f)
      << "a model past the wheels is left alone";
}

TEST_F(Drivers, AWheelWithoutAModelIsSkipped) {
  load(car(R"([ { "ref": "m0" }, { "ref": "m1" } ])"));
  frames(30);
  EXPECT_NEAR(glm::distance(object("M1").node().position(), component<motor::Wheel>("w1").world_position()), 0.0f,
              1e-4f);
  EXPECT_NEAR(glm::distance(object("M2").node().local_position(), motor::Vec3(0, 0, 0)), 0.0f, 1e-6f);
}

class HandDrivenCar : public VehicleWorld {
 protected:
  void load_car() {
    std::string wheels;
    for (const char* id : {"fe", "fd", "te", "td"}) {
      const bool front = id[0] == 'f', left = id[1] == 'e';
      wheels += std::string(R"(, { "id": ")") + id + R"(", "name": ")" + id + R"(", "position": [)" +
                (left ? "-0.75" : "0.75") + ", 0, " + (front ? "1.25" : "-1.25") +
                R"(], "components": [ { "type": "Wheel", "radius": 0.3, "suspension_rest_length": 0.3,
                   "suspension_stiffness": 30000, "suspension_damping": 3000 } ] })";
    }
    load(std::string("[ ") + kGround + R"(, { "id": "carro", "name": "Carro", "position": [0, 0.6, 0],
        "components": [ { "type": "RigidBody", "mass": 1100 }, { "type": "BoxCollider", "size": [1.7, 0.6, 3.8], "center": [0, 0.4, 0] },
          { "type": "TrafficCar", "drive": "Front", "front_wheels": [ { "ref": "fe" }, { "ref": "fd" } ],
            "rear_wheels": [ { "ref": "te" }, { "ref": "td" } ] },
          { "type": "CarControl" } ],
        "children": [ { "id": "dummy", "name": "Dummy" })" +
         wheels + " ] } ]");
  }
  motor::Wheel& wheel(const char* id) { return component<motor::Wheel>(id); }
};

struct AxisCase {
  const char* what;
  float vertical, horizontal;
  int front_drive_sign;  // sign of the front wheels' motor torque
  bool rear_braked;      // a brake torque on the rear wheels
  int steer_sign;
};

TEST_F(HandDrivenCar, TheThrottleGoesInAsAccelerationAndFootBrakeWithNoHandBrake) {
  const AxisCase cases[] = {
      {"full throttle drives forward", 1, 0, +1, false, 0},
      {"-1 is both acceleration (ignored) and foot brake: reverse from rest", -1, 0, -1, false, 0},
      {"all zero: no drive, only the coasting drag", 0, 0, 0, true, 0},
      {"steering right", 0, 1, 0, true, +1},
      {"steering left with throttle", 0.5f, -1, +1, false, -1},
  };
  for (const auto& c : cases) {
    engine.input.set_axis(motor::Axis::Vertical, 0);
    engine.input.set_axis(motor::Axis::Horizontal, 0);
    load_car();
    frames(30);  // settle on the ground
    engine.input.set_axis(motor::Axis::Vertical, c.vertical);
    engine.input.set_axis(motor::Axis::Horizontal, c.horizontal);
    frames(3);
    for (const char* id : {"fe", "fd"}) {
      const float t = wheel(id).motor_torque;
      EXPECT_EQ((t > 0) - (t < 0), c.front_drive_sign) << c.what << ": " << id << " torque " << t;
      const float s = wheel(id).steer_angle;
      EXPECT_EQ((s > 0.01f) - (s < -0.01f), c.steer_sign) << c.what << ": " << id << " steer " << s;
    }
    for (const char* id : {"te", "td"}) {
      EXPECT_EQ(wheel(id).motor_torque, 0.0f) << c.what << ": the rear is not driven";
      EXPECT_EQ(wheel(id).brake_torque > 0, c.rear_braked)
          << c.what << ": " << id << " brake " << wheel(id).brake_torque << " (the hand brake stays off)";
    }
  }
}

TEST_F(HandDrivenCar, HeldThrottleMovesTheCarForward) {
  load_car();
  frames(30);
  const float z0 = object("Carro").node().position().z;
  engine.input.set_axis(motor::Axis::Vertical, 1);
  frames(120);
  EXPECT_GT(object("Carro").node().position().z - z0, 1.0f);
  EXPECT_GT(component<motor::TrafficCar>("Carro").speed_kmh(), 5.0f);
}

}  // namespace
}  // namespace busao::testing
