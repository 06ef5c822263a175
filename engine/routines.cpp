/*
 * Runs coroutines in step with the game clock. Each co_await leaves its kind of wait in the
 * promise; after a resume, arm turns that into an absolute target, and tick resumes the entry once
 * due says the target is reached. Cancelling only marks an entry, and tick destroys marked
 * coroutine frames after its loop, so a routine may cancel itself or others while it runs.
 */
#include "engine/routines.h"

#include <algorithm>
#include <exception>

#include "engine/log.h"
#include "engine/time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
  try {
    // Rethrows the exception in flight to learn its type. It stops here, so it does not reach
    // tick; the coroutine then counts as done.
    throw;
  } catch (const std::exception& e) {
    log::error("routine ended by an exception: {}", e.what());
  } catch (...) {
    log::error("routine ended by an unknown exception");
  }
  wait = WaitKind::None;
}

void RoutineHandle::cancel() {
  if (scheduler_) scheduler_->cancel(id_);
}

bool RoutineHandle::running() const { return scheduler_ && scheduler_->running(id_); }

RoutineScheduler::~RoutineScheduler() { clear(); }

// Call only while no routine is running, since a coroutine must be suspended when it is destroyed.
void RoutineScheduler::clear() {
  for (auto& e : entries_) e.handle.destroy();
  for (auto& e : started_while_ticking_) e.handle.destroy();
  entries_.clear();
  started_while_ticking_.clear();
}

RoutineHandle RoutineScheduler::start(GameObject& owner, Routine routine) {
  // After release the entry owns the frame, and each path must destroy it exactly once.
  Entry entry{next_id_++, Ref<GameObject>(&owner), owner.id(), routine.release()};
  if (owner.destroyed()) {
    entry.handle.destroy();
    return {};
  }
  // A routine that ends without waiting is never listed, so its handle reports not running.
  if (!resume(entry)) {
    entry.handle.destroy();
    return {this, entry.id};
  }
  uint64_t id = entry.id;
  (ticking_ ? started_while_ticking_ : entries_).push_back(entry);
  return {this, id};
}

bool RoutineScheduler::resume(Entry& entry) {
  auto& promise = entry.handle.promise();
  // Cleared first so an old wait is not mistaken for a new one.
  promise.wait = WaitKind::None;
  entry.handle.resume();
  if (entry.handle.done() || promise.wait == WaitKind::None) return false;
  arm(entry);
  return true;
}

// Counts from the moment the wait is reached: 2 seconds asked at time 10 gives target 12, and 1
// frame asked at step 100 gives 101.
void RoutineScheduler::arm(Entry& entry) {
  auto& p = entry.handle.promise();
  switch (p.wait) {
    case WaitKind::ScaledSeconds: entry.target = time_.time() + p.amount; break;
    case WaitKind::RealSeconds: entry.target = time_.unscaled_time() + p.amount; break;
    case WaitKind::Frames: entry.target = static_cast<double>(time_.step_count()) + p.amount; break;
    case WaitKind::Until:
    case WaitKind::None: entry.target = 0.0; break;
  }
}

bool RoutineScheduler::due(const Entry& entry) const {
  // A small tolerance so a 0.5 s wait on 60 Hz steps ends on step 30, not 31.
  constexpr double kEpsilon = 1e-9;
  const auto& p = entry.handle.promise();
  switch (p.wait) {
    case WaitKind::ScaledSeconds: return time_.time() + kEpsilon >= entry.target;
    case WaitKind::RealSeconds: return time_.unscaled_time() + kEpsilon >= entry.target;
    case WaitKind::Frames: return static_cast<double>(time_.step_count()) >= entry.target;
    // The condition is first tested in a tick, even if it already holds when the routine starts
    // waiting.
    case WaitKind::Until: return !p.until || p.until();
    case WaitKind::None: return true;
  }
  return true;
}

void RoutineScheduler::tick() {
  ticking_ = true;
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.cancelled) continue;
    GameObject* owner = e.owner.get();
    if (!owner || owner->destroyed()) {
      e.cancelled = true;
      continue;
    }
    if (!due(e)) continue;
    if (!resume(entries_[i])) entries_[i].cancelled = true;
  }
  ticking_ = false;
  // The predicate runs once per entry, so each frame is destroyed once.
  auto dead = std::remove_if(entries_.begin(), entries_.end(), [](Entry& e) {
    if (!e.cancelled) return false;
    e.handle.destroy();
    return true;
  });
  entries_.erase(dead, entries_.end());
  for (auto& e : started_while_ticking_) entries_.push_back(e);
  started_while_ticking_.clear();
}

void RoutineScheduler::cancel(uint64_t id) {
  auto mark = [&](std::vector<Entry>& list) {
    for (auto& e : list) {
      if (e.id == id) e.cancelled = true;
    }
  };
  mark(entries_);
  mark(started_while_ticking_);
}

bool RoutineScheduler::running(uint64_t id) const {
  auto live = [&](const std::vector<Entry>& list) {
    return std::any_of(list.begin(), list.end(), [&](const Entry& e) {
      return e.id == id && !e.cancelled && e.owner.get() && !e.owner.get()->destroyed();
    });
  };
  return live(entries_) || live(started_while_ticking_);
}

void RoutineScheduler::stop_owned_by(const GameObject& owner) {
  for (auto& e : entries_) {
    // Compares ids, which stay usable when the owner reference no longer resolves.
    if (e.owner_id == owner.id()) e.cancelled = true;
  }
  for (auto& e : started_while_ticking_) {
    if (e.owner_id == owner.id()) e.cancelled = true;
  }
}

}  // namespace engine
