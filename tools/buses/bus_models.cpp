#include "tools/buses/bus_models.hpp"

#include <cmath>
#include <algorithm>
#include <numbers>
#include <tuple>
#include <utility>
#include <vector>

#include "tools/buses/body_layout.hpp"
#include "tools/buses/livery.hpp"
#include "tools/common/gltf_writer.hpp"
#include "tools/common/mesh_builder.hpp"

#include <glm/gtc/matrix_transform.hpp>

namespace buses {

namespace fleet = busao::fleet;
using tools::GltfWriter;
using tools::MeshBuilder;

namespace {

constexpr const char* kGenerator = "busao_make_buses";

const motor::Color kGlass{0.10f, 0.16f, 0.22f};
const motor::Color kDark{0.06f, 0.06f, 0.07f};
const motor::Color kSteel{0.70f, 0.72f, 0.75f};
const motor::Color kFloor{0.30f, 0.30f, 0.32f};
const motor::Color kSeat{0.20f, 0.28f, 0.50f};
const motor::Color kDriverSeat{0.12f, 0.12f, 0.12f};
const motor::Color kDash{0.15f, 0.15f, 0.16f};

/// The triangles and draw calls of what one bus's files hold (each wheel counted once
/// for every wheel of the bus), for the budget the generator prints.
Budget* g_budget = nullptr;
int g_copies = 1;  // how many times the file being written is drawn on the bus

/// A mesh drawn in one plain colour of `file`.
MeshBuilder part(GltfWriter& file, motor::Color c, float roughness = 0.6f, float metallic = 0) {
  MeshBuilder m;
  m.use_material(file.add_material({.base_color = {c.r, c.g, c.b, c.a}, .metallic = metallic, .roughness = roughness}));
  return m;
}

/// A node of its own holding `mesh`, at `translation` and `rotation` from its parent;
/// returns the node.
int mesh_node(GltfWriter& file, const std::string& name, const MeshBuilder& mesh, glm::vec3 translation = glm::vec3(0),
              glm::quat rotation = glm::quat(1, 0, 0, 0)) {
  if (g_budget)
    for (const tools::SubMesh& sub : mesh.sub_meshes()) {
      if (sub.indices.empty()) continue;
      g_budget->triangles += g_copies * static_cast<int>(sub.indices.size() / 3);
      g_budget->draw_calls += g_copies;
    }
  return file.add_node({.name = name, .translation = translation, .rotation = rotation, .mesh = file.add_mesh(name, mesh)});
}

/// A round bar from `a` to `b`.
void bar(MeshBuilder& m, glm::vec3 a, glm::vec3 b, float radius, int segments = 6) {
  m.cylinder(a, b - a, radius, segments);
}

const motor::Color kLensClear{0.72f, 0.75f, 0.78f};
const motor::Color kLensRed{0.32f, 0.02f, 0.02f};
const motor::Color kLensAmber{0.55f, 0.28f, 0.02f};
const motor::Color kLensWhite{0.85f, 0.85f, 0.85f};
const motor::Color kSignOff{0.10f, 0.07f, 0.02f};
const motor::Color kChrome{0.80f, 0.82f, 0.85f};
const motor::Color kWell{0.03f, 0.03f, 0.03f};
const motor::Color kDial{0.85f, 0.86f, 0.84f};

constexpr float kCorner = 0.12f;  // the body's vertical corners, rounded
constexpr float kRoofEdge = 0.22f;  // the roof's long edges, rounded

/// The points of a quarter circle round `c` (x, z) from `a0` radians, ccw, in `n` steps.
std::vector<glm::vec2> arc(glm::vec2 c, float r, float a0, int n) {
  std::vector<glm::vec2> out;
  for (int i = 0; i <= n; ++i) {
    const float a = a0 + std::numbers::pi_v<float> / 2 * static_cast<float>(i) / static_cast<float>(n);
    out.push_back(c + r * glm::vec2(std::cos(a), std::sin(a)));
  }
  return out;
}

void write_body(const fleet::Bus& f, std::size_t index, const std::filesystem::path& dir,
                const std::filesystem::path& texture_dir) {
  const fleet::Body& b = f.body;
  const BodyLayout l = layout_of(f);
  GltfWriter file(kGenerator), glass_file(kGenerator);
  const float hw = l.hw, zf = l.zf, zr = l.zr, bottom = l.bottom, top = l.top, t = l.wall;
  const float roof_base = top - kRoofEdge, rc = kCorner;
  const float length = zf - zr;

  // The wheel arches: each wheel's opening in the side walls, in (z, y) strips that
  // follow its round top, and the dark well behind it.
  const float well_x = hw - 0.55f;  // the wells' inner walls, clear of the tyres
  struct Arch {
    float z, y, r;
  };
  std::vector<Arch> arches;
  for (int a = 0; a < f.axle_count; ++a)
    arches.push_back({f.axles[static_cast<std::size_t>(a)].z, l.g + f.wheel_radius, f.wheel_radius + 0.08f});
  constexpr int kArchStrips = 8;
  std::vector<Rect> arch_holes;
  for (const Arch& a : arches)
    for (int i = 0; i < kArchStrips; ++i) {
      const float z0 = a.z - a.r + 2 * a.r * static_cast<float>(i) / kArchStrips;
      const float z1 = a.z - a.r + 2 * a.r * static_cast<float>(i + 1) / kArchStrips;
      const float dz = (z0 + z1) / 2 - a.z;
      const float y1 = a.y + std::sqrt(std::max(0.0f, a.r * a.r - dz * dz));
      if (y1 > bottom) arch_holes.push_back({z0, z1, bottom, y1});
    }

  // The shell: a roof with rounded edges, an underside, rounded corners and four walls
  // with real openings, each wall a slab so that it shows a face inside as well as out.
  MeshBuilder shell = part(file, b.paint, 0.3f);
  {
    // The roof's cross-section (x, y) drawn in the x/z plane and stood along z.
    std::vector<glm::vec2> profile{{-hw, -(roof_base - t)}, {hw, -(roof_base - t)}};
    for (const glm::vec2 p : arc({hw - kRoofEdge, roof_base}, kRoofEdge, 0, 5)) profile.push_back({p.x, -p.y});
    for (const glm::vec2 p : arc({-hw + kRoofEdge, roof_base}, kRoofEdge, std::numbers::pi_v<float> / 2, 5))
      profile.push_back({p.x, -p.y});
    shell.set_transform(glm::rotate(glm::mat4(1), std::numbers::pi_v<float> / 2, glm::vec3(1, 0, 0)));
    shell.extrude(profile, zr, zf);
    shell.set_transform(glm::mat4(1));
  }
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f}) {
      // A quarter round post at each corner, from the skirt to the roof.
      const glm::vec2 c{sx * (hw - rc), sz > 0 ? zf - rc : zr + rc};
      const float a0 = sx > 0 ? (sz > 0 ? 0 : -std::numbers::pi_v<float> / 2)
                              : (sz > 0 ? std::numbers::pi_v<float> / 2 : std::numbers::pi_v<float>);
      std::vector<glm::vec2> pie{c};
      for (const glm::vec2 p : arc(c, rc, a0, 4)) pie.push_back(p);
      shell.extrude(pie, bottom, roof_base);
    }
  // The underside, split round the wheel wells.
  auto slab_round_wells = [&](MeshBuilder& m, float y0, float y1) {
    m.box({-well_x, y0, zr + t}, {well_x, y1, zf - t});
    std::vector<Rect> wells;
    for (const Arch& a : arches) wells.push_back({a.z - a.r, a.z + a.r, 0, 1});
    wall_with_holes({zr + t, zf - t, 0, 1}, wells, [&](Rect r) {
      m.box({-hw + t, y0, r.u0}, {-well_x, y1, r.u1});
      m.box({well_x, y0, r.u0}, {hw - t, y1, r.u1});
    });
  };
  slab_round_wells(shell, bottom, bottom + t);
  for (float side : {-1.0f, 1.0f}) {
    std::vector<Rect> holes = l.windows_on(side);
    if (side > 0) holes.insert(holes.end(), l.right_doors.begin(), l.right_doors.end());
    holes.insert(holes.end(), arch_holes.begin(), arch_holes.end());
    const float x_out = side * hw, x_in = side * (hw - t);
    wall_with_holes({zr + rc, zf - rc, bottom, roof_base - t}, holes, [&](Rect r) {
      shell.box({std::min(x_in, x_out), r.v0, r.u0}, {std::max(x_in, x_out), r.v1, r.u1});
    });
  }
  wall_with_holes({-hw + rc, hw - rc, bottom, roof_base - t}, l.front_windows,
                  [&](Rect r) { shell.box({r.u0, r.v0, zf - t}, {r.u1, r.v1, zf}); });
  wall_with_holes({-hw + rc, hw - rc, bottom, roof_base - t}, l.rear_windows,
                  [&](Rect r) { shell.box({r.u0, r.v0, zr}, {r.u1, r.v1, zr + t}); });

  // Dark rubber round the front and rear panes and the doors, and the side windows in
  // one black band: pillars and panes read as one run of tinted glass.
  MeshBuilder seals = part(file, kDark, 0.4f);
  const float seal = 0.03f;
  auto frame = [&](Rect r, auto&& place) {
    place(Rect{r.u0 - seal, r.u1 + seal, r.v0 - seal, r.v0});
    place(Rect{r.u0 - seal, r.u1 + seal, r.v1, r.v1 + seal});
    place(Rect{r.u0 - seal, r.u0, r.v0, r.v1});
    place(Rect{r.u1, r.u1 + seal, r.v0, r.v1});
  };
  float panel_top = top;
  for (float side : {-1.0f, 1.0f}) {
    const auto& windows = l.windows_on(side);
    for (const Rect& w : windows) panel_top = std::min(panel_top, w.v0 - 0.06f);
    const float x0 = side > 0 ? hw : -hw - 0.008f;
    std::vector<std::pair<float, float>> bands;
    for (const Rect& w : windows)
      if (bands.empty() || bands.back().first != w.v0) bands.emplace_back(w.v0, w.v1);
    for (const auto& [v0, v1] : bands) {
      std::vector<Rect> holes = windows;
      if (side > 0) holes.insert(holes.end(), l.right_doors.begin(), l.right_doors.end());
      wall_with_holes({zr + rc, zf - rc, v0 - 0.06f, v1 + 0.06f}, holes,
                      [&](Rect r) { seals.box({x0, r.v0, r.u0}, {x0 + 0.008f, r.v1, r.u1}); });
    }
  }
  for (const Rect& d : l.right_doors)
    frame(d, [&](Rect r) { seals.box({hw, std::max(r.v0, bottom), r.u0}, {hw + 0.012f, r.v1, r.u1}); });
  for (const Rect& w : l.front_windows)
    frame(w, [&](Rect r) { seals.box({r.u0, r.v0, zf}, {r.u1, r.v1, zf + 0.01f}); });
  for (const Rect& w : l.rear_windows)
    frame(w, [&](Rect r) { seals.box({r.u0, r.v0, zr - 0.01f}, {r.u1, r.v1, zr}); });
  // The windscreen leans back: its top edge is `rake` behind its foot; dark cheeks
  // close the gaps at its sides and a strip closes its top.
  const float rake = 0.2f;
  const Rect& screen = l.front_windows.front();
  for (float x : {screen.u0, screen.u1}) {
    const glm::vec3 foot{x, screen.v0, zf - 0.015f}, head{x, screen.v1, zf - 0.015f - rake}, corner{x, screen.v1, zf};
    seals.triangle(foot, corner, head, {x > 0 ? -1.0f : 1.0f, 0, 0});
    seals.triangle(foot, head, corner, {x > 0 ? 1.0f : -1.0f, 0, 0});
  }
  seals.box({screen.u0, screen.v1, zf - rake - 0.03f}, {screen.u1, screen.v1 + 0.02f, zf});

  // The livery: decals over the lower sides, the front below the windscreen and the
  // back below the rear window, drawn from the bus's own texture.
  const std::string texture_name = fleet::file_name(index) + ".png";
  const float front_top = l.front_windows.front().v0 - 0.03f, back_top = l.rear_windows.front().v0 - 0.03f;
  write_livery(f, index, {length, panel_top - bottom, 2 * hw, front_top - bottom, back_top - bottom},
               texture_dir / texture_name);
  MeshBuilder livery;
  livery.use_material(file.add_material({.name = "Pintura",
                                         .roughness = 0.3f,
                                         .texture = "../../textures/buses/" + texture_name}));
  auto sub = [](glm::vec4 area, float u0, float u1, float v0, float v1) {
    // (u0, u1) across and (v0, v1) up the panel, 0..1, to the atlas.
    return std::pair{glm::vec2{area.x + (area.z - area.x) * u0, area.y + (area.w - area.y) * (1 - v1)},
                     glm::vec2{area.x + (area.z - area.x) * u1, area.y + (area.w - area.y) * (1 - v0)}};
  };
  const float side_h = panel_top - bottom;
  for (float side : {-1.0f, 1.0f}) {
    std::vector<Rect> holes = arch_holes;
    if (side > 0) holes.insert(holes.end(), l.right_doors.begin(), l.right_doors.end());
    const float x = side * (hw + 0.006f);
    wall_with_holes({zr + rc, zf - rc, bottom, panel_top}, holes, [&](Rect r) {
      const float v0 = (r.v0 - bottom) / side_h, v1 = (r.v1 - bottom) / side_h;
      if (side < 0) {  // seen from the left, the front is on the left
        const auto [lo, hi] = sub(LiveryAtlas::left(), (zf - r.u1) / length, (zf - r.u0) / length, v0, v1);
        livery.quad({x, r.v0, r.u1}, {x, r.v1, r.u1}, {x, r.v1, r.u0}, {x, r.v0, r.u0}, {-1, 0, 0}, lo, hi);
      } else {
        const auto [lo, hi] = sub(LiveryAtlas::right(), (r.u0 - zr) / length, (r.u1 - zr) / length, v0, v1);
        livery.quad({x, r.v0, r.u0}, {x, r.v1, r.u0}, {x, r.v1, r.u1}, {x, r.v0, r.u1}, {1, 0, 0}, lo, hi);
      }
    });
  }
  {
    const float x0 = -hw + rc, x1 = hw - rc, w = 2 * hw;
    const auto [flo, fhi] = sub(LiveryAtlas::front(), (hw - x1) / w, (hw - x0) / w, 0, 1);
    const float z = zf + 0.004f;
    livery.quad({x1, bottom, z}, {x1, front_top, z}, {x0, front_top, z}, {x0, bottom, z}, {0, 0, 1}, flo, fhi);
    const auto [blo, bhi] = sub(LiveryAtlas::back(), (x0 + hw) / w, (x1 + hw) / w, 0, 1);
    const float zb = zr - 0.004f;
    livery.quad({x0, bottom, zb}, {x0, back_top, zb}, {x1, back_top, zb}, {x1, bottom, zb}, {0, 0, -1}, blo, bhi);
  }

  // Bumpers wrapping a little round the corners.
  MeshBuilder bumpers = part(file, {0.12f, 0.12f, 0.13f}, 0.5f);
  bumpers.bevelled_box({-hw - 0.02f, bottom - 0.08f, zf - 0.1f}, {hw + 0.02f, bottom + 0.28f, zf + 0.1f}, 0.05f);
  bumpers.bevelled_box({-hw - 0.02f, bottom - 0.08f, zr - 0.1f}, {hw + 0.02f, bottom + 0.28f, zr + 0.1f}, 0.05f);

  // The lamps' housings and their lenses while off; a lit lamp (the template's lamp
  // objects, in the same places) glows over its lens.
  const float lamp_y = bottom + 0.55f;
  MeshBuilder lamps = part(file, kDark, 0.3f);
  auto lens = [&](motor::Color c, glm::vec3 at, glm::vec3 size) {
    lamps.use_material(file.add_material({.base_color = {c.r, c.g, c.b, 1}, .roughness = 0.1f}));
    const glm::vec3 h{size.x / 2 - 0.004f, size.y / 2 - 0.004f, size.z / 2 - 0.004f};
    lamps.box(at - h, at + h);
  };
  auto bezel = [&](glm::vec3 lo, glm::vec3 hi) {
    lamps.use_material(file.add_material({.base_color = {kDark.r, kDark.g, kDark.b, 1}, .roughness = 0.3f}));
    lamps.bevelled_box(lo, hi, 0.02f);
  };
  const glm::vec3 head{0.34f, 0.16f, 0.04f}, tail{0.16f, 0.3f, 0.04f}, small{0.14f, 0.1f, 0.04f};
  for (float s : {-1.0f, 1.0f}) {
    bezel({s > 0 ? hw - 0.95f : -hw + 0.15f, lamp_y - 0.12f, zf - 0.01f},
          {s > 0 ? hw - 0.15f : -hw + 0.95f, lamp_y + 0.12f, zf + 0.03f});
    lens(kLensClear, {s * (hw - 0.35f), lamp_y, zf + 0.03f}, head);
    lens(kLensClear, {s * (hw - 0.75f), lamp_y, zf + 0.03f}, head);
    lens(kLensAmber, {s * (hw - 0.15f), lamp_y + 0.2f, zf + 0.03f}, small);
    lens(kLensClear, {s * (hw - 0.45f), bottom + 0.15f, zf + 0.1f}, small);
    bezel({s > 0 ? hw - 0.3f : -hw + 0.08f, lamp_y - 0.2f, zr - 0.03f},
          {s > 0 ? hw - 0.08f : -hw + 0.3f, lamp_y + 0.8f, zr + 0.01f});
    lens(kLensRed, {s * (hw - 0.2f), lamp_y + 0.3f, zr - 0.03f}, tail);
    lens(kLensWhite, {s * (hw - 0.2f), lamp_y - 0.06f, zr - 0.03f}, {0.16f, 0.16f, 0.04f});  // reversing lamp
    lens(kLensAmber, {s * (hw - 0.15f), lamp_y + 0.7f, zr - 0.03f}, small);
    lens(kLensAmber, {s * (hw - 0.1f), top + 0.03f, zf - 0.1f}, small);   // clearance lamps, front
    lens(kLensRed, {s * (hw - 0.1f), top + 0.03f, zr + 0.1f}, small);     // and rear
  }

  // The destination sign's box over the windscreen; the lit sign (the template's
  // Letreiro) glows over its dark face.
  MeshBuilder sign = part(file, kDark, 0.5f);
  const float sign_w = f.width * 0.7f;
  sign.box({-sign_w / 2 - 0.06f, top - 0.34f, zf - 0.02f}, {sign_w / 2 + 0.06f, top - 0.06f, zf + 0.015f});
  sign.use_material(file.add_material({.base_color = {kSignOff.r, kSignOff.g, kSignOff.b, 1}, .roughness = 0.2f}));
  sign.quad({sign_w / 2, top - 0.31f, zf + 0.016f}, {sign_w / 2, top - 0.09f, zf + 0.016f},
            {-sign_w / 2, top - 0.09f, zf + 0.016f}, {-sign_w / 2, top - 0.31f, zf + 0.016f}, {0, 0, 1});

  // The wheel wells, dark, and a rubber lip round each arch.
  MeshBuilder wells = part(file, kWell, 0.9f);
  for (const Arch& a : arches)
    for (float s : {-1.0f, 1.0f}) {
      const float xi = s * well_x, xo = s * (hw - t);
      const float top_y = a.y + a.r;
      wells.box({std::min(xi, xi + s * 0.04f), bottom, a.z - a.r}, {std::max(xi, xi + s * 0.04f), top_y, a.z + a.r});
      wells.box({std::min(xi, xo), top_y, a.z - a.r}, {std::max(xi, xo), top_y + 0.04f, a.z + a.r});
      for (float zz : {a.z - a.r, a.z + a.r})
        wells.box({std::min(xi, xo), bottom, zz - 0.02f}, {std::max(xi, xo), top_y, zz + 0.02f});
    }
  for (const Rect& h : arch_holes)
    for (float s : {-1.0f, 1.0f})
      seals.box({s > 0 ? hw : -hw - 0.025f, h.v1, h.u0}, {s > 0 ? hw + 0.025f : -hw, h.v1 + 0.05f, h.u1});

  // The step wells behind the doors and the luggage bays, dark, so that an opened
  // door or lid shows an opening behind it.
  MeshBuilder doorways = part(file, kDark);
  for (const Rect& d : l.right_doors) doorways.box({hw - 0.7f, l.door_bottom, d.u0}, {hw - t, l.floor - 0.05f, d.u1});
  for (float from_front : {b.baga1_z, b.baga2_z}) {
    const float z = z_at(f, from_front);
    doorways.box({hw - 0.01f, bottom + 0.05f, z - b.baga_width / 2},
                 {hw + 0.004f, bottom + 0.05f + b.baga_height, z + b.baga_width / 2});
  }

  // The mirrors' arms: from the body's front corners out and forward to above each
  // mirror (the mirrors themselves are the template's), then down to it.
  MeshBuilder arms = part(file, {0.08f, 0.08f, 0.09f}, 0.4f);
  {
    const float mirror_y = std::min(l.floor + 1.25f, l.windscreen_top - 0.1f);
    const float door_mirror_y = std::min({top - 0.35f, l.floor + 1.6f, l.windscreen_top - 0.1f});
    const float arm_y = std::min(mirror_y + 0.45f, roof_base - 0.05f);
    for (const auto& [from, over, to] :
         {std::tuple{glm::vec3{-hw, arm_y, zf - 0.06f}, glm::vec3{-hw - 0.25f, arm_y, zf + 0.25f},
                     glm::vec3{-hw - 0.25f, mirror_y + 0.09f, zf + 0.25f}},
          std::tuple{glm::vec3{hw, arm_y, zf - 0.06f}, glm::vec3{hw + 0.2f, arm_y, zf + 0.35f},
                     glm::vec3{hw + 0.2f, mirror_y + 0.09f, zf + 0.35f}},
          std::tuple{glm::vec3{hw - 0.05f, roof_base - 0.02f, zf}, glm::vec3{hw - 0.05f, roof_base - 0.02f, zf + 0.3f},
                     glm::vec3{hw - 0.05f, door_mirror_y + 0.07f, zf + 0.3f}}}) {
      bar(arms, from, over, 0.018f);
      bar(arms, over, to, 0.018f);
    }
  }

  // The interior: floor, rows of seats with backs, hand rails and poles, the driver's
  // seat, the steering wheel and the dashboard with its instruments. The driver sits
  // on the left: Brazil drives on the right.
  MeshBuilder floor = part(file, kFloor, 0.8f);
  slab_round_wells(floor, l.floor - 0.05f, l.floor);
  MeshBuilder seats = part(file, kSeat, 0.85f);
  // Cushions and backs in the moquette (the backs a shade darker); their legs plain.
  const std::string moquette = "../../textures/buses/" + std::string(kSeatTexture);
  const int cushion = file.add_material({.base_color = {1, 1, 1, 1}, .roughness = 0.85f, .texture = moquette});
  const int back = file.add_material({.base_color = {0.75f, 0.75f, 0.78f, 1}, .roughness = 0.85f, .texture = moquette});
  const int legs = file.add_material({.base_color = {kSeat.r, kSeat.g, kSeat.b, 1}, .roughness = 0.85f});
  MeshBuilder rails = part(file, kSteel, 0.25f, 0.8f);
  auto in_doorway = [&](float x, float z) {
    for (const Rect& d : l.right_doors)
      if (x > 0 && z + 0.2f > d.u0 - 0.1f && z - 0.25f < d.u1 + 0.1f) return true;
    return false;
  };
  auto seat_rows = [&](float y, float from_z, bool upstairs, float ceiling) {
    int row = 0;
    for (float z = from_z; z > zr + 1.2f; z -= 0.85f, ++row) {
      for (float x : {-hw + 0.55f, hw - 0.55f}) {
        if (!upstairs && in_doorway(x, z)) continue;
        seats.use_material(cushion);
        seats.bevelled_box({x - 0.44f, y + 0.4f, z - 0.22f}, {x + 0.44f, y + 0.52f, z + 0.2f}, 0.03f);
        seats.use_material(back);
        seats.bevelled_box({x - 0.44f, y + 0.5f, z - 0.3f}, {x + 0.44f, y + 1.05f, z - 0.18f}, 0.03f);
        seats.use_material(legs);
        seats.box({x - 0.05f, y, z - 0.05f}, {x + 0.05f, y + 0.4f, z + 0.05f});
        bar(rails, {x - 0.4f, y + 1.08f, z - 0.26f}, {x + 0.4f, y + 1.08f, z - 0.26f}, 0.015f);  // grab handle
        if (row % 2 == 0) bar(rails, {x + (x > 0 ? -0.47f : 0.47f), y, z - 0.3f},
                              {x + (x > 0 ? -0.47f : 0.47f), ceiling - 0.15f, z - 0.3f}, 0.018f);
      }
    }
    for (float s : {-1.0f, 1.0f})
      bar(rails, {s * (hw - 1.0f), ceiling - 0.15f, zr + 0.8f}, {s * (hw - 1.0f), ceiling - 0.15f, zf - 2.0f}, 0.018f);
  };
  const float lower_ceiling = l.upper_floor > 0 ? l.upper_floor - 0.1f : roof_base - t;
  seat_rows(l.floor, zf - 2.6f, false, lower_ceiling);
  if (l.upper_floor > 0) {
    floor.box({-hw + t, l.upper_floor - 0.1f, zr + t}, {hw - t, l.upper_floor, zf - t});
    seat_rows(l.upper_floor, zf - 0.8f, true, roof_base - t);
  }
  MeshBuilder driver_seat = part(file, kDriverSeat, 0.8f);
  const float dz = zf - 1.45f, dx = -hw + 0.6f;
  driver_seat.bevelled_box({dx - 0.28f, l.floor + 0.35f, dz - 0.28f}, {dx + 0.28f, l.floor + 0.52f, dz + 0.28f}, 0.04f);
  driver_seat.bevelled_box({dx - 0.28f, l.floor + 0.5f, dz - 0.38f}, {dx + 0.28f, l.floor + 1.25f, dz - 0.25f}, 0.04f);
  driver_seat.box({dx - 0.08f, l.floor, dz - 0.08f}, {dx + 0.08f, l.floor + 0.35f, dz + 0.08f});
  // The steering wheel: a rim of bars round a hub on three spokes, lying almost flat
  // as a bus's does (its far edge higher), on a column down into the dashboard. The
  // wheel is built in its own axes (x across, y up its face, z down the column) and
  // its node stands at its centre, so turning the node about z turns it on the column.
  MeshBuilder wheel = part(file, kDark, 0.5f);
  const glm::vec3 wc{dx, l.floor + 1.0f, dz + 0.55f};
  const glm::vec3 wu{1, 0, 0}, wv = glm::normalize(glm::vec3(0, 0.57f, 0.82f));
  const glm::vec3 column = glm::normalize(glm::cross(wu, wv));
  const float radius = 0.22f;
  auto on_rim = [&](float a) { return radius * glm::vec3(std::cos(a), std::sin(a), 0); };
  constexpr int kRim = 18;
  for (int i = 0; i < kRim; ++i) {
    const float a0 = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kRim;
    const float a1 = 2 * std::numbers::pi_v<float> * static_cast<float>(i + 1) / kRim;
    bar(wheel, on_rim(a0), on_rim(a1), 0.02f);
  }
  for (float a : {0.0f, std::numbers::pi_v<float>, -std::numbers::pi_v<float> / 2})
    bar(wheel, glm::vec3(0), on_rim(a), 0.014f, 4);
  bar(wheel, {0, 0, -0.02f}, {0, 0, 0.06f}, 0.04f, 8);  // the hub
  const glm::quat wheel_pose = glm::quat_cast(glm::mat3(wu, wv, column));
  MeshBuilder dash = part(file, kDash, 0.7f);
  dash.bevelled_box({-hw + t, l.floor + 0.4f, zf - 0.5f}, {hw - t, l.floor + 0.9f, zf - t}, 0.04f);
  bar(dash, wc + column * 0.06f, wc + column * 0.45f, 0.035f, 8);  // the column, which stays put
  // The instrument binnacle before the driver: speedometer and tachometer dials.
  dash.bevelled_box({dx - 0.3f, l.floor + 0.85f, zf - 0.62f}, {dx + 0.3f, l.floor + 1.05f, zf - 0.4f}, 0.03f);
  MeshBuilder dials = part(file, kDial, 0.3f);
  for (float ox : {-0.13f, 0.13f}) bar(dials, {dx + ox, l.floor + 0.96f, zf - 0.62f}, {dx + ox, l.floor + 0.96f, zf - 0.635f}, 0.075f, 16);
  dials.use_material(file.add_material({.base_color = {0.8f, 0.1f, 0.05f, 1}, .roughness = 0.3f}));
  for (float ox : {-0.13f, 0.13f})
    dials.box({dx + ox - 0.004f, l.floor + 0.96f, zf - 0.645f}, {dx + ox + 0.004f, l.floor + 1.02f, zf - 0.635f});

  floor.append(seats);
  floor.append(rails);
  const int root = file.add_node({.name = "Carroceria"});
  for (const auto& [name, mesh] :
       {std::pair{"Casco", &shell}, std::pair{"Borrachas", &seals}, std::pair{"Pintura", &livery},
        std::pair{"ParaChoques", &bumpers}, std::pair{"Lanternas", &lamps}, std::pair{"CaixaDoLetreiro", &sign},
        std::pair{"CaixasDeRoda", &wells}, std::pair{"Vaos", &doorways}, std::pair{"BracosDosEspelhos", &arms}})
    file.add_child(root, mesh_node(file, name, *mesh));
  const int interior = mesh_node(file, "Interior", floor);
  file.add_child(root, interior);
  for (const auto& [name, mesh] : {std::pair{"BancoMotorista", &driver_seat}, std::pair{"Painel", &dash},
                                   std::pair{"Instrumentos", &dials}})
    file.add_child(interior, mesh_node(file, name, *mesh));
  file.add_child(interior, mesh_node(file, "Volante", wheel, wc, wheel_pose));
  file.write(dir / "carroceria.gltf");

  // The glass, one double-sided pane in each opening a little in from the paint. It
  // is a file of its own: the template draws it with the see-through glass material.
  MeshBuilder glass = part(glass_file, kGlass);
  for (float side : {-1.0f, 1.0f})
    for (const Rect& w : l.windows_on(side)) {
      const float x = side * (hw - 0.015f);
      glass.quad({x, w.v0, w.u0}, {x, w.v1, w.u0}, {x, w.v1, w.u1}, {x, w.v0, w.u1}, {side, 0, 0});
    }
  for (std::size_t i = 0; i < l.front_windows.size(); ++i) {
    const Rect& w = l.front_windows[i];
    const float z0 = zf - 0.015f, z1 = i == 0 ? z0 - rake : z0;
    const glm::vec3 n = glm::normalize(glm::vec3(0, z0 - z1, w.v1 - w.v0));
    glass.quad({w.u0, w.v0, z0}, {w.u1, w.v0, z0}, {w.u1, w.v1, z1}, {w.u0, w.v1, z1}, n);
  }
  for (const Rect& w : l.rear_windows) {
    const float z = zr + 0.015f;
    glass.quad({w.u0, w.v0, z}, {w.u1, w.v0, z}, {w.u1, w.v1, z}, {w.u0, w.v1, z}, {0, 0, -1});
  }
  mesh_node(glass_file, "Vidros", glass);
  glass_file.write(dir / "vidros.gltf");
}

/// A door leaf: hinged at its front edge (the node's origin), reaching back along -z.
/// Its frame is `file`, its glass `glass_file` (drawn see-through by the template).
void write_door(const std::filesystem::path& path, const std::filesystem::path& glass_path, const char* name,
                float width, float height, motor::Color paint) {
  GltfWriter file(kGenerator), glass_file(kGenerator);
  MeshBuilder frame = part(file, paint, 0.3f);
  frame.box({0, 0, -width}, {0.05f, 0.25f, 0});
  frame.box({0, height - 0.15f, -width}, {0.05f, height, 0});
  frame.box({0, 0, -0.08f}, {0.05f, height, 0});
  frame.box({0, 0, -width}, {0.05f, height, -width + 0.08f});
  frame.box({0, height * 0.55f - 0.03f, -width + 0.08f}, {0.05f, height * 0.55f + 0.03f, -0.08f});
  MeshBuilder glass = part(glass_file, kGlass);
  glass.quad({0.025f, 0.25f, -width + 0.08f}, {0.025f, height - 0.15f, -width + 0.08f},
             {0.025f, height - 0.15f, -0.08f}, {0.025f, 0.25f, -0.08f}, {1, 0, 0});
  file.add_node({.name = name, .children = {mesh_node(file, "Moldura", frame)}});
  file.write(path);
  mesh_node(glass_file, "Vidro", glass);
  glass_file.write(glass_path);
}

/// A luggage compartment's lid: hinged along its top edge (the origin), hanging down.
void write_hatch(const std::filesystem::path& path, const char* name, float width, float height, motor::Color paint) {
  GltfWriter file(kGenerator);
  MeshBuilder lid = part(file, paint, 0.3f);
  lid.box({0, -height, -width / 2}, {0.04f, 0, width / 2});
  MeshBuilder handle = part(file, kSteel);
  handle.box({0.04f, -height + 0.08f, -0.15f}, {0.06f, -height + 0.12f, 0.15f});
  file.add_node({.name = name, .children = {mesh_node(file, "Tampa", lid), mesh_node(file, "Puxador", handle)}});
  file.write(path);
}

/// A tyre about the x axis from `x0` to `x1`: the tread, a rounded shoulder and the
/// sidewall down to the rim on each face, drawn with the tyre texture (tools/buses/
/// livery.hpp): one tread block and one stretch of sidewall per segment.
void tyre_round(MeshBuilder& m, float x0, float x1, float radius) {
  constexpr int kSegments = 28;
  const float shoulder = std::min(0.025f, (x1 - x0) / 4), wall_top = radius * 0.93f, wall_foot = radius * 0.6f;
  auto at = [](float x, float a, float r) { return glm::vec3(x, std::cos(a) * r, std::sin(a) * r); };
  for (int i = 0; i < kSegments; ++i) {
    const float a0 = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kSegments;
    const float a1 = 2 * std::numbers::pi_v<float> * static_cast<float>(i + 1) / kSegments, am = (a0 + a1) / 2;
    const glm::vec3 out{0, std::cos(am), std::sin(am)};
    const float t0 = x0 + shoulder, t1 = x1 - shoulder;
    m.quad(at(t1, a0, radius), at(t0, a0, radius), at(t0, a1, radius), at(t1, a1, radius), out, {0, 0}, {1, 0.5f});
    for (float side : {-1.0f, 1.0f}) {
      const float face = side < 0 ? x0 : x1, edge = side < 0 ? t0 : t1;
      m.quad(at(edge, a0, radius), at(face, a0, wall_top), at(face, a1, wall_top), at(edge, a1, radius),
             glm::normalize(out + glm::vec3(side, 0, 0)), {0, 0.94f}, {1, 1});
      m.quad(at(face, a0, wall_top), at(face, a0, wall_foot), at(face, a1, wall_foot), at(face, a1, wall_top),
             {side, 0, 0}, {0, 0.5f}, {1, 0.94f});
    }
  }
}

/// A wheel about the x axis through the origin: tyre, rim and hub with its nuts on
/// both faces (the same model turns the same way on either side). A twin wheel is
/// two tyres side by side, as on the rear axle of a big bus.
void write_wheel(const std::filesystem::path& path, float radius, bool twin, int copies) {
  GltfWriter file(kGenerator);
  g_copies = copies;
  MeshBuilder tyre;
  tyre.use_material(file.add_material({.name = "Pneu", .roughness = 0.95f, .texture = "../../textures/buses/" + std::string(kTyreTexture)}));
  MeshBuilder rim = part(file, kSteel, 0.3f, 0.7f);
  MeshBuilder hub = part(file, {0.25f, 0.25f, 0.27f}, 0.4f, 0.5f);
  const float half = twin ? 0.17f : 0.15f;
  const std::vector<std::pair<float, float>> tyres =
      twin ? std::vector<std::pair<float, float>>{{-half - 0.008f, 0}, {0, half + 0.008f}}
           : std::vector<std::pair<float, float>>{{-half - 0.008f, half + 0.008f}};
  for (const auto& [x0, x1] : tyres) tyre_round(tyre, x0, x1, radius);
  rim.cylinder({-half - 0.012f, 0, 0}, {2 * half + 0.024f, 0, 0}, radius * 0.62f, 20);
  hub.cylinder({-half - 0.03f, 0, 0}, {2 * half + 0.06f, 0, 0}, radius * 0.24f, 12);
  for (int i = 0; i < 8; ++i) {
    const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / 8.0f;
    const glm::vec3 at{0, std::cos(a) * radius * 0.36f, std::sin(a) * radius * 0.36f};
    for (float s : {-1.0f, 1.0f})
      hub.cylinder(at + glm::vec3(s * (half + 0.012f), 0, 0), {s * 0.025f, 0, 0}, 0.018f, 6);
  }
  file.add_node({.name = "Roda",
                 .children = {mesh_node(file, "Pneu", tyre), mesh_node(file, "Aro", rim), mesh_node(file, "Cubo", hub)}});
  file.write(path);
  g_copies = 1;
}


}  // namespace

bool has_twin_wheels(const fleet::Bus& f, int axle) {
  const fleet::Axle& a = f.axles[static_cast<std::size_t>(axle)];
  return a.driven && !a.steered && f.length >= 12.0f;
}

Budget write_models(const fleet::Bus& f, std::size_t index, const std::filesystem::path& dir,
                    const std::filesystem::path& texture_dir) {
  const fleet::Body& b = f.body;
  Budget budget;
  g_budget = &budget;
  write_body(f, index, dir, texture_dir);
  const float door_height = 1.95f + 0.4f;
  write_door(dir / "porta_frente.gltf", dir / "porta_frente_vidro.gltf", "PortaFrente", b.front_door_width, door_height,
             b.paint);
  write_door(dir / "porta_meio.gltf", dir / "porta_meio_vidro.gltf", "PortaMeio", b.middle_door_width, door_height,
             b.paint);
  write_hatch(dir / "bagageiro_1.gltf", "Bagageiro1", b.baga_width, b.baga_height, b.paint);
  write_hatch(dir / "bagageiro_2.gltf", "Bagageiro2", b.baga_width, b.baga_height, b.paint);
  int single = 0, twin = 0;
  for (int a = 0; a < f.axle_count; ++a) (has_twin_wheels(f, a) ? twin : single) += 2;
  write_wheel(dir / "roda.gltf", f.wheel_radius, false, single);
  if (twin > 0) write_wheel(dir / "roda_dupla.gltf", f.wheel_radius, true, twin);
  g_budget = nullptr;
  return budget;
}

/// The lamp: a unit box that each lamp object scales to its size.
void write_lamp_model(const std::filesystem::path& path) {
  GltfWriter file(kGenerator);
  MeshBuilder lens = part(file, {1, 1, 1});
  lens.box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
  mesh_node(file, "Lente", lens);
  file.write(path);
}

void write_halo_model(const std::filesystem::path& path) {
  GltfWriter file(kGenerator);
  MeshBuilder square = part(file, {1, 1, 1});
  square.quad({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, 1});
  mesh_node(file, "Brilho", square);
  file.write(path);
}


}  // namespace buses
