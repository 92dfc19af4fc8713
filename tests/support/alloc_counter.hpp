#pragma once
// Counts the allocations a stretch of code makes: every global operator new of the
// binary that links tests/support/alloc_counter.cpp goes through the counter (that
// source replaces them, so it belongs to one binary's sources, never a library).
//
// With BUSAO_ALLOC_TRACE=1 in the environment each counted allocation prints its call
// stack to stderr, to see where a stray one comes from.

namespace busao::testing {

/// Starts counting from zero.
void start_counting_allocations();
/// Stops counting; the allocations made since start_counting_allocations().
long stop_counting_allocations();

/// The allocations `work()` makes.
template <class Work>
long allocations_in(Work&& work) {
  start_counting_allocations();
  work();
  return stop_counting_allocations();
}

}  // namespace busao::testing
