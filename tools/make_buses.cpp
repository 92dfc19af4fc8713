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
// Inside each file the pieces are separate named nodes (the body's shell, glass,
// bumpers, the interior with the driver's seat and steering wheel, ...).
//
// Axes are the game's: +x right, +y up, +z forward, metres. glTF's +x is our -x, so
// positions are mirrored on the way out (and the winding turned to match).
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

void write_body(const Bus& bus, const std::filesystem::path& dir) {
  const busao::fleet::Bus& f = bus.fleet;
  const BusRow& b = bus.row;
  const float g = -f.cg_height;
  const float hw = f.width / 2;
  const float zf = z_at(f, 0), zr = z_at(f, f.length);
  const float bottom = g + f.floor_height, top = g + f.height;
  const float sill = g + (b.double_deck ? b.floor + 0.85f : std::max(b.floor + 0.75f, 1.45f));
  const float window_top = top - 0.28f;

  Part shell = part(b.paint);
  shell.box({-hw + 0.02f, bottom, zr + 0.02f}, {hw - 0.02f, top, zf - 0.02f});
  Part glass = part(kGlass);
  // Side windows, windscreen and rear window stand a little proud of the shell.
  glass.box({-hw, sill, zr + 0.4f}, {hw, window_top, zf - 0.5f});
  glass.box({-hw + 0.12f, g + b.floor + 0.25f, zf - 0.5f}, {hw - 0.12f, window_top, zf});
  glass.box({-hw + 0.25f, sill + 0.1f, zr}, {hw - 0.25f, window_top - 0.1f, zr + 0.4f});
  if (b.double_deck) {
    const float upper_sill = g + f.height * 0.56f;
    glass.box({-hw, upper_sill, zr + 0.4f}, {hw, window_top, zf - 0.3f});
  }
  Part stripe = part(b.stripe);
  stripe.box({-hw - 0.005f, sill - 0.35f, zr + 0.05f}, {hw + 0.005f, sill - 0.15f, zf - 0.05f});
  Part bumpers = part(kDark);
  bumpers.box({-hw + 0.05f, bottom, zf - 0.05f}, {hw - 0.05f, bottom + 0.35f, zf + 0.08f});
  bumpers.box({-hw + 0.05f, bottom, zr - 0.08f}, {hw - 0.05f, bottom + 0.35f, zr + 0.05f});
  // Dark doorways, so that an opened door shows an opening behind it.
  Part doorways = part(kDark);
  const float front_door_z = zf - 0.35f;
  doorways.box({hw - 0.01f, g + b.floor - 0.4f, front_door_z - b.front_door_width},
               {hw + 0.004f, g + b.floor + 1.95f, front_door_z});
  const float mid = z_at(f, b.middle_door_z);
  doorways.box({hw - 0.01f, g + b.floor - 0.4f, mid - b.middle_door_width / 2},
               {hw + 0.004f, g + b.floor + 1.95f, mid + b.middle_door_width / 2});
  for (float from_front : {b.baga1_z, b.baga2_z}) {
    const float z = z_at(f, from_front);
    doorways.box({hw - 0.01f, bottom + 0.05f, z - b.baga_width / 2},
                 {hw + 0.004f, bottom + 0.05f + b.baga_height, z + b.baga_width / 2});
  }

  // The interior: floor, rows of seats, the driver's seat, the steering wheel and
  // the dashboard. The driver sits on the left: Brazil drives on the right.
  Part floor = part(kFloor);
  floor.box({-hw + 0.08f, g + b.floor - 0.05f, zr + 0.3f}, {hw - 0.08f, g + b.floor, zf - 0.3f});
  Part seats = part(kSeat);
  for (float z = zf - 2.6f; z > zr + 1.2f; z -= 0.85f)
    for (float x : {-hw + 0.55f, hw - 0.55f}) seats.box({x - 0.45f, g + b.floor, z - 0.25f}, {x + 0.45f, g + b.floor + 1.0f, z + 0.2f});
  Part driver_seat = part(kDriverSeat);
  const float dz = zf - 1.45f, dx = -hw + 0.6f;
  driver_seat.box({dx - 0.28f, g + b.floor + 0.35f, dz - 0.28f}, {dx + 0.28f, g + b.floor + 0.5f, dz + 0.28f});
  driver_seat.box({dx - 0.28f, g + b.floor + 0.5f, dz - 0.36f}, {dx + 0.28f, g + b.floor + 1.25f, dz - 0.26f});
  driver_seat.box({dx - 0.08f, g + b.floor, dz - 0.08f}, {dx + 0.08f, g + b.floor + 0.35f, dz + 0.08f});
  Part wheel = part(kDark);
  wheel.box({dx - 0.25f, g + b.floor + 0.95f, dz + 0.45f}, {dx + 0.25f, g + b.floor + 1.0f, dz + 0.5f});
  Part dash = part(kDash);
  dash.box({-hw + 0.1f, g + b.floor + 0.4f, zf - 0.75f}, {hw - 0.1f, g + b.floor + 0.95f, zf - 0.5f});

  std::vector<NodeDesc> nodes;
  nodes.push_back({"Carroceria", {}, {}, {1, 2, 3, 4, 5, 6}});
  nodes.push_back({"Casco", {}, {shell}, {}});
  nodes.push_back({"Vidros", {}, {glass}, {}});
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
void write_door(const std::filesystem::path& file, const char* name, float width, float height, Rgba paint) {
  Part frame = part(paint);
  frame.box({0, 0, -width}, {0.05f, 0.25f, 0});
  frame.box({0, height - 0.15f, -width}, {0.05f, height, 0});
  frame.box({0, 0, -0.08f}, {0.05f, height, 0});
  frame.box({0, 0, -width}, {0.05f, height, -width + 0.08f});
  Part glass = part(kGlass);
  glass.box({0.01f, 0.25f, -width + 0.08f}, {0.04f, height - 0.15f, -0.08f});
  write_model(file, {{name, {}, {}, {1, 2}}, {"Moldura", {}, {frame}, {}}, {"Vidro", {}, {glass}, {}}});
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

/// A moving part: its hinge object swings by its own controller, with its sound.
Json moving_part(const std::string& id, const std::string& name, const std::string& parameter, V3 hinge,
                 const std::string& model, const char* axis_value_open, float open_angle, float seconds) {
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
  return Json{{"id", id},
              {"name", name},
              {"position", v3(hinge.x, hinge.y, hinge.z)},
              {"components", Json::array({animator, audio})},
              {"children", Json::array({Json{{"id", id + "_modelo"},
                                             {"name", "Modelo"},
                                             {"components", Json::array({Json{{"type", "ModelInstance"},
                                                                              {"model", asset(model)}}})}}})}};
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
                                 models + "porta_frente.gltf", "y", -100, 0.9f));
  const float mid = z_at(f, b.middle_door_z);
  children.push_back(moving_part("porta_meio", "PortaMeio", "AbrirPortaP",
                                 {hw + 0.005f, door_bottom, mid + b.middle_door_width / 2}, models + "porta_meio.gltf",
                                 "y", -100, 0.9f));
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
                                Json::array({lamp("radio_display", "Display", {-hw + 0.9f, g + b.floor + 0.9f, zf - 0.6f},
                                                  {0.18f, 0.05f, 0.02f}, "materials/lamp_sign.json", Json())})));
  children.push_back(lamp_group("luzes_corredor", "LuzesCorredor",
                                Json::array({lamp("corredor", "Faixa", {0, g + b.floor + 0.02f, (zf + zr) / 2},
                                                  {0.05f, 0.02f, f.length - 3}, "materials/lamp_cabin.json",
                                                  point(4, 0.5f, warm))})));
  children.push_back(lamp_group("ar_condicionado", "ArCondicionado",
                                Json::array({lamp("ar_lampada", "Lampada", {-hw + 1.1f, g + b.floor + 0.9f, zf - 0.6f},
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
  children.push_back(camera_rig::rig({hw, g + b.floor, top, zf, zr}, "onibus"));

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
      write_door(dir / "porta_frente.gltf", "PortaFrente", b.front_door_width, door_height, b.paint);
      write_door(dir / "porta_meio.gltf", "PortaMeio", b.middle_door_width, door_height, b.paint);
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
