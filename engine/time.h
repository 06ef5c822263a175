// Game time: scaled and unscaled frame time, the global time scale, and the
// fixed 60 Hz simulation step. The clock is injectable so tests and headless
// runs step time exactly.
//
// Frame order: the loop asks `begin_frame()` how many fixed steps to run,
// runs each with `fixed_step()` advancing the clocks, then renders with
// `interpolation()`.
#pragma once

#include <cstdint>
#include <memory>

namespace engine {

// Where "now" comes from. The desktop uses the steady clock; tests and
// headless runs use a ManualClock they advance themselves.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double now_seconds() const = 0;  // [Units: s] monotonic
};

class SteadyClock final : public Clock {
 public:
  double now_seconds() const override;
};

class ManualClock final : public Clock {
 public:
  double now_seconds() const override { return now_; }
  void advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0.0;
};

class Time {
 public:
  static constexpr double kFixedStep = 1.0 / 60.0;  // [Units: s]
  static constexpr int kMaxStepsPerFrame = 8;         // clamp against long frames (debugger, load hitch)

  explicit Time(const Clock* clock);

  // Returns how many fixed steps the frame should run. With `exact` the frame
  // runs exactly one step whatever the clock says (headless runs).
  int begin_frame(bool exact);
  // Advances the scaled and unscaled clocks by one fixed step.
  void fixed_step();
  void end_frame() { ++frame_count_; }

  // Time of the current step. Scaled values are zero while time_scale is 0.
  float delta_time() const { return static_cast<float>(kFixedStep * time_scale_); }
  float unscaled_delta_time() const { return static_cast<float>(kFixedStep); }
  double time() const { return time_; }                    // scaled seconds since start
  double unscaled_time() const { return unscaled_time_; }  // real seconds since start
  int64_t frame_count() const { return frame_count_; }
  int64_t step_count() const { return step_count_; }
  // Fraction of a step the renderer sits past the last step, in [0, 1).
  float interpolation() const { return static_cast<float>(accumulator_ / kFixedStep); }

  // [Limit: >= 0] 0 pauses, 1 is normal, 0.3 is the stage-clear slow motion.
  float time_scale() const { return time_scale_; }
  void set_time_scale(float scale) { time_scale_ = scale < 0.f ? 0.f : scale; }

 private:
  const Clock* clock_;
  double last_now_ = 0.0;
  double accumulator_ = 0.0;
  double time_ = 0.0;
  double unscaled_time_ = 0.0;
  float time_scale_ = 1.0f;
  int64_t frame_count_ = 0;
  int64_t step_count_ = 0;
};

}  // namespace engine
