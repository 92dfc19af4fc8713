// The failed-load cycle of an offline phone as the headless runner plays it: the ads
// demo scene, the offline backend answering every load at once (no latency, no pace),
// and AdController asking again after each "sem conexão". Each benchmark iteration is a
// run of 1,000 failed loads in a row; the counters give the longest frame of the runs
// (the budget is 16 ms) and the failures per run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "app/engine.hpp"
#include "engine/ads/ad_backend.hpp"
#include "game/monetization/ad_controller.hpp"

namespace {

void ThousandFailedLoadsInARow(benchmark::State& state) {
  busao::Engine engine(BUSAO_SOURCE_ASSETS);
  engine.world.log().set_quiet(true);
  motor::AdSettings settings = engine.ads->settings();
  settings.backend = motor::AdBackendKind::Offline;
  settings.load_latency = 0;
  settings.min_load_interval = 0;
  engine.ads.reset();
  engine.ads = motor::make_ad_backend(settings);
  engine.ads->attach(engine.world);
  engine.scenes.load_build_list();
  engine.scenes.load_now("ads_demo");
  engine.world.run_frame(1.0 / 60);
  busao::AdController::instance->RequestInterstitial();

  double longest_ms = 0;
  long long failures = 0;
  for (auto _ : state) {
    const int start = engine.ads->counts().ad_loads;
    while (engine.ads->counts().ad_loads - start < 1000) {
      const auto t0 = std::chrono::steady_clock::now();
      engine.world.run_frame(1.0 / 60);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      longest_ms = std::max(longest_ms, ms);
    }
    failures += engine.ads->counts().ad_loads - start;
  }
  state.counters["longest_frame_ms"] = longest_ms;
  state.counters["failures_per_run"] = benchmark::Counter(static_cast<double>(failures) / state.iterations());
  state.counters["live_interstitials"] = static_cast<double>(engine.ads->live_interstitials());
}
BENCHMARK(ThousandFailedLoadsInARow)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
