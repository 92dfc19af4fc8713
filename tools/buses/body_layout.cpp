#include "tools/buses/body_layout.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace buses {

namespace fleet = busao::fleet;

namespace {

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

}  // namespace

float z_at(const fleet::Bus& f, float from_front) { return f.axles[0].z + f.front_overhang - from_front; }

void check_openings(const fleet::Bus& f, const std::string& file) {
  const fleet::Body& b = f.body;
  const struct {
    const char* name;
    float from, to;
  } openings[] = {{"front door", 0.35f, 0.35f + b.front_door_width},
                  {"middle door", b.middle_door_z - b.middle_door_width / 2, b.middle_door_z + b.middle_door_width / 2},
                  {"luggage compartment 1", b.baga1_z - b.baga_width / 2, b.baga1_z + b.baga_width / 2},
                  {"luggage compartment 2", b.baga2_z - b.baga_width / 2, b.baga2_z + b.baga_width / 2}};
  for (const auto& o : openings) {
    if (o.from < 0 || o.to > f.length)
      throw std::runtime_error(file + ": the " + o.name + " reaches past the body");
    for (int a = 0; a < f.axle_count; ++a) {
      const float axle = f.front_overhang + f.axles[0].z - f.axles[a].z;
      if (o.to > axle - f.wheel_radius && o.from < axle + f.wheel_radius)
        throw std::runtime_error(file + ": the " + o.name + " cuts into the wheels of axle " +
                                 std::to_string(a + 1));
    }
  }
}

void wall_with_holes(Rect outer, const std::vector<Rect>& holes, const std::function<void(Rect)>& strip) {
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

BodyLayout layout_of(const fleet::Bus& f) {
  const fleet::Body& b = f.body;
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

}  // namespace buses
