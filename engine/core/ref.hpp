#pragma once
// Safe references to scene objects and components.
//
// An object removed at the end of a frame leaves every Ref to it empty, so a
// component that kept a reference reads "nothing" instead of freed memory.
//
// Each live object and component holds a slot in one table of generation numbers;
// ending its lifetime bumps the slot's number, so a Ref that remembered the old number
// reads empty. A Ref is a pointer and two numbers, and checking it reads four bytes of
// a table that objects made one after another fill side by side: a frame that walks a
// list of references (distance culling of scenery) reads memory in order instead of
// one counter block per object spread over the heap. Like the rest of the engine's
// frame this runs on one thread.
#include <cstdint>
#include <type_traits>

namespace motor {

namespace detail {
/// The generation of each slot; grows, never shrinks, never freed.
extern std::uint32_t* life_generations;
std::uint32_t life_open();
void life_close(std::uint32_t slot);
}  // namespace detail

/// Held by every scene object and component; ended when it is destroyed. Four bytes:
/// the slot, with its top bit set once the lifetime has ended.
class Lifetime {
 public:
  Lifetime() : slot_(detail::life_open()) {}
  ~Lifetime() { end(); }
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  /// Empties every Ref to the holder; later calls do nothing.
  void end() {
    if (!open()) return;
    detail::life_close(slot_);
    slot_ |= kEnded;
  }
  bool open() const { return (slot_ & kEnded) == 0; }
  std::uint32_t slot() const { return slot_ & ~kEnded; }
  std::uint32_t generation() const { return detail::life_generations[slot()]; }

 private:
  static constexpr std::uint32_t kEnded = 0x8000'0000u;
  std::uint32_t slot_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {
    if (target && target->lifetime().open()) {
      target_ = target;
      slot_ = target->lifetime().slot();
      generation_ = target->lifetime().generation();
    }
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  /// The target, or null once it is destroyed or when nothing was set.
  T* get() const { return target_ && detail::life_generations[slot_] == generation_ ? target_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  /// The address last set, alive or not: only for asking memory ahead (prefetch).
  const T* address() const { return target_; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  T* target_ = nullptr;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace motor
