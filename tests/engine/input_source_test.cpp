// Synthetic input sources: fed once a frame at the end of begin_frame, in the
// order they were added, only while synthetic input is on; a source that goes
// away leaves the input on its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input.h"

namespace {

using namespace engine;

struct Finger : InputSource {
  std::vector<std::string>* log = nullptr;
  std::string name;
  int fed = 0;
  void feed(Input& in) override {
    ++fed;
    if (log) log->push_back(name);
    // It sees the frame already opened: what it injects is this frame's.
    in.inject_touch(fed == 1 ? 30 : 31, TouchPhase::began, 100.0f, 200.0f);
  }
};

TEST(InputSource, FedAtTheEndOfEachFrameOpeningInOrder) {
  Input in;
  std::vector<std::string> log;
  Finger a, b;
  a.log = b.log = &log;
  a.name = "a";
  b.name = "b";
  in.add_source(&a);
  in.add_source(&b);
  in.add_source(&a);  // once is enough
  EXPECT_EQ(in.source_count(), 2u);
  in.begin_frame();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  // The touch it injected is a fresh one of this frame, not turned stationary.
  ASSERT_NE(in.touch(30), nullptr);
  EXPECT_EQ(in.touch(30)->phase, TouchPhase::began);
  in.begin_frame();
  EXPECT_EQ(in.touch(30)->phase, TouchPhase::stationary);
  EXPECT_EQ(a.fed, 2);
}

TEST(InputSource, OffMeansNoSyntheticTouchAtAll) {
  Input in;
  Finger a;
  in.add_source(&a);
  in.set_synthetic_enabled(false);
  for (int i = 0; i < 5; ++i) in.begin_frame();
  EXPECT_EQ(a.fed, 0);
  EXPECT_TRUE(in.touches().empty());
  in.set_synthetic_enabled(true);
  in.begin_frame();
  EXPECT_EQ(a.fed, 1);
}

TEST(InputSource, ASourceThatGoesAwayLeavesTheInput) {
  Input in;
  auto a = std::make_unique<Finger>();
  Finger b;
  in.add_source(a.get());
  in.add_source(&b);
  a.reset();
  EXPECT_EQ(in.source_count(), 1u);
  in.begin_frame();
  EXPECT_EQ(b.fed, 1);
  in.remove_source(&b);
  in.remove_source(&b);  // twice is harmless
  EXPECT_EQ(in.source_count(), 0u);
}

TEST(InputSource, AnInputThatGoesAwayFirstIsForgotten) {
  Finger a;
  {
    Input in;
    in.add_source(&a);
  }
  // `a` outlives that input; moving to another must not reach back into it
  // (the sanitiser build would stop on that).
  Input other;
  other.add_source(&a);
  other.begin_frame();
  EXPECT_EQ(a.fed, 1);
  EXPECT_EQ(other.source_count(), 1u);
}

TEST(PadBack, BHoldsAndReleasesTheBackKey) {
  Input in;
  in.inject_pad_connected(true);
  in.begin_frame();
  in.inject_pad_button(PadButton::b, true);
  EXPECT_TRUE(in.key_pressed(Key::escape));
  in.begin_frame();
  EXPECT_TRUE(in.key_held(Key::escape));
  EXPECT_FALSE(in.key_pressed(Key::escape));
  in.inject_pad_button(PadButton::b, false);
  EXPECT_TRUE(in.key_released(Key::escape));
  // Unplugging the pad while B is down lets go of the back key too.
  in.begin_frame();
  in.inject_pad_button(PadButton::b, true);
  in.inject_pad_connected(false);
  EXPECT_FALSE(in.key_held(Key::escape));
}

}  // namespace
