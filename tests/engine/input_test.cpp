/*
 * Feeds touches, keys, pad, wheel, focus and window size into Input by hand and checks what the
 * game would read from it. The tests follow one order: begin_frame opens a frame and clears what
 * lasted only one, injected events change the state, and the queries then see the result at once.
 * Events injected before the first begin_frame count as a frame of their own. Latching is left
 * off, so each begin_frame ends the life of the frame before it. The touch phases run from a table
 * of frames, the rest as single tests.
 */
#include "engine/input.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

using P = TouchPhase;

// One frame of a touch's life: what is injected in that frame and what the
// game must read afterwards (`present` false: the touch is gone).
struct TouchStep {
  // Applied in this order within one frame, so a began followed by an ended is a tap.
  std::vector<std::pair<P, float>> injected;  // phase and x
  // Not read when present is false, and neither is x; the rows for a gone touch just fill the
  // places.
  P expected;
  float x;
  bool present = true;
};

// The name becomes part of the test's name, so it must be unique here and use only letters, digits
// and underscores.
struct TouchCase {
  const char* name;
  std::vector<TouchStep> frames;
};

class TouchPhases : public ::testing::TestWithParam<TouchCase> {};

// Plays one touch, id 3, through its frames. Each frame is opened before its events go in, and the
// touch is looked up again afterwards, since it may have ended or been replaced under the same id.
TEST_P(TouchPhases, FollowFrameRules) {
  Input input;
  int frame = 0;
  for (const TouchStep& s : GetParam().frames) {
    input.begin_frame();
    for (auto [phase, x] : s.injected) input.inject_touch(3, phase, x, 10.0f);
    const Touch* t = input.touch(3);
    if (!s.present) {
      EXPECT_EQ(t, nullptr) << "frame " << frame;
    } else {
      // Stops the test on a null touch, as the next two lines read through the pointer.
      ASSERT_NE(t, nullptr) << "frame " << frame;
      EXPECT_EQ(t->phase, s.expected) << "frame " << frame;
      EXPECT_FLOAT_EQ(t->position.x, s.x) << "frame " << frame;
    }
    ++frame;
  }
}

// In the tap case, frame 0 gets began and ended but reports began, frame 1 gets nothing and
// reports the held-back ended, and in frame 2 the touch is gone. A game that looks once a frame
// thus sees both ends.
INSTANTIATE_TEST_SUITE_P(
    Input, TouchPhases,
    ::testing::Values(
        TouchCase{"press_hold_move_release",
                  {{{{P::began, 5}}, P::began, 5},
                   {{}, P::stationary, 5},
                   {{{P::moved, 9}}, P::moved, 9},
                   {{}, P::stationary, 9},
                   {{{P::ended, 9}}, P::ended, 9},
                   {{}, P::ended, 9, false}}},
        // A tap inside one frame is still seen as began, then ended.
        TouchCase{"tap_in_one_frame_reports_both",
                  {{{{P::began, 4}, {P::ended, 4}}, P::began, 4}, {{}, P::ended, 4}, {{}, P::ended, 4, false}}},
        TouchCase{"begin_and_move_in_one_frame_stays_began",
                  {{{{P::began, 1}, {P::moved, 2}}, P::began, 2}, {{}, P::stationary, 2}}},
        // Ended then began again in one frame (a quick double tap): the new
        // touch is the one found by id, the old end is still listed.
        TouchCase{"restart_after_end_in_one_frame",
                  {{{{P::began, 1}}, P::began, 1}, {{{P::ended, 1}, {P::began, 7}}, P::began, 7}, {{}, P::stationary, 7}}},
        TouchCase{"cancel_is_reported_once",
                  {{{{P::began, 1}}, P::began, 1}, {{{P::cancelled, 1}}, P::cancelled, 1}, {{}, P::cancelled, 1, false}}},
        TouchCase{"move_of_unknown_touch_is_ignored", {{{{P::moved, 1}}, P::moved, 1, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Input, TouchDeltaIsMovementSinceFrameStart) {
  Input input;
  input.inject_touch(0, P::began, 90, 200);
  input.inject_touch(0, P::moved, 100, 200);  // same frame: still began, at the new place
  EXPECT_EQ(input.touch(0)->phase, P::began);
  EXPECT_FLOAT_EQ(input.touch(0)->position.x, 100.0f);
  input.begin_frame();
  input.inject_touch(0, P::moved, 110, 200);
  // Delta is measured from where the touch stood when the frame opened, not from the last event:
  // 100 to 130 gives 30, and 200 to 190 gives -10. The start position stays at 90, where the
  // finger first came down.
  input.inject_touch(0, P::moved, 130, 190);
  const Touch* t = input.touch(0);
  ASSERT_NE(t, nullptr);
  EXPECT_FLOAT_EQ(t->delta.x, 30.0f);
  EXPECT_FLOAT_EQ(t->delta.y, -10.0f);
  EXPECT_FLOAT_EQ(t->start_position.x, 90.0f);
  input.begin_frame();
  EXPECT_EQ(input.touch(0)->delta, glm::vec2(0.0f));
}

TEST(Input, SeveralFingersKeepTheirIds) {
  Input input;
  input.inject_touch(1, P::began, 10, 10);
  input.inject_touch(2, P::began, 50, 50);
  input.begin_frame();
  input.inject_touch(2, P::ended, 50, 50);
  EXPECT_EQ(input.touch(1)->phase, P::stationary);
  EXPECT_EQ(input.touch(2)->phase, P::ended);
  // An ended touch stays listed for the frame it ended in and is dropped when the next one opens,
  // leaving finger 1.
  input.begin_frame();
  ASSERT_EQ(input.touches().size(), 1u);
  EXPECT_EQ(input.touches()[0].id, 1);
}

TEST(Input, FocusLossCancelsTouchesAndReleasesKeys) {
  Input input;
  input.inject_touch(0, P::began, 10, 10);
  input.inject_touch(1, P::began, 20, 20);
  input.inject_key(Key::w, true);
  input.inject_pad_connected(true);
  input.inject_pad_button(PadButton::a, true);
  // Opens a new frame so that the presses are old and merely held when the focus goes.
  input.begin_frame();
  // Losing focus must let go of everything, since the real releases may go to another window. Keys
  // and buttons report a release and touches a cancel, so the game can react as it would to normal
  // input.
  input.inject_focus(false);
  EXPECT_FALSE(input.focused());
  EXPECT_TRUE(input.focus_lost_this_frame());
  for (const Touch& t : input.touches()) EXPECT_EQ(t.phase, P::cancelled) << t.id;
  EXPECT_FALSE(input.key_held(Key::w));
  EXPECT_TRUE(input.key_released(Key::w));
  EXPECT_FALSE(input.pad_held(PadButton::a));
  EXPECT_TRUE(input.pad_released(PadButton::a));
  // Cancelled touches leave next frame; later moves of them change nothing.
  input.begin_frame();
  // The finger may still be on the glass, but a move without a began must not bring its touch
  // back.
  input.inject_touch(0, P::moved, 40, 40);
  EXPECT_TRUE(input.touches().empty());
  EXPECT_FALSE(input.focus_lost_this_frame());
  input.inject_focus(true);
  EXPECT_TRUE(input.focused());
  EXPECT_TRUE(input.focus_gained_this_frame());
}

TEST(Input, FocusLossCancelsATouchThatEndedInItsFirstFrame) {
  Input input;
  input.inject_touch(0, P::began, 10, 10);
  input.inject_touch(0, P::ended, 10, 10);
  // The tap still shows as began with its end held back. The cancel replaces both, so no ended
  // follows in the next frame and the game does not take it for a tap.
  input.inject_focus(false);
  EXPECT_EQ(input.touch(0)->phase, P::cancelled);
  input.begin_frame();
  EXPECT_EQ(input.touch(0), nullptr);
}

TEST(Input, KeyPressedAndReleasedLastOneFrame) {
  Input input;
  input.inject_key(Key::escape, true);
  input.inject_key(Key::escape, true);  // key repeat changes nothing
  EXPECT_TRUE(input.key_pressed(Key::escape));
  EXPECT_TRUE(input.key_held(Key::escape));
  // A new frame clears the pressed flag but not the held state, which lasts until the key goes up.
  input.begin_frame();
  EXPECT_FALSE(input.key_pressed(Key::escape));
  EXPECT_TRUE(input.key_held(Key::escape));
  input.inject_key(Key::escape, false);
  EXPECT_TRUE(input.key_released(Key::escape));
  EXPECT_FALSE(input.key_held(Key::escape));
  input.begin_frame();
  EXPECT_FALSE(input.key_released(Key::escape));
  // Press and release inside one frame: both flags, not held.
  input.inject_key(Key::space, true);
  input.inject_key(Key::space, false);
  EXPECT_TRUE(input.key_pressed(Key::space));
  EXPECT_TRUE(input.key_released(Key::space));
  EXPECT_FALSE(input.key_held(Key::space));
}

TEST(Input, KeyNamesRoundTrip) {
  // Walks the enum by number, so it relies on the keys running from 0 without gaps and on count
  // coming last.
  for (size_t i = 0; i < static_cast<size_t>(Key::count); ++i) {
    Key k = static_cast<Key>(i);
    EXPECT_EQ(key_from_name(key_name(k)), k) << key_name(k);
  }
  // An unknown name such as "f13" gives nullopt and not some default key.
  EXPECT_EQ(key_from_name("back"), Key::escape);
  EXPECT_EQ(key_from_name("f13"), std::nullopt);
}

TEST(Input, PadDisconnectReleasesAndZeroes) {
  Input input;
  input.inject_pad_connected(true);
  EXPECT_TRUE(input.pad_connected_this_frame());
  // Sticks are held to at most 1 and triggers to at least 0, so 3.0 reads as 1 and -1.0 as 0.
  input.inject_pad_axis(PadAxis::left_x, 3.0f);
  input.inject_pad_axis(PadAxis::trigger_left, -1.0f);
  EXPECT_FLOAT_EQ(input.pad_axis(PadAxis::left_x), 1.0f);
  EXPECT_FLOAT_EQ(input.pad_axis(PadAxis::trigger_left), 0.0f);
  input.inject_pad_button(PadButton::start, true);
  input.begin_frame();
  EXPECT_FALSE(input.pad_connected_this_frame());
  // Unplugging sends no button or stick events, so Input itself must release the button and centre
  // the stick, or the game would keep moving.
  input.inject_pad_connected(false);
  EXPECT_TRUE(input.pad_disconnected_this_frame());
  EXPECT_TRUE(input.pad_released(PadButton::start));
  EXPECT_FLOAT_EQ(input.pad_axis(PadAxis::left_x), 0.0f);
}

TEST(Input, WheelAndResizeLastOneFrame) {
  Input input;
  input.inject_wheel(0, 1);
  // Wheel turns within a frame add up, 1 + 2 = 3, while the next frame starts from 0.
  input.inject_wheel(0, 2);
  input.inject_screen_size(800, 600);
  EXPECT_FLOAT_EQ(input.wheel().y, 3.0f);
  EXPECT_TRUE(input.resized_this_frame());
  input.begin_frame();
  EXPECT_FLOAT_EQ(input.wheel().y, 0.0f);
  EXPECT_FALSE(input.resized_this_frame());
  // Only the resized flag is cleared; the size itself stays.
  EXPECT_EQ(input.screen_size(), glm::ivec2(800, 600));
}

}  // namespace
}  // namespace engine
