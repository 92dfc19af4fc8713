// Physics components as scene files name them, run through the whole engine.
#include <gtest/gtest.h>

#include "app/engine_services.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/physics/wheel.hpp"
#include "tests/engine/physics/physics_scene.hpp"
#include "tests/support/temp_assets.hpp"

namespace motor::testing {
namespace {

// The vehicle of docs/physics.md, kept in step with it.
constexpr const char* kVehicleScene = R"({ "objects": [
  { "id": "chao", "name": "Chao", "position": [0, -0.5, 0],
    "components": [ { "type": "BoxCollider", "size": [200, 1, 200] } ] },
  { "id": "parada", "name": "Parada", "position": [0, 1.5, 20],
    "components": [ { "type": "BoxCollider", "size": [6, 3, 6], "isTrigger": true },
                    { "type": "TriggerLog" } ] },
  { "id": "onibus", "name": "Onibus", "tag": "Player", "position": [0, 1.2, 0],
    "components": [
      { "type": "RigidBody", "mass": 12000, "sleep_threshold": 0.14 },
      { "type": "BoxCollider", "size": [2.5, 2.8, 12], "center": [0, 1.6, 0] } ],
    "children": [
      { "id": "roda_de", "name": "RodaDE", "position": [-1.0, 0, 4],
        "components": [ { "type": "Wheel", "radius": 0.5, "suspension_rest_length": 0.35,
                          "suspension_stiffness": 300000, "suspension_damping": 30000,
                          "max_suspension_force": 200000 } ] },
      { "id": "roda_dd", "name": "RodaDD", "position": [1.0, 0, 4],
        "components": [ { "type": "Wheel", "radius": 0.5, "suspension_rest_length": 0.35,
                          "suspension_stiffness": 300000, "suspension_damping": 30000,
                          "max_suspension_force": 200000 } ] },
      { "id": "roda_te", "name": "RodaTE", "position": [-1.0, 0, -3],
        "components": [ { "type": "Wheel", "radius": 0.5, "suspension_rest_length": 0.35,
                          "suspension_stiffness": 300000, "suspension_damping": 30000,
                          "max_suspension_force": 200000 } ] },
      { "id": "roda_td", "name": "RodaTD", "position": [1.0, 0, -3],
        "components": [ { "type": "Wheel", "radius": 0.5, "suspension_rest_length": 0.35,
                          "suspension_stiffness": 300000, "suspension_damping": 30000,
                          "max_suspension_force": 200000 } ] } ] } ] })";

TEST(PhysicsScenes, VehicleFromASceneFileDrivesIntoAStopsVolume) {
  busao::testing::TempAssets assets;
  assets.write("scenes/mapa.json", kVehicleScene);
  busao::EngineServices engine(assets.root());
  engine.catalog.add<TriggerLog>();
  engine.world.log().set_quiet(true);
  engine.scenes.load_now("mapa");
  SceneObject* bus = engine.world.find("Onibus");
  ASSERT_NE(bus, nullptr);
  auto wheels = engine.world.find_components<Wheel>();
  ASSERT_EQ(wheels.size(), 4u);
  for (int i = 0; i < 100; ++i) engine.world.run_frame(0.02);
  for (Wheel* w : wheels) {
    EXPECT_TRUE(w->is_grounded());
    EXPECT_EQ(w->attached_body(), bus->get_component<RigidBody>());
  }
  for (Wheel* w : wheels) w->set_motor_torque(4000);
  for (int i = 0; i < 500 && bus->node().position().z < 25; ++i) engine.world.run_frame(0.02);
  EXPECT_GT(bus->node().position().z, 20);
  auto* log = engine.world.find("Parada")->get_component<TriggerLog>();
  ASSERT_GE(log->entered(), 1);
  EXPECT_EQ(log->entries.front().other, "Onibus");
  EXPECT_TRUE(engine.world.find("Parada")->get_component<BoxCollider>()->is_trigger);
}

TEST(PhysicsScenes, UnknownPhysicsFieldFailsTheLoadWithItsName) {
  busao::testing::TempAssets assets;
  assets.write("scenes/ruim.json", R"({ "objects": [ { "id": "a", "name": "A",
      "components": [ { "type": "RigidBody", "massa": 3 } ] } ] })");
  busao::EngineServices engine(assets.root());
  engine.world.log().set_quiet(true);
  try {
    engine.scenes.load_now("ruim");
    FAIL() << "loaded";
  } catch (const SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("massa"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace motor::testing
