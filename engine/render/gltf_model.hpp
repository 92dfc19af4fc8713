#pragma once
// A glTF 2.0 model (.gltf or .glb): its meshes (positions, normals, UVs, colours; one
// sub-mesh per primitive), materials (base colour and base colour texture) and node
// tree. Placed into a world, each node becomes a scene object under the given parent
// with its local pose, a MeshHolder and a MeshRenderer where it has a mesh.
#include <filesystem>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/math.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"

namespace motor {

class World;
class SceneObject;

struct ModelNode {
  std::string name;
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1, 1, 1};
  int mesh = -1;              ///< index into GltfModel::meshes, or -1
  std::vector<int> children;  ///< indices into GltfModel::nodes
};

struct ModelMesh {
  std::shared_ptr<Mesh> mesh;
  std::vector<std::shared_ptr<Material>> materials;  ///< one per sub-mesh
};

class GltfModel {
 public:
  std::vector<ModelMesh> meshes;
  std::vector<ModelNode> nodes;
  std::vector<int> roots;  ///< the default scene's root nodes

  /// Reads a file; throws std::runtime_error with the file's name and the reason.
  /// Buffers and images the model names by file are read only from inside `within`
  /// (the assets folder, for an asset); empty: from anywhere.
  static std::shared_ptr<GltfModel> load_file(const std::filesystem::path& file, const std::filesystem::path& within = {});
  /// Reads a model held in memory: glTF text, or .glb bytes when `binary`. Files it
  /// names are looked up from `base_dir`, and only inside `within` as load_file's;
  /// messages name the model as `shown`. Throws std::runtime_error.
  static std::shared_ptr<GltfModel> load_bytes(std::span<const std::uint8_t> bytes, bool binary,
                                               const std::filesystem::path& base_dir, const std::string& shown,
                                               const std::filesystem::path& within = {});

  /// Builds the node tree as scene objects under `parent` (or as roots), all on
  /// `parent`'s layer; returns the top object ("model name" holding the roots).
  SceneObject& instantiate(World& world, const std::string& name, SceneObject* parent = nullptr) const;
};

}  // namespace motor
