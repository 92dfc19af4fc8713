#include "tools/buses/bus_models.hpp"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "tools/buses/body_layout.hpp"
#include "tools/common/gltf_writer.hpp"
#include "tools/common/mesh_builder.hpp"

namespace buses {

namespace fleet = busao::fleet;
using tools::GltfWriter;
using tools::MeshBuilder;

namespace {

constexpr const char* kGenerator = "busao_make_buses";

const motor::Color kGlass{0.10f, 0.16f, 0.22f};
const motor::Color kDark{0.06f, 0.06f, 0.07f};
const motor::Color kRubber{0.05f, 0.05f, 0.05f};
const motor::Color kSteel{0.70f, 0.72f, 0.75f};
const motor::Color kFloor{0.30f, 0.30f, 0.32f};
const motor::Color kSeat{0.20f, 0.28f, 0.50f};
const motor::Color kDriverSeat{0.12f, 0.12f, 0.12f};
const motor::Color kDash{0.15f, 0.15f, 0.16f};

/// A mesh drawn in one plain colour of `file`.
MeshBuilder part(GltfWriter& file, motor::Color c) {
  MeshBuilder m;
  m.use_material(file.add_material({.base_color = {c.r, c.g, c.b, c.a}}));
  return m;
}

/// A node of its own holding `mesh`; returns the node.
int mesh_node(GltfWriter& file, const std::string& name, const MeshBuilder& mesh) {
  return file.add_node({.name = name, .mesh = file.add_mesh(name, mesh)});
}

void write_body(const fleet::Bus& f, const std::filesystem::path& dir) {
  const fleet::Body& b = f.body;
  const BodyLayout l = layout_of(f);
  GltfWriter file(kGenerator), glass_file(kGenerator);
  const float hw = l.hw, zf = l.zf, zr = l.zr, bottom = l.bottom, top = l.top, t = l.wall;

  // The shell: a roof, an underside and four walls with real openings, each wall a
  // slab so that it shows a face inside as well as outside.
  MeshBuilder shell = part(file, b.paint);
  shell.box({-hw, top - t, zr}, {hw, top, zf});
  shell.box({-hw + t, bottom, zr + t}, {hw - t, bottom + t, zf - t});
  for (float side : {-1.0f, 1.0f}) {
    std::vector<Rect> holes = l.windows_on(side);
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
  MeshBuilder seals = part(file, kDark);
  const float seal = 0.03f;
  auto frame = [&](Rect r, auto&& place) {
    place(Rect{r.u0 - seal, r.u1 + seal, r.v0 - seal, r.v0});
    place(Rect{r.u0 - seal, r.u1 + seal, r.v1, r.v1 + seal});
    place(Rect{r.u0 - seal, r.u0, r.v0, r.v1});
    place(Rect{r.u1, r.u1 + seal, r.v0, r.v1});
  };
  for (float side : {-1.0f, 1.0f})
    for (const Rect& w : l.windows_on(side))
      frame(w, [&](Rect r) {
        seals.box({side > 0 ? hw : -hw - 0.01f, r.v0, r.u0}, {side > 0 ? hw + 0.01f : -hw, r.v1, r.u1});
      });
  for (const Rect& w : l.front_windows)
    frame(w, [&](Rect r) { seals.box({r.u0, r.v0, zf}, {r.u1, r.v1, zf + 0.01f}); });
  for (const Rect& w : l.rear_windows)
    frame(w, [&](Rect r) { seals.box({r.u0, r.v0, zr - 0.01f}, {r.u1, r.v1, zr}); });

  MeshBuilder stripe = part(file, b.stripe);
  for (float side : {-1.0f, 1.0f}) {
    const float y0 = l.left_windows.front().v0 - 0.35f, y1 = y0 + 0.2f;
    std::vector<Rect> holes;
    if (side > 0) holes = l.right_doors;
    const float x0 = side > 0 ? hw : -hw - 0.005f;
    wall_with_holes({zr + 0.05f, zf - 0.05f, y0, y1}, holes,
                    [&](Rect r) { stripe.box({x0, r.v0, r.u0}, {x0 + 0.005f, r.v1, r.u1}); });
  }
  MeshBuilder bumpers = part(file, kDark);
  bumpers.box({-hw + 0.05f, bottom, zf}, {hw - 0.05f, bottom + 0.35f, zf + 0.08f});
  bumpers.box({-hw + 0.05f, bottom, zr - 0.08f}, {hw - 0.05f, bottom + 0.35f, zr});
  // The step wells behind the doors and the luggage bays, dark, so that an opened
  // door or lid shows an opening behind it.
  MeshBuilder doorways = part(file, kDark);
  for (const Rect& d : l.right_doors) doorways.box({hw - 0.7f, l.door_bottom, d.u0}, {hw - t, l.floor - 0.05f, d.u1});
  for (float from_front : {b.baga1_z, b.baga2_z}) {
    const float z = z_at(f, from_front);
    doorways.box({hw - 0.01f, bottom + 0.05f, z - b.baga_width / 2},
                 {hw + 0.004f, bottom + 0.05f + b.baga_height, z + b.baga_width / 2});
  }

  // The glass, one double-sided pane in each opening a little in from the paint. It
  // is a file of its own: the template draws it with the see-through glass material.
  MeshBuilder glass = part(glass_file, kGlass);
  for (float side : {-1.0f, 1.0f})
    for (const Rect& w : l.windows_on(side)) {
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
  mesh_node(glass_file, "Vidros", glass);
  glass_file.write(dir / "vidros.gltf");

  // The interior: floor, rows of seats, the driver's seat, the steering wheel and
  // the dashboard. The driver sits on the left: Brazil drives on the right.
  MeshBuilder floor = part(file, kFloor);
  floor.box({-hw + t, l.floor - 0.05f, zr + t}, {hw - t, l.floor, zf - t});
  MeshBuilder seats = part(file, kSeat);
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
  MeshBuilder driver_seat = part(file, kDriverSeat);
  const float dz = zf - 1.45f, dx = -hw + 0.6f;
  driver_seat.box({dx - 0.28f, l.floor + 0.35f, dz - 0.28f}, {dx + 0.28f, l.floor + 0.5f, dz + 0.28f});
  driver_seat.box({dx - 0.28f, l.floor + 0.5f, dz - 0.36f}, {dx + 0.28f, l.floor + 1.25f, dz - 0.26f});
  driver_seat.box({dx - 0.08f, l.floor, dz - 0.08f}, {dx + 0.08f, l.floor + 0.35f, dz + 0.08f});
  MeshBuilder wheel = part(file, kDark);
  // A rim of short spokes round the column, tilted a little towards the driver.
  const float wy = l.floor + 1.0f, wz = dz + 0.55f, radius = 0.22f;
  for (int i = 0; i < 16; ++i) {
    const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / 16.0f;
    const float x = dx + std::cos(a) * radius, y = wy + std::sin(a) * radius * 0.5f, z = wz - std::sin(a) * radius * 0.4f;
    wheel.box({x - 0.03f, y - 0.02f, z - 0.03f}, {x + 0.03f, y + 0.02f, z + 0.03f});
  }
  wheel.box({dx - 0.03f, wy - 0.03f, wz}, {dx + 0.03f, wy + 0.03f, zf - 0.5f});
  MeshBuilder dash = part(file, kDash);
  dash.box({-hw + t, l.floor + 0.4f, zf - 0.5f}, {hw - t, l.floor + 0.9f, zf - t});

  floor.append(seats);
  const int root = file.add_node({.name = "Carroceria"});
  for (const auto& [name, mesh] : {std::pair{"Casco", &shell}, std::pair{"Borrachas", &seals}, std::pair{"Faixa", &stripe},
                                   std::pair{"ParaChoques", &bumpers}, std::pair{"Vaos", &doorways}})
    file.add_child(root, mesh_node(file, name, *mesh));
  const int interior = mesh_node(file, "Interior", floor);
  file.add_child(root, interior);
  for (const auto& [name, mesh] :
       {std::pair{"BancoMotorista", &driver_seat}, std::pair{"Volante", &wheel}, std::pair{"Painel", &dash}})
    file.add_child(interior, mesh_node(file, name, *mesh));
  file.write(dir / "carroceria.gltf");
}

/// A door leaf: hinged at its front edge (the node's origin), reaching back along -z.
/// Its frame is `file`, its glass `glass_file` (drawn see-through by the template).
void write_door(const std::filesystem::path& path, const std::filesystem::path& glass_path, const char* name,
                float width, float height, motor::Color paint) {
  GltfWriter file(kGenerator), glass_file(kGenerator);
  MeshBuilder frame = part(file, paint);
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
  MeshBuilder lid = part(file, paint);
  lid.box({0, -height, -width / 2}, {0.04f, 0, width / 2});
  MeshBuilder handle = part(file, kSteel);
  handle.box({0.04f, -height + 0.08f, -0.15f}, {0.06f, -height + 0.12f, 0.15f});
  file.add_node({.name = name, .children = {mesh_node(file, "Tampa", lid), mesh_node(file, "Puxador", handle)}});
  file.write(path);
}

/// A wheel: tyre and rim about the x axis through the origin.
void write_wheel(const std::filesystem::path& path, float radius) {
  GltfWriter file(kGenerator);
  MeshBuilder tyre = part(file, kRubber);
  tyre.cylinder({-0.15f, 0, 0}, {0.30f, 0, 0}, radius);
  MeshBuilder rim = part(file, kSteel);
  rim.cylinder({-0.16f, 0, 0}, {0.32f, 0, 0}, radius * 0.6f, 16);
  file.add_node({.name = "Roda", .children = {mesh_node(file, "Pneu", tyre), mesh_node(file, "Aro", rim)}});
  file.write(path);
}


}  // namespace

void write_models(const fleet::Bus& f, const std::filesystem::path& dir) {
  const fleet::Body& b = f.body;
  write_body(f, dir);
  const float door_height = 1.95f + 0.4f;
  write_door(dir / "porta_frente.gltf", dir / "porta_frente_vidro.gltf", "PortaFrente", b.front_door_width, door_height,
             b.paint);
  write_door(dir / "porta_meio.gltf", dir / "porta_meio_vidro.gltf", "PortaMeio", b.middle_door_width, door_height,
             b.paint);
  write_hatch(dir / "bagageiro_1.gltf", "Bagageiro1", b.baga_width, b.baga_height, b.paint);
  write_hatch(dir / "bagageiro_2.gltf", "Bagageiro2", b.baga_width, b.baga_height, b.paint);
  write_wheel(dir / "roda.gltf", f.wheel_radius);
}

/// The lamp: a unit box that each lamp object scales to its size.
void write_lamp_model(const std::filesystem::path& path) {
  GltfWriter file(kGenerator);
  MeshBuilder lens = part(file, {1, 1, 1});
  lens.box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
  mesh_node(file, "Lente", lens);
  file.write(path);
}


}  // namespace buses
