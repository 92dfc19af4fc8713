// Costs of the engine's core: the frame with many components, routines, scene loads.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "app/engine.hpp"

namespace {

struct Spinner : motor::Component {
  static constexpr motor::PhaseSet kPhases = motor::kEachFrame;
  float angle = 0;
  void each_frame() { angle += 1.0f; }
};

struct Sleeper : motor::Component {
  motor::Routine nap() {
    for (;;) co_await motor::next_frame();
  }
};

void FrameWithPerFrameComponents(benchmark::State& state) {
  motor::World world;
  world.open_scene("bench", -1);
  for (int i = 0; i < state.range(0); ++i) world.create_object("o").add_component<Spinner>();
  world.run_frame(1.0 / 60);
  for (auto _ : state) world.run_frame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FrameWithPerFrameComponents)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void ResumeWaitingRoutines(benchmark::State& state) {
  motor::World world;
  world.open_scene("bench", -1);
  for (int i = 0; i < state.range(0); ++i) {
    auto& s = world.create_object("o").add_component<Sleeper>();
    s.start_routine(s.nap());
  }
  for (auto _ : state) world.run_frame(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ResumeWaitingRoutines)->Arg(10'000)->Unit(benchmark::kMillisecond);

void LoadSceneFile(benchmark::State& state) {
  const auto root = std::filesystem::temp_directory_path() / "busao-bench-assets";
  std::filesystem::create_directories(root / "scenes");
  {
    std::ofstream out(root / "scenes" / "big.json");
    out << R"({ "objects": [)";
    for (int i = 0; i < state.range(0); ++i) {
      out << (i ? "," : "") << R"({ "id": "o)" << i << R"(", "name": "Poste )" << i << R"(", "position": [)" << i
          << R"(, 0, 3], "rotation": [0, 90, 0], "tag": "Cenario" })";
    }
    out << "] }";
  }
  std::ofstream(root / "scenes" / "vazia.json") << R"({ "objects": [] })";
  busao::Engine engine(root);
  engine.world.log().set_quiet(true);
  for (auto _ : state) {
    // The last load's objects go outside the timed part: this times a load, not an unload.
    state.PauseTiming();
    engine.scenes.load_now("vazia");
    state.ResumeTiming();
    engine.scenes.load_now("big");
    benchmark::DoNotOptimize(engine.world.object_count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::filesystem::remove_all(root);
}
BENCHMARK(LoadSceneFile)->Arg(50'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
