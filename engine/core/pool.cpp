#include "engine/core/pool.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define MOTOR_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MOTOR_POOL_OFF 1
#endif
#endif

namespace motor {

namespace {

constexpr std::size_t kGrain = 16;            // block sizes are multiples of this
constexpr std::size_t kLargestBlock = 2048;   // larger objects use the heap
// A size's first chunk is small, so that a kind of which there are few costs little;
// each further chunk is twice the last, up to the largest. Chunks of a large page's
// size or more start on such a page and ask the system for large pages: a walk over
// a hundred thousand objects then takes a few address translations instead of
// thousands, and the hardware's fetch-ahead is not cut at every small page.
constexpr std::size_t kFirstChunkBytes = 256 * 1024;
constexpr std::size_t kLargestChunkBytes = 4 * 1024 * 1024;
constexpr std::size_t kLargePage = 2 * 1024 * 1024;

/// Freed blocks of a size are kept in some of those blocks themselves: a freed block
/// becomes a list of the blocks freed after it, until it is full and the next freed
/// block starts a new list. Taking a block reads the current list, which lies in one
/// place, instead of the block before it (a chain of blocks spread over memory that a
/// scene load of thousands of objects would wait on one by one).
struct FreeList {
  FreeList* next;  // the list started before this one
  std::size_t count;
  /// The listed blocks, in the rest of this block.
  void** blocks() { return reinterpret_cast<void**>(this + 1); }
};

/// Blocks a freed block of `block` bytes can list besides itself.
constexpr std::size_t list_room(std::size_t block) { return (block - sizeof(FreeList)) / sizeof(void*); }
static_assert(list_room(kGrain) == 0, "the smallest blocks are a plain chain");

struct SizeClass {
  FreeList* free = nullptr;
  std::byte* cursor = nullptr;  // the unused end of the newest chunk
  std::byte* end = nullptr;
  std::size_t next_chunk = kFirstChunkBytes;
};

std::byte* new_chunk(std::size_t bytes) {
  if (bytes < kLargePage)
    return static_cast<std::byte*>(::operator new(bytes, std::align_val_t{kPoolLine}));
  auto* chunk = static_cast<std::byte*>(::operator new(bytes, std::align_val_t{kLargePage}));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Only advice: where large pages are off or none is free, small ones serve.
  ::madvise(chunk, bytes, MADV_HUGEPAGE);
#endif
  return chunk;
}

struct Pools {
  std::array<SizeClass, kLargestBlock / kGrain> classes{};
};

// Never destroyed: objects owned by statics may be freed after the pools would be.
Pools& pools() {
  static Pools* p = new Pools;
  return *p;
}

}  // namespace

void* pool_allocate(std::size_t size) {
#if defined(MOTOR_POOL_OFF)
  return ::operator new(size, std::align_val_t{kPoolLine});
#else
  if (size == 0 || size > kLargestBlock) return ::operator new(size, std::align_val_t{kPoolLine});
  SizeClass& c = pools().classes[(size - 1) / kGrain];
  if (FreeList* list = c.free) {
    if (list->count) return list->blocks()[--list->count];
    c.free = list->next;
    return list;
  }
  const std::size_t block = ((size - 1) / kGrain + 1) * kGrain;
  if (c.cursor + block > c.end || !c.cursor) {
    // Chunks start on a line, so blocks whose size is a multiple of it do too.
    std::byte* chunk = new_chunk(c.next_chunk);
    c.cursor = chunk;
    c.end = chunk + c.next_chunk;
    c.next_chunk = std::min(c.next_chunk * 2, kLargestChunkBytes);
  }
  void* out = c.cursor;
  c.cursor += block;
  return out;
#endif
}

void pool_free(void* p, std::size_t size) noexcept {
  if (!p) return;
#if defined(MOTOR_POOL_OFF)
  ::operator delete(p, std::align_val_t{kPoolLine});
#else
  if (size == 0 || size > kLargestBlock) {
    ::operator delete(p, std::align_val_t{kPoolLine});
    return;
  }
  const std::size_t index = (size - 1) / kGrain;
  SizeClass& c = pools().classes[index];
  if (FreeList* list = c.free; list && list->count < list_room((index + 1) * kGrain)) {
    list->blocks()[list->count++] = p;
    return;
  }
  auto* list = static_cast<FreeList*>(p);
  list->next = c.free;
  list->count = 0;
  c.free = list;
#endif
}

}  // namespace motor
