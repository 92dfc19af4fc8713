#include "engine/core/ref.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstddef>
#include <vector>

namespace motor::detail {

namespace {

struct LifeTable {
  std::size_t size = 0;       // slots handed out so far
  std::size_t capacity = 0;
  std::vector<std::uint32_t> free;  // closed slots, reused last-closed first
};

// Never destroyed: objects owned by statics end their lifetimes after it would be.
LifeTable& table() {
  static LifeTable* t = new LifeTable;
  return *t;
}

}  // namespace

std::uint32_t* life_generations = nullptr;

std::uint32_t life_open() {
  LifeTable& t = table();
  if (!t.free.empty()) {
    const std::uint32_t slot = t.free.back();
    t.free.pop_back();
    return slot;
  }
  if (t.size == t.capacity) {
    const std::size_t grown = std::max<std::size_t>(4096, t.capacity * 2);
    auto* bigger = new std::uint32_t[grown]();
    if (life_generations) std::copy_n(life_generations, t.size, bigger);
    delete[] life_generations;
    life_generations = bigger;
    t.capacity = grown;
  }
  // The top bit of a slot marks an ended lifetime (Lifetime): two thousand million
  // live objects and components at once is far beyond what a scene holds.
  if (t.size >= 0x8000'0000u) std::abort();
  return static_cast<std::uint32_t>(t.size++);
}

void life_close(std::uint32_t slot) {
  ++life_generations[slot];
  table().free.push_back(slot);
}

}  // namespace motor::detail
