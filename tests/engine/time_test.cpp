/*
 * Feeds a manual clock into the engine's time keeping and checks how many fixed steps a frame
 * yields and how the time scale affects each clock.
 */
#include <gtest/gtest.h>

#include "engine/time.h"

namespace {

TEST(Time, FixedStepsFollowTheClockAndClampLongFrames) {
  engine::ManualClock clock;
  engine::Time time(&clock);
  struct Case {
    double elapsed;
    int steps;
  };
  // Elapsed wall time per frame and the steps it must give; leftovers carry.
  const Case cases[] = {{0.0, 0}, {1.0 / 60.0, 1}, {0.5 / 60.0, 0}, {0.5 / 60.0 + 1e-9, 1}, {10.0, engine::Time::kMaxStepsPerFrame}};
  // All cases share one Time, so order matters: the third leaves half a step over and the fourth
  // adds the other half to give one.
  for (const auto& c : cases) {
    clock.advance(c.elapsed);
    EXPECT_EQ(time.begin_frame(false), c.steps) << "elapsed " << c.elapsed;
  }
  EXPECT_EQ(time.begin_frame(true), 1) << "exact frames always run one step";
}

TEST(Time, ScaleAffectsScaledClockOnly) {
  engine::ManualClock clock;
  engine::Time time(&clock);
  time.set_time_scale(0.3f);
  for (int i = 0; i < 60; ++i) time.fixed_step();
  EXPECT_NEAR(time.time(), 0.3, 1e-6);
  EXPECT_NEAR(time.unscaled_time(), 1.0, 1e-9);
  EXPECT_NEAR(time.delta_time(), 0.3f / 60.0f, 1e-7);
  time.set_time_scale(-1.0f);
  EXPECT_EQ(time.time_scale(), 0.0f);
}

}  // namespace
