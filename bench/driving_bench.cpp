// The driving figures of every bus of the fleet, each a scripted drive on flat ground run
// headless: launch, top speed, full braking, a circle at full lock and standing
// parked, at the game's physics step (0.02 s) and at half of it.
//
// Every drive is a benchmark with its figures as counters; driving_figures prints
// the same figures as one table.
#include <benchmark/benchmark.h>

#include "bench/driving_drives.hpp"

namespace {

using namespace busao;

const fleet::Bus& bus_of(const benchmark::State& state) { return fleet::buses()[std::size_t(state.range(0))]; }
double step_of(const benchmark::State& state) { return state.range(1) == 0 ? 0.02 : 0.01; }

void LaunchLaden(benchmark::State& state) {
  bench::Launch r;
  for (auto _ : state) r = bench::launch(int(state.range(0)), bus_of(state).gross_mass_kg, step_of(state));
  state.counters["s_0_50"] = r.to_50_s;
  state.counters["s_0_80"] = r.to_80_s;
}

void LaunchEmpty(benchmark::State& state) {
  bench::Launch r;
  for (auto _ : state) r = bench::launch(int(state.range(0)), bus_of(state).empty_mass_kg, step_of(state));
  state.counters["s_0_50"] = r.to_50_s;
}

void TopSpeed(benchmark::State& state) {
  bench::TopSpeed r;
  for (auto _ : state) r = bench::top_speed(int(state.range(0)), bus_of(state).gross_mass_kg, step_of(state));
  state.counters["kmh_held"] = r.held_kmh;
  state.counters["kmh_peak"] = r.peak_kmh;
}

void FullBraking(benchmark::State& state) {
  bench::Braking r;
  for (auto _ : state) r = bench::full_braking(int(state.range(0)), bus_of(state).gross_mass_kg, step_of(state));
  state.counters["m"] = r.distance_m;
  state.counters["decel"] = r.mean_decel;
  state.counters["grounded"] = r.wheels_kept_ground;
  state.counters["yaw_deg"] = r.heading_change_deg;
}

void FullLockCircle(benchmark::State& state) {
  bench::Circle r;
  for (auto _ : state) r = bench::full_lock_circle(int(state.range(0)), bus_of(state).gross_mass_kg, step_of(state));
  state.counters["outer_r_m"] = r.outer_radius_m;
}

void Parked(benchmark::State& state) {
  bench::Parked r;
  for (auto _ : state) r = bench::parked(int(state.range(0)), bus_of(state).gross_mass_kg, step_of(state));
  state.counters["drift_m"] = r.drift_m;
  state.counters["sag_front_m"] = r.sag_front_m;
  state.counters["sag_rear_m"] = r.sag_rear_m;
  state.counters["load_over_cap"] = r.load_over_cap;
}

void every_bus(benchmark::internal::Benchmark* b) {
  for (std::size_t i = 0; i < fleet::buses().size(); ++i)
    for (int s = 0; s < 2; ++s) b->Args({static_cast<std::int64_t>(i), s});
  b->ArgNames({"bus", "half_step"})->Iterations(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK(LaunchLaden)->Apply(every_bus);
BENCHMARK(LaunchEmpty)->Apply(every_bus);
BENCHMARK(TopSpeed)->Apply(every_bus);
BENCHMARK(FullBraking)->Apply(every_bus);
BENCHMARK(FullLockCircle)->Apply(every_bus);
BENCHMARK(Parked)->Apply(every_bus);

}  // namespace

BENCHMARK_MAIN();
