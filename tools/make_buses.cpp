// Writes the six buses of the start menu's carousel: their models as glTF 2.0
// files under models/bus_N/ and their object templates as templates/bus_N.json,
// one per carousel entry 0..5. The driving figures (size, masses, axles, tyres,
// suspension, driveline) come from the fleet's table (bus_fleet.hpp), the same one
// the driving benchmark measures; the body's details (doors, compartments, paint)
// from the table below. Running it again gives the same bytes; a test loads every
// file back.
//
//   busao_make_buses [ASSETS_DIR]
//
// Each moving part is a file of its own (body, front door, middle door, two luggage
// compartments, wheel) because each is an object of its own in the template: the
// door's object carries the animation controller that swings it and the audio
// player that hisses, the wheel's object is placed on its physics wheel each frame.
// Inside each file the pieces are separate named nodes (the body's shell, bumpers,
// the interior with the driver's seat and steering wheel, ...). Glass is a file of
// its own (vidros.gltf, porta_*_vidro.gltf): the template draws it with the
// see-through, double-sided materials/vidro_onibus.json, so that the driver sees
// out and passers-by see in.
//
// Axes are the game's: +x right, +y up, +z forward, metres. glTF's +x is our -x, so
// positions are mirrored on the way out (and the winding turned to match).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "bus_fleet.hpp"
#include "camera_rig.hpp"

namespace {

using Json = nlohmann::ordered_json;

struct V3 {
  float x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

struct Rgba {
  float r, g, b, a = 1;
};

// ---------------------------------------------------------------- the buses

// The body's details of each bus, in carousel order beside fleet::buses(). Its size,
// wheels, axles and masses are the fleet's; what is here only shapes the body.
struct BusRow {
  const char* file;       // bus_N
  float floor;            // ground to the passenger floor (m)
  float front_door_width, middle_door_width;
  float middle_door_z;    // centre of the middle door, from the front bumper (m)
  float baga1_z, baga2_z; // centres of the luggage compartments, from the front bumper (m)
  float baga_width, baga_height;
  bool double_deck;
  Rgba paint, stripe;
};

const BusRow kRows[] = {
    {"bus_0", 0.95f, 1.10f, 1.20f, 5.4f, 6.9f, 10.9f, 1.3f, 0.55f, false, {0.86f, 0.88f, 0.90f}, {0.05f, 0.35f, 0.75f}},
    {"bus_1", 0.36f, 1.20f, 1.20f, 6.1f, 7.6f, 12.0f, 1.2f, 0.45f, false, {0.92f, 0.75f, 0.10f}, {0.15f, 0.15f, 0.18f}},
    {"bus_2", 1.40f, 0.95f, 0.90f, 11.3f, 5.2f, 7.6f, 2.0f, 0.95f, false, {0.94f, 0.94f, 0.96f}, {0.75f, 0.08f, 0.10f}},
    {"bus_3", 0.95f, 0.95f, 0.95f, 11.7f, 5.0f, 7.4f, 1.9f, 0.55f, true, {0.12f, 0.22f, 0.45f}, {0.95f, 0.75f, 0.10f}},
    {"bus_4", 0.80f, 0.85f, 0.95f, 4.6f, 3.2f, 7.6f, 0.9f, 0.45f, false, {0.90f, 0.90f, 0.88f}, {0.10f, 0.55f, 0.25f}},
    {"bus_5", 0.95f, 0.95f, 1.00f, 5.3f, 3.7f, 9.1f, 1.1f, 0.45f, false, {0.98f, 0.78f, 0.05f}, {0.08f, 0.08f, 0.08f}},
};
static_assert(std::size(kRows) == 6, "one row per bus of the fleet");

/// One bus as the generator sees it: the fleet's figures and the body's row.
struct Bus {
  const busao::fleet::Bus& fleet;
  const BusRow& row;
};

const Rgba kGlass{0.10f, 0.16f, 0.22f};
const Rgba kDark{0.06f, 0.06f, 0.07f};
const Rgba kRubber{0.05f, 0.05f, 0.05f};
const Rgba kSteel{0.70f, 0.72f, 0.75f};
const Rgba kFloor{0.30f, 0.30f, 0.32f};
const Rgba kSeat{0.20f, 0.28f, 0.50f};
const Rgba kDriverSeat{0.12f, 0.12f, 0.12f};
const Rgba kDash{0.15f, 0.15f, 0.16f};

// ---------------------------------------------------------------- meshes

/// One primitive of a mesh: triangles of one colour, in the game's axes.
struct Part {
  Rgba color;
  std::vector<V3> positions, normals;
  std::vector<std::uint32_t> indices;  // each triangle's cross(b - a, c - a) points outward, as the engine's

  /// A quad a-b-c-d facing `n`; the corners may run either way round.
  void quad(V3 a, V3 b, V3 c, V3 d, V3 n) {
    const auto base = static_cast<std::uint32_t>(positions.size());
    for (V3 p : {a, b, c, d}) {
      positions.push_back(p);
      normals.push_back(n);
    }
    const V3 u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
    const V3 cross{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    if (cross.x * n.x + cross.y * n.y + cross.z * n.z > 0)
      indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else
      indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  }
  /// An axis-aligned box from `lo` to `hi`.
  void box(V3 lo, V3 hi) {
    const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
    quad({x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}, {1, 0, 0});
    quad({x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {x0, y0, z0}, {-1, 0, 0});
    quad({x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {0, 1, 0});
    quad({x0, y0, z1}, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {0, -1, 0});
    quad({x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {x0, y0, z1}, {0, 0, 1});
    quad({x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}, {0, 0, -1});
  }
  /// A cylinder along x, centred on `c`.
  void cylinder_x(V3 c, float radius, float width, int segments = 24) {
    const float h = width / 2;
    for (int i = 0; i < segments; ++i) {
      const float a0 = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
      const float a1 = 2 * std::numbers::pi_v<float> * static_cast<float>(i + 1) / static_cast<float>(segments);
      const V3 p0{0, std::cos(a0) * radius, std::sin(a0) * radius};
      const V3 p1{0, std::cos(a1) * radius, std::sin(a1) * radius};
      const float am = (a0 + a1) / 2;
      const V3 n{0, std::cos(am), std::sin(am)};
      quad(c + V3{-h, p0.y, p0.z}, c + V3{-h, p1.y, p1.z}, c + V3{h, p1.y, p1.z}, c + V3{h, p0.y, p0.z}, n);
      // Caps as fans of thin quads from the centre.
      quad(c + V3{h, 0, 0}, c + V3{h, p0.y, p0.z}, c + V3{h, p1.y, p1.z}, c + V3{h, 0, 0}, {1, 0, 0});
      quad(c + V3{-h, 0, 0}, c + V3{-h, p1.y, p1.z}, c + V3{-h, p0.y, p0.z}, c + V3{-h, 0, 0}, {-1, 0, 0});
    }
  }
};

struct NodeDesc {
  std::string name;
  V3 position;
  std::vector<Part> parts;  // empty: a node with no mesh
  std::vector<int> children;
};

/// A glTF 2.0 file with one embedded buffer, written from a node list (node 0 the root).
class GltfWriter {
 public:
  explicit GltfWriter(std::vector<NodeDesc> nodes) : nodes_(std::move(nodes)) {}

  Json build() {
    Json doc;
    doc["asset"] = {{"version", "2.0"}, {"generator", "busao_make_buses"}};
    doc["scene"] = 0;
    doc["scenes"] = Json::array({Json{{"nodes", Json::array({0})}}});
    Json nodes = Json::array(), meshes = Json::array();
    for (const NodeDesc& n : nodes_) {
      Json node{{"name", n.name}};
      if (n.position.x != 0 || n.position.y != 0 || n.position.z != 0)
        node["translation"] = {-n.position.x, n.position.y, n.position.z};
      if (!n.parts.empty()) {
        Json prims = Json::array();
        for (const Part& p : n.parts) prims.push_back(primitive(p));
        node["mesh"] = meshes.size();
        meshes.push_back(Json{{"name", n.name}, {"primitives", prims}});
      }
      if (!n.children.empty()) node["children"] = n.children;
      nodes.push_back(node);
    }
    doc["nodes"] = nodes;
    doc["meshes"] = meshes;
    doc["materials"] = materials_;
    doc["accessors"] = accessors_;
    doc["bufferViews"] = views_;
    doc["buffers"] = Json::array({Json{{"byteLength", bytes_.size()}, {"uri", data_uri()}}});
    return doc;
  }

 private:
  Json primitive(const Part& p) {
    std::vector<float> pos, nrm;
    V3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (std::size_t i = 0; i < p.positions.size(); ++i) {
      const V3 v{-p.positions[i].x, p.positions[i].y, p.positions[i].z};
      pos.insert(pos.end(), {v.x, v.y, v.z});
      nrm.insert(nrm.end(), {-p.normals[i].x, p.normals[i].y, p.normals[i].z});
      lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
      hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    // The mirror turns the winding: swap two corners of each triangle back.
    std::vector<std::uint32_t> idx;
    for (std::size_t i = 0; i + 2 < p.indices.size(); i += 3)
      idx.insert(idx.end(), {p.indices[i], p.indices[i + 2], p.indices[i + 1]});
    const int count = static_cast<int>(p.positions.size());
    Json prim;
    prim["attributes"] = {{"POSITION", accessor(pos, count, "VEC3", 5126, 34962, &lo, &hi)},
                          {"NORMAL", accessor(nrm, count, "VEC3", 5126, 34962, nullptr, nullptr)}};
    prim["indices"] = index_accessor(idx);
    prim["material"] = material(p.color);
    return prim;
  }

  int material(Rgba c) {
    for (std::size_t i = 0; i < colors_.size(); ++i)
      if (colors_[i].r == c.r && colors_[i].g == c.g && colors_[i].b == c.b && colors_[i].a == c.a)
        return static_cast<int>(i);
    colors_.push_back(c);
    materials_.push_back(Json{{"pbrMetallicRoughness",
                               {{"baseColorFactor", {c.r, c.g, c.b, c.a}}, {"metallicFactor", 0.0},
                                {"roughnessFactor", 0.6}}}});
    return static_cast<int>(colors_.size() - 1);
  }

  int view(const void* data, std::size_t size, int target) {
    while (bytes_.size() % 4) bytes_.push_back(0);
    const std::size_t offset = bytes_.size();
    const auto* b = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), b, b + size);
    views_.push_back(Json{{"buffer", 0}, {"byteOffset", offset}, {"byteLength", size}, {"target", target}});
    return static_cast<int>(views_.size() - 1);
  }

  int accessor(const std::vector<float>& data, int count, const char* type, int component, int target, const V3* lo,
               const V3* hi) {
    Json a{{"bufferView", view(data.data(), data.size() * sizeof(float), target)},
           {"componentType", component},
           {"count", count},
           {"type", type}};
    if (lo && hi) {
      a["min"] = {lo->x, lo->y, lo->z};
      a["max"] = {hi->x, hi->y, hi->z};
    }
    accessors_.push_back(a);
    return static_cast<int>(accessors_.size() - 1);
  }

  int index_accessor(const std::vector<std::uint32_t>& idx) {
    accessors_.push_back(Json{{"bufferView", view(idx.data(), idx.size() * 4, 34963)},
                              {"componentType", 5125},
                              {"count", idx.size()},
                              {"type", "SCALAR"}});
    return static_cast<int>(accessors_.size() - 1);
  }

  std::string data_uri() const {
    static const char* kB64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out = "data:application/octet-stream;base64,";
    std::size_t i = 0;
    for (; i + 2 < bytes_.size(); i += 3) {
      const std::uint32_t v = (bytes_[i] << 16) | (bytes_[i + 1] << 8) | bytes_[i + 2];
      for (int s = 18; s >= 0; s -= 6) out += kB64[(v >> s) & 63];
    }
    if (i < bytes_.size()) {
      std::uint32_t v = bytes_[i] << 16;
      if (i + 1 < bytes_.size()) v |= bytes_[i + 1] << 8;
      out += kB64[(v >> 18) & 63];
      out += kB64[(v >> 12) & 63];
      out += i + 1 < bytes_.size() ? kB64[(v >> 6) & 63] : '=';
      out += '=';
    }
    return out;
  }

  std::vector<NodeDesc> nodes_;
  std::vector<std::uint8_t> bytes_;
  Json accessors_ = Json::array(), views_ = Json::array(), materials_ = Json::array();
  std::vector<Rgba> colors_;
};

Part part(Rgba c) { return Part{c, {}, {}, {}}; }

void write_file(const std::filesystem::path& file, const Json& doc) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << doc.dump(1) << "\n";
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void write_model(const std::filesystem::path& file, std::vector<NodeDesc> nodes) {
  write_file(file, GltfWriter(std::move(nodes)).build());
}

// ---------------------------------------------------------------- the parts of a bus
//
// The template's root is the rigid body's centre of mass, where the fleet's table
// puts it: the axles' z are measured from it, and it stands `cg_height` above the
// ground at gross weight. `g` is the ground's height in those axes.

/// z of a point `from_front` metres behind the front bumper, in the root's axes.
float z_at(const busao::fleet::Bus& f, float from_front) { return f.axles[0].z + f.front_overhang - from_front; }

/// Refuses a row whose doors or compartments would cut into a wheel: each spans
/// [from, to] metres behind the front bumper, on the right-hand side.
void check_openings(const Bus& bus) {
  const busao::fleet::Bus& f = bus.fleet;
  const BusRow& b = bus.row;
  const struct {
    const char* name;
    float from, to;
  } openings[] = {{"front door", 0.35f, 0.35f + b.front_door_width},
                  {"middle door", b.middle_door_z - b.middle_door_width / 2, b.middle_door_z + b.middle_door_width / 2},
                  {"luggage compartment 1", b.baga1_z - b.baga_width / 2, b.baga1_z + b.baga_width / 2},
                  {"luggage compartment 2", b.baga2_z - b.baga_width / 2, b.baga2_z + b.baga_width / 2}};
  for (const auto& o : openings) {
    if (o.from < 0 || o.to > f.length)
      throw std::runtime_error(std::string(b.file) + ": the " + o.name + " reaches past the body");
    for (int a = 0; a < f.axle_count; ++a) {
      const float axle = f.front_overhang + f.axles[0].z - f.axles[a].z;
      if (o.to > axle - f.wheel_radius && o.from < axle + f.wheel_radius)
        throw std::runtime_error(std::string(b.file) + ": the " + o.name + " cuts into the wheels of axle " +
                                 std::to_string(a + 1));
    }
  }
}

/// A rectangle of a wall, in the wall's own two axes (along, up).
struct Rect {
  float u0, u1, v0, v1;
};

/// Fills `outer` less the `holes` with solid strips: the holes' edges cut the wall
/// into a grid, and each row's run of solid cells becomes one strip made by `strip`.
template <class Strip>
void wall_with_holes(Rect outer, const std::vector<Rect>& holes, Strip strip) {
  std::vector<float> us{outer.u0, outer.u1}, vs{outer.v0, outer.v1};
  for (const Rect& h : holes) {
    for (float u : {h.u0, h.u1})
      if (u > outer.u0 && u < outer.u1) us.push_back(u);
    for (float v : {h.v0, h.v1})
      if (v > outer.v0 && v < outer.v1) vs.push_back(v);
  }
  std::sort(us.begin(), us.end());
  us.erase(std::unique(us.begin(), us.end()), us.end());
  std::sort(vs.begin(), vs.end());
  vs.erase(std::unique(vs.begin(), vs.end()), vs.end());
  auto open = [&](float u, float v) {
    for (const Rect& h : holes)
      if (u > h.u0 && u < h.u1 && v > h.v0 && v < h.v1) return true;
    return false;
  };
  for (std::size_t j = 0; j + 1 < vs.size(); ++j) {
    const float vm = (vs[j] + vs[j + 1]) / 2;
    std::size_t i = 0;
    while (i + 1 < us.size()) {
      if (open((us[i] + us[i + 1]) / 2, vm)) {
        ++i;
        continue;
      }
      std::size_t end = i + 1;
      while (end + 1 < us.size() && !open((us[end] + us[end + 1]) / 2, vm)) ++end;
      strip(Rect{us[i], us[end], vs[j], vs[j + 1]});
      i = end;
    }
  }
}

/// Splits [from, to] into panes of about `pane` metres with `pillar` metres between them.
std::vector<std::pair<float, float>> panes(float from, float to, float pane, float pillar) {
  std::vector<std::pair<float, float>> out;
  if (to - from < 0.3f) return out;
  const int n = std::max(1, static_cast<int>(std::lround((to - from) / pane)));
  const float step = (to - from + pillar) / static_cast<float>(n);
  for (int i = 0; i < n; ++i) {
    const float a = from + step * static_cast<float>(i);
    out.emplace_back(a, a + step - pillar);
  }
  return out;
}

/// Where the body's walls, floors and openings are, in the root's axes (m). The model,
/// its glass and the camera rig are all placed from it.
struct BodyLayout {
  float hw, g, zf, zr, bottom, top;
  float floor;               // the passenger floor
  float upper_floor = 0;     // a double-decker's upper floor (its top face), else 0
  float wall = 0.05f;        // the walls' thickness
  float front_door_z, mid_door_z;  // the doors' front edges
  float door_bottom, door_top;
  std::vector<Rect> left_windows, right_windows;  // (z, y)
  std::vector<Rect> front_windows, rear_windows;   // (x, y)
  std::vector<Rect> right_doors;                                 // (z, y)
  float windscreen_top;      // the top of the glass the driver looks ahead through
};

BodyLayout layout_of(const Bus& bus) {
  const busao::fleet::Bus& f = bus.fleet;
  const BusRow& b = bus.row;
  BodyLayout l;
  l.hw = f.width / 2;
  l.g = -f.cg_height;
  l.zf = z_at(f, 0);
  l.zr = z_at(f, f.length);
  l.bottom = l.g + f.floor_height;
  l.top = l.g + f.height;
  l.floor = l.g + b.floor;
  l.front_door_z = l.zf - 0.35f;
  l.mid_door_z = z_at(f, b.middle_door_z) + b.middle_door_width / 2;
  l.door_bottom = l.floor - 0.4f;
  l.door_top = l.floor + 1.95f;
  l.right_doors = {{l.front_door_z - b.front_door_width, l.front_door_z, l.door_bottom, l.door_top},
                   {l.mid_door_z - b.middle_door_width, l.mid_door_z, l.door_bottom, l.door_top}};

  // Window bands, bottom to top: one on a single deck, one for each deck on a double-decker.
  const float window_top = l.top - 0.28f;
  const float front_top = l.top - 0.34f;  // leaves room for the destination sign
  std::vector<std::pair<float, float>> bands;
  if (b.double_deck) {
    l.upper_floor = l.floor + 2.0f;
    bands = {{l.floor + 0.85f, l.upper_floor - 0.25f}, {l.upper_floor + 0.4f, window_top}};
    l.front_windows = {{-l.hw + 0.1f, l.hw - 0.1f, l.floor + 0.3f, l.upper_floor - 0.2f},
                       {-l.hw + 0.1f, l.hw - 0.1f, l.upper_floor + 0.3f, front_top}};
    l.windscreen_top = l.upper_floor - 0.2f;
  } else {
    bands = {{l.g + std::max(b.floor + 0.75f, 1.45f), window_top}};
    l.front_windows = {{-l.hw + 0.1f, l.hw - 0.1f, l.floor + 0.3f, front_top}};
    l.windscreen_top = front_top;
  }
  const auto [rear_bottom, rear_top] = bands.back();
  l.rear_windows = {{-l.hw + 0.25f, l.hw - 0.25f, rear_bottom + 0.1f, rear_top - 0.1f}};

  // Side panes from just behind the windscreen's pillars to near the rear; on the
  // right they stop a pillar short of each door, whose own leaf has glass.
  const float pane = 1.5f, pillar = 0.1f;
  const float first = l.zr + 0.35f, last = l.zf - 0.12f;
  for (const auto& [v0, v1] : bands) {
    for (float side : {-1.0f, 1.0f}) {
      std::vector<std::pair<float, float>> runs;
      if (side < 0) {
        runs = {{first, last}};
      } else {
        float from = first;
        std::vector<Rect> doors = l.right_doors;
        std::sort(doors.begin(), doors.end(), [](const Rect& a, const Rect& c) { return a.u0 < c.u0; });
        for (const Rect& d : doors) {
          if (v0 < d.v1) {
            runs.emplace_back(from, d.u0 - pillar);
            from = d.u1 + pillar;
          }
        }
        runs.emplace_back(from, last);
      }
      for (const auto& [z0, z1] : runs)
        for (const auto& [a, c] : panes(z0, z1, pane, pillar))
          (side < 0 ? l.left_windows : l.right_windows).push_back({a, c, v0, v1});
    }
  }
  return l;
}

/// The side windows of one side (+1 right, -1 left), in (z, y).
const std::vector<Rect>& windows_on(const BodyLayout& l, float side) {
  return side > 0 ? l.right_windows : l.left_windows;
}

void write_body(const Bus& bus, const std::filesystem::path& dir) {
  const busao::fleet::Bus& f = bus.fleet;
  const BusRow& b = bus.row;
  const BodyLayout l = layout_of(bus);
  const float hw = l.hw, zf = l.zf, zr = l.zr, bottom = l.bottom, top = l.top, t = l.wall;

  // The shell: a roof, an underside and four walls with real openings, each wall a
  // slab so that it shows a face inside as well as outside.
  Part shell = part(b.paint);
  shell.box({-hw, top - t, zr}, {hw, top, zf});
  shell.box({-hw + t, bottom, zr + t}, {hw - t, bottom + t, zf - t});
  for (float side : {-1.0f, 1.0f}) {
    std::vector<Rect> holes = windows_on(l, side);
    if (side > 0) holes.insert(holes.end(), l.right_doors.begin(), l.right_doors.end());
    const float x_out = side * hw, x_in = side * (hw - t);
    wall_with_holes({zr, zf, bottom, top - t}, holes, [&](Rect r) {
      shell.box({std::min(x_in, x_out), r.v0, r.u0}, {std::max(x_in, x_out), r.v1, r.u1});
    });
  }
  wall_with_holes({-hw + t, hw - t, bottom, top - t}, l.front_windows,
                  [&](Rect r) { shell.box({r.u0, r.v0, zf - t}, {r.u1, r.v1, zf}); });
  wall_with_holes({-hw + t, hw - t, bottom, top - t}, l.rear_windows,
                  [&](Rect r) { shell.box({r.u0, r.v0, zr}, {r.u1, r.v1, zr + t}); });

  // Dark rubber round every pane, a little proud of the paint, so the glass reads
  // as set into the body from outside.
  Part seals = part(kDark);
  const float seal = 0.03f;
  auto frame = [&](Rect r, auto&& place) {
    place(Rect{r.u0 - seal, r.u1 + seal, r.v0 - seal, r.v0});
    place(Rect{r.u0 - seal, r.u1 + seal, r.v1, r.v1 + seal});
    place(Rect{r.u0 - seal, r.u0, r.v0, r.v1});
    place(Rect{r.u1, r.u1 + seal, r.v0, r.v1});
  };
  for (float side : {-1.0f, 1.0f})
    for (const Rect& w : windows_on(l, side))
      frame(w, [&](Rect r) {
        seals.box({side > 0 ? hw : -hw - 0.01f, r.v0, r.u0}, {side > 0 ? hw + 0.01f : -hw, r.v1, r.u1});
      });
  for (const Rect& w : l.front_windows)
    frame(w, [&](Rect r) { seals.box({r.u0, r.v0, zf}, {r.u1, r.v1, zf + 0.01f}); });
  for (const Rect& w : l.rear_windows)
    frame(w, [&](Rect r) { seals.box({r.u0, r.v0, zr - 0.01f}, {r.u1, r.v1, zr}); });

  Part stripe = part(b.stripe);
  for (float side : {-1.0f, 1.0f}) {
    const float y0 = l.left_windows.front().v0 - 0.35f, y1 = y0 + 0.2f;
    std::vector<Rect> holes;
    if (side > 0) holes = l.right_doors;
    const float x0 = side > 0 ? hw : -hw - 0.005f;
    wall_with_holes({zr + 0.05f, zf - 0.05f, y0, y1}, holes,
                    [&](Rect r) { stripe.box({x0, r.v0, r.u0}, {x0 + 0.005f, r.v1, r.u1}); });
  }
  Part bumpers = part(kDark);
  bumpers.box({-hw + 0.05f, bottom, zf}, {hw - 0.05f, bottom + 0.35f, zf + 0.08f});
  bumpers.box({-hw + 0.05f, bottom, zr - 0.08f}, {hw - 0.05f, bottom + 0.35f, zr});
  // The step wells behind the doors and the luggage bays, dark, so that an opened
  // door or lid shows an opening behind it.
  Part doorways = part(kDark);
  for (const Rect& d : l.right_doors) doorways.box({hw - 0.7f, l.door_bottom, d.u0}, {hw - t, l.floor - 0.05f, d.u1});
  for (float from_front : {b.baga1_z, b.baga2_z}) {
    const float z = z_at(f, from_front);
    doorways.box({hw - 0.01f, bottom + 0.05f, z - b.baga_width / 2},
                 {hw + 0.004f, bottom + 0.05f + b.baga_height, z + b.baga_width / 2});
  }

  // The glass, one double-sided pane in each opening a little in from the paint. It
  // is a file of its own: the template draws it with the see-through glass material.
  Part glass = part(kGlass);
  for (float side : {-1.0f, 1.0f})
    for (const Rect& w : windows_on(l, side)) {
      const float x = side * (hw - 0.015f);
      glass.quad({x, w.v0, w.u0}, {x, w.v1, w.u0}, {x, w.v1, w.u1}, {x, w.v0, w.u1}, {side, 0, 0});
    }
  for (const Rect& w : l.front_windows) {
    const float z = zf - 0.015f;
    glass.quad({w.u0, w.v0, z}, {w.u1, w.v0, z}, {w.u1, w.v1, z}, {w.u0, w.v1, z}, {0, 0, 1});
  }
  for (const Rect& w : l.rear_windows) {
    const float z = zr + 0.015f;
    glass.quad({w.u0, w.v0, z}, {w.u1, w.v0, z}, {w.u1, w.v1, z}, {w.u0, w.v1, z}, {0, 0, -1});
  }
  write_model(dir / "vidros.gltf", {{"Vidros", {}, {glass}, {}}});

  // The interior: floor, rows of seats, the driver's seat, the steering wheel and
  // the dashboard. The driver sits on the left: Brazil drives on the right.
  Part floor = part(kFloor);
  floor.box({-hw + t, l.floor - 0.05f, zr + t}, {hw - t, l.floor, zf - t});
  Part seats = part(kSeat);
  auto in_doorway = [&](float x, float z) {
    for (const Rect& d : l.right_doors)
      if (x > 0 && z + 0.2f > d.u0 - 0.1f && z - 0.25f < d.u1 + 0.1f) return true;
    return false;
  };
  auto seat_rows = [&](float y, float from_z, bool upstairs) {
    for (float z = from_z; z > zr + 1.2f; z -= 0.85f)
      for (float x : {-hw + 0.55f, hw - 0.55f}) {
        if (!upstairs && in_doorway(x, z)) continue;
        seats.box({x - 0.45f, y + 0.4f, z - 0.25f}, {x + 0.45f, y + 0.5f, z + 0.2f});
        seats.box({x - 0.45f, y + 0.5f, z - 0.25f}, {x + 0.45f, y + 1.0f, z - 0.15f});
        seats.box({x - 0.05f, y, z - 0.05f}, {x + 0.05f, y + 0.4f, z + 0.05f});
      }
  };
  seat_rows(l.floor, zf - 2.6f, false);
  if (l.upper_floor > 0) {
    floor.box({-hw + t, l.upper_floor - 0.1f, zr + t}, {hw - t, l.upper_floor, zf - t});
    seat_rows(l.upper_floor, zf - 0.8f, true);
  }
  Part driver_seat = part(kDriverSeat);
  const float dz = zf - 1.45f, dx = -hw + 0.6f;
  driver_seat.box({dx - 0.28f, l.floor + 0.35f, dz - 0.28f}, {dx + 0.28f, l.floor + 0.5f, dz + 0.28f});
  driver_seat.box({dx - 0.28f, l.floor + 0.5f, dz - 0.36f}, {dx + 0.28f, l.floor + 1.25f, dz - 0.26f});
  driver_seat.box({dx - 0.08f, l.floor, dz - 0.08f}, {dx + 0.08f, l.floor + 0.35f, dz + 0.08f});
  Part wheel = part(kDark);
  // A rim of short spokes round the column, tilted a little towards the driver.
  const float wy = l.floor + 1.0f, wz = dz + 0.55f, radius = 0.22f;
  for (int i = 0; i < 16; ++i) {
    const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / 16.0f;
    const float x = dx + std::cos(a) * radius, y = wy + std::sin(a) * radius * 0.5f, z = wz - std::sin(a) * radius * 0.4f;
    wheel.box({x - 0.03f, y - 0.02f, z - 0.03f}, {x + 0.03f, y + 0.02f, z + 0.03f});
  }
  wheel.box({dx - 0.03f, wy - 0.03f, wz}, {dx + 0.03f, wy + 0.03f, zf - 0.5f});
  Part dash = part(kDash);
  dash.box({-hw + t, l.floor + 0.4f, zf - 0.5f}, {hw - t, l.floor + 0.9f, zf - t});

  std::vector<NodeDesc> nodes;
  nodes.push_back({"Carroceria", {}, {}, {1, 2, 3, 4, 5, 6}});
  nodes.push_back({"Casco", {}, {shell}, {}});
  nodes.push_back({"Borrachas", {}, {seals}, {}});
  nodes.push_back({"Faixa", {}, {stripe}, {}});
  nodes.push_back({"ParaChoques", {}, {bumpers}, {}});
  nodes.push_back({"Vaos", {}, {doorways}, {}});
  nodes.push_back({"Interior", {}, {floor, seats}, {7, 8, 9}});
  nodes.push_back({"BancoMotorista", {}, {driver_seat}, {}});
  nodes.push_back({"Volante", {}, {wheel}, {}});
  nodes.push_back({"Painel", {}, {dash}, {}});
  write_model(dir / "carroceria.gltf", std::move(nodes));
}

/// A door leaf: hinged at its front edge (the node's origin), reaching back along -z.
/// Its frame is `file`, its glass `glass_file` (drawn see-through by the template).
void write_door(const std::filesystem::path& file, const std::filesystem::path& glass_file, const char* name,
                float width, float height, Rgba paint) {
  Part frame = part(paint);
  frame.box({0, 0, -width}, {0.05f, 0.25f, 0});
  frame.box({0, height - 0.15f, -width}, {0.05f, height, 0});
  frame.box({0, 0, -0.08f}, {0.05f, height, 0});
  frame.box({0, 0, -width}, {0.05f, height, -width + 0.08f});
  frame.box({0, height * 0.55f - 0.03f, -width + 0.08f}, {0.05f, height * 0.55f + 0.03f, -0.08f});
  Part glass = part(kGlass);
  glass.quad({0.025f, 0.25f, -width + 0.08f}, {0.025f, height - 0.15f, -width + 0.08f},
             {0.025f, height - 0.15f, -0.08f}, {0.025f, 0.25f, -0.08f}, {1, 0, 0});
  write_model(file, {{name, {}, {}, {1}}, {"Moldura", {}, {frame}, {}}});
  write_model(glass_file, {{"Vidro", {}, {glass}, {}}});
}

/// A luggage compartment's lid: hinged along its top edge (the origin), hanging down.
void write_hatch(const std::filesystem::path& file, const char* name, float width, float height, Rgba paint) {
  Part lid = part(paint);
  lid.box({0, -height, -width / 2}, {0.04f, 0, width / 2});
  Part handle = part(kSteel);
  handle.box({0.04f, -height + 0.08f, -0.15f}, {0.06f, -height + 0.12f, 0.15f});
  write_model(file, {{name, {}, {}, {1, 2}}, {"Tampa", {}, {lid}, {}}, {"Puxador", {}, {handle}, {}}});
}

/// A wheel: tyre and rim about the x axis through the origin.
void write_wheel(const std::filesystem::path& file, float radius) {
  Part tyre = part(kRubber);
  tyre.cylinder_x({}, radius, 0.30f);
  Part rim = part(kSteel);
  rim.cylinder_x({}, radius * 0.6f, 0.32f, 16);
  write_model(file, {{"Roda", {}, {}, {1, 2}}, {"Pneu", {}, {tyre}, {}}, {"Aro", {}, {rim}, {}}});
}

/// The lamp: a unit box that each lamp object scales to its size.
void write_lamp(const std::filesystem::path& file) {
  Part lens = part({1, 1, 1});
  lens.box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
  write_model(file, {{"Lente", {}, {lens}, {}}});
}

// ---------------------------------------------------------------- the templates

Json v3(float x, float y, float z) { return Json::array({x, y, z}); }
Json ref(const std::string& id) { return Json{{"ref", id}}; }
Json asset(const std::string& path) { return Json{{"asset", path}}; }

/// A lamp object: the glowing lens and, while it is on, its light.
Json lamp(const std::string& id, const std::string& name, V3 at, V3 size, const char* material, Json light) {
  Json o{{"id", id}, {"name", name}, {"position", v3(at.x, at.y, at.z)}};
  o["children"] = Json::array({Json{{"id", id + "_lente"},
                                    {"name", "Lente"},
                                    {"scale", v3(size.x, size.y, size.z)},
                                    {"components", Json::array({Json{{"type", "MeshHolder"},
                                                                     {"mesh", asset("models/lamp.gltf")}},
                                                                Json{{"type", "MeshRenderer"},
                                                                     {"cast_shadows", false},
                                                                     {"materials", Json::array({asset(material)})}}})}}});
  if (!light.is_null()) o["components"] = Json::array({light});
  return o;
}

Json spot(float range, float angle, float intensity, Rgba c) {
  return Json{{"type", "Light"}, {"kind", "Spot"}, {"color", {c.r, c.g, c.b, 1}}, {"intensity", intensity},
              {"range", range},  {"spot_angle", angle}, {"shadows", false}};
}
Json point(float range, float intensity, Rgba c) {
  return Json{{"type", "Light"}, {"kind", "Point"}, {"color", {c.r, c.g, c.b, 1}}, {"intensity", intensity},
              {"range", range},  {"shadows", false}};
}

/// A group of lamps switched as one object, inactive until a switch turns it on.
Json lamp_group(const std::string& id, const std::string& name, Json lamps, Json components = Json()) {
  Json o{{"id", id}, {"name", name}, {"active", false}, {"children", lamps}};
  if (!components.is_null()) o["components"] = components;
  return o;
}

/// Glass drawn see-through: the first mesh of `model` with the glass material, both
/// faces, so that it shows from inside as well as from outside.
Json glass_object(const std::string& id, const std::string& name, const std::string& model) {
  return Json{{"id", id},
              {"name", name},
              {"components", Json::array({Json{{"type", "MeshHolder"}, {"mesh", asset(model)}},
                                          Json{{"type", "MeshRenderer"},
                                               {"cast_shadows", false},
                                               {"materials", Json::array({asset("materials/vidro_onibus.json")})}}})}};
}

/// A moving part: its hinge object swings by its own controller, with its sound.
Json moving_part(const std::string& id, const std::string& name, const std::string& parameter, V3 hinge,
                 const std::string& model, const char* axis_value_open, float open_angle, float seconds,
                 const std::string& glass_model = "") {
  auto pose = [&](float angle) {
    Json v = Json::array({0, 0, 0});
    v[std::string(axis_value_open) == "y" ? 1 : 2] = angle;
    return v;
  };
  auto clip = [&](const char* clip_name, float from, float to, float length) {
    return Json{{"name", clip_name},
                {"length", length},
                {"loop", false},
                {"tracks", Json::array({Json{{"path", ""},
                                             {"property", "rotation"},
                                             {"keys", Json::array({Json{{"time", 0}, {"value", pose(from)}},
                                                                   Json{{"time", length}, {"value", pose(to)}}})}}})}};
  };
  Json animator{{"type", "Animator"},
                {"parameters", Json::array({Json{{"name", parameter}, {"value", false}}})},
                {"states", Json::array({Json{{"name", "Fechada"}, {"clip", clip("Fechada", 0, 0, 0)}},
                                        Json{{"name", "Abrindo"}, {"clip", clip("Abrindo", 0, open_angle, seconds)}},
                                        Json{{"name", "Fechando"}, {"clip", clip("Fechando", open_angle, 0, seconds)}}})},
                {"transitions",
                 Json::array({Json{{"from", "Fechada"}, {"to", "Abrindo"},
                                   {"conditions", Json::array({Json{{"parameter", parameter}, {"value", true}}})}},
                              Json{{"from", "Fechando"}, {"to", "Abrindo"},
                                   {"conditions", Json::array({Json{{"parameter", parameter}, {"value", true}}})}},
                              Json{{"from", "Abrindo"}, {"to", "Fechando"},
                                   {"conditions", Json::array({Json{{"parameter", parameter}, {"value", false}}})}}})},
                {"default_state", "Fechada"}};
  Json audio{{"type", "AudioPlayer"}, {"clip", asset("sounds/door_air.wav")}, {"volume", 0.8}, {"max_distance", 60}};
  Json children = Json::array({Json{{"id", id + "_modelo"},
                                    {"name", "Modelo"},
                                    {"components", Json::array({Json{{"type", "ModelInstance"}, {"model", asset(model)}}})}}});
  if (!glass_model.empty()) children.push_back(glass_object(id + "_vidro", "Vidro", glass_model));
  return Json{{"id", id},
              {"name", name},
              {"position", v3(hinge.x, hinge.y, hinge.z)},
              {"components", Json::array({animator, audio})},
              {"children", children}};
}

Json write_template(const Bus& bus) {
  const busao::fleet::Bus& f = bus.fleet;
  const BusRow& b = bus.row;
  const std::string models = std::string("models/") + b.file + "/";
  const float g = -f.cg_height;
  const float hw = f.width / 2;
  const float zf = z_at(f, 0), zr = z_at(f, f.length);
  const float bottom = g + f.floor_height, top = g + f.height;

  // The physics wheels, axle by axle, left before right, where the fleet's table puts
  // them; their springs, dampers, caps and grip are the table's too.
  const char* const axle_ids[] = {"d", "t", "a"};  // dianteiro, traseiro, de apoio (the tag axle)
  const char* const axle_names[] = {"Dianteira", "Traseira", "Apoio"};
  Json wheels = Json::array(), wheel_models = Json::array();
  Json steered = Json::array(), driven = Json::array(), other = Json::array();
  Json children = Json::array();
  children.push_back(Json{{"id", "carroceria"},
                          {"name", "Carroceria"},
                          {"components", Json::array({Json{{"type", "ModelInstance"},
                                                           {"model", asset(models + "carroceria.gltf")}}})}});
  children.push_back(glass_object("vidros", "Vidros", models + "vidros.gltf"));
  for (int a = 0; a < f.axle_count; ++a) {
    const busao::fleet::Axle& axle = f.axles[static_cast<std::size_t>(a)];
    Json fields = Json::parse(busao::fleet::wheel_fields(f, a).dump());
    for (const auto& [side, side_id, side_name] :
         {std::tuple{-1.0f, "e", "Esquerda"}, std::tuple{1.0f, "d", "Direita"}}) {
      const std::string id = std::string("roda_") + axle_ids[a] + side_id;
      const std::string name = std::string("Roda") + axle_names[a] + side_name;
      const float x = side * axle.track / 2;
      Json wheel{{"type", "Wheel"}};
      wheel.update(fields);
      children.push_back(Json{{"id", id},
                              {"name", name},
                              {"position", v3(x, f.mount_y(), axle.z)},
                              {"components", Json::array({wheel})}});
      const std::string model_id = id + "_modelo";
      children.push_back(Json{{"id", model_id},
                              {"name", "Modelo" + name},
                              {"position", v3(x, g + f.wheel_radius, axle.z)},
                              {"components", Json::array({Json{{"type", "ModelInstance"},
                                                               {"model", asset(models + "roda.gltf")}}})}});
      wheels.push_back(ref(id));
      wheel_models.push_back(ref(model_id));
      (axle.steered ? steered : axle.driven ? driven : other).push_back(ref(id));
    }
  }
  // Doors swing out about their front edges, compartments up about their top edges.
  const float door_bottom = g + b.floor - 0.4f;
  children.push_back(moving_part("porta_frente", "PortaFrente", "AbrirPortaM", {hw + 0.005f, door_bottom, zf - 0.35f},
                                 models + "porta_frente.gltf", "y", -100, 0.9f, models + "porta_frente_vidro.gltf"));
  const float mid = z_at(f, b.middle_door_z);
  children.push_back(moving_part("porta_meio", "PortaMeio", "AbrirPortaP",
                                 {hw + 0.005f, door_bottom, mid + b.middle_door_width / 2}, models + "porta_meio.gltf",
                                 "y", -100, 0.9f, models + "porta_meio_vidro.gltf"));
  const float hatch_top = bottom + 0.05f + b.baga_height;
  children.push_back(moving_part("bagageiro_1", "Bagageiro1", "AbrirBaga1", {hw + 0.005f, hatch_top, z_at(f, b.baga1_z)},
                                 models + "bagageiro_1.gltf", "z", 75, 1.2f));
  children.push_back(moving_part("bagageiro_2", "Bagageiro2", "AbrirBaga2", {hw + 0.005f, hatch_top, z_at(f, b.baga2_z)},
                                 models + "bagageiro_2.gltf", "z", 75, 1.2f));

  // Lamps. Front lamps look along +z, rear ones along -z.
  const Rgba white{1.0f, 0.96f, 0.86f}, blue_white{0.9f, 0.95f, 1.0f}, red{1.0f, 0.08f, 0.05f},
      amber{1.0f, 0.55f, 0.05f}, warm{1.0f, 0.88f, 0.7f};
  const float lamp_y = bottom + 0.55f;
  const V3 head{0.34f, 0.16f, 0.04f}, tail{0.16f, 0.3f, 0.04f}, small{0.14f, 0.1f, 0.04f};
  auto pair = [&](const std::string& id, float x, float y, float z, V3 size, const char* material, Json light) {
    return Json::array({lamp(id + "_e", "Esquerda", {-x, y, z}, size, material, light),
                        lamp(id + "_d", "Direita", {x, y, z}, size, material, light)});
  };
  children.push_back(lamp_group("farois", "Farois",
                                pair("farol", hw - 0.35f, lamp_y, zf + 0.03f, head, "materials/lamp_headlight.json",
                                     spot(45, 50, 2.0f, white))));
  children.push_back(lamp_group("farol_alto", "FarolAlto",
                                pair("alto", hw - 0.75f, lamp_y, zf + 0.03f, head, "materials/lamp_high_beam.json",
                                     spot(90, 28, 3.0f, blue_white))));
  children.push_back(lamp_group("farol_auxiliar", "FarolAuxiliar",
                                pair("auxiliar", hw - 0.45f, bottom + 0.15f, zf + 0.1f, small,
                                     "materials/lamp_high_beam.json", spot(60, 40, 1.5f, blue_white))));
  Json brake = pair("freio", hw - 0.2f, lamp_y + 0.3f, zr - 0.03f, tail, "materials/lamp_brake.json", point(4, 1.5f, red));
  children.push_back(lamp_group("luz_freio", "LuzFreio", brake,
                                Json::array({Json{{"type", "AudioPlayer"}, {"clip", asset("sounds/brake_hiss.wav")},
                                                  {"volume", 0.4}, {"play_on_enable", false}}})));
  // A turn signal clicks each time its lamps light: the player starts when the group is switched on.
  auto signal = [&](const std::string& id, const std::string& name, float x) {
    Json lamps = Json::array({lamp(id + "_f", "Frente", {x, lamp_y + 0.2f, zf + 0.03f}, small, "materials/lamp_turn.json",
                                   point(3, 1.2f, amber)),
                              lamp(id + "_t", "Tras", {x, lamp_y + 0.7f, zr - 0.03f}, small, "materials/lamp_turn.json",
                                   point(3, 1.2f, amber))});
    return lamp_group(id, name, lamps,
                      Json::array({Json{{"type", "AudioPlayer"}, {"clip", asset("sounds/turn_signal_click.wav")},
                                        {"volume", 0.6}, {"spatial", false}, {"play_on_enable", true}}}));
  };
  children.push_back(signal("pisca_esq", "PiscaEsquerda", -(hw - 0.15f)));
  children.push_back(signal("pisca_dir", "PiscaDireita", hw - 0.15f));
  const float ceiling = top - 0.45f;
  Json cabin = Json::array();
  for (float z = zf - 1.5f; z > zr + 1.0f; z -= 3.0f)
    cabin.push_back(lamp("cabine_" + std::to_string(cabin.size()), "Luminaria", {0, ceiling, z}, {0.5f, 0.05f, 1.2f},
                         "materials/lamp_cabin.json", point(5, 1.0f, warm)));
  children.push_back(lamp_group("luz_cabine", "LuzCabine", cabin));
  children.push_back(lamp_group("luz_cabine_2", "LuzCabineMotorista",
                                Json::array({lamp("cabine_motorista", "Luminaria", {-hw + 0.6f, ceiling, zf - 1.3f},
                                                  {0.3f, 0.05f, 0.3f}, "materials/lamp_cabin.json",
                                                  point(2.5f, 0.8f, warm))})));
  // What the auxiliary switches work: the destination sign, the radio's display, the
  // aisle strip, the air conditioning's lamp and the roof's marker lamps.
  children.push_back(lamp_group("letreiro", "Letreiro",
                                Json::array({lamp("letreiro_painel", "Painel", {0, top - 0.2f, zf + 0.01f},
                                                  {f.width * 0.7f, 0.22f, 0.03f}, "materials/lamp_sign.json",
                                                  Json())})));
  children.push_back(lamp_group("radio_painel", "RadioPainel",
                                Json::array({lamp("radio_display", "Display", {-hw + 0.9f, g + b.floor + 0.8f, zf - 0.51f},
                                                  {0.18f, 0.05f, 0.02f}, "materials/lamp_sign.json", Json())})));
  children.push_back(lamp_group("luzes_corredor", "LuzesCorredor",
                                Json::array({lamp("corredor", "Faixa", {0, g + b.floor + 0.02f, (zf + zr) / 2},
                                                  {0.05f, 0.02f, f.length - 3}, "materials/lamp_cabin.json",
                                                  point(4, 0.5f, warm))})));
  children.push_back(lamp_group("ar_condicionado", "ArCondicionado",
                                Json::array({lamp("ar_lampada", "Lampada", {-hw + 1.1f, g + b.floor + 0.8f, zf - 0.51f},
                                                  {0.05f, 0.05f, 0.02f}, "materials/lamp_cabin.json", Json())})));
  children.push_back(lamp_group("luzes_teto", "LuzesTeto",
                                pair("teto", hw - 0.1f, top + 0.03f, zf - 0.1f, small, "materials/lamp_turn.json", Json())));

  // Engine note and horn for the driving component.
  children.push_back(Json{{"id", "som_motor"},
                          {"name", "SomMotor"},
                          {"position", v3(0, 0, zf - 1.0f)},
                          {"components", Json::array({Json{{"type", "AudioPlayer"},
                                                           {"clip", asset("sounds/diesel_engine_loop.wav")},
                                                           {"loop", true},
                                                           {"play_on_enable", true},
                                                           {"volume", 0.7}}})}});
  children.push_back(Json{{"id", "buzina"},
                          {"name", "Buzina"},
                          {"position", v3(0, 0, zf)},
                          {"components", Json::array({Json{{"type", "AudioPlayer"},
                                                           {"clip", asset("sounds/horn.wav")},
                                                           {"loop", true}}})}});

  // The cameras, mirrors and minimap (camera_rig.hpp).
  children.push_back(camera_rig::rig({hw, g + b.floor, top, zf, zr, layout_of(bus).windscreen_top}, "onibus"));

  Json components = Json::array();
  // The body is laden: the fleet's figures (the springs' sag, the ride height) are
  // set at gross weight, and so is what the driving benchmark holds the bus to.
  components.push_back(Json{{"type", "RigidBody"}, {"mass", f.gross_mass_kg}, {"angular_damping", 0.1}});
  components.push_back(Json{{"type", "BoxCollider"},
                            {"size", v3(f.width, top - bottom, f.length)},
                            {"center", v3(0, (top + bottom) / 2, (zf + zr) / 2)}});
  components.push_back(Json{{"type", "controlarcarro"},
                            {"rigidbody", ref("onibus")},
                            {"pesoCarro", f.gross_mass_kg},
                            {"tracao", "Trazeira"},
                            {"wc_rodas", wheels},
                            {"rodas", wheel_models}});
  components.push_back(Json{{"type", "Luzes"},
                            {"LuzPiscaEsq", ref("pisca_esq")},
                            {"LuzPiscaDir", ref("pisca_dir")},
                            {"LuzFreio", ref("luz_freio")},
                            {"LuzesNormais", ref("farois")},
                            {"Luzalta", ref("farol_alto")},
                            {"Luzcabine", ref("luz_cabine")},
                            {"Luzcabine2", ref("luz_cabine_2")}});
  components.push_back(Json{{"type", "LIGHTLUZALTA"}, {"LuzesNormais", ref("farol_auxiliar")}});
  components.push_back(Json{{"type", "radio"},
                            {"LuzesNormais", ref("letreiro")},
                            {"Luzalta", ref("radio_painel")},
                            {"Luzcabine", ref("luzes_corredor")}});
  components.push_back(Json{{"type", "AR"}, {"LuzesNormais", ref("ar_condicionado")}, {"Luzalta", ref("luzes_teto")}});
  for (const auto& [type, id] : {std::pair{"AbrirPortaM", "porta_frente"}, std::pair{"AbrirPortaP", "porta_meio"},
                                 std::pair{"AbrirBaga1", "bagageiro_1"}, std::pair{"AbrirBaga2", "bagageiro_2"}})
    components.push_back(Json{{"type", type},
                              {"_animator", Json{{"ref", id}, {"component", "Animator"}}},
                              {"_audioSource", Json{{"ref", id}, {"component", "AudioPlayer"}}}});
  // The driving physics: engine, gearbox, brakes and steering on the wheels above.
  Json drive{{"type", "BusDrive"}};
  drive.update(Json::parse(busao::fleet::bus_drive_fields(f).dump()));
  drive["steered_wheels"] = steered;
  drive["driven_wheels"] = driven;
  if (!other.empty()) drive["other_wheels"] = other;
  drive["engine_sound"] = Json{{"ref", "som_motor"}, {"component", "AudioPlayer"}};
  drive["horn_sound"] = Json{{"ref", "buzina"}, {"component", "AudioPlayer"}};
  components.push_back(drive);
  // The world keeps its origin under the bus, and a bus that has fallen through the
  // ground or lies on its side goes back on the road (game/world).
  components.push_back(Json{{"type", "FloatingOrigin"}});
  components.push_back(Json{{"type", "Recuperacao"}});

  Json root{{"id", "onibus"},
            {"name", "Onibus"},
            {"tag", "Player"},
            {"layer", 2},
            {"components", components},
            {"children", children}};
  return root;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path root = argc > 1 ? argv[1] : BUSAO_SOURCE_ASSETS;
  try {
    write_lamp(root / "models" / "lamp.gltf");
    for (std::size_t index = 0; index < std::size(kRows); ++index) {
      const Bus bus{busao::fleet::buses()[index], kRows[index]};
      const busao::fleet::Bus& f = bus.fleet;
      const BusRow& b = bus.row;
      check_openings(bus);
      const auto dir = root / "models" / b.file;
      write_body(bus, dir);
      const float door_height = 1.95f + 0.4f;
      write_door(dir / "porta_frente.gltf", dir / "porta_frente_vidro.gltf", "PortaFrente", b.front_door_width,
                 door_height, b.paint);
      write_door(dir / "porta_meio.gltf", dir / "porta_meio_vidro.gltf", "PortaMeio", b.middle_door_width, door_height,
                 b.paint);
      write_hatch(dir / "bagageiro_1.gltf", "Bagageiro1", b.baga_width, b.baga_height, b.paint);
      write_hatch(dir / "bagageiro_2.gltf", "Bagageiro2", b.baga_width, b.baga_height, b.paint);
      write_wheel(dir / "roda.gltf", f.wheel_radius);
      write_file(root / "templates" / (std::string(b.file) + ".json"), write_template(bus));
      std::cout << "carousel " << index << ": " << b.file << " (" << f.label << ", " << f.gross_mass_kg << " kg, "
                << f.length << " m)\n";
    }
  } catch (const std::exception& e) {
    std::cerr << "busao_make_buses: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
