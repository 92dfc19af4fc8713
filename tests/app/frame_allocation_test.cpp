// A frame of a real scene allocates nothing once it is under way: every global
// operator new of this binary is counted, over frames of the test track and of map 0
// with the bus driving, after a warm-up in which lists, caches and pools reach their
// working size.
//
// To see where a stray allocation comes from, run the binary with BUSAO_ALLOC_TRACE=1:
// each counted allocation prints its call stack to stderr.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine.hpp"
#include "game/passenger_service/passenger.hpp"
#include "tests/support/alloc_counter.hpp"

namespace busao::testing {
namespace {

long allocations_in_frames(motor::World& world, int frames) {
  return allocations_in([&] {
    for (int i = 0; i < frames; ++i) world.run_frame(1.0 / 60);
  });
}

// The engine's frame (input, physics step, components, animator, renderer, GUI pass)
// with passenger figures of the real template walking and standing.
TEST(FrameAllocation, WalkingFiguresOfTheRealTemplateAllocateNothing) {
  Engine engine(BUSAO_SOURCE_ASSETS);
  engine.world.log().set_quiet(true);
  engine.world.open_scene("figures", -1);
  const auto figure = engine.templates.get("passageiro");
  std::vector<Passenger*> walkers;
  for (int i = 0; i < 200; ++i) {
    motor::SceneObject* o = engine.world.instantiate(figure, {static_cast<float>(i % 20), 0, static_cast<float>(i / 20)},
                                                     motor::Quat(1, 0, 0, 0));
    ASSERT_NE(o, nullptr);
    if (auto* p = o->get_component<Passenger>(); p && i % 2 == 0) walkers.push_back(p);
  }
  ASSERT_FALSE(walkers.empty()) << "the template has a Passenger";
  engine.world.run_frame(1.0 / 60);
  for (Passenger* p : walkers) p->StartMove();
  for (int i = 0; i < 60; ++i) engine.world.run_frame(1.0 / 60);
  EXPECT_EQ(allocations_in_frames(engine.world, 120), 0) << "BUSAO_ALLOC_TRACE=1 shows where";
  EXPECT_TRUE(walkers.front()->IsMoving());
  engine.world.clear();
}

// The whole game's frame on the test track and on map 0 with the bus driving: the
// vehicle's lamp switches and wheels, the physics step and its trigger volumes, the
// traffic, the sky's shader values, the line's panel texts and the ad gate all run in it.
class FrameAllocation : public ::testing::TestWithParam<const char*> {};

TEST_P(FrameAllocation, ADrivingFrameAllocatesNothingAfterWarmUp) {
  Engine engine(BUSAO_SOURCE_ASSETS);
  engine.world.log().set_quiet(true);
  engine.scenes.load_now(std::string(GetParam()));
  ASSERT_GT(engine.world.object_count(), 10u) << "the scene loaded";
  engine.input.set_axis("Vertical", 0.6f);
  for (int i = 0; i < 240; ++i) engine.world.run_frame(1.0 / 60);

  EXPECT_EQ(allocations_in_frames(engine.world, 120), 0) << "allocations in 120 frames of " << GetParam()
                                   << " (BUSAO_ALLOC_TRACE=1 shows where)";
  engine.world.clear();
}

INSTANTIATE_TEST_SUITE_P(Scenes, FrameAllocation, ::testing::Values("TORA TESTE", "mapa_0"),
                         [](const auto& info) { return std::string(info.index == 0 ? "TestTrack" : "Map0"); });

// The counter itself: a component that grows a list every frame is seen.
struct Hoarder : motor::Component {
  static constexpr motor::PhaseSet kPhases = motor::kEachFrame;
  std::vector<std::string> kept;
  void each_frame() { kept.emplace_back(100, 'x'); }
};

TEST(FrameAllocationCounter, SeesAComponentThatAllocatesEachFrame) {
  motor::World world;
  world.open_scene("s", -1);
  world.create_object("o").add_component<Hoarder>();
  world.run_frame(1.0 / 60);
  EXPECT_GE(allocations_in_frames(world, 10), 10);
}

}  // namespace
}  // namespace busao::testing
