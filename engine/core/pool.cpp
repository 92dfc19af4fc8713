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

struct FreeBlock {
  FreeBlock* next;
};

struct SizeClass {
  FreeBlock* free = nullptr;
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
  if (c.free) {
    FreeBlock* b = c.free;
    c.free = b->next;
    return b;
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
  SizeClass& c = pools().classes[(size - 1) / kGrain];
  auto* b = static_cast<FreeBlock*>(p);
  b->next = c.free;
  c.free = b;
#endif
}

}  // namespace motor
