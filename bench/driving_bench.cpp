// The driving figures of the six buses, each a scripted drive on flat ground run
// headless: launch, top speed, full braking, a circle at full lock and standing
// parked, at the game's physics step (0.02 s) and at half of it.
//
//   driving_bench                 every drive as a benchmark, figures as counters
//   driving_bench --figures [N]   the table of figures (of bus N only), no timing
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/driving_drives.hpp"

namespace {

using namespace busao;

const specs::BusSpec& bus(const benchmark::State& state) { return specs::buses()[std::size_t(state.range(0))]; }
double step_of(const benchmark::State& state) { return state.range(1) == 0 ? 0.02 : 0.01; }

void LaunchLaden(benchmark::State& state) {
  bench::Launch r;
  for (auto _ : state) r = bench::launch(bus(state), bus(state).gross_mass_kg, step_of(state));
  state.counters["s_0_50"] = r.to_50_s;
  state.counters["s_0_80"] = r.to_80_s;
}

void LaunchEmpty(benchmark::State& state) {
  bench::Launch r;
  for (auto _ : state) r = bench::launch(bus(state), bus(state).empty_mass_kg, step_of(state));
  state.counters["s_0_50"] = r.to_50_s;
}

void TopSpeed(benchmark::State& state) {
  bench::TopSpeed r;
  for (auto _ : state) r = bench::top_speed(bus(state), bus(state).gross_mass_kg, step_of(state));
  state.counters["kmh_held"] = r.held_kmh;
  state.counters["kmh_peak"] = r.peak_kmh;
}

void FullBraking(benchmark::State& state) {
  bench::Braking r;
  for (auto _ : state) r = bench::full_braking(bus(state), bus(state).gross_mass_kg, step_of(state));
  state.counters["m"] = r.distance_m;
  state.counters["decel"] = r.mean_decel;
  state.counters["grounded"] = r.wheels_kept_ground;
  state.counters["yaw_deg"] = r.heading_change_deg;
}

void FullLockCircle(benchmark::State& state) {
  bench::Circle r;
  for (auto _ : state) r = bench::full_lock_circle(bus(state), bus(state).gross_mass_kg, step_of(state));
  state.counters["outer_r_m"] = r.outer_radius_m;
}

void Parked(benchmark::State& state) {
  bench::Parked r;
  for (auto _ : state) r = bench::parked(bus(state), bus(state).gross_mass_kg, step_of(state));
  state.counters["drift_m"] = r.drift_m;
  state.counters["sag_front_m"] = r.sag_front_m;
  state.counters["sag_rear_m"] = r.sag_rear_m;
  state.counters["load_over_cap"] = r.load_over_cap;
}

void every_bus(benchmark::internal::Benchmark* b) {
  for (int i = 0; i < 6; ++i)
    for (int s = 0; s < 2; ++s) b->Args({i, s});
  b->ArgNames({"bus", "half_step"})->Iterations(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK(LaunchLaden)->Apply(every_bus);
BENCHMARK(LaunchEmpty)->Apply(every_bus);
BENCHMARK(TopSpeed)->Apply(every_bus);
BENCHMARK(FullBraking)->Apply(every_bus);
BENCHMARK(FullLockCircle)->Apply(every_bus);
BENCHMARK(Parked)->Apply(every_bus);

int print_figures(int only) {
  std::printf("%-22s %6s | %7s %7s %7s | %6s | %6s %6s %4s %5s | %6s | %7s %5s %5s %5s\n", "bus", "step", "0-50 L",
              "0-50 E", "0-80 L", "top", "brk m", "m/s2", "grnd", "yaw", "circle", "drift", "sagF", "sagR", "F/cap");
  for (int i = 0; i < 6; ++i) {
    if (only >= 0 && i != only) continue;
    const auto& s = specs::buses()[std::size_t(i)];
    for (double step : {0.02, 0.01}) {
      const auto laden = bench::launch(s, s.gross_mass_kg, step);
      const auto empty = bench::launch(s, s.empty_mass_kg, step);
      const auto top = bench::top_speed(s, s.gross_mass_kg, step);
      const auto brake = bench::full_braking(s, s.gross_mass_kg, step);
      const auto circle = bench::full_lock_circle(s, s.gross_mass_kg, step);
      const auto park = bench::parked(s, s.gross_mass_kg, step);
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

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--figures") == 0) return print_figures(argc > 2 ? std::atoi(argv[2]) : -1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
