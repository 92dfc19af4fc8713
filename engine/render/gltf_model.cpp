#include "engine/render/gltf_model.hpp"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>

#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <tiny_gltf.h>

#include "engine/core/world.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/texture.hpp"

namespace motor {

namespace {

// glTF is right-handed (+x left of a model facing +z); our world is +x right. One
// mirror of x brings a model over; it also turns triangles inside out, so their
// winding is swapped too.
Vec3 mirror(Vec3 v) { return {-v.x, v.y, v.z}; }
Quat mirror(Quat q) { return Quat(q.w, q.x, -q.y, -q.z); }

// Reads element `i` of an accessor as up to four floats (normalised integers to 0..1).
struct AccessorReader {
  const tinygltf::Model& model;
  const tinygltf::Accessor& accessor;
  const unsigned char* data = nullptr;
  std::size_t stride = 0;
  int components = 0;

  AccessorReader(const tinygltf::Model& m, const tinygltf::Accessor& a) : model(m), accessor(a) {
    components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    if (a.bufferView < 0) throw std::runtime_error("accessor without data");
    const auto& view = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
    const auto& buffer = m.buffers[static_cast<std::size_t>(view.buffer)];
    data = buffer.data.data() + view.byteOffset + a.byteOffset;
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    stride = view.byteStride ? view.byteStride : static_cast<std::size_t>(size * components);
    const std::size_t need = (a.count ? (a.count - 1) * stride : 0) + static_cast<std::size_t>(size * components);
    if (view.byteOffset + a.byteOffset + need > buffer.data.size()) throw std::runtime_error("accessor runs past its buffer");
  }

  Vec4 get(std::size_t i) const {
    Vec4 out{0, 0, 0, 1};
    const unsigned char* p = data + i * stride;
    for (int c = 0; c < components && c < 4; ++c) {
      float v = 0;
      switch (accessor.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, p + c * 4, 4); break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = p[c] / 255.0f; break;  // colours and UVs: always normalised
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          std::uint16_t s;
          std::memcpy(&s, p + c * 2, 2);
          v = s / 65535.0f;
          break;
        }
        default: throw std::runtime_error("unsupported accessor component type");
      }
      out[c] = v;
    }
    return out;
  }

  std::uint32_t index(std::size_t i) const {
    const unsigned char* p = data + i * stride;
    switch (accessor.componentType) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return p[0];
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t s;
        std::memcpy(&s, p, 2);
        return s;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        std::uint32_t u;
        std::memcpy(&u, p, 4);
        return u;
      }
      default: throw std::runtime_error("unsupported index type");
    }
  }
};

std::shared_ptr<Texture> texture_of(const tinygltf::Model& m, int texture_index,
                                    std::vector<std::shared_ptr<Texture>>& cache) {
  if (texture_index < 0 || texture_index >= static_cast<int>(m.textures.size())) return nullptr;
  const int source = m.textures[static_cast<std::size_t>(texture_index)].source;
  if (source < 0 || source >= static_cast<int>(m.images.size())) return nullptr;
  auto& cached = cache[static_cast<std::size_t>(source)];
  if (cached) return cached;
  const auto& img = m.images[static_cast<std::size_t>(source)];
  if (img.width <= 0 || img.height <= 0 || img.bits != 8) return nullptr;
  auto t = Texture::create(img.width, img.height);
  auto px = t->pixels();
  const int comp = img.component;
  for (std::size_t i = 0; i < static_cast<std::size_t>(img.width) * img.height; ++i)
    for (int c = 0; c < 4; ++c)
      px[i * 4 + c] = c < comp ? img.image[i * comp + c] : (c == 3 ? 255 : img.image[i * comp]);
  cached = t;
  return t;
}

std::shared_ptr<Material> material_of(const tinygltf::Model& m, int index,
                                      std::vector<std::shared_ptr<Material>>& cache,
                                      std::vector<std::shared_ptr<Texture>>& textures) {
  if (index < 0 || index >= static_cast<int>(m.materials.size())) return std::make_shared<Material>();
  auto& cached = cache[static_cast<std::size_t>(index)];
  if (cached) return cached;
  const auto& gm = m.materials[static_cast<std::size_t>(index)];
  auto mat = std::make_shared<Material>();
  const auto& f = gm.pbrMetallicRoughness.baseColorFactor;
  if (f.size() == 4)
    mat->color = {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]), static_cast<float>(f[3])};
  mat->main_texture = texture_of(m, gm.pbrMetallicRoughness.baseColorTexture.index, textures);
  const float rough = static_cast<float>(gm.pbrMetallicRoughness.roughnessFactor);
  const float metal = static_cast<float>(gm.pbrMetallicRoughness.metallicFactor);
  mat->smoothness = (1 - rough) * 0.5f;
  // The highlight of a microfacet surface of this roughness, as the Blinn-Phong lobe of
  // about the same width (alpha = roughness squared); metals shine more.
  const float alpha = std::max(rough * rough, 0.03f);
  mat->specular = std::clamp((1 - rough) * (1 - rough) * (0.25f + 0.5f * metal), 0.0f, 1.0f);
  mat->specular_power = std::clamp(2 / (alpha * alpha) - 2, 1.0f, 2048.0f);
  const auto& e = gm.emissiveFactor;
  if (e.size() == 3)
    mat->emission = {static_cast<float>(e[0]), static_cast<float>(e[1]), static_cast<float>(e[2]), 1};
  cached = mat;
  return mat;
}

}  // namespace

std::shared_ptr<GltfModel> GltfModel::load_file(const std::filesystem::path& file) {
  tinygltf::TinyGLTF loader;
  tinygltf::Model gm;
  std::string err, warn;
  const bool binary = file.extension() == ".glb";
  const bool ok = binary ? loader.LoadBinaryFromFile(&gm, &err, &warn, file.string())
                         : loader.LoadASCIIFromFile(&gm, &err, &warn, file.string());
  if (!ok) throw std::runtime_error("cannot read model \"" + file.string() + "\": " + (err.empty() ? warn : err));

  auto model = std::make_shared<GltfModel>();
  std::vector<std::shared_ptr<Texture>> textures(gm.images.size());
  std::vector<std::shared_ptr<Material>> materials(gm.materials.size());
  try {
    for (const auto& gmesh : gm.meshes) {
      ModelMesh out;
      out.mesh = std::make_shared<Mesh>();
      Mesh& mesh = *out.mesh;
      bool any_colors = false;
      for (const auto& prim : gmesh.primitives) {
        if (prim.mode != TINYGLTF_MODE_TRIANGLES) continue;
        auto pos = prim.attributes.find("POSITION");
        if (pos == prim.attributes.end()) continue;
        const auto base = static_cast<std::uint32_t>(mesh.positions.size());
        const AccessorReader positions(gm, gm.accessors[static_cast<std::size_t>(pos->second)]);
        const std::size_t count = positions.accessor.count;
        auto attribute = [&](const char* name) -> std::optional<AccessorReader> {
          auto it = prim.attributes.find(name);
          if (it == prim.attributes.end()) return std::nullopt;
          AccessorReader r(gm, gm.accessors[static_cast<std::size_t>(it->second)]);
          if (r.accessor.count != count) throw std::runtime_error(std::string(name) + " count differs from POSITION");
          return r;
        };
        const auto normals = attribute("NORMAL");
        const auto uvs = attribute("TEXCOORD_0");
        const auto colors = attribute("COLOR_0");
        any_colors = any_colors || colors.has_value();
        for (std::size_t i = 0; i < count; ++i) {
          mesh.positions.push_back(mirror(Vec3(positions.get(i))));
          mesh.normals.push_back(normals ? mirror(Vec3(normals->get(i))) : kUp);
          mesh.uvs.push_back(uvs ? Vec2(uvs->get(i)) : Vec2(0));
          const Vec4 c = colors ? colors->get(i) : Vec4(1);
          mesh.colors.push_back({c.x, c.y, c.z, c.w});
        }
        SubMesh sub{static_cast<std::uint32_t>(mesh.indices.size()), 0};
        if (prim.indices >= 0) {
          const AccessorReader idx(gm, gm.accessors[static_cast<std::size_t>(prim.indices)]);
          for (std::size_t i = 0; i + 2 < idx.accessor.count; i += 3) {
            const std::uint32_t a = idx.index(i), b = idx.index(i + 1), c = idx.index(i + 2);
            if (a >= count || b >= count || c >= count) throw std::runtime_error("index out of range");
            mesh.indices.insert(mesh.indices.end(), {base + a, base + c, base + b});
          }
        } else {
          for (std::uint32_t i = 0; i + 2 < count; i += 3)
            mesh.indices.insert(mesh.indices.end(), {base + i, base + i + 2, base + i + 1});
        }
        sub.index_count = static_cast<std::uint32_t>(mesh.indices.size()) - sub.first_index;
        mesh.sub_meshes.push_back(sub);
        out.materials.push_back(material_of(gm, prim.material, materials, textures));
      }
      if (!any_colors) mesh.colors.clear();
      model->meshes.push_back(std::move(out));
    }
    for (const auto& gn : gm.nodes) {
      ModelNode n;
      n.name = gn.name;
      n.mesh = gn.mesh;
      for (int c : gn.children) {
        if (c < 0 || c >= static_cast<int>(gm.nodes.size())) throw std::runtime_error("node child out of range");
        n.children.push_back(c);
      }
      if (gn.matrix.size() == 16) {
        Mat4 m;
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(gn.matrix[static_cast<std::size_t>(i)]);
        Vec3 skew;
        Vec4 perspective;
        glm::decompose(m, n.scale, n.rotation, n.position, skew, perspective);
      } else {
        if (gn.translation.size() == 3)
          n.position = {static_cast<float>(gn.translation[0]), static_cast<float>(gn.translation[1]),
                        static_cast<float>(gn.translation[2])};
        if (gn.rotation.size() == 4)
          n.rotation = Quat(static_cast<float>(gn.rotation[3]), static_cast<float>(gn.rotation[0]),
                            static_cast<float>(gn.rotation[1]), static_cast<float>(gn.rotation[2]));
        if (gn.scale.size() == 3)
          n.scale = {static_cast<float>(gn.scale[0]), static_cast<float>(gn.scale[1]), static_cast<float>(gn.scale[2])};
      }
      n.position = mirror(n.position);
      n.rotation = mirror(n.rotation);
      model->nodes.push_back(std::move(n));
    }
  } catch (const std::runtime_error& e) {
    throw std::runtime_error("model \"" + file.string() + "\": " + e.what());
  }
  const int scene = gm.defaultScene >= 0 ? gm.defaultScene : 0;
  if (scene < static_cast<int>(gm.scenes.size()))
    model->roots = gm.scenes[static_cast<std::size_t>(scene)].nodes;
  else
    for (std::size_t i = 0; i < model->nodes.size(); ++i) model->roots.push_back(static_cast<int>(i));
  return model;
}

SceneObject& GltfModel::instantiate(World& world, const std::string& name, SceneObject* parent) const {
  SceneObject& top = world.create_object(name, parent);
  std::function<void(int, SceneObject&, int)> place = [&](int index, SceneObject& under, int depth) {
    if (index < 0 || index >= static_cast<int>(nodes.size()) || depth > 64) return;
    const ModelNode& n = nodes[static_cast<std::size_t>(index)];
    SceneObject& o = world.create_object(n.name.empty() ? "node" + std::to_string(index) : n.name, &under);
    o.node().set_local_position(n.position);
    o.node().set_local_rotation(n.rotation);
    o.node().set_local_scale(n.scale);
    if (n.mesh >= 0 && n.mesh < static_cast<int>(meshes.size())) {
      const ModelMesh& mm = meshes[static_cast<std::size_t>(n.mesh)];
      o.add_component<MeshHolder>().set_mesh(mm.mesh);
      auto& r = o.add_component<MeshRenderer>();
      for (const auto& m : mm.materials) r.materials.push_back(Asset<Material>{m, {}});
    }
    for (int c : n.children) place(c, o, depth + 1);
  };
  for (int r : roots) place(r, top, 0);
  return top;
}

}  // namespace motor
