#include "engine/render/gltf_model.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>

#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <stb_image.h>
#include <tiny_gltf.h>

#include "engine/core/world.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/texture.hpp"

namespace motor {

namespace {

// No model of ours comes near this; a larger file is refused before it is parsed.
constexpr std::size_t kMaxModelBytes = std::size_t(256) << 20;

// Where a model's buffers and images may be read from. A model names them by path;
// one that leads out of the folder (an absolute path, or one that climbs out) is
// refused, so a model cannot read files elsewhere on the machine.
struct ModelFolder {
  std::filesystem::path root;  // empty: anywhere

  bool inside(const std::string& file) const {
    if (root.empty()) return true;
    const std::filesystem::path rel = std::filesystem::path(file).lexically_normal().lexically_relative(root);
    return !rel.empty() && *rel.begin() != ".." && !rel.is_absolute();
  }
  // A file outside is found, so that reading it is refused with a message that says why.
  static bool exists(const std::string& file, void*) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
  }
  static std::string expand(const std::string& file, void*) { return file; }
  static bool read(std::vector<unsigned char>* out, std::string* err, const std::string& file, void* self) {
    std::error_code ec;
    if (!static_cast<ModelFolder*>(self)->inside(file) || !std::filesystem::is_regular_file(file, ec)) {
      if (err) *err += "\"" + file + "\" is not a file inside the assets folder\n";
      return false;
    }
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxModelBytes) {
      if (err) *err += "\"" + file + "\" cannot be read or is too large\n";
      return false;
    }
    std::ifstream in(file, std::ios::binary);
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return static_cast<bool>(in) || in.eof();
  }
  static bool write(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }
};

// Larger than any texture we draw. The picture's size is read from its header first,
// so a few damaged bytes cannot ask for gigabytes of pixels.
constexpr long kMaxImagePixels = 8192L * 8192L;

bool load_image(tinygltf::Image* image, int index, std::string* err, std::string* warn, int req_width, int req_height,
                const unsigned char* bytes, int size, void* user) {
  int w = 0, h = 0, comp = 0;
  if (size <= 0 || !stbi_info_from_memory(bytes, size, &w, &h, &comp) || w <= 0 || h <= 0 ||
      static_cast<long>(w) * h > kMaxImagePixels) {
    if (err) *err += "image " + std::to_string(index) + " is not a picture we read or is larger than 8192 x 8192\n";
    return false;
  }
  // Kept as the file has it: decoded when the picture is first drawn or looked at
  // (see texture_of), so a loaded model does not hold every texture's pixels at once.
  image->width = w;
  image->height = h;
  image->component = 4;
  image->bits = 8;
  image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  image->as_is = true;
  image->image.assign(bytes, bytes + size);
  return true;
}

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
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    if (components <= 0 || size <= 0) throw std::runtime_error("accessor of unknown type or component type");
    if (a.bufferView < 0) throw std::runtime_error("accessor without data");
    if (static_cast<std::size_t>(a.bufferView) >= m.bufferViews.size())
      throw std::runtime_error("accessor names buffer view " + std::to_string(a.bufferView) + " of " +
                               std::to_string(m.bufferViews.size()));
    const auto& view = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= m.buffers.size())
      throw std::runtime_error("buffer view names buffer " + std::to_string(view.buffer) + " of " +
                               std::to_string(m.buffers.size()));
    const auto& buffer = m.buffers[static_cast<std::size_t>(view.buffer)];
    const std::size_t element = static_cast<std::size_t>(size) * static_cast<std::size_t>(components);
    stride = view.byteStride ? view.byteStride : element;
    // Every sum and product is checked against the buffer before it is formed, so a
    // damaged offset, count or stride cannot wrap around and pass.
    const std::size_t have = buffer.data.size();
    const std::size_t start = view.byteOffset;
    if (start > have || a.byteOffset > have - start) throw std::runtime_error("accessor runs past its buffer");
    const std::size_t first = start + a.byteOffset;
    if (a.count > 0) {
      const std::size_t room = have - first;
      if (element > room || (a.count - 1) > (room - element) / stride) throw std::runtime_error("accessor runs past its buffer");
    }
    data = buffer.data.data() + first;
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

const tinygltf::Accessor& accessor_at(const tinygltf::Model& m, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= m.accessors.size())
    throw std::runtime_error("accessor " + std::to_string(index) + " of " + std::to_string(m.accessors.size()));
  return m.accessors[static_cast<std::size_t>(index)];
}

// A vertex count or index count no model of ours comes near: a few bytes of a damaged
// model may name one big accessor from thousands of primitives.
constexpr std::size_t kMaxVertices = std::size_t(8) << 20;
constexpr std::size_t kMaxIndices = std::size_t(24) << 20;

// A number of the file as a float; one that is not finite or beyond float range is refused.
float to_float(double d, const char* what) {
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
    throw std::runtime_error(std::string(what) + " is not a number a float can hold");
  return static_cast<float>(d);
}
void check_floats(const std::vector<double>& v, const char* what) {
  for (double d : v) to_float(d, what);
}

// How many vertices and indices a mesh's triangle primitives hold, and whether any
// has colours. Only a guide for sizing: an accessor that does not check out counts
// nothing here and is refused with its reason when the primitive is read.
struct StreamSizes {
  std::size_t vertices = 0;
  std::size_t indices = 0;
  bool colors = false;
};

StreamSizes stream_sizes(const tinygltf::Model& m, const tinygltf::Mesh& mesh) {
  StreamSizes out;
  for (const auto& prim : mesh.primitives) {
    if (prim.mode != TINYGLTF_MODE_TRIANGLES) continue;
    const auto pos = prim.attributes.find("POSITION");
    if (pos == prim.attributes.end()) continue;
    if (prim.attributes.count("COLOR_0")) out.colors = true;
    try {
      // A reader checks the count against its buffer, so a damaged count asks for no more
      // memory than the file's bytes could fill.
      const std::size_t count = AccessorReader(m, accessor_at(m, pos->second)).accessor.count;
      const std::size_t indices =
          prim.indices >= 0 ? AccessorReader(m, accessor_at(m, prim.indices)).accessor.count : count;
      out.vertices += count;
      out.indices += indices;
    } catch (const std::runtime_error&) {
    }
  }
  // More than a model may have: the load is refused as it reads them, so nothing is set aside.
  if (out.vertices > kMaxVertices || out.indices > kMaxIndices) out.vertices = out.indices = 0;
  return out;
}

std::shared_ptr<Texture> texture_of(const tinygltf::Model& m, int texture_index,
                                    std::vector<std::shared_ptr<Texture>>& cache) {
  if (texture_index < 0 || texture_index >= static_cast<int>(m.textures.size())) return nullptr;
  const int source = m.textures[static_cast<std::size_t>(texture_index)].source;
  if (source < 0 || source >= static_cast<int>(m.images.size())) return nullptr;
  auto& cached = cache[static_cast<std::size_t>(source)];
  if (cached) return cached;
  const auto& img = m.images[static_cast<std::size_t>(source)];
  if (img.as_is) {
    auto t = Texture::create(img.width, img.height);
    auto encoded = std::make_shared<const std::vector<unsigned char>>(img.image);
    t->set_pixel_source([encoded, index = source, w = img.width, h = img.height](std::span<std::uint8_t> out) {
      int dw = 0, dh = 0, comp = 0;
      stbi_uc* data = stbi_load_from_memory(encoded->data(), static_cast<int>(encoded->size()), &dw, &dh, &comp, 4);
      if (data && dw == w && dh == h) {
        std::memcpy(out.data(), data, std::min(out.size(), static_cast<std::size_t>(w) * h * 4));
      } else {
        // Its header read well when the model loaded; the rest did not. White, as a
        // surface without a texture is.
        std::fprintf(stderr, "busao: a model's image %d cannot be decoded (%s); drawn white\n", index,
                     data ? "its size changed" : stbi_failure_reason());
        std::fill(out.begin(), out.end(), std::uint8_t{255});
      }
      stbi_image_free(data);
    });
    t->free_after_upload = true;
    cached = t;
    return t;
  }
  if (img.width <= 0 || img.height <= 0 || img.bits != 8 || img.component < 1 || img.component > 4) return nullptr;
  const std::size_t pixels = static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height);
  if (img.image.size() / static_cast<std::size_t>(img.component) < pixels) return nullptr;
  auto t = Texture::create(img.width, img.height);
  auto px = t->pixels();
  const int comp = img.component;
  for (std::size_t i = 0; i < static_cast<std::size_t>(img.width) * img.height; ++i)
    for (int c = 0; c < 4; ++c)
      px[i * 4 + c] = c < comp ? img.image[i * comp + c] : (c == 3 ? 255 : img.image[i * comp]);
  t->free_after_upload = true;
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
    mat->color = {to_float(f[0], "base colour"), to_float(f[1], "base colour"), to_float(f[2], "base colour"),
                  to_float(f[3], "base colour")};
  mat->main_texture = texture_of(m, gm.pbrMetallicRoughness.baseColorTexture.index, textures);
  const float rough = to_float(gm.pbrMetallicRoughness.roughnessFactor, "roughness");
  const float metal = to_float(gm.pbrMetallicRoughness.metallicFactor, "metallic");
  mat->smoothness = (1 - rough) * 0.5f;
  // The highlight of a microfacet surface of this roughness, as the Blinn-Phong lobe of
  // about the same width (alpha = roughness squared); metals shine more.
  const float alpha = std::max(rough * rough, 0.03f);
  mat->specular = std::clamp((1 - rough) * (1 - rough) * (0.25f + 0.5f * metal), 0.0f, 1.0f);
  mat->specular_power = std::clamp(2 / (alpha * alpha) - 2, 1.0f, 2048.0f);
  const auto& e = gm.emissiveFactor;
  if (e.size() == 3)
    mat->emission = {to_float(e[0], "emission"), to_float(e[1], "emission"), to_float(e[2], "emission"), 1};
  cached = mat;
  return mat;
}

}  // namespace

std::shared_ptr<GltfModel> GltfModel::load_file(const std::filesystem::path& file, const std::filesystem::path& within) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read model \"" + file.string() + "\": cannot be opened");
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return load_bytes(bytes, file.extension() == ".glb", file.parent_path(), file.string(), within);
}

std::shared_ptr<GltfModel> GltfModel::load_bytes(std::span<const std::uint8_t> bytes, bool binary,
                                                 const std::filesystem::path& base_dir, const std::string& shown,
                                                 const std::filesystem::path& within) {
  if (bytes.size() > kMaxModelBytes)
    throw std::runtime_error("cannot read model \"" + shown + "\": larger than " + std::to_string(kMaxModelBytes >> 20) +
                             " MB");
  tinygltf::TinyGLTF loader;
  const ModelFolder folder{within.empty() ? within : std::filesystem::absolute(within).lexically_normal()};
  loader.SetFsCallbacks(tinygltf::FsCallbacks{&ModelFolder::exists, &ModelFolder::expand, &ModelFolder::read,
                                              &ModelFolder::write, const_cast<ModelFolder*>(&folder)});
  loader.SetImageLoader(&load_image, nullptr);
  tinygltf::Model gm;
  std::string err, warn;
  const auto length = static_cast<unsigned int>(bytes.size());
  const std::string base = std::filesystem::absolute(base_dir).lexically_normal().string();
  const bool ok = binary ? loader.LoadBinaryFromMemory(&gm, &err, &warn, bytes.data(), length, base)
                         : loader.LoadASCIIFromString(&gm, &err, &warn, reinterpret_cast<const char*>(bytes.data()),
                                                      length, base);
  if (!ok) throw std::runtime_error("cannot read model \"" + shown + "\": " + (err.empty() ? warn : err));

  auto model = std::make_shared<GltfModel>();
  std::vector<std::shared_ptr<Texture>> textures(gm.images.size());
  std::vector<std::shared_ptr<Material>> materials(gm.materials.size());
  std::size_t vertices = 0;  // in all meshes
  try {
    for (const auto& gmesh : gm.meshes) {
      ModelMesh out;
      out.mesh = std::make_shared<Mesh>();
      Mesh& mesh = *out.mesh;
      const StreamSizes sizes = stream_sizes(gm, gmesh);
      const bool any_colors = sizes.colors;
      // The streams live as long as the model: sized once, they hold no room to grow,
      // and a mesh without colours holds none.
      mesh.positions.reserve(sizes.vertices);
      mesh.normals.reserve(sizes.vertices);
      mesh.uvs.reserve(sizes.vertices);
      if (any_colors) mesh.colors.reserve(sizes.vertices);
      mesh.indices.reserve(sizes.indices);
      for (const auto& prim : gmesh.primitives) {
        if (prim.mode != TINYGLTF_MODE_TRIANGLES) continue;
        auto pos = prim.attributes.find("POSITION");
        if (pos == prim.attributes.end()) continue;
        const auto base = static_cast<std::uint32_t>(mesh.positions.size());
        const AccessorReader positions(gm, accessor_at(gm, pos->second));
        const std::size_t count = positions.accessor.count;
        if (vertices + count > kMaxVertices) throw std::runtime_error("more vertices than a model may have");
        vertices += count;
        auto attribute = [&](const char* name) -> std::optional<AccessorReader> {
          auto it = prim.attributes.find(name);
          if (it == prim.attributes.end()) return std::nullopt;
          AccessorReader r(gm, accessor_at(gm, it->second));
          if (r.accessor.count != count) throw std::runtime_error(std::string(name) + " count differs from POSITION");
          return r;
        };
        const auto normals = attribute("NORMAL");
        const auto uvs = attribute("TEXCOORD_0");
        const auto colors = attribute("COLOR_0");
        for (std::size_t i = 0; i < count; ++i) {
          mesh.positions.push_back(mirror(Vec3(positions.get(i))));
          mesh.normals.push_back(normals ? mirror(Vec3(normals->get(i))) : kUp);
          mesh.uvs.push_back(uvs ? Vec2(uvs->get(i)) : Vec2(0));
          if (!any_colors) continue;
          const Vec4 c = colors ? colors->get(i) : Vec4(1);
          mesh.colors.push_back({c.x, c.y, c.z, c.w});
        }
        SubMesh sub{static_cast<std::uint32_t>(mesh.indices.size()), 0};
        if (prim.indices >= 0) {
          const AccessorReader idx(gm, accessor_at(gm, prim.indices));
          if (mesh.indices.size() + idx.accessor.count > kMaxIndices) throw std::runtime_error("more indices than a model may have");
          for (std::size_t i = 0; i + 2 < idx.accessor.count; i += 3) {
            const std::uint32_t a = idx.index(i), b = idx.index(i + 1), c = idx.index(i + 2);
            if (a >= count || b >= count || c >= count) throw std::runtime_error("index out of range");
            mesh.indices.insert(mesh.indices.end(), {base + a, base + c, base + b});
          }
        } else {
          if (mesh.indices.size() + count > kMaxIndices) throw std::runtime_error("more indices than a model may have");
          for (std::size_t i = 0; i + 2 < count; i += 3)
            mesh.indices.insert(mesh.indices.end(), {base + static_cast<std::uint32_t>(i), base + static_cast<std::uint32_t>(i + 2),
                                                    base + static_cast<std::uint32_t>(i + 1)});
        }
        sub.index_count = static_cast<std::uint32_t>(mesh.indices.size()) - sub.first_index;
        mesh.sub_meshes.push_back(sub);
        out.materials.push_back(material_of(gm, prim.material, materials, textures));
      }
      model->meshes.push_back(std::move(out));
    }
    // The nodes must make a forest: a node is the child of one node at most, and of
    // none when it is a root, so that placing the model makes each node once.
    std::vector<int> parent(gm.nodes.size(), -1);
    for (const auto& gn : gm.nodes) {
      const int self = static_cast<int>(model->nodes.size());
      ModelNode n;
      n.name = gn.name;
      if (gn.mesh < -1 || gn.mesh >= static_cast<int>(model->meshes.size()))
        throw std::runtime_error("node " + std::to_string(self) + " names mesh " + std::to_string(gn.mesh));
      n.mesh = gn.mesh;
      for (int c : gn.children) {
        if (c < 0 || c >= static_cast<int>(gm.nodes.size())) throw std::runtime_error("node child out of range");
        if (c == self || parent[static_cast<std::size_t>(c)] >= 0)
          throw std::runtime_error("node " + std::to_string(c) + " has more than one parent");
        parent[static_cast<std::size_t>(c)] = self;
        n.children.push_back(c);
      }
      check_floats(gn.matrix, "a node's matrix");
      check_floats(gn.translation, "a node's translation");
      check_floats(gn.rotation, "a node's rotation");
      check_floats(gn.scale, "a node's scale");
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
    const int scene = gm.defaultScene >= 0 ? gm.defaultScene : 0;
    if (scene < static_cast<int>(gm.scenes.size())) {
      for (int r : gm.scenes[static_cast<std::size_t>(scene)].nodes) {
        if (r < 0 || r >= static_cast<int>(model->nodes.size())) throw std::runtime_error("scene root out of range");
        if (parent[static_cast<std::size_t>(r)] != -1)
          throw std::runtime_error("scene root " + std::to_string(r) + " is also a child or named twice");
        parent[static_cast<std::size_t>(r)] = -2;
        model->roots.push_back(r);
      }
    } else {
      for (std::size_t i = 0; i < model->nodes.size(); ++i)
        if (parent[i] == -1) model->roots.push_back(static_cast<int>(i));
    }
  } catch (const std::runtime_error& e) {
    throw std::runtime_error("model \"" + shown + "\": " + e.what());
  }
  return model;
}

SceneObject& GltfModel::instantiate(World& world, const std::string& name, SceneObject* parent) const {
  SceneObject& top = world.create_object(name, parent);
  // The model's objects are on the layer of the object they are placed under.
  if (parent) top.set_layer(parent->layer());
  std::function<void(int, SceneObject&, int)> place = [&](int index, SceneObject& under, int depth) {
    if (index < 0 || index >= static_cast<int>(nodes.size()) || depth > 64) return;
    const ModelNode& n = nodes[static_cast<std::size_t>(index)];
    SceneObject& o = world.create_object(n.name.empty() ? "node" + std::to_string(index) : n.name, &under);
    o.set_layer(under.layer());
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
