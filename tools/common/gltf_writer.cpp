/*
 * Collects materials, meshes and nodes in three lists, then turns them into glTF text in one pass.
 * The lists refer to each other by index, and to_string copies them in order, so the indices
 * handed out while collecting are the ones the file uses. A material must be added before a mesh
 * that uses it, while a node's mesh and children are checked only when the text is made. Vertex
 * data passes through ModelBuilder, which packs it into one shared buffer.
 */
#include "tools/common/gltf_writer.hpp"

#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include <tiny_gltf.h>

#include "tools/common/decimal.hpp"

namespace tools {

namespace {

glm::vec3 mirror(glm::vec3 v) { return {-v.x, v.y, v.z}; }

// Fills one model, which must outlive it. Buffer 0 is made at construction and receives the bytes
// of each view; the ints returned are positions in the model's own lists, ready to be stored in a
// primitive.
class ModelBuilder {
 public:
  explicit ModelBuilder(tinygltf::Model& m) : m_(m) { m_.buffers.emplace_back(); }

  /// A buffer view of `count` elements of `components` floats (or unsigned ints).
  template <class T>
  int view(const std::vector<T>& data, int target) {
    // glTF wants 4-byte components at offsets divisible by 4: after 6 bytes, two zeros bring the
    // next view to offset 8.
    auto& bytes = m_.buffers[0].data;
    while (bytes.size() % 4) bytes.push_back(0);
    tinygltf::BufferView v;
    v.buffer = 0;
    v.byteOffset = bytes.size();
    v.byteLength = data.size() * sizeof(T);
    v.target = target;
    const auto* b = reinterpret_cast<const unsigned char*>(data.data());
    bytes.insert(bytes.end(), b, b + v.byteLength);
    m_.bufferViews.push_back(v);
    return static_cast<int>(m_.bufferViews.size() - 1);
  }

  // The data is flat, so its size must be a multiple of components: 12 floats of 3 components make
  // 4 elements.
  int accessor(const std::vector<float>& data, int components, int type, bool bounds) {
    tinygltf::Accessor a;
    a.bufferView = view(data, TINYGLTF_TARGET_ARRAY_BUFFER);
    a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    a.count = data.size() / static_cast<std::size_t>(components);
    a.type = type;
    // glTF requires bounds on POSITION. They start at the opposite extremes so that the first
    // element replaces both.
    if (bounds) {
      a.minValues.assign(components, std::numeric_limits<double>::max());
      a.maxValues.assign(components, std::numeric_limits<double>::lowest());
      for (std::size_t i = 0; i < data.size(); ++i) {
        const auto c = i % static_cast<std::size_t>(components);
        a.minValues[c] = std::min(a.minValues[c], shortest(data[i]));
        a.maxValues[c] = std::max(a.maxValues[c], shortest(data[i]));
      }
    }
    m_.accessors.push_back(a);
    return static_cast<int>(m_.accessors.size() - 1);
  }

  int indices(const std::vector<std::uint32_t>& idx) {
    tinygltf::Accessor a;
    a.bufferView = view(idx, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
    a.count = idx.size();
    a.type = TINYGLTF_TYPE_SCALAR;
    m_.accessors.push_back(a);
    return static_cast<int>(m_.accessors.size() - 1);
  }

 private:
  tinygltf::Model& m_;
};

}  // namespace

GltfWriter::GltfWriter(std::string generator) : generator_(std::move(generator)) {}

// Equality covers the name too, so two materials alike but for their names stay separate.
int GltfWriter::add_material(const GltfMaterial& material) {
  for (std::size_t i = 0; i < materials_.size(); ++i)
    if (materials_[i] == material) return static_cast<int>(i);
  materials_.push_back(material);
  return static_cast<int>(materials_.size() - 1);
}

int GltfWriter::add_mesh(const std::string& name, const MeshBuilder& mesh) {
  MeshData data{name, {}, mesh.has_colors()};
  for (const SubMesh& s : mesh.sub_meshes()) {
    // Checked before the mesh is stored, so a throw leaves the writer as it was.
    if (s.material < 0 || s.material >= static_cast<int>(materials_.size()))
      throw std::invalid_argument("mesh " + name + " uses material " + std::to_string(s.material) +
                                  ", which was never added");
    if (!s.indices.empty()) data.subs.push_back(s);
  }
  meshes_.push_back(std::move(data));
  return static_cast<int>(meshes_.size() - 1);
}

int GltfWriter::add_node(GltfNode node) {
  nodes_.push_back(std::move(node));
  return static_cast<int>(nodes_.size() - 1);
}

// A bad parent throws std::out_of_range at once; a bad child is reported only by to_string, so the
// child may be added later.
void GltfWriter::add_child(int parent, int child) {
  nodes_.at(static_cast<std::size_t>(parent)).children.push_back(child);
}

std::string GltfWriter::to_string() const {
  tinygltf::Model m;
  m.asset.version = "2.0";
  m.asset.generator = generator_;
  ModelBuilder b(m);

  for (const GltfMaterial& mat : materials_) {
    tinygltf::Material out;
    out.name = mat.name;
    out.pbrMetallicRoughness.baseColorFactor = {shortest(mat.base_color.x), shortest(mat.base_color.y),
                                                shortest(mat.base_color.z), shortest(mat.base_color.w)};
    out.pbrMetallicRoughness.metallicFactor = shortest(mat.metallic);
    out.pbrMetallicRoughness.roughnessFactor = shortest(mat.roughness);
    out.doubleSided = mat.double_sided;
    // Each textured material gets an image and a texture of its own, even when two name the same
    // path.
    if (!mat.texture.empty()) {
      tinygltf::Image image;
      image.uri = mat.texture;
      m.images.push_back(image);
      tinygltf::Texture texture;
      texture.source = static_cast<int>(m.images.size() - 1);
      m.textures.push_back(texture);
      out.pbrMetallicRoughness.baseColorTexture.index = static_cast<int>(m.textures.size() - 1);
    }
    m.materials.push_back(out);
  }

  for (const MeshData& mesh : meshes_) {
    tinygltf::Mesh out;
    out.name = mesh.name;
    for (const SubMesh& s : mesh.subs) {
      std::vector<float> pos, nrm, uv, col;
      for (const Vertex& v : s.vertices) {
        const glm::vec3 p = mirror(v.position), n = mirror(v.normal);
        pos.insert(pos.end(), {p.x, p.y, p.z});
        nrm.insert(nrm.end(), {n.x, n.y, n.z});
        uv.insert(uv.end(), {v.uv.x, v.uv.y});
        col.insert(col.end(), {v.color.x, v.color.y, v.color.z, v.color.w});
      }
      // The mirror turns the winding: swap two corners of each triangle back.
      std::vector<std::uint32_t> idx;
      for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3)
        idx.insert(idx.end(), {s.indices[i], s.indices[i + 2], s.indices[i + 1]});
      tinygltf::Primitive prim;
      prim.mode = TINYGLTF_MODE_TRIANGLES;
      prim.attributes["POSITION"] = b.accessor(pos, 3, TINYGLTF_TYPE_VEC3, true);
      prim.attributes["NORMAL"] = b.accessor(nrm, 3, TINYGLTF_TYPE_VEC3, false);
      if (!materials_[static_cast<std::size_t>(s.material)].texture.empty())
        prim.attributes["TEXCOORD_0"] = b.accessor(uv, 2, TINYGLTF_TYPE_VEC2, false);
      // The flag covers the whole mesh: one coloured vertex gives COLOR_0 to its uncoloured
      // sub-meshes too.
      if (mesh.colors) prim.attributes["COLOR_0"] = b.accessor(col, 4, TINYGLTF_TYPE_VEC4, false);
      prim.indices = b.indices(idx);
      prim.material = s.material;
      out.primitives.push_back(prim);
    }
    m.meshes.push_back(out);
  }

  // Roots are known only after all nodes are visited, since a child may stand before its parent in
  // the list.
  std::vector<bool> is_child(nodes_.size(), false);
  for (const GltfNode& node : nodes_) {
    tinygltf::Node out;
    out.name = node.name;
    if (node.translation != glm::vec3(0)) {
      const glm::vec3 t = mirror(node.translation);
      out.translation = {shortest(t.x), shortest(t.y), shortest(t.z)};
    }
    if (node.rotation != glm::quat(1, 0, 0, 0)) {
      // Mirroring x keeps the rotation's x part and turns its y and z parts.
      const glm::quat q = node.rotation;
      // glTF stores w last, while glm's constructor takes it first. A quarter turn about y, (0,
      // 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707).
      out.rotation = {shortest(q.x), shortest(-q.y), shortest(-q.z), shortest(q.w)};
    }
    // Scale needs no sign change: mirroring before and after cancels along x.
    if (node.scale != glm::vec3(1)) out.scale = {shortest(node.scale.x), shortest(node.scale.y), shortest(node.scale.z)};
    // The -1 of a node without a mesh passes this test and means the same to tinygltf.
    if (node.mesh >= static_cast<int>(meshes_.size())) throw std::invalid_argument("node " + node.name + ": no such mesh");
    out.mesh = node.mesh;
    for (int c : node.children) {
      if (c < 0 || c >= static_cast<int>(nodes_.size())) throw std::invalid_argument("node " + node.name + ": no such child");
      is_child[static_cast<std::size_t>(c)] = true;
      out.children.push_back(c);
    }
    m.nodes.push_back(out);
  }
  tinygltf::Scene scene;
  for (std::size_t i = 0; i < nodes_.size(); ++i)
    if (!is_child[i]) scene.nodes.push_back(static_cast<int>(i));
  m.scenes.push_back(scene);
  m.defaultScene = 0;
  // glTF does not allow an empty buffer, so a model without mesh data has none.
  if (m.buffers[0].data.empty()) m.buffers.clear();

  tinygltf::TinyGLTF writer;
  // Images stay the files they name: nothing is read, copied or embedded.
  writer.SetImageWriter(nullptr, nullptr);
  std::ostringstream out;
  if (!writer.WriteGltfSceneToStream(&m, out, true, false)) throw std::runtime_error("cannot serialise the model");
  return out.str();
}

void GltfWriter::write(const std::filesystem::path& file) const {
  // The text is complete before the disk is touched, so bad indices leave an existing file alone.
  const std::string text = to_string();
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace tools
