/*
 * Adds box shapes to a mesh and serialises a finished mesh as binary glTF. box() gives each face
 * its own vertices through quad(), while lump() shares eight corners between its faces. to_glb()
 * flattens the vertices into arrays with x mirrored, packs them and the indices through Buffer,
 * and describes the packed ranges with accessors and primitives. The JSON is assembled only after
 * the binary data is complete, because it records that data's final length.
 */
#include "tools/mapgen/mesh.hpp"

#include <algorithm>
#include <cstring>

#include <nlohmann/json.hpp>

namespace mapgen {

// f is the box's forward direction and r its right; at yaw 0 they are +z and +x. The corner helper
// takes signs for the sides, so with width 4, depth 2 and yaw 0, corner(1, 0, 1) lies at base +
// (2, 0, 1). Faces share no vertices, which keeps their normals flat: 20 vertices, or 24 with the
// bottom.
void MeshBuilder::box(int sub, V3 base, double width, double height, double depth, double yaw, Rgba col, bool bottom) {
  const V2 f{std::sin(yaw), std::cos(yaw)}, r = right_of(f);
  auto corner = [&](double sx, double y, double sz) {
    return V3{base.x + r.x * sx * width / 2 + f.x * sz * depth / 2, base.y + y,
              base.z + r.z * sx * width / 2 + f.z * sz * depth / 2};
  };
  const double h = height;
  // Seen from outside each face: bottom-left, top-left, top-right, bottom-right.
  quad(sub, corner(1, 0, 1), corner(1, h, 1), corner(-1, h, 1), corner(-1, 0, 1), col, 0, 0, 1, 1);      // front (+f)
  quad(sub, corner(-1, 0, -1), corner(-1, h, -1), corner(1, h, -1), corner(1, 0, -1), col, 0, 0, 1, 1);  // back
  quad(sub, corner(1, 0, -1), corner(1, h, -1), corner(1, h, 1), corner(1, 0, 1), col, 0, 0, 1, 1);      // right
  quad(sub, corner(-1, 0, 1), corner(-1, h, 1), corner(-1, h, -1), corner(-1, 0, -1), col, 0, 0, 1, 1);  // left
  quad(sub, corner(-1, h, -1), corner(-1, h, 1), corner(1, h, 1), corner(1, h, -1), col, 0, 0, 1, 1);    // top
  // The corners run the other way round from the top's, so the normal points down.
  if (bottom) quad(sub, corner(-1, 0, -1), corner(1, 0, -1), corner(1, 0, 1), corner(-1, 0, 1), col, 0, 0, 1, 1);
}

void MeshBuilder::lump(int sub, V3 base, double width, double height, double depth, double yaw, Rgba col) {
  const V2 f{std::sin(yaw), std::cos(yaw)}, r = right_of(f);
  // Vertex numbers by corner: the first index is left or right, the second bottom or top, the
  // third back or front.
  std::uint32_t idx[2][2][2];
  for (int sx = 0; sx < 2; ++sx)
    for (int sy = 0; sy < 2; ++sy)
      for (int sz = 0; sz < 2; ++sz) {
        const double ax = sx ? 1 : -1, az = sz ? 1 : -1;
        const V3 offset{r.x * ax * width / 2 + f.x * az * depth / 2, sy * height, r.z * ax * width / 2 + f.z * az * depth / 2};
        // The normal leans out along both sides, up at the top and slightly down at the bottom. At
        // yaw 0 the top right front corner gets (1, 1.2, 1), normalised to about (0.54, 0.65,
        // 0.54). Width and depth play no part, so thin posts shade like cubes.
        const V3 n = normalize(V3{r.x * ax + f.x * az, sy ? 1.2 : -0.3, r.z * ax + f.z * az});
        idx[sx][sy][sz] = vertex(base + offset, n, 0, 0, col);
      }
  // Splits a face along the same diagonal as quad(), but reuses existing vertices instead of
  // adding four.
  auto face = [&](std::uint32_t bl, std::uint32_t tl, std::uint32_t tr, std::uint32_t br) {
    triangle(sub, bl, tl, tr);
    triangle(sub, bl, tr, br);
  };
  // The same faces as box(), corner for corner.
  face(idx[1][0][1], idx[1][1][1], idx[0][1][1], idx[0][0][1]);
  face(idx[0][0][0], idx[0][1][0], idx[1][1][0], idx[1][0][0]);
  face(idx[1][0][0], idx[1][1][0], idx[1][1][1], idx[1][0][1]);
  face(idx[0][0][1], idx[0][1][1], idx[0][1][0], idx[0][0][0]);
  face(idx[0][1][0], idx[0][1][1], idx[1][1][1], idx[1][1][0]);
}

namespace {

using Json = nlohmann::ordered_json;

// Collects the binary chunk and, in step with it, the list of views that say where each array
// lies.
class Buffer {
 public:
  // Appends an array's raw bytes and returns the index of its view. Each view starts on a multiple
  // of 4: after 6 bytes of indices, two zero bytes follow and the next view begins at 8. The
  // padding is not counted in byteLength.
  template <class T>
  int view(const std::vector<T>& data, int target) {
    while (bytes_.size() % 4) bytes_.push_back(0);
    const std::size_t offset = bytes_.size(), size = data.size() * sizeof(T);
    bytes_.resize(offset + size);
    // The guard avoids handing memcpy the possibly null pointer of an empty vector.
    if (size) std::memcpy(bytes_.data() + offset, data.data(), size);
    views_.push_back(Json{{"buffer", 0}, {"byteOffset", offset}, {"byteLength", size}, {"target", target}});
    return static_cast<int>(views_.size() - 1);
  }
  std::vector<std::uint8_t>& bytes() { return bytes_; }
  Json& views() { return views_; }

 private:
  std::vector<std::uint8_t> bytes_;
  Json views_ = Json::array();
};

// Writes the lowest byte first whatever the machine's own byte order, so 2 becomes 02 00 00 00.
void append_u32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

}  // namespace

std::string to_glb(const MeshBuilder& mesh, const std::string& name, GlbOptions options) {
  const auto& verts = mesh.vertices();
  const std::size_t n = verts.size();
  std::vector<float> pos, nrm, uv;
  std::vector<std::uint8_t> col;
  pos.reserve(n * 3);
  nrm.reserve(n * 3);
  // The bounds start inverted so that the first vertex sets both of them.
  float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
  for (const auto& v : verts) {
    // glTF's x is our -x.
    const float p[3] = {static_cast<float>(-v.p.x), static_cast<float>(v.p.y), static_cast<float>(v.p.z)};
    // Taken from the mirrored, float-rounded position, so the bounds match the stored values
    // exactly.
    for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], p[i]), hi[i] = std::max(hi[i], p[i]);
    pos.insert(pos.end(), p, p + 3);
    // The normal's x is mirrored along with the position's; otherwise surfaces would be lit as if
    // facing the wrong way sideways.
    nrm.insert(nrm.end(), {static_cast<float>(-v.n.x), static_cast<float>(v.n.y), static_cast<float>(v.n.z)});
    if (options.uvs) uv.insert(uv.end(), {static_cast<float>(v.u), static_cast<float>(v.v)});
    if (options.colors)
      for (double c : {v.c.r, v.c.g, v.c.b, v.c.a})
        col.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0, 1.0) * 255)));
  }
  Buffer buffer;
  Json accessors = Json::array();
  // Describes a view as typed elements and returns the accessor's index, which attributes and
  // primitives refer to. With normalized set, stored bytes 0 to 255 are read back as 0 to 1.
  auto add_accessor = [&](int view, int component, std::size_t count, const char* type, bool normalized) {
    Json a{{"bufferView", view}, {"componentType", component}, {"count", count}, {"type", type}};
    if (normalized) a["normalized"] = true;
    accessors.push_back(a);
    return static_cast<int>(accessors.size() - 1);
  };
  Json attributes;
  const int p_acc = add_accessor(buffer.view(pos, 34962), 5126, n, "VEC3", false);
  // glTF requires these bounds on the position accessor.
  accessors[static_cast<std::size_t>(p_acc)]["min"] = {lo[0], lo[1], lo[2]};
  accessors[static_cast<std::size_t>(p_acc)]["max"] = {hi[0], hi[1], hi[2]};
  attributes["POSITION"] = p_acc;
  attributes["NORMAL"] = add_accessor(buffer.view(nrm, 34962), 5126, n, "VEC3", false);
  if (options.uvs) attributes["TEXCOORD_0"] = add_accessor(buffer.view(uv, 34962), 5126, n, "VEC2", false);
  if (options.colors) attributes["COLOR_0"] = add_accessor(buffer.view(col, 34962), 5121, n, "VEC4", true);

  Json primitives = Json::array();
  // With at most 65535 vertices the highest index is 65534, so 16 bits suffice and the value
  // 65535, which glTF keeps out of index data, never occurs. One choice serves all sub-meshes
  // because they index the same vertices.
  const bool small = n <= 65535;
  // Primitives follow the order of the sub-meshes, so their positions agree with the sub-mesh
  // numbers. They share one set of attributes and differ in their indices.
  for (const auto& list : mesh.sub_meshes()) {
    // The mirror of x turns the winding: swap two corners back.
    int view;
    if (small) {
      std::vector<std::uint16_t> idx;
      idx.reserve(list.size());
      // A triangle stored as 0, 1, 2 is written as 0, 2, 1.
      for (std::size_t i = 0; i + 2 < list.size(); i += 3)
        idx.insert(idx.end(), {static_cast<std::uint16_t>(list[i]), static_cast<std::uint16_t>(list[i + 2]),
                               static_cast<std::uint16_t>(list[i + 1])});
      view = buffer.view(idx, 34963);
    } else {
      std::vector<std::uint32_t> idx;
      idx.reserve(list.size());
      for (std::size_t i = 0; i + 2 < list.size(); i += 3) idx.insert(idx.end(), {list[i], list[i + 2], list[i + 1]});
      view = buffer.view(idx, 34963);
    }
    primitives.push_back(
        Json{{"attributes", attributes}, {"indices", add_accessor(view, small ? 5123 : 5125, list.size(), "SCALAR", false)}});
  }
  while (buffer.bytes().size() % 4) buffer.bytes().push_back(0);

  Json doc;
  doc["asset"] = {{"version", "2.0"}, {"generator", "busao_make_maps"}};
  doc["scene"] = 0;
  doc["scenes"] = Json::array({Json{{"nodes", Json::array({0})}}});
  doc["nodes"] = Json::array({Json{{"name", name}, {"mesh", 0}}});
  doc["meshes"] = Json::array({Json{{"name", name}, {"primitives", primitives}}});
  doc["accessors"] = accessors;
  doc["bufferViews"] = buffer.views();
  // Read after the padding above, so the length agrees with the chunk that is written.
  doc["buffers"] = Json::array({Json{{"byteLength", buffer.bytes().size()}}});
  // The text is padded with spaces, which JSON ignores, to keep the following chunk aligned to 4
  // bytes.
  std::string json = doc.dump();
  while (json.size() % 4) json += ' ';

  std::string out;
  // 12 bytes of file header plus 8 for each chunk's length and type: 600 bytes of JSON and 840 of
  // binary data give 1468.
  const std::size_t total = 12 + 8 + json.size() + 8 + buffer.bytes().size();
  append_u32(out, 0x46546C67);  // "glTF"
  append_u32(out, 2);
  append_u32(out, static_cast<std::uint32_t>(total));
  append_u32(out, static_cast<std::uint32_t>(json.size()));
  append_u32(out, 0x4E4F534A);  // "JSON"
  out += json;
  append_u32(out, static_cast<std::uint32_t>(buffer.bytes().size()));
  append_u32(out, 0x004E4942);  // "BIN\0"
  // The explicit length matters because the data contains zero bytes.
  out.append(reinterpret_cast<const char*>(buffer.bytes().data()), buffer.bytes().size());
  return out;
}

}  // namespace mapgen
