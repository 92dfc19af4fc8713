#pragma once
// Blocks for scene objects and components, carved from large chunks by size, so that
// objects made one after another lie side by side in memory and a frame that walks
// them reads memory in order instead of hopping over the heap. A freed block goes back
// to its size's list and is reused by the next object of that size; chunks are kept
// for the life of the program. The engine's frame runs on one thread, and so does this.
//
// Under the address sanitizer every block comes from the ordinary heap, so that the
// sanitizer keeps watching each object on its own.
#include <cstddef>

namespace motor {

/// Every block of a size that is a multiple of this starts on a boundary of it (the
/// cache line), so that a class aligned to it can be made in the pool.
inline constexpr std::size_t kPoolLine = 64;

/// Asks for the memory at `address` to be brought near the processor; a hint that never
/// faults, so it may name memory that is no longer in use. A walk over many objects
/// asks a few places ahead.
inline void prefetch(const void* address) { __builtin_prefetch(address); }

void* pool_allocate(std::size_t size);
void pool_free(void* block, std::size_t size) noexcept;

}  // namespace motor
