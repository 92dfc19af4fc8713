#pragma once
// Resumable routines on C++20 coroutines.
//
//   motor::Routine Blink(Lamp& lamp) {
//     for (;;) { lamp.toggle(); co_await motor::wait_seconds(0.5); }
//   }
//   start_routine(Blink(*this));   // runs up to its first wait at once
//
// A routine waits for the next frame or for a number of seconds of game time, and
// resumes in step 6 of the frame (phases.hpp): the first frame whose game time is at
// least the time of the wait plus its seconds. It ends when its body returns, when
// its component's object is switched off or removed, or when its scene unloads.
#include <coroutine>
#include <exception>
#include <utility>

namespace motor {

struct NextFrame {};
struct WaitSeconds {
  double seconds = 0;  // seconds of game time
};

/// co_await next_frame(): resume in the next frame's routine step.
inline NextFrame next_frame() { return {}; }
/// co_await wait_seconds(s): resume once s seconds of game time have passed.
inline WaitSeconds wait_seconds(double seconds) { return {seconds}; }

class Routine {
 public:
  struct promise_type {
    enum class Wait { None, Frame, Seconds };
    Wait wait = Wait::None;
    double seconds = 0;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    std::suspend_always await_transform(NextFrame) {
      wait = Wait::Frame;
      return {};
    }
    std::suspend_always await_transform(WaitSeconds w) {
      wait = Wait::Seconds;
      seconds = w.seconds;
      return {};
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  /// Hands the coroutine over to the scheduler.
  Handle release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

}  // namespace motor
