#pragma once
// glTF 2.0 files written from MeshBuilder meshes, for the asset generators.
//
// Positions, normals and node poses are given in the game's axes (+x right, +y up,
// +z forward); glTF's +x is our -x, so the writer mirrors x on the way out and turns
// each triangle's winding back, which is what the engine's loader undoes. The file
// is one .gltf with its buffer embedded; the same calls give the same bytes.
//
//   GltfWriter file("busao_mapgen");
//   const int asphalt = file.add_material({.name = "Asfalto", .texture = "../textures/asphalt.png"});
//   MeshBuilder road;
//   road.use_material(asphalt);
//   road.quad(...);
//   file.add_node({.name = "Rua", .mesh = file.add_mesh("Rua", road)});
//   file.write("assets/models/map/rua.gltf");
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "tools/common/mesh_builder.hpp"

namespace tools {

struct GltfMaterial {
  std::string name = {};
  glm::vec4 base_color{1};  ///< linear RGBA
  float metallic = 0;
  float roughness = 0.6f;
  /// The base colour's texture: an image path relative to the .gltf file, "" for none.
  /// Meshes drawn with it carry texture coordinates.
  std::string texture = {};
  bool double_sided = false;

  friend bool operator==(const GltfMaterial&, const GltfMaterial&) = default;
};

struct GltfNode {
  std::string name = {};
  glm::vec3 translation{0};  ///< from the parent, m
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 scale{1};
  int mesh = -1;              ///< add_mesh's index, -1 for none
  std::vector<int> children = {};  ///< add_node's indices; a node no one lists is a root
};

class GltfWriter {
 public:
  /// `generator` is recorded in the file's asset block.
  explicit GltfWriter(std::string generator);

  /// The material's index; a material equal to one added before gets that one's index.
  int add_material(const GltfMaterial& material);
  /// A mesh of `mesh`'s sub-meshes (each a primitive of its material, which must have
  /// been added); empty sub-meshes are left out. Returns the mesh's index.
  int add_mesh(const std::string& name, const MeshBuilder& mesh);
  /// Returns the node's index. Children may be added after their parent.
  int add_node(GltfNode node);
  /// Makes `child` a child of `parent` (both add_node's indices).
  void add_child(int parent, int child);

  /// The whole file as text.
  std::string to_string() const;
  /// Writes the file, making its folder; throws std::runtime_error if it cannot.
  void write(const std::filesystem::path& file) const;

 private:
  std::string generator_;
  std::vector<GltfMaterial> materials_;
  struct MeshData {
    std::string name;
    std::vector<SubMesh> subs;
    bool colors = false;
  };
  std::vector<MeshData> meshes_;
  std::vector<GltfNode> nodes_;
};

}  // namespace tools
