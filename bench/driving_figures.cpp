// The driving figures of every bus of the fleet as one table, at the game's physics step
// (0.02 s) and at half of it:  driving_figures [N]  (bus N only).
#include <cstdio>
#include <cstdlib>

#include "bench/driving_drives.hpp"

namespace {

using namespace busao;

int print_figures(int only) {
  std::printf("%-22s %6s | %7s %7s %7s | %6s | %6s %6s %4s %5s | %6s | %7s %5s %5s %5s\n", "bus", "step", "0-50 L",
              "0-50 E", "0-80 L", "top", "brk m", "m/s2", "grnd", "yaw", "circle", "drift", "sagF", "sagR", "F/cap");
  for (int i = 0; i < static_cast<int>(fleet::buses().size()); ++i) {
    if (only >= 0 && i != only) continue;
    const auto& s = fleet::buses()[std::size_t(i)];
    for (double step : {0.02, 0.01}) {
      const auto laden = bench::launch(i, s.gross_mass_kg, step);
      const auto empty = bench::launch(i, s.empty_mass_kg, step);
      const auto top = bench::top_speed(i, s.gross_mass_kg, step);
      const auto brake = bench::full_braking(i, s.gross_mass_kg, step);
      const auto circle = bench::full_lock_circle(i, s.gross_mass_kg, step);
      const auto park = bench::parked(i, s.gross_mass_kg, step);
      std::printf("%-22s %6.2f | %7.1f %7.1f %7.1f | %6.1f | %6.1f %6.2f %4s %5.2f | %6.2f | %7.4f %5.3f %5.3f %5.2f\n",
                  s.name.c_str(), step, laden.to_50_s, empty.to_50_s, laden.to_80_s, top.held_kmh, brake.distance_m,
                  brake.mean_decel, brake.wheels_kept_ground ? "yes" : "NO", brake.heading_change_deg,
                  circle.outer_radius_m, park.drift_m, park.sag_front_m, park.sag_rear_m, park.load_over_cap);
      std::fflush(stdout);
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return print_figures(argc > 1 ? std::atoi(argv[1]) : -1); }
