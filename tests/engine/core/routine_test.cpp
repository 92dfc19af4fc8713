/*
 * Runs coroutine routines on a component inside a real world and checks in which frame each step
 * happens and what ends a routine early. A test starts a routine from Ticker, which writes
 * frame-stamped lines into its events, then runs frames of a fixed length and compares the lines
 * or the scheduler's count of live routines. The first step runs inside start_routine, before any
 * frame, which is why the first stamps read frame 0. Waits are measured in game time, so the time
 * scale changes how many frames they take.
 */
#include "engine/core/routine.hpp"

#include <gtest/gtest.h>

#include "engine/core/routine_scheduler.hpp"
#include "engine/core/world.hpp"

namespace busao::testing {
namespace {

using motor::Routine;

struct Ticker : motor::Component {
  std::vector<std::string> events;
  // The name is taken by value because a coroutine keeps its own copy of its parameters. A
  // reference to the caller's temporary would dangle once the routine is suspended.
  Routine wait_then_mark(double seconds, std::string name) {
    events.push_back(name + " start@" + std::to_string(object().world().time().frame));
    co_await motor::wait_seconds(seconds);
    events.push_back(name + " done@" + std::to_string(object().world().time().frame));
  }
  // Marks before it waits, so n ticks need the starting call and n - 1 frames, and one more frame
  // to leave the loop and finish.
  Routine frames(int n) {
    for (int i = 0; i < n; ++i) {
      events.push_back("tick@" + std::to_string(object().world().time().frame));
      co_await motor::next_frame();
    }
  }
  Routine switch_myself_off() {
    co_await motor::next_frame();
    object().set_active(false);
    events.push_back("after switching off");  // still runs to the next wait
    co_await motor::next_frame();
    events.push_back("never");
  }
  // Waits first, so the exception comes out while a frame resumes the routine and not inside
  // start_routine.
  Routine fail() {
    co_await motor::next_frame();
    throw std::runtime_error("boom");
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.log().set_quiet(true);
    world.open_scene("t", -1);
    object = &world.create_object("o");
    ticker = &object->add_component<Ticker>();
  }
  void frames(int n, double dt) {
    for (int i = 0; i < n; ++i) world.run_frame(dt);
  }
  motor::World world;
  motor::SceneObject* object = nullptr;
  Ticker* ticker = nullptr;
};

TEST_F(RoutineTest, FirstStepRunsAtOnceAndWaitEndsInTheFirstFrameAtOrPastItsTime) {
  struct Case {
    double dt, seconds;
    long long done_frame;
  };
  // Started before frame 1 (game time 0): a wait of `seconds` ends in the first frame
  // whose game time is at least `seconds`, with fixed frame times that do not add up
  // exactly in binary too.
  const Case cases[] = {{0.1, 1.0, 10}, {0.02, 1.0, 50}, {0.3, 1.0, 4}, {1.0 / 60, 3.0, 180}, {0.5, 0.0, 1}};
  // In binary, ten steps of 0.1 add up to slightly under 1.0, yet the wait must end in frame 10.
  // Steps of 0.3 reach only 0.9 after three frames, so that wait ends in the fourth. A wait of 0
  // still takes one frame.
  for (const auto& c : cases) {
    motor::World w;
    w.open_scene("t", -1);
    auto& t = w.create_object("o").add_component<Ticker>();
    t.start_routine(t.wait_then_mark(c.seconds, "w"));
    ASSERT_EQ(t.events.size(), 1u) << "runs up to its first wait at once";
    // The limit turns a wait that does not end into a failure instead of a hang. The longest case
    // needs 180 frames.
    for (int i = 0; i < 400 && t.events.size() < 2; ++i) w.run_frame(c.dt);
    ASSERT_EQ(t.events.size(), 2u);
    EXPECT_EQ(t.events[1], "w done@" + std::to_string(c.done_frame)) << "dt " << c.dt << " wait " << c.seconds;
  }
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrameNeverTheSameFrame) {
  ticker->start_routine(ticker->frames(3));
  // The fourth frame is spare: the routine resumes from its last wait in frame 3 and finishes
  // there.
  frames(4, 0.02);
  EXPECT_EQ(ticker->events, (std::vector<std::string>{"tick@0", "tick@1", "tick@2"}));
  EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, SeveralRunSideBySide) {
  ticker->start_routine(ticker->wait_then_mark(0.05, "a"));
  ticker->start_routine(ticker->wait_then_mark(0.03, "b"));
  // Game time is 0.04 after frame 2, past b's 0.03, and 0.06 after frame 3, past a's 0.05, so b
  // finishes first although it started second.
  frames(3, 0.02);
  EXPECT_EQ(ticker->events, (std::vector<std::string>{"a start@0", "b start@0", "b done@2", "a done@3"}));
}

TEST_F(RoutineTest, SwitchingTheObjectOffEndsItsRoutines) {
  ticker->start_routine(ticker->wait_then_mark(1.0, "w"));
  frames(2, 0.02);
  object->set_active(false);
  // Checked before any frame runs: the routines end inside set_active itself. Switching on again
  // does not revive them, even though the 100 frames below cover 2 s, twice the wait.
  EXPECT_EQ(world.routines().count(), 0u);
  object->set_active(true);
  frames(100, 0.02);
  EXPECT_EQ(ticker->events, (std::vector<std::string>{"w start@0"}));
}

TEST_F(RoutineTest, ARoutineMaySwitchItsOwnObjectOff) {
  ticker->start_routine(ticker->switch_myself_off());
  frames(3, 0.02);
  EXPECT_EQ(ticker->events, (std::vector<std::string>{"after switching off"}));
  EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, RemovalAndSceneUnloadEndRoutines) {
  ticker->start_routine(ticker->wait_then_mark(1.0, "w"));
  object->remove();
  // The object and its ticker are destroyed at the end of this frame and must not be used
  // afterwards, so the second half makes a new object.
  frames(1, 0.02);
  EXPECT_EQ(world.routines().count(), 0u);

  auto& other = world.create_object("other").add_component<Ticker>();
  other.start_routine(other.frames(100));
  world.unload_scene(world.active_scene().handle);
  EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutines) {
  ticker->start_routine(ticker->frames(2));
  ticker->set_enabled(false);
  frames(3, 0.02);
  EXPECT_EQ(ticker->events.size(), 2u);
}

TEST_F(RoutineTest, AFailingRoutineIsLoggedAndEnds) {
  std::vector<std::string> errors;
  world.log().add_listener([&](const motor::LogLine& l) {
    if (l.level == motor::LogLevel::Error) errors.push_back(l.text);
  });
  ticker->start_routine(ticker->fail());
  frames(2, 0.02);
  // Two frames ran but one error was logged, so the failed routine was not resumed again.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("boom"), std::string::npos);
  EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, TimeScaleStretchesWaits) {
  world.time().time_scale = 0.5;
  ticker->start_routine(ticker->wait_then_mark(1.0, "w"));
  // Ten frames of 0.1 at half speed make only 0.5 s of game time. The next ten bring it to 1.0,
  // where the wait ends.
  frames(10, 0.1);
  EXPECT_EQ(ticker->events.size(), 1u);
  frames(10, 0.1);
  EXPECT_EQ(ticker->events.size(), 2u);
}

}  // namespace
}  // namespace busao::testing
