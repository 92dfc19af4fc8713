// Frames of the map scenes through the OpenGL renderer at 1280x720: draw calls and
// frames per second at the bus's start (in its first town) and on the open road, at
// quality levels 0 and 2. Needs a display; run under xvfb-run for Mesa's software
// renderer. The scenes are those the generator writes for this build (see maps_bench).
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <filesystem>
#include <fstream>

#include "app/engine.hpp"
#include "bench/gl_stage.hpp"
#include "engine/render/gl/gl_backend_impl.hpp"
#include "engine/window/sdl_window.hpp"
#include "tools/mapgen/description.hpp"
#include "tools/mapgen/region.hpp"
#include "tools/mapgen/scene.hpp"

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using namespace motor;

/// mapa_0 and mapa_4 as written for this build, and a copy of each whose bus starts at
/// checkpoint 3, out on the road.
fs::path scene_file(int map, bool open_road) {
  static const fs::path dir = [] {
    busao::Engine probe;
    mapgen::SceneOptions options;
    options.world_components = probe.catalog.find("DiaENoite") != nullptr;
    const fs::path out = fs::temp_directory_path() / "busao-maps-render-bench";
    for (const char* r : {"rs_sc", "ba"}) {
      const auto d = mapgen::read_description(fs::path(BUSAO_SOURCE_ASSETS) / "maps" / (std::string(r) + ".json"));
      mapgen::OutputFiles files;
      mapgen::write_map_scenes(d, mapgen::build_region(d, files), files, options);
      for (const auto& [path, data] : files) {
        if (path.rfind("scenes/", 0) != 0) continue;
        fs::create_directories((out / path).parent_path());
        std::ofstream(out / path, std::ios::binary) << data;
        auto doc = nlohmann::ordered_json::parse(data);
        nlohmann::ordered_json checkpoint;
        for (auto& o : doc["objects"])
          if (o["id"] == "checkpoints") checkpoint = o["children"][2];
        for (auto& o : doc["objects"])
          if (o["id"] == "largada") o["position"] = checkpoint["position"], o["rotation"] = checkpoint["rotation"];
        std::ofstream(out / (path.substr(0, path.size() - 5) + "_estrada.json"), std::ios::binary) << doc.dump();
      }
    }
    return out;
  }();
  return dir / "scenes" / ("mapa_" + std::to_string(map) + (open_road ? "_estrada.json" : ".json"));
}

using Stage = busao::bench::GlStage;

void MapFrame(benchmark::State& state) {
  Stage* stage = Stage::get();
  if (!stage) {
    state.SkipWithError("no display can be opened (run under xvfb-run)");
    return;
  }
  const int map = static_cast<int>(state.range(0)), quality = static_cast<int>(state.range(2));
  const bool open_road = state.range(1) != 0;
  stage->engine->renderer.set_quality_level(quality);
  stage->engine->scenes.load_now(scene_file(map, open_road).string());
  for (int i = 0; i < 3; ++i) stage->engine->world.run_frame(1.0 / 60);  // uploads, merges
  glFinish();
  for (auto _ : state) {
    stage->engine->world.run_frame(1.0 / 60);
    glFinish();
  }
  state.SetLabel(std::string("mapa_") + std::to_string(map) + (open_road ? " open road" : " town") + " q" +
                 std::to_string(quality));
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draws"] = stage->gl->draw_calls();
  state.counters["triangles"] = static_cast<double>(stage->gl->triangles());
}
// Arguments: map, open road (0: the start in town), quality level.
BENCHMARK(MapFrame)
    ->ArgsProduct({{0, 4}, {0, 1}, {0, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
