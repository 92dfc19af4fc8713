// The models every region shares: the buildings of the towns' blocks, the checkpoint
// marker and the town sign. Buildings come from a small library so that a block is
// a handful of references that OTIMIZADORMESH merges into one mesh at start.
#include <cmath>

#include "tools/mapgen/noise.hpp"
#include "tools/mapgen/region.hpp"
#include "tools/mapgen/textures.hpp"

namespace mapgen {

namespace {

constexpr double kFloor = 3;  // m, storey height
constexpr int kStyles = 4;    // facade styles in the atlas (textures.cpp)

const Rgba kPaint[] = {{0.96, 0.92, 0.82}, {0.93, 0.78, 0.6},  {0.78, 0.86, 0.92}, {0.95, 0.85, 0.55},
                       {0.85, 0.62, 0.55}, {0.8, 0.9, 0.78},   {0.92, 0.92, 0.92}, {0.98, 0.7, 0.45},
                       {0.7, 0.75, 0.82},  {0.88, 0.8, 0.9},   {0.6, 0.78, 0.75},  {0.95, 0.95, 0.75}};

/// One facade: storeys of bays, each bay a cell of the atlas.
void facade(MeshBuilder& m, V3 bl, V3 br, int floors, int bays, int style, Rgba paint) {
  const V3 run = (br - bl) * (1.0 / bays);
  const double u0 = double(style) / kStyles, u1 = double(style + 1) / kStyles;
  for (int f = 0; f < floors; ++f)
    for (int b = 0; b < bays; ++b) {
      const V3 a = bl + run * b + V3{0, f * kFloor, 0}, c = a + run;
      const double v0 = f == 0 ? 0.5 : 0.0, v1 = v0 + 0.5;
      m.quad(0, a, a + V3{0, kFloor, 0}, c + V3{0, kFloor, 0}, c, paint, u0 + 0.002, v0 + 0.002, u1 - 0.002, v1 - 0.002);
    }
}

void write_building(OutputFiles& files, const BuildingModel& bm, Rgba paint, std::uint64_t seed) {
  MeshBuilder m;
  const double w = bm.width / 2, d = bm.depth / 2, h = bm.floors * kFloor;
  const int front_bays = std::max(1, static_cast<int>(std::lround(bm.width / 3)));
  const int side_bays = std::max(1, static_cast<int>(std::lround(bm.depth / 3)));
  // Front faces +z; each facade from its own bottom-left to bottom-right.
  facade(m, {w, 0, d}, {-w, 0, d}, bm.floors, front_bays, bm.style, paint);
  facade(m, {-w, 0, -d}, {w, 0, -d}, bm.floors, front_bays, bm.style, scaled(paint, 0.92));
  facade(m, {w, 0, -d}, {w, 0, d}, bm.floors, side_bays, bm.style, scaled(paint, 0.96));
  facade(m, {-w, 0, d}, {-w, 0, -d}, bm.floors, side_bays, bm.style, scaled(paint, 0.96));
  // Plain wall from the atlas' corner for roofs and parapets.
  const double pu = 0.004, pv = 0.004;
  Rng rng(seed);
  if (bm.floors <= 2) {
    const Rgba tile{0.68, 0.33, 0.22};
    const double ridge = h + 2.2, eave = 0.4;
    const V3 fl{-w - eave, h, d + eave}, fr{w + eave, h, d + eave}, bl{-w - eave, h, -d - eave}, br{w + eave, h, -d - eave};
    const V3 rl{-w - eave, ridge, 0}, rr{w + eave, ridge, 0};
    m.quad(0, fr, rr, rl, fl, tile, pu, pv, pu, pv);                  // front slope
    m.quad(0, bl, rl, rr, br, scaled(tile, 0.9), pu, pv, pu, pv);     // back slope
    auto gable = [&](V3 a, V3 top, V3 b, Rgba c) {
      const V3 n = normalize(cross(top - a, b - a));
      const auto i = m.vertex(a, n, pu, pv, c), j = m.vertex(top, n, pu, pv, c), k = m.vertex(b, n, pu, pv, c);
      m.triangle(0, i, j, k);
    };
    gable({w, h, -d}, {w, ridge - 0.2, 0}, {w, h, d}, scaled(paint, 0.95));
    gable({-w, h, d}, {-w, ridge - 0.2, 0}, {-w, h, -d}, scaled(paint, 0.95));
    // The slopes hang over the walls: their undersides.
    m.quad(0, fl, {-w, h, d}, {w, h, d}, fr, scaled(tile, 0.5), pu, pv, pu, pv);
  } else {
    const Rgba roof{0.55, 0.55, 0.55};
    m.quad(0, {-w, h, -d}, {-w, h, d}, {w, h, d}, {w, h, -d}, roof, pu, pv, pu, pv);
    // A parapet round the roof and, on most, a water tank.
    const Rgba lip = scaled(paint, 0.85);
    m.box(0, {0, h, d - 0.1}, bm.width, 0.8, 0.2, 0, lip);
    m.box(0, {0, h, -d + 0.1}, bm.width, 0.8, 0.2, 0, lip);
    m.box(0, {w - 0.1, h, 0}, 0.2, 0.8, bm.depth, 0, lip);
    m.box(0, {-w + 0.1, h, 0}, 0.2, 0.8, bm.depth, 0, lip);
    if (rng.uniform() < 0.7) m.box(0, {rng.range(-w + 2, w - 2), h, rng.range(-d + 2, d - 2)}, 2.5, 2, 2.5, 0, {0.8, 0.8, 0.82});
  }
  files[bm.path] = to_glb(m, "Predio");
}

void write_marker(OutputFiles& files) {
  MeshBuilder m;
  const Rgba white{0.95, 0.95, 0.95}, yellow{1, 0.78, 0.05}, black{0.08, 0.08, 0.08}, red{0.85, 0.12, 0.1};
  m.box(0, {0, 0, 0}, 0.16, 4.4, 0.16, 0, white);
  for (int k = 0; k < 5; ++k) m.box(0, {0, 0.4 + k * 0.8, 0}, 0.18, 0.35, 0.18, 0, red);
  m.box(0, {0, 3.0, 0.12}, 1.8, 1.1, 0.08, 0, yellow);
  for (int k = 0; k < 3; ++k) m.box(0, {-0.55 + k * 0.55, 3.15, 0.17}, 0.22, 0.8, 0.04, 0.5, black);
  m.box(0, {0, 4.4, 0}, 0.5, 0.5, 0.5, 0, red);
  files["models/maps/comum/marco_checkpoint.glb"] = to_glb(m, "MarcoCheckpoint", {false, true});
}

void write_sign(OutputFiles& files) {
  MeshBuilder m(2);
  const Rgba metal{0.6, 0.62, 0.65};
  const double w = 3.6, y0 = 2.4, y1 = 4.4;
  m.box(1, {-w + 0.4, 0, -0.1}, 0.15, y1, 0.15, 0, metal);
  m.box(1, {w - 0.4, 0, -0.1}, 0.15, y1, 0.15, 0, metal);
  // The picture faces +z, toward the traffic that arrives.
  m.quad(0, {w, y0, 0.01}, {w, y1, 0.01}, {-w, y1, 0.01}, {-w, y0, 0.01}, {}, 0, 0, 1, 1);
  m.quad(1, {-w, y0, -0.01}, {-w, y1, -0.01}, {w, y1, -0.01}, {w, y0, -0.01}, metal, 0, 0, 1, 1);
  files["models/maps/comum/placa_cidade.glb"] = to_glb(m, "PlacaCidade", {true, false});
}

}  // namespace

const std::vector<BuildingModel>& building_library() {
  static const std::vector<BuildingModel> lib = [] {
    std::vector<BuildingModel> out;
    const int floors[] = {1, 2, 3, 4, 5, 6, 8, 10, 12};
    const double widths[] = {9, 12, 15};
    int n = 0;
    for (int f : floors)
      for (double w : widths)
        for (int variant = 0; variant < 2; ++variant) {
          const int style = (n * 3 + variant + f) % kStyles;
          out.push_back({"models/maps/comum/predio_" + std::to_string(n) + ".glb", w, 12, f, style});
          ++n;
        }
    return out;
  }();
  return lib;
}

void build_shared_models(OutputFiles& files) {
  const auto& lib = building_library();
  for (std::size_t i = 0; i < lib.size(); ++i)
    write_building(files, lib[i], kPaint[(i * 5 + i / 7) % std::size(kPaint)], 1000 + i);
  write_marker(files);
  write_sign(files);
}

}  // namespace mapgen
