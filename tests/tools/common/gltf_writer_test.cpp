/*
 * Checks the glTF writer from both ends: one test writes a small model to disk and reads it back
 * through the engine's own loader, others parse or compare the text it produces. The shared
 * two-node model is built afresh on each call, so the byte comparison covers the whole path from
 * materials to serialized file. The last test covers the refusal of a mesh whose material does not
 * exist.
 */
#include "tools/common/gltf_writer.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/render/gltf_model.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "tests/support/temp_assets.hpp"

namespace tools {
namespace {

/// A root with a box (two materials) and, 2 m to its right, a child with a roof.
GltfWriter two_nodes() {
  // Indices returned by add_material and add_mesh tie the parts together, so materials exist
  // before the meshes that use them and meshes before their nodes.
  GltfWriter file("gltf_writer_test");
  const int red = file.add_material({.name = "Vermelho", .base_color = {1, 0, 0, 1}});
  const int grey = file.add_material({.name = "Cinza", .base_color = {0.5f, 0.5f, 0.5f, 1}});
  MeshBuilder body;
  body.use_material(red);
  body.box({0, 0, 0}, {1, 1, 1});
  body.use_material(grey);
  body.box({0, 1, 0}, {1, 1.1f, 1});
  MeshBuilder roof;
  roof.use_material(grey);
  roof.extrude({{0, 0}, {1, 0}, {1, 1}}, 0, 0.2f);
  // The child goes in first because its parent needs its index: Telhado becomes node 0 and Casa
  // node 1, the numbers the loading test expects.
  const int child = file.add_node({.name = "Telhado", .translation = {2, 0, 0}, .mesh = file.add_mesh("Telhado", roof)});
  file.add_node({.name = "Casa", .mesh = file.add_mesh("Casa", body), .children = {child}});
  return file;
}

TEST(GltfWriter, TheEnginesLoaderReadsBackNodesMeshesAndMaterialsInTheGamesAxes) {
  busao::testing::TempAssets dir;
  const auto path = dir.root() / "models" / "casa.gltf";
  two_nodes().write(path);
  const auto model = motor::GltfModel::load_file(path);

  ASSERT_EQ(model->nodes.size(), 2u);
  ASSERT_EQ(model->roots, std::vector<int>{1}) << "a node no one lists as a child is the root";
  const motor::ModelNode& casa = model->nodes[1];
  EXPECT_EQ(casa.name, "Casa");
  ASSERT_EQ(casa.children, std::vector<int>{0});
  const motor::ModelNode& telhado = model->nodes[0];
  EXPECT_EQ(telhado.name, "Telhado");
  EXPECT_NEAR(telhado.position.x, 2, 1e-6f) << "a node to the right stays to the right";

  const motor::Mesh& body = *model->meshes[static_cast<std::size_t>(casa.mesh)].mesh;
  ASSERT_EQ(body.sub_meshes.size(), 2u);
  const auto& materials = model->meshes[static_cast<std::size_t>(casa.mesh)].materials;
  EXPECT_EQ(materials[0]->color, (motor::Color{1, 0, 0, 1}));
  EXPECT_EQ(materials[1]->color, (motor::Color{0.5f, 0.5f, 0.5f, 1}));
  // Every position where it was built, and every triangle still facing out.
  float volume = 0;
  // Each triangle adds the signed volume of the tetrahedron it forms with the origin. Over a
  // closed surface the sum is the enclosed volume, and a mirrored axis without a winding flip
  // would make it negative.
  for (std::size_t i = 0; i + 2 < body.indices.size(); i += 3) {
    const motor::Vec3 a = body.positions[body.indices[i]], b = body.positions[body.indices[i + 1]],
                      c = body.positions[body.indices[i + 2]];
    volume += glm::dot(a, glm::cross(b, c)) / 6.0f;
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), body.normals[body.indices[i]]), 0);
  }
  // The two boxes are each closed, so their volumes add: 1 × 1 × 1 plus 1 × 0.1 × 1 gives 1.1.
  EXPECT_NEAR(volume, 1.1f, 1e-4f);
  // The volume does not show where the body stands; the range 0 to 1 in x does, and would catch a
  // body flipped to the left.
  for (const motor::Vec3& p : body.positions) {
    EXPECT_GE(p.x, -1e-6f);
    EXPECT_LE(p.x, 1 + 1e-6f);
  }
  EXPECT_TRUE(body.colors.empty()) << "white vertices store no colours";
}

TEST(GltfWriter, TheSameCallsGiveTheSameBytes) { EXPECT_EQ(two_nodes().to_string(), two_nodes().to_string()); }

TEST(GltfWriter, ATexturedMaterialNamesItsImageAndItsMeshesCarryCoordinates) {
  GltfWriter file("gltf_writer_test");
  const int asphalt = file.add_material({.name = "Asfalto", .texture = "../textures/asfalto.png"});
  EXPECT_EQ(file.add_material({.name = "Asfalto", .texture = "../textures/asfalto.png"}), asphalt)
      << "an equal material is shared";
  MeshBuilder road;
  road.use_material(asphalt);
  // A tint other than white is needed here, since white vertices are stored without a COLOR_0
  // attribute.
  road.set_color({0.9f, 0.9f, 0.9f, 1});
  road.quad({0, 0, 0}, {0, 0, 10}, {4, 0, 10}, {4, 0, 0}, {0, 1, 0}, {0, 0}, {1, 5});
  file.add_node({.name = "Rua", .mesh = file.add_mesh("Rua", road)});
  const auto doc = nlohmann::json::parse(file.to_string());
  ASSERT_EQ(doc["images"].size(), 1u);
  EXPECT_EQ(doc["images"][0]["uri"], "../textures/asfalto.png");
  EXPECT_EQ(doc["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"]["index"], 0);
  const auto& attributes = doc["meshes"][0]["primitives"][0]["attributes"];
  EXPECT_TRUE(attributes.contains("TEXCOORD_0"));
  EXPECT_TRUE(attributes.contains("COLOR_0"));
  EXPECT_EQ(doc["asset"]["generator"], "gltf_writer_test");
}

TEST(GltfWriter, AMeshWithAMaterialNeverAddedIsRefused) {
  GltfWriter file("gltf_writer_test");
  MeshBuilder m;
  // No material has been added to this file, so index 2 refers to nothing; the error must come
  // when the mesh is added, not at writing time.
  m.use_material(2);
  m.box({0, 0, 0}, {1, 1, 1});
  EXPECT_THROW(file.add_mesh("Caixa", m), std::invalid_argument);
}

}  // namespace
}  // namespace tools
