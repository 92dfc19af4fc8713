/*
 * Keeps the components' coroutines and resumes them when their waits are over. Starting and
 * resuming both go through step, and a false result from it leads to finish, which destroys the
 * coroutine but leaves an entry with an empty handle. Those entries are erased by compact only
 * while no routine is running.
 */
#include "engine/core/routine_scheduler.hpp"

#include <algorithm>
#include <exception>

#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"

namespace motor {

RoutineScheduler::~RoutineScheduler() { stop_everything(); }

void RoutineScheduler::start(Component& owner, Routine routine) {
  auto handle = routine.release();
  if (!handle) return;
  auto entry = std::make_unique<Entry>();
  entry->handle = handle;
  entry->owner = &owner;
  Entry& e = *entry;
  // The list owns entries by pointer, so e stays valid when the routine starts others and the
  // vector grows.
  entries_.push_back(std::move(entry));
  ++owner.routine_count_;
  if (!step(e)) finish(e);
}

bool RoutineScheduler::step(Entry& e) {
  ++depth_;
  e.running = true;
  auto& promise = e.handle.promise();
  promise.wait = Routine::promise_type::Wait::None;
  e.handle.resume();
  e.running = false;
  --depth_;
  // The final suspend keeps the promise readable after the body has ended or thrown.
  if (promise.error) {
    try {
      std::rethrow_exception(promise.error);
    } catch (const std::exception& ex) {
      world_.log().error(std::string("routine of ") + e.owner->type().name + " failed: " + ex.what());
    } catch (...) {
      world_.log().error("routine of " + e.owner->type().name + " failed");
    }
    return false;
  }
  if (e.cancelled || e.handle.done()) return false;
  e.suspended_in_frame = world_.time().frame;
  // A 0.5 second wait begun at game time 2.0 wakes at 2.5.
  if (promise.wait == Routine::promise_type::Wait::Seconds)
    e.wake_at = world_.time().game_time + promise.seconds;
  else
    e.wake_at = 0;
  return true;
}

void RoutineScheduler::finish(Entry& e) {
  if (!e.handle) return;
  e.handle.destroy();
  e.handle = {};
  e.cancelled = true;
  // Reads the owner, so a component must outlive its unfinished routines.
  --e.owner->routine_count_;
}

void RoutineScheduler::resume_due() {
  const auto& t = world_.time();
  // Entries started while this loop runs sit past `n` and wait for a later frame.
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Entry& e = *entries_[i];
    if (!e.handle || e.cancelled || e.suspended_in_frame >= t.frame) continue;
    const bool due = e.handle.promise().wait == Routine::promise_type::Wait::Frame ||
                     t.game_time + kTimeSlack >= e.wake_at;
    if (due && !step(e)) finish(e);
  }
  compact();
}

void RoutineScheduler::stop_all_of(const Component& owner) {
  if (owner.routine_count_ == 0) return;
  for (auto& e : entries_) {
    if (e->owner != &owner || !e->handle || e->cancelled) continue;
    if (e->running) {
      // Destroying a coroutine that is not suspended is undefined, so step reports the
      // cancellation instead.
      e->cancelled = true;  // destroyed when it next suspends
    } else {
      finish(*e);
    }
  }
}

void RoutineScheduler::stop_everything() {
  for (auto& e : entries_)
    if (e->handle && !e->running) finish(*e);
  compact();
}

std::size_t RoutineScheduler::count() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return e->handle && !e->cancelled; }));
}

void RoutineScheduler::compact() {
  // A running routine can get here through stop_everything, while step still uses its entry.
  if (depth_ > 0) return;
  std::erase_if(entries_, [](auto& e) { return !e->handle; });
}

}  // namespace motor
