// Costs of the maps: generating each region (in memory, nothing written), loading each
// map scene, and a headless frame of map 0 while the bus drives through Erechim.
//
// The map scenes are loaded as the generator writes them for this build: with the
// world's components when the build has them, without them otherwise (the figures
// then leave out the culling and mesh combining of the scenery).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "app/engine.hpp"
#include "bench/generated_maps.hpp"
#include "tools/mapgen/description.hpp"
#include "tools/mapgen/region.hpp"
#include "tools/mapgen/scene.hpp"
#include "tools/mapgen/textures.hpp"

namespace {

namespace fs = std::filesystem;

const char* const kRegions[] = {"rs_sc", "es_rj", "ba"};

void GenerateRegion(benchmark::State& state) {
  const auto d = mapgen::read_description(fs::path(BUSAO_SOURCE_ASSETS) / "maps" / (std::string(kRegions[state.range(0)]) + ".json"));
  std::size_t bytes = 0;
  for (auto _ : state) {
    mapgen::OutputFiles files;
    const auto region = mapgen::build_region(d, files);
    mapgen::write_map_scenes(d, region, files, {});
    bytes = 0;
    for (const auto& [path, data] : files) bytes += data.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetLabel(d.region);
  state.counters["MiB"] = static_cast<double>(bytes) / (1 << 20);
}
BENCHMARK(GenerateRegion)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

/// The six map scenes, written for this build into a folder of their own.
const fs::path& scenes_dir() {
  static const fs::path dir = [] {
    const fs::path out = fs::temp_directory_path() / "busao-maps-bench";
    for (const char* r : kRegions) bench::write_generated_map_scenes(r, out);
    return out;
  }();
  return dir;
}

void LoadMapScene(benchmark::State& state) {
  const std::string file = (scenes_dir() / "scenes" / ("mapa_" + std::to_string(state.range(0)) + ".json")).string();
  busao::Engine engine(BUSAO_SOURCE_ASSETS);
  engine.world.log().set_quiet(true);
  engine.scenes.load_now(file);  // the first load reads the models; the figure is a load with them read
  for (auto _ : state) {
    engine.scenes.load_now(file);
    engine.world.run_frame(1.0 / 60);
  }
}
BENCHMARK(LoadMapScene)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

void ColdLoadMapScene(benchmark::State& state) {
  const std::string file = (scenes_dir() / "scenes" / ("mapa_" + std::to_string(state.range(0)) + ".json")).string();
  for (auto _ : state) {
    busao::Engine engine(BUSAO_SOURCE_ASSETS);
    engine.world.log().set_quiet(true);
    engine.scenes.load_now(file);
    engine.world.run_frame(1.0 / 60);
  }
}
BENCHMARK(ColdLoadMapScene)->DenseRange(0, 5, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

void FrameOfMap0DrivingThroughTown(benchmark::State& state) {
  busao::Engine engine(BUSAO_SOURCE_ASSETS);
  engine.world.log().set_quiet(true);
  engine.scenes.load_now((scenes_dir() / "scenes/mapa_0.json").string());
  engine.input.set_axis("Vertical", 0.6f);
  for (int i = 0; i < 120; ++i) engine.world.run_frame(1.0 / 60);  // under way, among the blocks
  // Argument 1 switches the bus's cameras off: the map's own cost, without the mirrors
  // and the minimap that read their pictures back every frame.
  if (state.range(0))
    for (motor::SceneObject* o : engine.world.objects())
      if (o->name() == "Cameras") o->set_active(false);
  for (auto _ : state) engine.world.run_frame(1.0 / 60);
  state.SetLabel(state.range(0) ? "bus cameras off" : "whole frame");
}
BENCHMARK(FrameOfMap0DrivingThroughTown)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
