#include "engine/core/pool.hpp"

#include <array>
#include <cstdint>
#include <new>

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
constexpr std::size_t kChunkBytes = 256 * 1024;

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
};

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
    auto* chunk = static_cast<std::byte*>(::operator new(kChunkBytes, std::align_val_t{kPoolLine}));
    c.cursor = chunk;
    c.end = chunk + kChunkBytes;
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
