/*
 * Turns a parsed description into a finished region: a sampled road, terrain chunks, towns,
 * scenery and a river, written as glb bytes into files_ and as placed models into a RegionLayout.
 * RegionBuilder::build runs the stages in a fixed order, since later ones read what earlier ones
 * leave in towns_, river_, out_ and hgt_: the route gives positions, the height pass settles the
 * roads and the river, and the terrain is then shaped around them. Roads, towns, trees and water
 * are placed on that result. Random choices come from hashes of the description's seed, so the
 * order of the draws is part of the output. The RegionLayout methods at the end look the finished
 * road up by arc length.
 */
#include "tools/mapgen/region.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "tools/mapgen/noise.hpp"

namespace mapgen {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kEarthRadius = 6371000;  // m
constexpr double kLane = 3.5;             // m, each of the two lanes
constexpr double kShoulder = 2.5;         // m, paved shoulder outside each lane
// 6 m from the centre line to the paved edge. Town blocks, cross streets, lamps and the terrain's
// flattened strip are measured from it, so a change here moves them too.
constexpr double kRoadHalf = kLane + kShoulder;
constexpr double kSkirt = 1.2;            // m, gravel slope from the shoulder down to the ground
constexpr double kStep = 4;               // m between samples of a road's centre line
constexpr double kMinRadius = 60;         // m, the tightest curve a road may have
constexpr double kCurveRadius = 320;      // m, the curve the road takes where there is room
constexpr double kBlock = 70;             // m, street grid spacing in towns
constexpr double kStreetHalf = 4.5;       // m, half a town street
constexpr double kSidewalk = 2.5;         // m
constexpr double kKerb = 0.15;            // m, sidewalk height
// The straight run keeps curves off the grid: sample_route lets a curve use up to 20 m less than
// this on a town's side, so 160 m.
constexpr double kTownRun = 180;          // m of straight road before and after each town's grid
// Must stay well above the 800 m over which ground_height raises the rim hills, or those hills
// would reach the roads.
constexpr double kMargin = 2200;          // m of land past every road
// Has to be an even multiple of kGrid: a chunk has 2000 / 50 = 40 cells a side, and the far
// version halves that to 20.
constexpr double kChunk = 2000;           // m, terrain chunk side
// The flattening distances in ground_height depend on this. A cell's diagonal is about 71 m, so
// ground must be flat at least that far past a road or town for no triangle to cut through it.
constexpr double kGrid = 50;              // m, terrain vertex spacing
// A chunk is drawn from every other point of its grid while its radius on screen is
// under this many pixels (4 km and more away): its cells are then at most a dozen
// pixels wide and the heights it skips move the far hills by under a pixel.
constexpr double kCoarseTerrainBelow = 150;
constexpr double kTerrainSkirt = 15;      // m the far chunk's skirt hangs below its edge
constexpr double kSceneryChunk = 500;     // m
constexpr double kRoadTile = 16;          // m of road that the road texture spans
constexpr double kGroundTile = 8;         // m of ground that the grass texture spans

std::string fmt_index(int i) { return std::to_string(i); }

/// Materials, by path inside assets/.
const char* kMatTerrainGreen = "materials/maps/terreno_verde.json";
const char* kMatTerrainDry = "materials/maps/terreno_seco.json";
const char* kMatRoad = "materials/maps/estrada.json";
const char* kMatStreet = "materials/maps/rua.json";
const char* kMatSidewalk = "materials/maps/calcada.json";
const char* kMatLawn = "materials/maps/gramado.json";
const char* kMatPole = "materials/maps/poste.json";
const char* kMatGlow = "materials/maps/luz.json";
const char* kMatScenery = "materials/maps/cenario.json";
const char* kMatWater = "materials/maps/agua.json";

// ------------------------------------------------------------------ the route

struct PolyPoint {
  V2 p;
  int origin;        ///< index of the route point it comes from
  bool town_after;   ///< the segment to the next point runs through a town's grid
};

// Turns v by a radians towards right_of(v), so a positive angle is a turn to the right. This
// matches the sign kept in sample_route's turn.
V2 rot(V2 v, double a) { return v * std::cos(a) + right_of(v) * std::sin(a); }

/// Turns a polyline into a centre line of straight runs and circular curves,
/// sampled every kStep metres. Throws when a curve cannot be made wide enough.
std::vector<RoadSample> sample_route(const Description& d, const std::vector<PolyPoint>& pts) {
  const std::size_t n = pts.size();
  // Stays 0 for the two end points and for points that are nearly straight; the second pass reads
  // a zero tangent as "no curve here".
  std::vector<double> tangent(n, 0), radius(n, 0);
  std::vector<int> turn(n, 0);
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const V2 a = pts[i - 1].p, b = pts[i].p, c = pts[i + 1].p;
    const double la = length(b - a), lc = length(c - b);
    const V2 din = normalize(b - a), dout = normalize(c - b);
    // Rounding can push the dot product of two unit vectors just past 1, for which acos gives NaN.
    const double cosang = std::clamp(dot(din, dout), -1.0, 1.0);
    const double theta = std::acos(cosang);
    if (theta < 0.002) continue;
    const std::string field = "rota[" + std::to_string(pts[i].origin) + "]";
    // Past about 153 degrees tan(theta / 2) grows so fast that the curve would eat up its
    // neighbouring segments.
    if (theta > kPi * 0.85) throw DescriptionError(d.file, field, "the road would turn back on itself here");
    const double half = std::tan(theta / 2);
    // How much of a segment this curve may use. A plain segment is shared with the curve at its
    // other end, so it gives half; a segment ending the road has no curve there and gives all but
    // 20 m; a town's segment gives 160 m whatever its length, which keeps the curve out of the
    // streets.
    auto room = [&](double len, bool town, bool end) { return town ? kTownRun - 20 : (end ? len - 20 : len / 2); };
    const double avail = std::min(room(la, pts[i - 1].town_after, i - 1 == 0), room(lc, pts[i].town_after, i + 1 == n - 1));
    // A curve of radius r leaves the straight r * tan(theta / 2) before the corner, so the room
    // bounds the radius. For a right angle the tangent is 1: with 200 m of room the radius is 200
    // m, with 500 m it is capped at 320 m, and with 50 m the check below throws.
    const double r = std::min(kCurveRadius, avail / half);
    if (r < kMinRadius)
      throw DescriptionError(d.file, field,
                             "the road's curve here would be tighter than 60 m (room for " + std::to_string(int(r)) +
                                 " m): move the way point or the town further away");
    radius[i] = r;
    tangent[i] = r * half;
    // 1 for a curve to the right, -1 to the left. It picks the side the circle's centre lies on
    // and the sense in which rot sweeps the arc.
    turn[i] = dot(dout, right_of(din)) > 0 ? 1 : -1;
  }
  // Second pass: a straight up to where the curve begins, then the arc, then on from the arc's
  // end. The points may hold near-repeats, which are dropped further down.
  std::vector<V2> dense;
  auto add_line = [&](V2 a, V2 b) {
    const double len = length(b - a);
    // Rounding up keeps the spacing at kStep or less: 10 m gives 3 steps of 3.33 m. The first
    // point is skipped except on the very first line, because the previous line or arc has already
    // pushed it.
    const int steps = std::max(1, static_cast<int>(std::ceil(len / kStep)));
    for (int k = dense.empty() ? 0 : 1; k <= steps; ++k) dense.push_back(a + (b - a) * (double(k) / steps));
  };
  V2 cursor = pts[0].p;
  for (std::size_t i = 1; i < n; ++i) {
    const V2 din = normalize(pts[i].p - pts[i - 1].p);
    // The point where the curve touches the incoming straight.
    const V2 start = pts[i].p - din * tangent[i];
    add_line(cursor, start);
    cursor = start;
    if (tangent[i] > 0) {
      const V2 dout = normalize(pts[i + 1].p - pts[i].p);
      const double theta = std::acos(std::clamp(dot(din, dout), -1.0, 1.0));
      const V2 side = right_of(din) * static_cast<double>(turn[i]);
      // The centre lies square to the incoming direction, which is what makes the arc start
      // without a kink.
      const V2 centre = start + side * radius[i];
      // At least two steps, so that even a very short arc gets a point between its ends.
      const int steps = std::max(2, static_cast<int>(std::ceil(theta * radius[i] / kStep)));
      for (int k = 1; k <= steps; ++k) dense.push_back(centre + rot(start - centre, turn[i] * theta * k / steps));
      // Carries on from the point really reached, so the next straight joins the arc without a
      // gap.
      cursor = dense.back();
    }
  }
  add_line(cursor, pts[n - 1].p);
  std::vector<RoadSample> out;
  double s = 0;
  for (std::size_t i = 0; i < dense.size(); ++i) {
    if (i > 0) {
      const double step = length(dense[i] - dense[i - 1]);
      // A straight of no length between two curves repeats a point. Keeping it would give a zero
      // step, on which the direction below and the interpolation by s both depend.
      if (step < 0.05) continue;
      s += step;
    }
    RoadSample r;
    r.p = dense[i];
    r.s = s;
    out.push_back(r);
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    // The direction is taken across both neighbours, so it turns smoothly through a curve. The
    // first and last samples have one neighbour and use the single step beside them.
    const V2 a = out[i == 0 ? 0 : i - 1].p, b = out[i + 1 < out.size() ? i + 1 : i].p;
    out[i].dir = normalize(b - a);
  }
  return out;
}

/// A straight road from a to b, sampled like the route.
std::vector<RoadSample> straight_road(V2 a, V2 b) {
  // Arc length starts at 0 here, so s on such a road can't be compared with s on the main route.
  std::vector<RoadSample> out;
  const double len = length(b - a);
  const int steps = std::max(1, static_cast<int>(std::ceil(len / kStep)));
  for (int k = 0; k <= steps; ++k) {
    RoadSample r;
    r.p = a + (b - a) * (double(k) / steps);
    r.s = len * k / steps;
    r.dir = normalize(b - a);
    out.push_back(r);
  }
  return out;
}

/// Moving average of the heights over `half` samples each way.
void smooth_heights(std::vector<RoadSample>& road, int half) {
  // Running sums make the cost independent of the window: sum[hi] - sum[lo] is the total of
  // samples lo to hi - 1.
  std::vector<double> sum(road.size() + 1, 0);
  for (std::size_t i = 0; i < road.size(); ++i) sum[i + 1] = sum[i] + road[i].h;
  std::vector<double> out(road.size());
  for (std::size_t i = 0; i < road.size(); ++i) {
    // The window is cut short at the ends and divided by its real size. With half = 50, sample 10
    // averages samples 0 to 60, which is 61 of them.
    const std::size_t lo = i >= static_cast<std::size_t>(half) ? i - half : 0, hi = std::min(road.size(), i + half + 1);
    out[i] = (sum[hi] - sum[lo]) / static_cast<double>(hi - lo);
  }
  for (std::size_t i = 0; i < road.size(); ++i) road[i].h = out[i];
}

// ------------------------------------------------------------------ nearest road

/// Finds the nearest road sample to a ground point, through a grid of buckets.
class RoadIndex {
 public:
  static constexpr double kCell = 64;
  void add(const std::vector<RoadSample>& road) {
    // Stores pointers into the caller's vector, so the road must not grow, be reordered or be
    // destroyed while the index is in use. terrain() adds the roads once their samples are final.
    for (const auto& r : road) buckets_[key(r.p)].push_back(&r);
  }
  /// Nearest sample within `reach` metres, or null.
  const RoadSample* nearest(V2 p, double reach, double* distance) const {
    // Looks through the square of cells that covers the reach: 14 m needs one cell each way, nine
    // in all. A sample exactly at `reach` doesn't count.
    const RoadSample* best = nullptr;
    double best_d = reach;
    const int span = static_cast<int>(std::ceil(reach / kCell));
    const auto [cx, cz] = cell(p);
    for (int i = -span; i <= span; ++i)
      for (int j = -span; j <= span; ++j) {
        auto it = buckets_.find(pack(cx + i, cz + j));
        if (it == buckets_.end()) continue;
        for (const RoadSample* r : it->second) {
          const double dd = length(r->p - p);
          if (dd < best_d) best_d = dd, best = r;
        }
      }
    // With nothing found this is `reach` itself, not a huge number. The scenery's clear_ground
    // relies on that by asking for a little more than it needs.
    if (distance) *distance = best_d;
    return best;
  }

 private:
  static std::pair<int, int> cell(V2 p) {
    return {static_cast<int>(std::floor(p.x / kCell)), static_cast<int>(std::floor(p.z / kCell))};
  }
  // x takes the upper 32 bits and z the lower. The unsigned cast matters for negative z: a
  // sign-extended -1 would flip the bits of x as well.
  static std::int64_t pack(int x, int z) { return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::uint32_t>(z); }
  static std::int64_t key(V2 p) {
    const auto [x, z] = cell(p);
    return pack(x, z);
  }
  std::unordered_map<std::int64_t, std::vector<const RoadSample*>> buckets_;
};

// ------------------------------------------------------------------ helpers


struct TownGeo {
  // A town's own frame: positions are given as metres along the road's axis and across it, from
  // the centre. The road through the town is the line across = 0, so streets, blocks and lamps can
  // be laid out as if the axes were straight.
  const Town* town = nullptr;
  V2 c, a, r;  ///< centre, along axis, across axis (right of along)
  double h = 0;
  double half_along = 0, half_across = 0;
  double centre_s = 0;
  std::vector<double> stops_along;  ///< where stops stand by the road: no building there
  V2 world(double along, double across) const { return c + a * along + r * across; }
  void local(V2 p, double& along, double& across) const {
    along = dot(p - c, a);
    across = dot(p - c, r);
  }
  /// Ground-plane distance outside the town's grid rectangle (0 inside).
  double outside(V2 p, double pad) const {
    double al, ac;
    local(p, al, ac);
    // Distance to a rectangle widened by `pad` on each side. With half_along 140 and pad 10, a
    // point 180 m along and within the width is 30 m outside; off a corner the two parts combine
    // as a diagonal.
    const double dx = std::max(std::abs(al) - half_along - pad, 0.0), dz = std::max(std::abs(ac) - half_across - pad, 0.0);
    return std::sqrt(dx * dx + dz * dz);
  }
};

// The river is a straight band of endless length. across() gives a signed distance from its middle
// line, so callers take the absolute value to test either bank.
struct RiverGeo {
  bool present = false;
  V2 p, dir;  ///< a point of its middle, the way it runs
  double half_width = 0, level = 0;
  double across(V2 q) const { return dot(q - p, right_of(dir)); }
};

// Used both as the key in files_ and as the path in the layout, which is how a placed model finds
// its mesh.
std::string glb_path(const std::string& region, const std::string& name) { return "models/maps/" + region + "/" + name + ".glb"; }

// ------------------------------------------------------------------ the region

class RegionBuilder {
 public:
  // The description's centre becomes the origin of the ground plane, and its latitude sets the
  // east-west scale in project().
  RegionBuilder(const Description& d, OutputFiles& files) : d_(d), files_(files) {
    lat0_ = d.centre_lat();
    lon0_ = d.centre_lon();
  }

  // The order matters: the terrain needs final road heights and the river's level, and the scenery
  // needs the terrain's grid. The result is moved out, so a builder is good for one call.
  RegionLayout build() {
    out_.region = d_.region;
    out_.name = d_.name;
    out_.chunk_m = kChunk;
    lay_out_route();
    heights_of_roads();
    terrain();
    road_models();
    towns();
    scenery();
    water();
    return std::move(out_);
  }

 private:
  // Flat projection around the centre: x grows with longitude, z with latitude. One cosine, taken
  // at the centre, serves the whole map so that straight lines stay straight. A hundredth of a
  // degree of latitude is about 1112 m before d_.scale.
  V2 project(double lat, double lon) const {
    const double x = kEarthRadius * (lon - lon0_) * kPi / 180 * std::cos(lat0_ * kPi / 180);
    const double z = kEarthRadius * (lat - lat0_) * kPi / 180;
    return {x * d_.scale, z * d_.scale};
  }

  // The untouched land, before roads, towns and the river reshape it. fbm divides by the sum of
  // its layer strengths, so the result stays within relief_m above or below 0.
  double base_height(V2 p) const {
    return d_.relief_m * fbm(p.x / d_.wavelength_m, p.z / d_.wavelength_m, d_.seed, 4);
  }

  // Replaces a town's single route point with two, one on either side of its grid, so the road
  // crosses the town dead straight through its centre. Way points outside towns are passed on as
  // they are.
  void lay_out_route() {
    const auto& route = d_.route;
    std::vector<V2> at(route.size());
    for (std::size_t i = 0; i < route.size(); ++i) at[i] = project(route[i].lat, route[i].lon);
    towns_.resize(d_.towns.size());
    std::vector<PolyPoint> pts;
    for (std::size_t i = 0; i < route.size(); ++i) {
      const int origin = static_cast<int>(i);
      if (route[i].town < 0) {
        pts.push_back({at[i], origin, false});
        continue;
      }
      // towns_ has the same order as d_.towns, so the route's town number indexes both. It was
      // given its full size beforehand, which keeps this reference valid.
      TownGeo& t = towns_[static_cast<std::size_t>(route[i].town)];
      t.town = &d_.towns[static_cast<std::size_t>(route[i].town)];
      t.c = at[i];
      V2 axis;
      if (i == 0)
        axis = normalize(at[1] - at[0]);
      else if (i + 1 == route.size())
        axis = normalize(at[i] - at[i - 1]);
      else
        axis = normalize(at[i + 1] - at[i - 1]);  // the chord: the road leaves as it came
      t.a = axis;
      t.r = right_of(axis);
      t.half_along = kBlock * t.town->blocks_along / 2;
      t.half_across = kBlock * t.town->blocks_across / 2;
      // Four blocks along give a half length of 140 m and a run of 320 m each way. Where the road
      // begins or ends in the town it stops 120 m past the grid instead, here 260 m from the
      // centre.
      const double run = t.half_along + kTownRun;
      const double back = i == 0 ? t.half_along + 120 : run;
      double front = i + 1 == route.size() ? t.half_along + 120 : run;
      // river_front also fills river_ and the bank distances. It needs the centre, axis and half
      // length set above, so it can't be called earlier.
      if (i + 1 == route.size() && d_.river) front = river_front(t);
      pts.push_back({t.c - axis * back, origin, true});
      pts.push_back({t.c + axis * front, origin, false});
    }
    // Catches steps under 1 m and reversals of more than about 168 degrees before any curve is
    // fitted. A reversal typically comes from two towns set too close: the second one's straight
    // then begins behind the end of the first one's.
    for (std::size_t i = 1; i < pts.size(); ++i)
      if (length(pts[i].p - pts[i - 1].p) < 1 || (i >= 2 && dot(pts[i].p - pts[i - 1].p, pts[i - 1].p - pts[i - 2].p) <
                                                                 -0.98 * length(pts[i].p - pts[i - 1].p) *
                                                                     length(pts[i - 1].p - pts[i - 2].p)))
        throw DescriptionError(d_.file, "rota[" + std::to_string(pts[i].origin) + "]",
                               "the road from rota[" + std::to_string(pts[i - 1].origin) +
                                   "] to this point doubles back on the straight road through a town: move a point");
    out_.road = sample_route(d_, pts);
    // Has to follow the loop over the route, which fills in the rest of the town's geometry;
    // town() uses these distances to keep building fronts clear of the stops.
    for (const auto& st : d_.stops) towns_[static_cast<std::size_t>(st.town)].stops_along.push_back(st.along_m);
    // The town's arc length is that of the nearest sample. The centre lies on a straight with
    // samples at most 4 m apart, so it is off by 2 m at worst.
    for (auto& t : towns_) {
      double best = 1e18;
      for (const auto& r : out_.road)
        if (length(r.p - t.c) < best) best = length(r.p - t.c), t.centre_s = r.s;
    }
  }

  /// The last town's road runs on to the river; returns how far past the centre it ends.
  double river_front(const TownGeo& t) {
    const River& rv = *d_.river;
    river_.present = true;
    const double b = rv.bearing_deg * kPi / 180;
    // The bearing is measured clockwise from +z: 0 gives (0, 1) and 90 gives (1, 0).
    river_.dir = V2{std::sin(b), std::cos(b)};
    river_.p = t.c + t.a * rv.distance_m;
    river_.half_width = rv.width_m / 2;
    // Sine of the angle between road and river, 1 for a square crossing. The limit of 0.35 is
    // about 20.5 degrees; at a flatter angle the divisions below would put the banks very far
    // apart.
    const double sine = std::abs(dot(t.a, right_of(river_.dir)));
    if (sine < 0.35)
      throw DescriptionError(d_.file, "rio.rumo_graus", "the river must cross the road at more than 20 degrees");
    // A slanted crossing is longer than the river is wide. With a width of 200 m and a sine of
    // 0.5, each half takes 200 m of road, so a river centred 600 m away has its banks at 400 m and
    // 800 m.
    near_bank_ = rv.distance_m - river_.half_width / sine;
    far_bank_ = rv.distance_m + river_.half_width / sine;
    if (near_bank_ < t.half_along + 80)
      throw DescriptionError(d_.file, "rio.distancia_m", "the river would run through the town's streets");
    return near_bank_ + 30;  // the landing ramp runs into the water
  }

  // Fixes the heights of the roads in layers: smoothed land first, then level towns, then the
  // ramps at the river. Smoothing any later would tilt the level stretches again.
  void heights_of_roads() {
    for (auto& r : out_.road) r.h = base_height(r.p);
    // 50 samples each way, roughly 200 m, which evens out the small bumps of the noise.
    smooth_heights(out_.road, 50);
    for (auto& t : towns_) {
      double h = 0;
      for (const auto& r : out_.road)
        if (std::abs(r.s - t.centre_s) < kStep / 2 + 0.01) h = r.h;
      // Whole centimetres. Streets, blocks and the road through the town share this one height.
      t.h = std::round(h * 100) / 100;
    }
    for (auto& r : out_.road)
      for (const auto& t : towns_) {
        // The road is level up to 60 m past the grid and eases back to its own height by 520 m.
        // For a half length of 140 m that is from 200 m to 660 m along the road from the centre.
        const double w = 1 - smoothstep(t.half_along + 60, t.half_along + 520, std::abs(r.s - t.centre_s));
        r.h = r.h + (t.h - r.h) * w;
      }
    if (river_.present) {
      // A river exists only when the route ends in a town, because river_front is called for the
      // last town alone; that makes this index valid.
      const TownGeo& last = towns_[static_cast<std::size_t>(d_.route.back().town)];
      river_.level = last.h - 3;
      // near_bank_ is measured from the town's centre along its axis. The road is straight there,
      // so adding it to centre_s gives an arc length.
      const double bank_s = last.centre_s + near_bank_;
      out_.river_near_s = bank_s;
      // The ramp begins 45 m before the bank and ends 0.8 m under the water, at the point 30 m
      // past the bank where the road stops.
      ramp(out_.road, bank_s - 45, bank_s + 30, river_.level - 0.8, true);
      // The far bank: a ramp out of the water and a road on into the land.
      const V2 start = last.c + last.a * (far_bank_ - 30), end = last.c + last.a * (far_bank_ + 900);
      // The far road begins 30 m out in the water and runs 930 m. Its own arc length starts there,
      // so its ramp covers 0 to 75 m and ends 45 m past the bank, mirroring the near side.
      auto far = straight_road(start, end);
      for (auto& r : far) r.h = base_height(r.p);
      smooth_heights(far, 50);
      ramp(far, 0, 75, river_.level - 0.8, false);
      // Added before terrain() runs, since the terrain flattens the land under it and keeps
      // pointers to its samples.
      out_.other_roads.push_back(far);
      out_.river_banks = {at(out_.road.back().p, out_.road.back().h), at(far.front().p, far.front().h)};
      out_.river_centre = at(river_.p, river_.level);
      out_.river_dir = river_.dir;
      out_.river_half_width = river_.half_width;
    }
  }

  /// Blends a road's heights down to `low` between arc lengths a and b (at the end
  /// of the road when `down`, at its start otherwise).
  static void ramp(std::vector<RoadSample>& road, double a, double b, double low, bool down) {
    // The height at the dry end, read before the loop below starts changing samples. The blend
    // starts from it, so the ramp joins the road without a step.
    double edge = 0;
    for (const auto& r : road)
      if (std::abs(r.s - (down ? a : b)) <= kStep) edge = r.h;
    for (auto& r : road) {
      if (r.s < a || r.s > b) continue;
      // 0 at the dry end and 1 at the water, whichever way the road runs. Halfway along,
      // smoothstep gives 0.5 and the height is midway between edge and low.
      const double t = down ? (r.s - a) / (b - a) : (b - r.s) / (b - a);
      r.h = edge + (low - edge) * smoothstep(0, 1, t);
    }
  }

  // ---------------------------------------------------------------- terrain

  /// The ground's height at p, given the nearest road sample (null: none within reach)
  /// and its distance. Every vertex the road's flattened strip touches gets the road's
  /// height, so that the terrain's triangles, 50 m wide, never rise through the road.
  double ground_height(V2 p, const RoadSample* road, double dist) const {
    // Starts from the bare land and pulls it towards one target after another: rim hills, river,
    // towns, road. Later layers win where they overlap, so the road comes last and isn't buried by
    // the others.
    double h = base_height(p);
    // Hills at the rim close the view and keep the bus in.
    const double e = std::min({p.x - out_.min_x, out_.max_x - p.x, p.z - out_.min_z, out_.max_z - p.z});
    // Rises with the square of the closeness to the border: nothing at 800 m, 22.5 m at 400 m and
    // 90 m at the border itself.
    if (e < 800) h += 90 * std::pow(1 - e / 800, 2);
    if (river_.present) {
      const double dd = std::abs(river_.across(p));
      // The bed lies 3.5 m under the water. The ground climbs from it to 1 m above the water at 15
      // m past the bank line, then blends into the land over the next 205 m.
      const double bed = river_.level - 3.5;
      double river_h = dd < river_.half_width - 12 ? bed
                                                   : bed + (river_.level + 1 - bed) *
                                                               smoothstep(river_.half_width - 12, river_.half_width + 15, dd);
      const double w = 1 - smoothstep(river_.half_width + 15, river_.half_width + 220, dd);
      h = h + (river_h - h) * w;
    }
    for (const auto& t : towns_) {
      // Fully level to 80 m outside the padded grid, more than a cell's diagonal, so a triangle
      // that touches a street has all its corners level. The 5 cm drop keeps the ground under the
      // street surfaces.
      const double w = 1 - smoothstep(kGrid * 1.6, 300, t.outside(p, 10));
      h = h + (t.h - 0.05 - h) * w;
    }
    if (road) {
      // Full weight to 82 m from the centre line: the road's half width and slope plus one and a
      // half cells. The ground ends 15 cm below the road, while the road's side slopes go down 55
      // cm and so finish inside it.
      const double w = 1 - smoothstep(kRoadHalf + kSkirt + kGrid * 1.5, kReach, dist);
      h = h + (road->h - 0.15 - h) * w;
    }
    return h;
  }

  static constexpr double kReach = 320;  // m: how far a road flattens the land around it

  void terrain() {
    // From here on the samples must stay where they are: roads_ and the nearest-sample table below
    // both point at them.
    roads_.add(out_.road);
    for (const auto& r : out_.other_roads) roads_.add(r);
    double lo_x = 1e18, lo_z = 1e18, hi_x = -1e18, hi_z = -1e18;
    auto grow = [&](V2 p) { lo_x = std::min(lo_x, p.x), hi_x = std::max(hi_x, p.x), lo_z = std::min(lo_z, p.z), hi_z = std::max(hi_z, p.z); };
    for (const auto& r : out_.road) grow(r.p);
    for (const auto& road : out_.other_roads)
      for (const auto& r : road) grow(r.p);
    for (const auto& t : towns_)
      for (double sa : {-1.0, 1.0})
        for (double sc : {-1.0, 1.0}) grow(t.world(sa * t.half_along, sc * t.half_across));
    // The bounds grow outwards to whole chunks. A lowest x of -3100 less the margin is -5300,
    // which becomes -6000. They must be set before ground_height is called, as it measures the rim
    // hills from them.
    out_.min_x = std::floor((lo_x - kMargin) / kChunk) * kChunk;
    out_.min_z = std::floor((lo_z - kMargin) / kChunk) * kChunk;
    out_.max_x = std::ceil((hi_x + kMargin) / kChunk) * kChunk;
    out_.max_z = std::ceil((hi_z + kMargin) / kChunk) * kChunk;

    // One more vertex than cells, so neighbouring chunks share their border row and meet without a
    // gap.
    const int nx = static_cast<int>(std::lround((out_.max_x - out_.min_x) / kGrid)) + 1;
    const int nz = static_cast<int>(std::lround((out_.max_z - out_.min_z) / kGrid)) + 1;
    nx_ = nx, nz_ = nz;
    hgt_.assign(static_cast<std::size_t>(nx) * nz, 0);
    auto& hgt = hgt_;
    // The nearest road sample of every vertex, drawn out from each sample.
    std::vector<double> near(hgt.size(), 1e9);
    std::vector<const RoadSample*> nearest(hgt.size(), nullptr);
    // Goes from samples to vertices rather than the other way, so vertices far from a road cost
    // nothing and keep the distance 1e9.
    auto stamp = [&](const std::vector<RoadSample>& road) {
      // Seven cells, 350 m. Rounding the sample to its nearest vertex can shift the square by 25
      // m, which still leaves the full 320 m covered.
      const int span = static_cast<int>(std::ceil(kReach / kGrid));
      for (const auto& r : road) {
        const int ci = static_cast<int>(std::lround((r.p.x - out_.min_x) / kGrid)), cj = static_cast<int>(std::lround((r.p.z - out_.min_z) / kGrid));
        for (int j = std::max(0, cj - span); j <= std::min(nz - 1, cj + span); ++j)
          for (int i = std::max(0, ci - span); i <= std::min(nx - 1, ci + span); ++i) {
            const std::size_t k = static_cast<std::size_t>(j) * nx + i;
            const double dd = length(V2{out_.min_x + i * kGrid, out_.min_z + j * kGrid} - r.p);
            if (dd < near[k]) near[k] = dd, nearest[k] = &r;
          }
      }
    };
    stamp(out_.road);
    for (const auto& r : out_.other_roads) stamp(r);
    for (int j = 0; j < nz; ++j)
      for (int i = 0; i < nx; ++i) {
        const std::size_t k = static_cast<std::size_t>(j) * nx + i;
        // The stamped square reaches past kReach, so the distance is tested again; beyond it the
        // vertex counts as having no road.
        hgt[k] = ground_height(V2{out_.min_x + i * kGrid, out_.min_z + j * kGrid}, near[k] < kReach ? nearest[k] : nullptr, near[k]);
      }
    // Clamping repeats the border heights, which lets the normals below look one vertex past the
    // edge of the map.
    auto H = [&](int i, int j) {
      i = std::clamp(i, 0, nx - 1), j = std::clamp(j, 0, nz - 1);
      return hgt[static_cast<std::size_t>(j) * nx + i];
    };
    const Rgba lush{1, 1, 1}, pale = d_.dry ? Rgba{1.08, 0.98, 0.85} : Rgba{1.1, 1.05, 0.8};
    const Rgba verge = d_.dry ? Rgba{0.95, 0.85, 0.75} : Rgba{0.85, 0.8, 0.65};
    // 40 cells a side. The chunk counts below come out whole because the bounds were rounded to
    // chunks.
    const int per = static_cast<int>(kChunk / kGrid);
    const int cx = (nx - 1) / per, cz = (nz - 1) / per;
    for (int cj = 0; cj < cz; ++cj)
      for (int ci = 0; ci < cx; ++ci) {
        const V2 centre{out_.min_x + (ci + 0.5) * kChunk, out_.min_z + (cj + 0.5) * kChunk};
        // The chunk's grid every `step` points; step 2 is the far chunk's stand-in, on the
        // same points, with a skirt hanging from its edge over the slits its straighter
        // edge would leave against a finer neighbour.
        auto grid = [&](int step) {
          MeshBuilder m;
          const int cells = per / step;
          auto vertex = [&](int i, int j, double drop) {
            const int gi = ci * per + i * step, gj = cj * per + j * step;
            const V2 p{out_.min_x + gi * kGrid, out_.min_z + gj * kGrid};
            // Slope from the neighbours on the full 50 m grid whatever the step, so the near and
            // far versions of a chunk are shaded alike, as are two chunks along their shared
            // border.
            const V3 n = normalize(V3{H(gi - 1, gj) - H(gi + 1, gj), 2 * kGrid, H(gi, gj - 1) - H(gi, gj + 1)});
            const double patch = 0.5 + 0.5 * fbm(p.x / 260, p.z / 260, d_.seed + 77, 3);
            Rgba c = mix(lush, pale, std::clamp(patch * 1.3 - 0.2, 0.0, 1.0));
            c = scaled(c, 0.86 + 0.14 * n.y);
            const double dr = near[static_cast<std::size_t>(gj) * nx + gi];
            // Worn ground by the roads: full verge colour at the paved edge, gone 30 m further
            // out. Vertices without a road nearby hold 1e9 and keep the plain colour.
            c = mix(verge, c, smoothstep(kRoadHalf, kRoadHalf + 30, dr));
            // x and z are relative to the chunk's centre, where the model is placed, while y is
            // the real height; hence the placement at height 0.
            return m.vertex(V3{p.x - centre.x, H(gi, gj) - drop, p.z - centre.z}, n, p.x / kGroundTile, p.z / kGroundTile, c);
          };
          for (int j = 0; j <= cells; ++j)
            for (int i = 0; i <= cells; ++i) vertex(i, j, 0);
          for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i) {
              // Relies on the vertices having been added row by row just above. The cell is split
              // from b to c, and terrain_at must use the same diagonal.
              const auto a = static_cast<std::uint32_t>(j * (cells + 1) + i), b = a + 1, c = a + cells + 1, dd = c + 1;
              m.triangle(0, a, c, b);
              m.triangle(0, b, c, dd);
            }
          if (step == 1) return m;
          // Each edge walked with the chunk on its left as seen from above, so the
          // skirt faces out of the chunk.
          const int edges[4][4] = {{0, 0, 1, 0}, {cells, 0, 0, 1}, {cells, cells, -1, 0}, {0, cells, 0, -1}};
          for (const auto& e : edges)
            for (int k = 0; k < cells; ++k) {
              const int i0 = e[0] + e[2] * k, j0 = e[1] + e[3] * k, i1 = i0 + e[2], j1 = j0 + e[3];
              const auto t0 = static_cast<std::uint32_t>(j0 * (cells + 1) + i0), t1 = static_cast<std::uint32_t>(j1 * (cells + 1) + i1);
              // The hanging corners are new vertices with the edge's own normal and colour, so the
              // skirt blends with the ground above it.
              const auto b0 = vertex(i0, j0, kTerrainSkirt), b1 = vertex(i1, j1, kTerrainSkirt);
              m.triangle(0, t0, t1, b0);
              m.triangle(0, b0, t1, b1);
            }
          return m;
        };
        const MeshBuilder m = grid(1);
        PlacedModel pm;
        pm.id = "terreno_" + fmt_index(ci) + "_" + fmt_index(cj);
        pm.name = "Terreno " + fmt_index(ci) + " " + fmt_index(cj);
        pm.model = glb_path(d_.region, pm.id);
        const std::string coarse = glb_path(d_.region, pm.id + "_grosso");
        files_[coarse] = to_glb(grid(2), pm.name);
        pm.coarse = {{kCoarseTerrainBelow, coarse}};
        pm.materials = {d_.dry ? kMatTerrainDry : kMatTerrainGreen};
        pm.position = at(centre, 0);
        pm.collider = true;
        pm.shadows = false;
        files_[pm.model] = to_glb(m, pm.name);
        out_.terrain.push_back(pm);
      }
  }

  /// The height of the terrain's mesh itself at a ground point (its triangles, not
  /// the smooth function they sample), so that what stands on it neither floats nor sinks.
  double terrain_at(V2 p) const {
    // Needs hgt_, so it can't be used before terrain() has run. A point outside the map gets the
    // height of the nearest edge.
    const double fx = (p.x - out_.min_x) / kGrid, fz = (p.z - out_.min_z) / kGrid;
    const int i = std::clamp(static_cast<int>(std::floor(fx)), 0, nx_ - 2), j = std::clamp(static_cast<int>(std::floor(fz)), 0, nz_ - 2);
    const double tx = std::clamp(fx - i, 0.0, 1.0), tz = std::clamp(fz - j, 0.0, 1.0);
    auto H = [&](int a, int b) { return hgt_[static_cast<std::size_t>(b) * nx_ + a]; };
    // Triangles (i,j)-(i,j+1)-(i+1,j) and (i+1,j)-(i,j+1)-(i+1,j+1).
    if (tx + tz <= 1) return H(i, j) + (H(i + 1, j) - H(i, j)) * tx + (H(i, j + 1) - H(i, j)) * tz;
    // The far triangle, measured back from its corner (i+1, j+1). With tx = 0.75 and tz = 0.5 the
    // weights are 0.25 for (i, j+1), 0.5 for (i+1, j) and 0.25 for the corner. On the diagonal
    // both formulas agree, so there is no step.
    return H(i + 1, j + 1) + (H(i, j + 1) - H(i + 1, j + 1)) * (1 - tx) + (H(i + 1, j) - H(i + 1, j + 1)) * (1 - tz);
  }

  // ---------------------------------------------------------------- roads

  void road_models() {
    // Runs on across the main road and the far bank's road, which share a prefix; restarting it
    // would make two pieces claim the same id and file.
    int piece = 0;
    auto emit = [&](const std::vector<RoadSample>& road, const std::string& prefix) {
      const std::size_t per = 200;
      for (std::size_t first = 0; first + 1 < road.size(); first += per) {
        // Pieces of 200 steps, about 800 m. The last sample of one is the first of the next, so
        // the surfaces meet exactly.
        const std::size_t last = std::min(road.size() - 1, first + per);
        const V2 centre = road[(first + last) / 2].p;
        MeshBuilder m;
        for (std::size_t i = first; i < last; ++i) {
          const RoadSample &a = road[i], &b = road[i + 1];
          auto edge = [&](const RoadSample& r, double off, double dy) {
            const V2 q = r.p + right_of(r.dir) * off - centre;
            return V3{q.x, r.h + dy, q.z};
          };
          // Taken from the arc length rather than from the piece's start, so the texture runs on
          // across joins.
          const double va = a.s / kRoadTile, vb = b.s / kRoadTile;
          // Seen from above, bottom-left is the left edge at a, top-left the left edge at b.
          m.quad(0, edge(a, -kRoadHalf, 0), edge(b, -kRoadHalf, 0), edge(b, kRoadHalf, 0), edge(a, kRoadHalf, 0), {}, 0, -vb,
                 1, -va);
          // The slopes down to the ground take the outermost strip of the shoulder's
          // texture, so the whole piece draws with one material.
          m.quad(0, edge(a, -kRoadHalf - kSkirt, -0.55), edge(b, -kRoadHalf - kSkirt, -0.55), edge(b, -kRoadHalf, 0),
                 edge(a, -kRoadHalf, 0), {}, 0.0, -vb, 0.02, -va);
          m.quad(0, edge(a, kRoadHalf, 0), edge(b, kRoadHalf, 0), edge(b, kRoadHalf + kSkirt, -0.55),
                 edge(a, kRoadHalf + kSkirt, -0.55), {}, 0.98, -vb, 1.0, -va);
        }
        PlacedModel pm;
        pm.id = prefix + fmt_index(piece);
        pm.name = "Estrada " + fmt_index(piece);
        pm.model = glb_path(d_.region, pm.id);
        pm.materials = {kMatRoad};
        pm.position = at(centre, 0);
        pm.collider = true;
        pm.shadows = false;
        files_[pm.model] = to_glb(m, pm.name, {true, false});
        out_.roads.push_back(pm);
        ++piece;
      }
    };
    emit(out_.road, "estrada_");
    for (const auto& r : out_.other_roads) emit(r, "estrada_");
  }

  // ---------------------------------------------------------------- towns

  void towns() {
    for (std::size_t ti = 0; ti < towns_.size(); ++ti) town(towns_[ti], static_cast<int>(ti));
  }

  // Builds one town in its own axes: streets, blocks with buildings, window lights and lamps.
  // Street and light meshes are relative to the town's centre, while blocks and buildings are
  // listed at world positions.
  void town(const TownGeo& t, int index) {
    TownLayout tl;
    tl.id = t.town->id;
    tl.name = t.town->name;
    tl.centre = t.c;
    tl.axis = t.a;
    tl.height = t.h;
    tl.half_along = t.half_along;
    tl.half_across = t.half_across;
    tl.centre_s = t.centre_s;
    tl.entrance_back_m = t.centre_s - t.half_along - 40;
    tl.entrance_front_m = t.centre_s + t.half_along + 40;
    // A separate source per town, so changing one town's size leaves the random choices in the
    // others alone.
    Rng rng(d_.seed * 131 + static_cast<std::uint64_t>(index) * 7919);
    // Blocks are numbered from -J to J - 1 along and -K to K - 1 across, and the road runs between
    // rows -1 and 0.
    const int J = t.town->blocks_along / 2, K = t.town->blocks_across / 2;
    const double y = t.h;
    MeshBuilder streets(4), glow;
    auto P = [&](double along, double across, double dy) {
      const V2 q = t.world(along, across) - t.c;
      return V3{q.x, y + dy, q.z};
    };
    // A flat strip from (a0, c0) to (a1, c1) in the town's axes, seen from above.
    auto flat = [&](int sub, double a0, double c0, double a1, double c1, double dy, double tile_a, double tile_c,
                    bool along_u) {
      if (along_u)
        streets.quad(sub, P(a0, c0, dy), P(a1, c0, dy), P(a1, c1, dy), P(a0, c1, dy), {}, c0 / tile_c, -a1 / tile_a,
                     c1 / tile_c, -a0 / tile_a);
      else
        streets.quad(sub, P(a0, c0, dy), P(a1, c0, dy), P(a1, c1, dy), P(a0, c1, dy), {}, 0, 0, 1, 1);
    };
    // Half a street further than the grid lines, so the outermost streets meet in full corners.
    const double run_a = t.half_along + kStreetHalf, run_c = t.half_across + kStreetHalf;
    // Streets parallel to the road (the road itself is the middle line).
    for (int k = -K; k <= K; ++k) {
      if (k == 0) continue;
      const double c = k * kBlock;
      // Laid 5 mm higher than the cross streets, so where the two overlap there is one clear
      // winner instead of flicker.
      streets.quad(0, P(-run_a, c - kStreetHalf, 0.025), P(run_a, c - kStreetHalf, 0.025), P(run_a, c + kStreetHalf, 0.025),
                   P(-run_a, c + kStreetHalf, 0.025), {}, 0, -run_a / 9, 1, run_a / 9);
    }
    // Cross streets, cut where they meet the road.
    for (int j = -J; j <= J; ++j) {
      const double a = j * kBlock;
      for (double side : {-1.0, 1.0}) {
        // Each cross street comes in two halves that stop at the road's paved edge, leaving the
        // road's own surface uncovered.
        const double c0 = side < 0 ? -run_c : kRoadHalf, c1 = side < 0 ? -kRoadHalf : run_c;
        // u across the street, v along it: the same street texture turned.
        streets.quad(0, P(a + kStreetHalf, c0, 0.02), P(a + kStreetHalf, c1, 0.02), P(a - kStreetHalf, c1, 0.02),
                     P(a - kStreetHalf, c0, 0.02), {}, 0, -c1 / 9, 1, -c0 / 9);
      }
    }
    // Blocks: a raised sidewalk ring round a lawn, buildings along the streets.
    const auto& lib = building_library();
    for (int ja = -J; ja < J; ++ja)
      for (int kc = -K; kc < K; ++kc) {
        const double a0 = ja * kBlock + kStreetHalf, a1 = (ja + 1) * kBlock - kStreetHalf;
        // The rows beside the road start at its paved edge plus half a metre. Row 0 spans 6.5 m to
        // 65.5 m across, while row 1 spans 74.5 m to 135.5 m, with streets on both sides.
        const double c0 = kc * kBlock + (kc == 0 ? kRoadHalf + 0.5 : kStreetHalf);
        const double c1 = (kc + 1) * kBlock - (kc + 1 == 0 ? kRoadHalf + 0.5 : kStreetHalf);
        const double top = kKerb;
        const double s = kSidewalk;
        flat(1, a0, c0, a1, c0 + s, top, 2, 2, true);
        flat(1, a0, c1 - s, a1, c1, top, 2, 2, true);
        // These two strips fit between the first two, so the corners aren't covered twice.
        flat(1, a0, c0 + s, a0 + s, c1 - s, top, 2, 2, true);
        flat(1, a1 - s, c0 + s, a1, c1 - s, top, 2, 2, true);
        flat(2, a0 + s, c0 + s, a1 - s, c1 - s, top, 4, 4, true);
        // Kerbs, facing out.
        const double low = -0.3;
        // The kerb goes down to 30 cm under the town's height, below the ground at 5 cm under, so
        // no gap shows at its foot.
        streets.quad(1, P(a1, c0, low), P(a1, c0, top), P(a0, c0, top), P(a0, c0, low), {}, 0, 0, (a1 - a0) / 2, 0.1);
        streets.quad(1, P(a0, c1, low), P(a0, c1, top), P(a1, c1, top), P(a1, c1, low), {}, 0, 0, (a1 - a0) / 2, 0.1);
        streets.quad(1, P(a0, c0, low), P(a0, c0, top), P(a0, c1, top), P(a0, c1, low), {}, 0, 0, (c1 - c0) / 2, 0.1);
        streets.quad(1, P(a1, c1, low), P(a1, c1, top), P(a1, c0, top), P(a1, c0, low), {}, 0, 0, (c1 - c0) / 2, 0.1);

        Block block;
        block.id = "quadra_" + t.town->id + "_" + fmt_index(ja + J) + "_" + fmt_index(kc + K);
        const double ia0 = a0 + s + 0.5, ia1 = a1 - s - 0.5, ic0 = c0 + s + 0.5, ic1 = c1 - s - 0.5;
        block.centre = at(t.world((a0 + a1) / 2, (c0 + c1) / 2), 0);
        // How far out the block is, from 0 at the centre to just under 1 at the edge. With a limit
        // of 10 floors in a 4 by 4 grid, an inner block gets 10 * (1.15 - 0.26), rounded to 9, and
        // a corner block at 0.74 gets 4.
        const double dist = std::max(std::abs((a0 + a1) / 2) / (t.half_along + 1), std::abs((c0 + c1) / 2) / (t.half_across + 1));
        const int tallest = std::max(1, static_cast<int>(std::lround(t.town->max_floors * (1.15 - dist))));
        struct Side {
          V2 from, to;  // along the street, in town axes (along, across)
          V2 inward;
        };
        const double depth = 12;
        // The rows along the road's direction take the full length. The two others start and stop
        // 12 m short, leaving the corners to the first pair.
        const Side sides[4] = {
            {{ia0, ic0}, {ia1, ic0}, {0, 1}},                                  // facing the street at c0
            {{ia1, ic1}, {ia0, ic1}, {0, -1}},                                 // facing the street at c1
            {{ia0, ic1 - depth}, {ia0, ic0 + depth}, {1, 0}},                  // facing a0
            {{ia1, ic0 + depth}, {ia1, ic1 - depth}, {-1, 0}},                 // facing a1
        };
        for (int side_index = 0; side_index < 4; ++side_index) {
          const Side& sd = sides[side_index];
          const bool by_road = (side_index == 0 && kc == 0) || (side_index == 1 && kc == -1);
          const V2 run = sd.to - sd.from;
          const double len = length(run);
          const V2 dir = normalize(run);
          double pos = rng.range(0, 2);
          // Fills one side of the block from end to end. Both paths that continue move pos on by
          // at least a building's width, so the loop runs until nothing fits.
          while (true) {
            // A random number of floors up to the block's limit, but a quarter of the time the
            // limit itself, so that some buildings stand out.
            int floors = 1 + rng.below(tallest);
            if (rng.uniform() < 0.25) floors = std::max(1, tallest);
            std::vector<const BuildingModel*> fits;
            for (const auto& bm : lib)
              if (bm.floors == floors && bm.width <= len - pos) fits.push_back(&bm);
            // Nothing of that exact height fits, so a lower building will do. If that fails too
            // the rest of the side is too short and stays open.
            if (fits.empty()) {
              for (const auto& bm : lib)
                if (bm.floors <= floors && bm.width <= len - pos) fits.push_back(&bm);
            }
            if (fits.empty()) break;
            const BuildingModel& bm = *fits[static_cast<std::size_t>(rng.below(static_cast<int>(fits.size())))];
            if (by_road) {
              // Side 1 is walked towards smaller values, so its building lies before the current
              // position: from 62 with pos 5 and width 10 it covers 47 to 57.
              const double from = side_index == 0 ? sd.from.x + pos : sd.from.x - pos - bm.width;
              const double to = from + bm.width;
              bool blocked = false;
              // Keeps 14 m free on either side of a stop. A blocked building is skipped with its
              // width, and the next one is tried beyond it.
              for (double at_stop : t.stops_along) blocked = blocked || (to > at_stop - 14 && from < at_stop + 14);
              if (blocked) {
                pos += bm.width;
                continue;
              }
            }
            // The front stands on the building line and the depth goes into the block, so the
            // centre is half a depth inwards.
            const V2 mid = sd.from + dir * (pos + bm.width / 2) + sd.inward * (bm.depth / 2);
            const V2 facing = sd.inward * -1.0;  // the front looks at the street
            // Facing is in town axes, with x along and z across, and has to be turned into world
            // directions before the yaw is taken. A yaw of 0 looks along +z.
            const V2 world_face = t.a * facing.x + t.r * facing.z;
            const double yaw = std::atan2(world_face.x, world_face.z);
            const V2 wp = t.world(mid.x, mid.z);
            block.buildings.push_back({bm.path, at(wp, y + top), yaw * 180 / kPi});
            window_glow(glow, bm, at(wp - t.c, y + top), world_face, rng);
            pos += bm.width + rng.range(0.3, 3);
          }
        }
        tl.blocks.push_back(block);
      }
    // Lamps along the road through the town, their arms over the carriageway.
    for (double a = -t.half_along + 12; a <= t.half_along - 5; a += 35)
      for (double side : {-1.0, 1.0}) {
        // 7.5 m from the centre line, on the sidewalk that starts at 6.5 m. The arm points back
        // towards the road.
        const double c = side * (kRoadHalf + 1.5);
        lamp_post(streets, glow, P(a, c, kKerb), t.r * -side, tl, t, true);
      }
    for (int j = -J; j <= J; ++j)
      for (double c = kRoadHalf + 20; c < t.half_across; c += 35)
        for (double side : {-1.0, 1.0}) {
          const V2 arm = t.a * 1.0;
          // These lamps glow but aren't added to tl.lamps, so the list of lights holds just the
          // ones along the main road.
          lamp_post(streets, glow, P(j * kBlock - kStreetHalf - 1.2, side * c, kKerb), arm, tl, t, false);
        }
    tl.streets.id = "ruas_" + t.town->id;
    tl.streets.name = "Ruas " + t.town->name;
    tl.streets.model = glb_path(d_.region, tl.streets.id);
    // The order is the submesh number used in the calls above: 0 street, 1 sidewalk, 2 lawn, 3
    // poles. It must match the count given to the mesh builder.
    tl.streets.materials = {kMatStreet, kMatSidewalk, kMatLawn, kMatPole};
    tl.streets.position = at(t.c, 0);
    tl.streets.collider = true;
    files_[tl.streets.model] = to_glb(streets, tl.streets.name, {true, false});
    tl.glow.id = "luzes_" + t.town->id;
    tl.glow.name = "Luzes dos prédios " + t.town->name;
    tl.glow.model = glb_path(d_.region, tl.glow.id);
    tl.glow.materials = {kMatGlow};
    tl.glow.position = at(t.c, 0);
    tl.glow.shadows = false;
    files_[tl.glow.model] = to_glb(glow, tl.glow.name, {false, true});
    out_.towns.push_back(tl);
  }

  /// Lit windows on the street face of a building: quads just in front of a share of
  /// its windows, in the cells of the facade atlas (see textures.cpp).
  static void window_glow(MeshBuilder& glow, const BuildingModel& bm, V3 base, V2 face, Rng& rng) {
    // Windows come in bays of about 3 m: a 10 m front gets 3 bays of 3.33 m. Rounding and the
    // minimum of one keep the division valid for narrow fronts.
    const int bays = std::max(1, static_cast<int>(std::lround(bm.width / 3)));
    const double bay = bm.width / bays;
    const V2 right = right_of(face) * -1.0;  // the viewer's right, looking at the front
    // 4 cm in front of the wall, so the lit pane and the facade don't fight for the same depth.
    const V2 front = V2{base.x, base.z} + face * (bm.depth / 2 + 0.04);
    // Starts at the second storey; ground floors are left dark except in single-storey houses,
    // handled at the end.
    for (int f = 1; f < bm.floors; ++f)
      for (int b = 0; b < bays; ++b) {
        if (rng.uniform() > 0.45) continue;
        const double u0 = -bm.width / 2 + b * bay + bay * 0.2, u1 = -bm.width / 2 + b * bay + bay * 0.8;
        // Storeys are 3 m high and a window fills the middle half, so on floor 1 it runs from 3.75
        // m to 5.25 m above the base.
        const double y0 = base.y + f * 3 + 3 * 0.25, y1 = base.y + f * 3 + 3 * 0.75;
        const V2 l = front + right * u0, r = front + right * u1;
        const double warm = rng.uniform();
        // Seven lit windows in ten are warm, two are near white and one is bluish, on average.
        const Rgba c = warm < 0.7 ? Rgba{1, 0.82, 0.5} : (warm < 0.9 ? Rgba{0.95, 0.95, 1} : Rgba{0.75, 0.9, 1});
        glow.quad(0, V3{l.x, y0, l.z}, V3{l.x, y1, l.z}, V3{r.x, y1, r.z}, V3{r.x, y0, r.z}, c, 0, 0, 1, 1);
      }
    if (bm.floors == 1 && rng.uniform() < 0.6) {
      const V2 l = front + right * (-bm.width * 0.3), r = front + right * (-bm.width * 0.1);
      glow.quad(0, V3{l.x, base.y + 0.9, l.z}, V3{l.x, base.y + 2.0, l.z}, V3{r.x, base.y + 2.0, r.z}, V3{r.x, base.y + 0.9, r.z},
                Rgba{1, 0.8, 0.45}, 0, 0, 1, 1);
    }
  }

  void lamp_post(MeshBuilder& streets, MeshBuilder& glow, V3 foot, V2 arm_dir, TownLayout& tl, const TownGeo& t,
                 bool lit) {
    const double yaw = std::atan2(arm_dir.x, arm_dir.z);
    const Rgba grey{0.55, 0.57, 0.6};
    streets.box(3, foot, 0.18, 8, 0.18, yaw, grey);
    const V3 arm_mid{foot.x + arm_dir.x * 1.1, foot.y + 7.8, foot.z + arm_dir.z * 1.1};
    streets.box(3, arm_mid, 0.12, 0.12, 2.3, yaw, grey);
    const V3 head{foot.x + arm_dir.x * 2.1, foot.y + 7.55, foot.z + arm_dir.z * 2.1};
    glow.box(0, head, 0.35, 0.22, 0.7, yaw, Rgba{1, 0.86, 0.6}, true);
    // The foot is relative to the town's centre in x and z, so the centre is added back to give a
    // world position. The height is already absolute.
    if (lit) tl.lamps.push_back({V3{head.x + t.c.x, head.y - 0.4, head.z + t.c.z}});
  }

  // ---------------------------------------------------------------- scenery

  bool in_town(V2 p, double pad) const {
    for (const auto& t : towns_)
      if (t.outside(p, pad) <= 0) return true;
    return false;
  }

  void scenery() {
    // An ordered map, so the models are written in the same order on each run.
    std::map<std::pair<int, int>, MeshBuilder> chunks;
    auto chunk_of = [&](V2 p) {
      return std::make_pair(static_cast<int>(std::floor((p.x - out_.min_x) / kSceneryChunk)),
                            static_cast<int>(std::floor((p.z - out_.min_z) / kSceneryChunk)));
    };
    auto centre_of = [&](std::pair<int, int> c) {
      return V2{out_.min_x + (c.first + 0.5) * kSceneryChunk, out_.min_z + (c.second + 0.5) * kSceneryChunk};
    };
    auto clear_ground = [&](V2 p, double room) {
      double dist;
      // Searching 1 m past `room` makes "no road found" come back as room + 1, which passes the
      // test on the next line.
      roads_.nearest(p, room + 1, &dist);
      if (dist < room) return false;
      if (river_.present && std::abs(river_.across(p)) < river_.half_width + 25) return false;
      const double e = std::min({p.x - out_.min_x, out_.max_x - p.x, p.z - out_.min_z, out_.max_z - p.z});
      return e > 150;
    };
    // One source shared by all the planting below. An added or removed draw changes everything
    // placed after it, even if nothing else is touched.
    Rng rng(d_.seed * 977 + 5);
    auto plant = [&](V2 p, double size) {
      const auto key = chunk_of(p);
      MeshBuilder& m = chunks[key];
      const V2 c = centre_of(key);
      // Uses the mesh's height, not ground_height, and sinks the foot 10 cm so that no gap shows
      // on a slope.
      const double h = terrain_at(p) - 0.1;
      tree(m, V3{p.x - c.x, h, p.z - c.z}, size, rng);
    };
    // Rows of trees along the roads, outside the towns.
    auto line_road = [&](const std::vector<RoadSample>& road) {
      // Every fourth sample, about 16 m apart. The draws for position come before the tests, so a
      // spot that fails still uses them up.
      for (std::size_t i = 0; i < road.size(); i += 4) {
        const RoadSample& r = road[i];
        for (double side : {-1.0, 1.0}) {
          if (rng.uniform() > 0.55) continue;
          const V2 p = r.p + right_of(r.dir) * (side * rng.range(15, 34)) + r.dir * rng.range(-6, 6);
          if (in_town(p, 15) || !clear_ground(p, 13)) continue;
          plant(p, rng.range(0.8, 1.35));
        }
      }
    };
    line_road(out_.road);
    for (const auto& r : out_.other_roads) line_road(r);
    // Copses within sight of the roads; past that no one sees them (the scenery is
    // switched off 900 m from the bus).
    auto copses = [&](const std::vector<RoadSample>& road) {
      // About 100 m between tries on either side. A copse has 3 to 8 trees in dry country and 3 to
      // 14 elsewhere, less those that fall on roads, towns, the river or the rim.
      for (std::size_t i = 0; i < road.size(); i += 25) {
        for (double side : {-1.0, 1.0}) {
          if (rng.uniform() > (d_.dry ? 0.5 : 0.7)) continue;
          const V2 centre = road[i].p + right_of(road[i].dir) * (side * rng.range(45, 650));
          const int count = 3 + rng.below(d_.dry ? 6 : 12);
          for (int q = 0; q < count; ++q) {
            const V2 p = centre + V2{rng.range(-35, 35), rng.range(-35, 35)};
            if (in_town(p, 30) || !clear_ground(p, 16)) continue;
            plant(p, rng.range(0.8, 1.5));
          }
        }
      }
    };
    copses(out_.road);
    for (const auto& r : out_.other_roads) copses(r);
    // Trees in the towns' lawns.
    for (const auto& t : towns_) {
      const int J = t.town->blocks_along / 2, K = t.town->blocks_across / 2;
      for (int ja = -J; ja < J; ++ja)
        for (int kc = -K; kc < K; ++kc)
          for (int q = 0; q < 2; ++q) {
            const V2 p = t.world((ja + 0.5) * kBlock + rng.range(-8, 8), (kc + 0.5) * kBlock + rng.range(-8, 8));
            const auto key = chunk_of(p);
            const V2 c = centre_of(key);
            // Planted on the lawn's height, as the terrain mesh lies lower there. Staying within 8
            // m of the middle of the 70 m square keeps the tree off the streets.
            tree(chunks[key], V3{p.x - c.x, t.h + kKerb, p.z - c.z}, rng.range(0.9, 1.3), rng);
          }
    }
    // Fences along the road, in stretches.
    const Rgba wood = d_.dry ? Rgba{0.5, 0.42, 0.33} : Rgba{0.45, 0.36, 0.27};
    for (double side : {-1.0, 1.0}) {
      bool on = false;
      for (std::size_t i = 0; i + 3 < out_.road.size(); i += 3) {
        // Decided again every 60 samples, about 240 m, so fences come in long stretches. It works
        // because i moves in threes and so lands on each multiple of 60.
        if (i % 60 == 0) on = rng.uniform() < 0.55;
        if (!on) continue;
        const RoadSample &a = out_.road[i], &b = out_.road[i + 3];
        const V2 pa = a.p + right_of(a.dir) * (side * 11), pb = b.p + right_of(b.dir) * (side * 11);
        if (in_town(pa, 40) || !clear_ground(pa, 10)) continue;
        // The fence ends 120 m before the near bank, clear of the landing ramp.
        if (river_.present && a.s > out_.river_near_s - 120) continue;
        const auto key = chunk_of(pa);
        MeshBuilder& m = chunks[key];
        const V2 c = centre_of(key);
        const double ha = terrain_at(pa), hb = terrain_at(pb);
        const double yaw = std::atan2(pb.x - pa.x, pb.z - pa.z);
        // One post per span of three samples, about 12 m. The rails that follow are level, at the
        // mean ground height of both ends.
        m.lump(0, V3{pa.x - c.x, ha - 0.1, pa.z - c.z}, 0.12, 1.4, 0.12, yaw, wood);
        const V2 mid = (pa + pb) * 0.5;
        const double len = length(pb - pa);
        for (double rail : {0.6, 1.1})
          m.lump(0, V3{mid.x - c.x, (ha + hb) / 2 + rail, mid.z - c.z}, 0.05, 0.07, len, yaw, wood);
      }
    }
    for (auto& [key, m] : chunks) {
      if (m.empty()) continue;
      PlacedModel pm;
      pm.id = "cenario_" + fmt_index(key.first) + "_" + fmt_index(key.second);
      pm.name = "Cenario " + fmt_index(key.first) + " " + fmt_index(key.second);
      pm.model = glb_path(d_.region, pm.id);
      pm.materials = {kMatScenery};
      pm.position = at(centre_of(key), 0);
      files_[pm.model] = to_glb(m, pm.name, {false, true});
      out_.scenery.push_back(pm);
    }
  }

  /// A low-poly tree: a trunk and two crowns (a broadleaf), or a column (a mandacaru
  /// cactus) now and then in the sertão.
  void tree(MeshBuilder& m, V3 base, double size, Rng& rng) const {
    const Rgba bark{0.36, 0.27, 0.2};
    if (d_.dry && rng.uniform() < 0.25) {
      const Rgba cactus{0.32, 0.45, 0.3};
      const double h = 2.5 * size + rng.range(0, 1.5);
      m.lump(0, base, 0.45, h, 0.45, 0.3, cactus);
      m.lump(0, V3{base.x + 0.6, base.y + h * 0.4, base.z}, 0.35, h * 0.45, 0.35, 0.3, cactus);
      m.lump(0, V3{base.x - 0.5, base.y + h * 0.5, base.z + 0.2}, 0.3, h * 0.35, 0.3, 0.3, cactus);
      return;
    }
    const double trunk = (d_.dry ? 1.6 : 2.6) * size;
    // The extra half metre carries the trunk into the crown. In dry country the flat lower crown
    // begins 0.3 m above the nominal trunk for a tree of size 1.
    m.lump(0, base, 0.35 * size, trunk + 0.5, 0.35 * size, rng.range(0, 3), bark);
    const double g = rng.uniform();
    const Rgba leaf = d_.dry ? mix(Rgba{0.45, 0.48, 0.3}, Rgba{0.6, 0.55, 0.38}, g) : mix(Rgba{0.16, 0.36, 0.14}, Rgba{0.3, 0.48, 0.18}, g);
    const double radius = (d_.dry ? 2.0 : 2.8) * size;
    crown(m, V3{base.x, base.y + trunk + radius * 0.7, base.z}, radius, radius * (d_.dry ? 0.55 : 0.9), leaf, rng.range(0, 1));
    crown(m, V3{base.x + radius * 0.35, base.y + trunk + radius * 1.1, base.z - radius * 0.2}, radius * 0.7, radius * 0.6,
          scaled(leaf, 1.1), rng.range(0, 1));
  }

  /// A six-sided double cone of eight shared corners.
  static void crown(MeshBuilder& m, V3 c, double radius, double half_height, Rgba col, double turn) {
    const int sides = 6;
    const auto top = m.vertex({c.x, c.y + half_height, c.z}, {0, 1, 0}, 0, 0, scaled(col, 1.1));
    const auto bottom = m.vertex({c.x, c.y - half_height, c.z}, {0, -1, 0}, 0, 0, scaled(col, 0.75));
    std::uint32_t ring[sides];
    for (int k = 0; k < sides; ++k) {
      // A turn from 0 to 1 rotates the ring by up to one side, 60 degrees; more would repeat the
      // same shapes.
      const double a = (k + turn) * 2 * kPi / sides;
      // The upward part is for the normal alone; the ring itself stays level at c.y.
      const V3 out{std::sin(a), 0.25, std::cos(a)};
      ring[k] = m.vertex({c.x + radius * out.x, c.y, c.z + radius * out.z}, normalize(out), 0, 0, col);
    }
    for (int k = 0; k < sides; ++k) {
      const auto p0 = ring[k], p1 = ring[(k + 1) % sides];
      m.triangle(0, p0, p1, top);
      // The corner order is reversed against the upper triangle, so that both halves face
      // outwards.
      m.triangle(0, p0, bottom, p1);
    }
  }

  // ---------------------------------------------------------------- water

  void water() {
    if (!river_.present) return;
    // The region's full diagonal each way from the river's point, enough to cross the map at any
    // bearing.
    const double reach = std::hypot(out_.max_x - out_.min_x, out_.max_z - out_.min_z);
    MeshBuilder m;
    const V2 across = right_of(river_.dir);
    const int pieces = 24;
    for (int k = 0; k < pieces; ++k) {
      const double s0 = -reach + 2 * reach * k / pieces, s1 = -reach + 2 * reach * (k + 1) / pieces;
      auto P = [&](double s, double c) {
        const V2 q = river_.dir * s + across * c;
        return V3{q.x, river_.level, q.z};
      };
      // The sheet goes 30 m past the bank lines, while ground_height brings the ground above the
      // water within 15 m, so its straight edge lies under the bank.
      const double w = river_.half_width + 30;
      m.quad(0, P(s0, -w), P(s1, -w), P(s1, w), P(s0, w), {}, 0, 0, 1, 1);
    }
    PlacedModel pm;
    pm.id = "rio";
    pm.name = d_.river->name;
    pm.model = glb_path(d_.region, "rio");
    pm.materials = {kMatWater};
    pm.position = at(river_.p, 0);
    pm.shadows = false;
    files_[pm.model] = to_glb(m, pm.name, {false, false});
    out_.water.push_back(pm);
  }

  // Held by reference, so the description and the output must outlive the builder.
  const Description& d_;
  OutputFiles& files_;
  double lat0_ = 0, lon0_ = 0;
  RegionLayout out_;
  std::vector<TownGeo> towns_;
  RiverGeo river_;
  // Metres from the last town's centre along its axis, not arc lengths; add centre_s to get those.
  double near_bank_ = 0, far_bank_ = 0;
  RoadIndex roads_;
  // Heights row by row, vertex (i, j) at j * nx_ + i. Both the terrain meshes and terrain_at read
  // it.
  std::vector<double> hgt_;
  int nx_ = 0, nz_ = 0;
};

}  // namespace

// Binary search, so the samples must be in order of s. Before the start or past the end it holds
// the end's height, and an empty road gives 0.
double RegionLayout::height_at(double s) const {
  if (road.empty()) return 0;
  auto it = std::lower_bound(road.begin(), road.end(), s, [](const RoadSample& r, double v) { return r.s < v; });
  if (it == road.begin()) return road.front().h;
  if (it == road.end()) return road.back().h;
  const RoadSample &b = *it, &a = *(it - 1);
  // With samples at s = 100 and 104, s = 101 gives 0.25, a quarter of the way from a to b. The
  // tiny minimum guards the division.
  const double t = (s - a.s) / std::max(b.s - a.s, 1e-9);
  return a.h + (b.h - a.h) * t;
}

// The offset is to the right of the direction of travel, so reverse flips both the heading and the
// side: 1.75 with reverse lies 1.75 m to the left of the road's own direction. The road must hold
// at least one sample.
Pose RegionLayout::pose_at(double s, double offset, bool reverse) const {
  s = std::clamp(s, 0.0, length());
  auto it = std::lower_bound(road.begin(), road.end(), s, [](const RoadSample& r, double v) { return r.s < v; });
  if (it == road.end()) --it;
  const RoadSample& r = *it;
  V2 dir = reverse ? r.dir * -1.0 : r.dir;
  // The sample found is at or after s, so s - r.s is zero or negative and steps back along its
  // direction, by no more than one sample spacing.
  const V2 p = r.p + (r.dir * (s - r.s)) + right_of(dir) * offset;
  return {V3{p.x, height_at(s), p.z}, std::atan2(dir.x, dir.z) * 180 / kPi};
}

// The checks that throw DescriptionError here belong to the route stage, which runs before a model
// is written, so on those errors `files` is left as it was.
RegionLayout build_region(const Description& d, OutputFiles& files) { return RegionBuilder(d, files).build(); }

}  // namespace mapgen
