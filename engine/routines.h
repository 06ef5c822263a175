// Timed routines: short sequences written as C++20 coroutines and resumed by
// the frame loop after the component updates of each fixed step.
//
//   engine::Routine Banner() {
//     show();
//     co_await engine::wait_seconds(2.0);       // scaled time: frozen at time scale 0
//     co_await engine::wait_real_seconds(0.5);  // real time: runs on while paused
//     co_await engine::wait_frames(1);
//     co_await engine::wait_until([&] { return done; });
//     hide();
//   }
//   handle = object.world().routines().start(object, Banner());
//
// A routine belongs to an object and never resumes after that object is
// destroyed. It runs synchronously up to its first wait when started.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/objects.h"

namespace engine {

class Time;

enum class WaitKind : uint8_t { None, ScaledSeconds, RealSeconds, Frames, Until };

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double amount = 0.0;  // seconds or frames as asked
    std::function<bool()> until;

    Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

struct WaitAwaitable {
  WaitKind kind;
  double amount;
  std::function<bool()> until;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept {
    h.promise().wait = kind;
    h.promise().amount = amount;
    h.promise().until = std::move(until);
  }
  void await_resume() const noexcept {}
};

inline WaitAwaitable wait_seconds(double seconds) { return {WaitKind::ScaledSeconds, seconds, {}}; }
inline WaitAwaitable wait_real_seconds(double seconds) { return {WaitKind::RealSeconds, seconds, {}}; }
inline WaitAwaitable wait_frames(int frames) { return {WaitKind::Frames, static_cast<double>(frames), {}}; }
inline WaitAwaitable next_frame() { return wait_frames(1); }
inline WaitAwaitable wait_until(std::function<bool()> condition) {
  return {WaitKind::Until, 0.0, std::move(condition)};
}

class RoutineScheduler;

// Cancellable handle to a started routine. Copyable; cancelling twice or
// after the routine ended does nothing.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  void cancel();
  bool running() const;
  explicit operator bool() const { return running(); }

 private:
  friend class RoutineScheduler;
  RoutineHandle(RoutineScheduler* scheduler, uint64_t id) : scheduler_(scheduler), id_(id) {}
  RoutineScheduler* scheduler_ = nullptr;
  uint64_t id_ = 0;
};

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : time_(time) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineHandle start(GameObject& owner, Routine routine);
  // Resumes every routine whose wait is over. Called once per fixed step.
  void tick();
  void cancel(uint64_t id);
  bool running(uint64_t id) const;
  void stop_owned_by(const GameObject& owner);
  // Drops every routine without resuming it.
  void clear();
  size_t count() const { return entries_.size(); }

 private:
  struct Entry {
    uint64_t id;
    Ref<GameObject> owner;
    uint64_t owner_id;
    Routine::Handle handle;
    double target = 0.0;  // time or step count at which the wait ends
    bool cancelled = false;
  };
  // Runs the routine until its next wait; false when it has finished.
  bool resume(Entry& entry);
  void arm(Entry& entry);
  bool due(const Entry& entry) const;

  const Time& time_;
  std::vector<Entry> entries_;
  std::vector<Entry> started_while_ticking_;
  bool ticking_ = false;
  uint64_t next_id_ = 1;
};

}  // namespace engine
