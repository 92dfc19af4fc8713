#pragma once
// Safe references to scene objects and components.
//
// An object removed at the end of a frame leaves every Ref to it empty, so a
// component that kept a reference reads "nothing" instead of freed memory.
#include <memory>

namespace motor {

/// Held by every scene object and component; ended when it is destroyed.
class Lifetime {
 public:
  std::weak_ptr<const char> watch() const { return token_; }
  void end() { token_.reset(); }

 private:
  std::shared_ptr<const char> token_ = std::make_shared<const char>('\0');
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : target_(target) {
    if (target) life_ = target->lifetime().watch();
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  /// The target, or null once it is destroyed or when nothing was set.
  T* get() const { return life_.expired() ? nullptr : target_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  T* target_ = nullptr;
  std::weak_ptr<const char> life_;
};

}  // namespace motor
