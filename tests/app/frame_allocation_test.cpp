// A frame of a real scene allocates nothing once it is under way: every global
// operator new of this binary is counted, over frames of the test track and of map 0
// with the bus driving, after a warm-up in which lists, caches and pools reach their
// working size.
//
// To see where a stray allocation comes from, run the binary with BUSAO_ALLOC_TRACE=1:
// each counted allocation prints its call stack to stderr.
#include <gtest/gtest.h>

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "app/engine.hpp"
#include "game/passenger_service/passenger.hpp"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
bool tracing = false;
thread_local bool in_trace = false;

void note_allocation() {
  if (!counting.load(std::memory_order_relaxed)) return;
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (tracing && !in_trace) {
    in_trace = true;
    void* frames[32];
    const int n = backtrace(frames, 32);
    static const char kLine[] = "-- allocation in the frame:\n";
    (void)!write(2, kLine, sizeof kLine - 1);
    backtrace_symbols_fd(frames, n, 2);
    in_trace = false;
  }
}

void* allocate(std::size_t size) {
  note_allocation();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* allocate_aligned(std::size_t size, std::align_val_t align) {
  note_allocation();
  const auto a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  note_allocation();
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  note_allocation();
  return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t a) { return allocate_aligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocate_aligned(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace busao::testing {
namespace {

long allocations_in_frames(motor::World& world, int frames) {
  allocations = 0;
  counting = true;
  for (int i = 0; i < frames; ++i) world.run_frame(1.0 / 60);
  counting = false;
  return allocations.load();
}

// The engine's frame (input, physics step, components, animator, renderer, GUI pass)
// with passenger figures of the real template walking and standing.
TEST(FrameAllocation, WalkingFiguresOfTheRealTemplateAllocateNothing) {
  tracing = std::getenv("BUSAO_ALLOC_TRACE") != nullptr;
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
  tracing = std::getenv("BUSAO_ALLOC_TRACE") != nullptr;
  Engine engine(BUSAO_SOURCE_ASSETS);
  engine.world.log().set_quiet(true);
  engine.scenes.load_now(std::string(GetParam()));
  ASSERT_GT(engine.world.object_count(), 10u) << "the scene loaded";
  engine.input.set_axis("Vertical", 0.6f);
  for (int i = 0; i < 240; ++i) engine.world.run_frame(1.0 / 60);

  allocations = 0;
  counting = true;
  for (int i = 0; i < 120; ++i) engine.world.run_frame(1.0 / 60);
  counting = false;
  EXPECT_EQ(allocations.load(), 0) << "allocations in 120 frames of " << GetParam()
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
  allocations = 0;
  counting = true;
  for (int i = 0; i < 10; ++i) world.run_frame(1.0 / 60);
  counting = false;
  EXPECT_GE(allocations.load(), 10);
}

}  // namespace
}  // namespace busao::testing
