#pragma once
// Keeps the routines that components started and resumes them in the frame's
// routine step (phases.hpp).
#include <memory>
#include <vector>

#include "engine/core/routine.hpp"

namespace motor {

class Component;
class World;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(World& world) : world_(world) {}
  ~RoutineScheduler();

  /// Runs the routine up to its first wait, then keeps it if it is not finished.
  void start(Component& owner, Routine routine);
  /// Resumes those whose wait is over (step 6).
  void resume_due();
  /// Ends every routine of `owner`. Safe from inside one of them.
  void stop_all_of(const Component& owner);
  void stop_everything();
  std::size_t count() const;

 private:
  struct Entry {
    Routine::Handle handle;
    Component* owner = nullptr;
    long long suspended_in_frame = 0;
    double wake_at = 0;  // game time, for a seconds wait
    bool running = false;
    bool cancelled = false;
  };
  /// Runs one step; returns false when the routine is over (finished, failed or
  /// cancelled while it ran) and must be dropped.
  bool step(Entry& entry);
  void finish(Entry& entry);
  void compact();

  World& world_;
  std::vector<std::unique_ptr<Entry>> entries_;
  int depth_ = 0;  // nested resumes; compaction waits until none runs
};

}  // namespace motor
