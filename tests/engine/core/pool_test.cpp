#include "engine/core/pool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace busao::testing {
namespace {

// Blocks are given out, freed in a shuffled order and given out again, round after
// round, as objects of a scene come and go: no block may be given to two holders, a
// freed block's bookkeeping may not write into one still held, and blocks whose size
// is a multiple of a line start on one.
TEST(Pool, BlocksFreedInAnyOrderAreGivenOutAgainWithoutOverlapping) {
  std::mt19937 random(18);
  for (const std::size_t size : {std::size_t{8}, std::size_t{16}, std::size_t{40}, motor::kPoolLine,
                                 std::size_t{336}, std::size_t{2048}, std::size_t{3000}}) {
    SCOPED_TRACE(size);
    std::vector<std::pair<unsigned char*, unsigned char>> held;
    unsigned char mark = 1;
    for (int round = 0; round < 20; ++round) {
      const int more = 200 + static_cast<int>(random() % 300);
      for (int i = 0; i < more; ++i) {
        auto* block = static_cast<unsigned char*>(motor::pool_allocate(size));
        if (size % motor::kPoolLine == 0) ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % motor::kPoolLine, 0u);
        std::memset(block, mark, size);
        held.emplace_back(block, mark);
        mark = mark == 255 ? 1 : mark + 1;
      }
      std::shuffle(held.begin(), held.end(), random);
      const std::size_t freed = held.size() / 2;
      for (std::size_t i = 0; i < freed; ++i) motor::pool_free(held[i].first, size);
      held.erase(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(freed));
      for (const auto& [block, m] : held)
        ASSERT_TRUE(std::all_of(block, block + size, [m](unsigned char b) { return b == m; }))
            << "a held block was written by the pool";
    }
    std::vector<unsigned char*> blocks;
    for (const auto& h : held) blocks.push_back(h.first);
    std::sort(blocks.begin(), blocks.end());
    for (std::size_t i = 1; i < blocks.size(); ++i) ASSERT_GE(blocks[i], blocks[i - 1] + size) << "blocks overlap";
    for (unsigned char* b : blocks) motor::pool_free(b, size);
  }
}

}  // namespace
}  // namespace busao::testing
