/*
 * Loads scenes whose MeshCollider names a glTF file, through a whole Engine rooted in a temporary
 * asset folder. One test follows a triangle from the model file into the collider and on to a
 * physics line test; the other checks the error raised when the model is absent. The files are
 * written before the load that reads them, and the folder is declared before the engine so that it
 * outlives it.
 */
#include <gtest/gtest.h>

#include "app/engine.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {
namespace {

// A tiny glTF: one triangle covering x, z in [0, 2] at y = 0, facing up.
const char* kFloorTriangle = R"({
  "asset": { "version": "2.0" },
  "buffers": [ { "byteLength": 42,
    "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAAAAQAAAAAAAAAAAAAAAAAAAAAAAAABAAAACAAEA" } ],
  "bufferViews": [ { "buffer": 0, "byteOffset": 0, "byteLength": 36 },
                   { "buffer": 0, "byteOffset": 36, "byteLength": 6 } ],
  "accessors": [ { "bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                   "min": [0, 0, 0], "max": [2, 0, 2] },
                 { "bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR" } ],
  "meshes": [ { "primitives": [ { "attributes": { "POSITION": 0 }, "indices": 1 } ] } ],
  "nodes": [ { "mesh": 0 } ], "scenes": [ { "nodes": [0] } ], "scene": 0 })";

TEST(AssetBridge, AMeshColliderTakesItsTrianglesFromAModelFile) {
  TempAssets dir;
  dir.write("models/floor.gltf", kFloorTriangle);
  dir.write("scenes/s.json", R"({ "objects": [ { "id": "floor", "name": "Chao",
    "components": [ { "type": "MeshCollider", "mesh": { "asset": "models/floor.gltf" } } ] } ] })");
  Engine engine(dir.root());
  engine.world.log().set_quiet(true);
  engine.scenes.load_now("s");
  auto* collider = engine.world.find("Chao")->get_component<motor::MeshCollider>();
  ASSERT_NE(collider, nullptr);
  ASSERT_TRUE(collider->mesh);
  EXPECT_EQ(collider->mesh->triangle_count(), 1u);
  engine.world.run_frame(0.02);
  // glTF is mirrored on x into our axes, so the triangle covers x in [-2, 0].
  motor::LineHit hit;
  // The line drops from y = 5 to y = -5 at x = -0.5. Without the mirroring the triangle would
  // start at x = 0 and the line would miss it.
  ASSERT_TRUE(engine.physics.line_test({-0.5f, 5, 0.5f}, {-0.5f, -5, 0.5f}, &hit));
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-4);
  // x = 5 is outside both [-2, 0] and [0, 2], so this misses whichever way x points.
  EXPECT_FALSE(engine.physics.line_test({5, 5, 5}, {5, -5, 5}));
}

TEST(AssetBridge, AMissingModelFailsTheLoadNamingTheField) {
  TempAssets dir;
  dir.write("scenes/s.json", R"({ "objects": [ { "id": "floor",
    "components": [ { "type": "MeshCollider", "mesh": { "asset": "models/nada.gltf" } } ] } ] })");
  Engine engine(dir.root());
  try {
    engine.scenes.load_now("s");
    // Reached only when the load returns normally; the handler below takes SceneError alone, so
    // another exception type also fails the test.
    FAIL() << "the load must fail";
  } catch (const motor::SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("field mesh"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("models/nada.gltf"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace busao::testing
