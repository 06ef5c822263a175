/*
 * Turns elapsed clock time into whole fixed steps, carries the remainder over to later frames, and
 * advances game time one step per call.
 */
#include "engine/time.h"

#include <algorithm>
#include <chrono>

namespace engine {

double SteadyClock::now_seconds() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Time::Time(const Clock* clock) : clock_(clock), last_now_(clock->now_seconds()) {}

int Time::begin_frame(bool exact) {
  double now = clock_->now_seconds();
  double elapsed = now - last_now_;
  last_now_ = now;
  if (exact) {
    accumulator_ = 0.0;
    return 1;
  }
  // A clock that runs backwards counts as zero. An elapsed 0.04 s holds 2.4 steps: 2 run and 0.4
  // waits.
  accumulator_ += std::clamp(elapsed, 0.0, kFixedStep * kMaxStepsPerFrame);
  int steps = static_cast<int>(accumulator_ / kFixedStep);
  accumulator_ -= steps * kFixedStep;
  return steps;
}

void Time::fixed_step() {
  time_ += kFixedStep * time_scale_;
  ++step_count_;
  // From the step count, not a running sum, so real time never drifts.
  unscaled_time_ = static_cast<double>(step_count_) * kFixedStep;
}

}  // namespace engine
