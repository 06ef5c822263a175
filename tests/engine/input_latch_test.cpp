// The game loop's input contract at any display rate: the window polls once a
// frame, the fixed 60 Hz steps read, and each press, tap and drag reaches the
// steps exactly once.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input.h"
#include "engine/time.h"

namespace engine {
namespace {

struct Reactions {
  int key_presses = 0;
  int key_releases = 0;
  int pad_presses = 0;
  int taps_began = 0;
  int taps_ended = 0;
  int wheel_turns = 0;
  glm::vec2 drag{0.0f};
  float drag_from = 0.0f;
};

// Runs `seconds` of frames at `hz` (jittered by a fixed pattern so frames and
// steps drift against each other), injecting ten key presses, ten pad
// presses, ten taps, ten wheel turns and one long drag, and counts what the
// fixed steps saw.
Reactions drive(double hz, bool press_and_release_in_one_frame) {
  ManualClock clock;
  Time time(&clock);
  Input in;
  in.set_latching(true);
  Reactions seen;
  const double frame = 1.0 / hz;
  int press_at = 0, tap_at = 0;
  bool key_down = false;
  bool dragging = false;
  int frames = static_cast<int>(3.0 * hz);
  for (int f = 0; f < frames; ++f) {
    double jitter = ((f * 7) % 5 - 2) * 0.1 * frame;
    clock.advance(frame + jitter);
    double now = clock.now_seconds();
    in.begin_frame();
    // A press every 0.2 s from 0.1 s on.
    if (press_at < 10 && now >= 0.1 + 0.2 * press_at) {
      if (press_and_release_in_one_frame) {
        in.inject_key(Key::r, true);
        in.inject_key(Key::r, false);
      } else if (!key_down) {
        in.inject_key(Key::r, true);
        key_down = true;
      }
      in.inject_pad_button(PadButton::start, true);
      in.inject_pad_button(PadButton::start, false);
      in.inject_wheel(0.0f, 1.0f);
      ++press_at;
    } else if (key_down) {
      in.inject_key(Key::r, false);
      key_down = false;
    }
    // A tap every 0.25 s, begun and ended in one frame.
    if (tap_at < 10 && now >= 0.05 + 0.25 * tap_at) {
      in.inject_touch(8, TouchPhase::began, 100.0f, 100.0f);
      in.inject_touch(8, TouchPhase::ended, 100.0f, 100.0f);
      ++tap_at;
    }
    // One drag from x 0 to x 300 between 0.5 s and 2.5 s.
    if (now >= 0.5 && now < 2.5) {
      float x = static_cast<float>((now - 0.5) / 2.0 * 300.0);
      if (!dragging) {
        in.inject_touch(0, TouchPhase::began, x, 50.0f);
        seen.drag_from = x;
        dragging = true;
      } else {
        in.inject_touch(0, TouchPhase::moved, x, 50.0f);
      }
    } else if (dragging && now >= 2.5) {
      in.inject_touch(0, TouchPhase::ended, 300.0f, 50.0f);
      dragging = false;
    }
    int steps = time.begin_frame(false);
    for (int s = 0; s < steps; ++s) {
      time.fixed_step();
      if (in.key_pressed(Key::r)) ++seen.key_presses;
      if (in.key_released(Key::r)) ++seen.key_releases;
      if (in.pad_pressed(PadButton::start)) ++seen.pad_presses;
      if (in.wheel().y != 0.0f) ++seen.wheel_turns;
      for (const Touch& t : in.touches()) {
        if (t.id == 8 && t.phase == TouchPhase::began) ++seen.taps_began;
        if (t.id == 8 && t.phase == TouchPhase::ended) ++seen.taps_ended;
        if (t.id == 0) seen.drag += t.phase == TouchPhase::began ? t.position - t.start_position : t.delta;
      }
      in.consume();
    }
    time.end_frame();
  }
  return seen;
}

struct RateCase {
  double hz;
  bool one_frame_press;
};

class LatchedInput : public ::testing::TestWithParam<RateCase> {};

TEST_P(LatchedInput, EveryPressReachesExactlyOneStep) {
  const RateCase c = GetParam();
  Reactions r = drive(c.hz, c.one_frame_press);
  EXPECT_EQ(r.key_presses, 10);
  EXPECT_EQ(r.key_releases, 10);
  EXPECT_EQ(r.pad_presses, 10);
  EXPECT_EQ(r.wheel_turns, 10);
  EXPECT_EQ(r.taps_began, 10);
  EXPECT_EQ(r.taps_ended, 10);
  // The drag's deltas add up to its whole path.
  EXPECT_NEAR(r.drag.x, 300.0f - r.drag_from, 0.01f);
  EXPECT_NEAR(r.drag.y, 0.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, LatchedInput,
                         ::testing::Values(RateCase{30.0, false}, RateCase{30.0, true}, RateCase{60.0, false},
                                           RateCase{144.0, false}, RateCase{144.0, true}, RateCase{1000.0, false},
                                           RateCase{1000.0, true}),
                         [](const auto& info) {
                           return std::to_string(static_cast<int>(info.param.hz)) + "Hz" +
                                  (info.param.one_frame_press ? "_OneFramePress" : "_HeldPress");
                         });

// Without latching (a caller that reads once a frame) each frame clears, as before.
TEST(LatchedInput, OffClearsEachFrame) {
  Input in;
  in.begin_frame();
  in.inject_key(Key::r, true);
  EXPECT_TRUE(in.key_pressed(Key::r));
  in.begin_frame();
  EXPECT_FALSE(in.key_pressed(Key::r));
  in.set_latching(true);
  in.inject_key(Key::r, false);
  in.begin_frame();
  in.begin_frame();
  EXPECT_TRUE(in.key_released(Key::r)) << "no step has read it yet";
  in.consume();
  EXPECT_FALSE(in.key_released(Key::r));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The built-in player plays once before every fixed step, so a frame of
// three steps gives it three turns and a frame of none gives it none: it
// plays the same in a slow window as headless.
TEST(LatchedInput, SourcesPlayOncePerFixedStep) {
  struct Counter : InputSource {
    int turns = 0;
    void feed(Input&) override { ++turns; }
  } player;
  Input in;
  in.add_source(&player);
  in.set_latching(true);
  int steps = 0;
  for (int steps_this_frame : {1, 0, 3, 2, 0, 0, 1}) {
    in.begin_frame();
    for (int s = 0; s < steps_this_frame; ++s, ++steps) {
      in.begin_step();
      in.consume();
    }
  }
  EXPECT_EQ(player.turns, steps);
  in.remove_source(&player);
}

}  // namespace
}  // namespace engine
