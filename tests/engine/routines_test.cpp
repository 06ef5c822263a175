/*
 * Drives coroutine routines through a world on a manual clock and checks on which step each wait
 * ends. Test bodies bump a counter before and after a wait, so a count of 1 means suspended and 2
 * means finished. World steps resume the waits, which is why the expected values are worked out in
 * steps of 1/60 s.
 */
#include <gtest/gtest.h>

#include "engine/routines.h"
#include "engine/world.h"

namespace {

using engine::Routine;

// The coroutine keeps a reference to ticks across its wait, so the caller's int has to outlive the
// routine.
Routine count_scaled(int& ticks, double seconds) {
  ++ticks;
  co_await engine::wait_seconds(seconds);
  ++ticks;
}

Routine count_real(int& ticks, double seconds) {
  ++ticks;
  co_await engine::wait_real_seconds(seconds);
  ++ticks;
}

TEST(Routines, RunToFirstWaitAtStartAndEndOnTheRightStep) {
  engine::ManualClock clock;
  engine::World world(&clock);
  auto& owner = world.create("Owner");
  int ticks = 0;
  world.routines().start(owner, count_scaled(ticks, 0.5));
  EXPECT_EQ(ticks, 1);
  world.step_frame(29);
  EXPECT_EQ(ticks, 1);
  world.step_frame(1);
  EXPECT_EQ(ticks, 2) << "0.5 s at 60 Hz ends on the 30th step";
}

TEST(Routines, TimeScaleZeroFreezesScaledButNotRealWaits) {
  engine::ManualClock clock;
  engine::World world(&clock);
  auto& owner = world.create("Owner");
  int scaled = 0, real = 0;
  world.routines().start(owner, count_scaled(scaled, 0.2));
  world.routines().start(owner, count_real(real, 0.2));
  world.time().set_time_scale(0.0f);
  world.step_frame(60);
  EXPECT_EQ(scaled, 1);
  EXPECT_EQ(real, 2);
  EXPECT_EQ(world.time().time(), 0.0);
  world.time().set_time_scale(1.0f);
  // The scaled wait made no progress while frozen, so it still needs its full 0.2 s, which is 12
  // steps.
  world.step_frame(12);
  EXPECT_EQ(scaled, 2);
}

TEST(Routines, OwnerDeathAndCancelStopRoutinesForGood) {
  engine::ManualClock clock;
  engine::World world(&clock);
  auto& owner = world.create("Owner");
  auto& other = world.create("Other");
  int a = 0, b = 0;
  world.routines().start(owner, count_scaled(a, 0.1));
  auto handle = world.routines().start(other, count_scaled(b, 0.1));
  EXPECT_TRUE(handle.running());
  owner.destroy();
  handle.cancel();
  // A second cancel through the same handle has to be harmless.
  handle.cancel();
  EXPECT_FALSE(handle.running());
  world.step_frame(120);
  EXPECT_EQ(a, 1) << "a routine whose owner died never resumes";
  EXPECT_EQ(b, 1) << "a cancelled routine never resumes";
  EXPECT_EQ(world.routines().count(), 0u);
}

TEST(Routines, FramesAndUntil) {
  engine::ManualClock clock;
  engine::World world(&clock);
  auto& owner = world.create("Owner");
  bool flag = false;
  std::vector<int64_t> seen;
  // The routine uses the lambda's captures after it suspends, so the lambda is a named local that
  // outlives the steps below.
  auto body = [&]() -> Routine {
    co_await engine::wait_frames(3);
    seen.push_back(world.time().step_count());
    co_await engine::wait_until([&] { return flag; });
    seen.push_back(world.time().step_count());
  };
  world.routines().start(owner, body());
  world.step_frame(10);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], 3);
  flag = true;
  world.step_frame(1);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], 11);
}

}  // namespace
