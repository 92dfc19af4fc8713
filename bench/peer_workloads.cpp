// The workloads that bench/peer_compare.sh puts side by side with a general-purpose
// engine doing the same work, each through the game's own components:
//   walk  : N root figures with a walking Passenger each (the frame, whole)
//   cull  : Otimizacao switching N objects by their distance to a moving bus
//   shift : FloatingOrigin shifting N root objects back to the origin
//   load  : loading a scene file of N objects (posts tagged "Cenario")
//   map   : a headless frame of map K while the bus drives through its first town
// Usage: peer_workloads --mode=walk --n=10000 --frames=500 [--map=0]
// Each run prints one RESULT line in the same units as the peer's: microseconds a
// frame (or a shift), milliseconds a load (the median; a load also gives the fastest
// and the median processor time, steadier figures on a shared machine).
#include <algorithm>
#include <ctime>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/engine.hpp"
#include "bench/generated_maps.hpp"
#include "engine/core/random.hpp"
#include "game/passenger_service/passenger.hpp"
#include "game/scene_utils/otimizacao.hpp"
#include "game/world/floating_origin.hpp"
#include "tools/mapgen/description.hpp"
#include "tools/mapgen/region.hpp"
#include "tools/mapgen/scene.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double micros_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

/// Mean microseconds of one frame over `frames` frames, with `before(f)` run untimed
/// ahead of frame f (f counts from `first`).
template <class Before>
double timed_frames(motor::World& world, int first, int frames, Before before) {
  double work = 0;
  for (int f = first; f < first + frames; ++f) {
    before(f);
    const auto t0 = Clock::now();
    world.run_frame(1.0 / 60);
    work += micros_since(t0);
  }
  return work / frames;
}

struct Options {
  std::string mode = "walk";
  int n = 10'000;
  int frames = 200;
  int map = 0;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    auto value = [&](std::string_view key) -> const char* {
      return a.substr(0, key.size()) == key ? argv[i] + key.size() : nullptr;
    };
    if (const char* v = value("--mode=")) o.mode = v;
    else if (const char* v = value("--n=")) o.n = std::atoi(v);
    else if (const char* v = value("--frames=")) o.frames = std::atoi(v);
    else if (const char* v = value("--map=")) o.map = std::atoi(v);
    else {
      std::fprintf(stderr, "peer_workloads: unknown argument %s\n", argv[i]);
      return false;
    }
  }
  if (o.n < 1 || o.frames < 1) {
    std::fprintf(stderr, "peer_workloads: --n and --frames must be at least 1\n");
    return false;
  }
  return true;
}

/// Places `n` objects over a square of 2 km, as the peer does.
std::vector<motor::SceneObject*> scatter(motor::World& world, int n, const char* name) {
  motor::Random random(1);
  std::vector<motor::SceneObject*> out;
  out.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    motor::SceneObject& o = world.create_object(name);
    o.node().set_local_position({random.uniform(-1000.0f, 1000.0f), 0, random.uniform(-1000.0f, 1000.0f)});
    out.push_back(&o);
  }
  return out;
}

int walk(const Options& o) {
  busao::Engine engine;
  engine.world.log().set_quiet(true);
  engine.world.open_scene("bench", -1);
  for (motor::SceneObject* figure : scatter(engine.world, o.n, "Passageiro"))
    figure->add_component<busao::Passenger>().StartMove();
  engine.world.run_frame(1.0 / 60);  // the first frame starts them
  const auto t0 = Clock::now();
  for (int f = 0; f < o.frames; ++f) engine.world.run_frame(1.0 / 60);
  std::printf("RESULT mode=walk n=%d us_per_frame_total=%.1f\n", o.n, micros_since(t0) / o.frames);
  return 0;
}

int cull(const Options& o) {
  busao::Engine engine;
  engine.world.log().set_quiet(true);
  engine.world.open_scene("bench", -1);
  motor::SceneObject& bus = engine.world.create_object("Onibus");
  bus.set_tag("Player");
  auto& culling = engine.world.create_object("Otimizacao").add_component<busao::Otimizacao>();
  for (motor::SceneObject* s : scatter(engine.world, o.n, "Poste")) culling._OBJETOS.emplace_back(s);
  engine.world.run_frame(1.0 / 60);
  const double work = timed_frames(engine.world, 1, o.frames,
                                   [&](int f) { bus.node().set_local_position({static_cast<float>(f), 0, 0}); });
  std::printf("RESULT mode=cull n=%d us_per_frame_work=%.1f\n", o.n, work);
  return 0;
}

int shift(const Options& o) {
  busao::Engine engine;
  engine.world.log().set_quiet(true);
  engine.world.open_scene("bench", -1);
  scatter(engine.world, o.n, "Raiz");
  motor::SceneObject& bus = engine.world.create_object("Onibus");
  engine.world.run_frame(1.0 / 60);
  // Each frame the bus is put past the threshold: the frame's work is one shift.
  bus.add_component<busao::FloatingOrigin>();
  bus.node().set_local_position({150, 0, 0});
  engine.world.run_frame(1.0 / 60);
  const double work = timed_frames(engine.world, 0, o.frames, [&](int) { bus.node().set_local_position({150, 0, 0}); });
  std::printf("RESULT mode=shift n=%d us_per_shift=%.1f\n", o.n, work);
  return 0;
}

int load(const Options& o) {
  const fs::path root = fs::temp_directory_path() / ("busao-peer-load-" + std::to_string(o.n));
  fs::create_directories(root / "scenes");
  {
    std::ofstream out(root / "scenes" / "big.json");
    out << R"({ "objects": [)";
    for (int i = 0; i < o.n; ++i)
      out << (i ? "," : "") << R"({ "id": "o)" << i << R"(", "name": "Poste )" << i << R"(", "position": [)" << i
          << R"(, 0, 3], "rotation": [0, 90, 0], "tag": "Cenario" })";
    out << "] }";
  }
  std::ofstream(root / "scenes" / "vazia.json") << R"({ "objects": [] })";
  busao::Engine engine(root);
  engine.world.log().set_quiet(true);
  std::vector<double> ms, cpu_ms;
  for (int r = 0; r < o.frames; ++r) {
    // Each load starts from an empty scene, so the time is reading and building the
    // scene and putting it in the world, as the peer's is: the last load's objects
    // are let go before the clock starts, not inside it.
    engine.scenes.load_now("vazia");
    const std::clock_t c0 = std::clock();
    const auto t0 = Clock::now();
    engine.scenes.load_now("big");
    ms.push_back(micros_since(t0) / 1000.0);
    cpu_ms.push_back(1000.0 * static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC);
  }
  std::sort(ms.begin(), ms.end());
  std::sort(cpu_ms.begin(), cpu_ms.end());
  // Besides the time on the clock: the fastest load, and the processor time a load
  // took, which on a shared machine are the figures least disturbed by others' work.
  std::printf("RESULT mode=load n=%zu load_ms=%.1f fastest_ms=%.1f cpu_ms=%.1f\n", engine.world.object_count(),
              ms[ms.size() / 2], ms.front(), cpu_ms[cpu_ms.size() / 2]);
  fs::remove_all(root);
  return 0;
}

int map(const Options& o) {
  static const char* const kRegionOfMap[] = {"rs_sc", "rs_sc", "es_rj", "es_rj", "ba", "ba"};
  if (o.map < 0 || o.map > 5) {
    std::fprintf(stderr, "peer_workloads: --map must be 0..5\n");
    return 2;
  }
  // The map scenes as the generator writes them for this build.
  const fs::path out = fs::temp_directory_path() / ("busao-peer-map-" + std::to_string(o.map));
  bench::write_generated_map_scenes(kRegionOfMap[o.map], out);
  const fs::path scene = out / "scenes" / ("mapa_" + std::to_string(o.map) + ".json");
  if (!fs::exists(scene)) {
    std::fprintf(stderr, "peer_workloads: the generator wrote no %s\n", scene.string().c_str());
    return 2;
  }
  busao::Engine engine(BUSAO_SOURCE_ASSETS);
  engine.world.log().set_quiet(true);
  engine.scenes.load_now(scene.string());
  engine.input.set_axis("Vertical", 0.6f);
  for (int i = 0; i < 120; ++i) engine.world.run_frame(1.0 / 60);  // under way
  const auto t0 = Clock::now();
  for (int f = 0; f < o.frames; ++f) engine.world.run_frame(1.0 / 60);
  std::printf("RESULT mode=map map=%d us_per_frame_total=%.1f\n", o.map, micros_since(t0) / o.frames);
  fs::remove_all(out);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) return 2;
  if (o.mode == "walk") return walk(o);
  if (o.mode == "cull") return cull(o);
  if (o.mode == "shift") return shift(o);
  if (o.mode == "load") return load(o);
  if (o.mode == "map") return map(o);
  std::fprintf(stderr, "peer_workloads: unknown --mode=%s (walk, cull, shift, load, map)\n", o.mode.c_str());
  return 2;
}
