// The animator's cost a frame for 1,000 full passenger figures (the real template:
// legs, arms, torso and head walking), sampled as the game's frame does.
#include <benchmark/benchmark.h>

#include "app/engine.hpp"
#include "engine/anim/animator.hpp"

namespace {

void AnimatePassengerFigures(benchmark::State& state) {
  busao::Engine engine(BUSAO_SOURCE_ASSETS);
  engine.world.log().set_quiet(true);
  engine.world.open_scene("bench", -1);
  const auto figure = engine.templates.get("passageiro");
  for (int i = 0; i < state.range(0); ++i)
    engine.world.instantiate(figure, {static_cast<float>(i % 40) * 2.0f, 0, static_cast<float>(i / 40) * 2.0f},
                             motor::Quat(1, 0, 0, 0));
  engine.world.run_frame(1.0 / 60);
  const auto animators = engine.world.find_components<motor::Animator>();
  if (animators.size() < static_cast<std::size_t>(state.range(0))) {
    state.SkipWithError("the passenger template has no animator");
    return;
  }
  for (auto _ : state)
    for (motor::Animator* a : animators) a->update(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  engine.world.clear();
}
// Goal: at most 0.5 ms a frame for 1,000 figures.
BENCHMARK(AnimatePassengerFigures)->Arg(1'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
