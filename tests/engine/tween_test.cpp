/*
 * Runs tweens on a stepped world and checks the values their callbacks receive and the state the
 * animated objects are left in. A rig puts one Tweener on an object of a world with a manual
 * clock. Starting a count reports its first value at once, later world steps advance it, and
 * finished or killed tweens stop being active. The scaled or unscaled choice decides whether the
 * time scale affects a tween.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween.h"
#include "engine/world.h"

namespace {

using engine::Ease;
using engine::Tweener;
using engine::TweenTime;

struct TweenRig {
  engine::ManualClock clock;
  engine::World world{&clock};
  engine::GameObject& holder = world.create("Tweens");
  Tweener& tweens = holder.add_component<Tweener>();
};

TEST(Tween, CountUpsEndExactlyOnTheirTargetWhateverTheEase) {
  struct Case {
    float from, to, seconds;
    Ease ease;
  };
  const Case cases[] = {{0, 7000, 1.0f, Ease::linear},   {7000, 0, 1.0f, Ease::out_quad}, {0, 1234567, 0.7f, Ease::out_cubic},
                        {5, 5, 0.5f, Ease::in_out_quad}, {0, 100, 0.0f, Ease::linear},   {-3, 9, 0.3f, Ease::out_back}};
  for (const Case& c : cases) {
    TweenRig rig;
    std::vector<float> seen;
    bool completed = false;
    rig.tweens.count(c.from, c.to, c.seconds, [&](float v) { seen.push_back(v); }, c.ease, TweenTime::scaled,
                     [&] { completed = true; });
    ASSERT_FALSE(seen.empty());
    EXPECT_FLOAT_EQ(seen.front(), c.seconds > 0 ? c.from : c.to) << "the start value is shown at once";
    rig.world.step_frame(90);
    EXPECT_FLOAT_EQ(seen.back(), c.to);
    EXPECT_TRUE(completed);
    EXPECT_EQ(rig.tweens.active_count(), 0u);
    // The check for backward steps is limited to rising linear counts, since an ease such as
    // out_back overshoots its target and returns.
    if (c.ease == Ease::linear && c.to > c.from) {
      for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
    }
  }
}

TEST(Tween, TypewriterRevealsWholeUtf8Characters) {
  TweenRig rig;
  const std::string text = "좀비 é!";  // 3-byte Hangul, a space, 2-byte é, ASCII
  ASSERT_EQ(engine::utf8_length(text), 5u);
  std::vector<std::string> shown;
  rig.tweens.typewriter(text, 0.5f, [&](std::string_view s) { shown.emplace_back(s); });
  rig.world.step_frame(60);
  // 60 steps give just six entries, so the callback fires when the visible prefix changes and not
  // on each step.
  const std::vector<std::string> expected = {"", "좀", "좀비", "좀비 ", "좀비 é", "좀비 é!"};
  EXPECT_EQ(shown, expected);
  // Two Hangul characters of 3 bytes each make 6; a count beyond the end is clamped to the whole
  // text.
  EXPECT_EQ(engine::utf8_prefix_bytes(text, 2), 6u);
  EXPECT_EQ(engine::utf8_prefix_bytes(text, 99), text.size());
  EXPECT_EQ(engine::utf8_prefix_bytes("", 3), 0u);
}

TEST(Tween, UnscaledTweensRunWhileTheGameIsPaused) {
  TweenRig rig;
  rig.world.time().set_time_scale(0.0f);
  float scaled = -1, unscaled = -1;
  rig.tweens.count(0, 10, 0.5f, [&](float v) { scaled = v; }, Ease::linear, TweenTime::scaled);
  rig.tweens.count(0, 10, 0.5f, [&](float v) { unscaled = v; }, Ease::linear, TweenTime::unscaled);
  rig.world.step_frame(60);
  EXPECT_FLOAT_EQ(scaled, 0.0f) << "frozen at time scale 0";
  EXPECT_FLOAT_EQ(unscaled, 10.0f);
  rig.world.time().set_time_scale(0.3f);
  rig.world.step_frame(60);  // 0.3 s of game time
  // 0.3 s of a 0.5 s count is 60 percent of the way from 0 to 10.
  EXPECT_NEAR(scaled, 6.0f, 0.05f);
}

TEST(Tween, PunchAndShakePutTheObjectBack) {
  TweenRig rig;
  auto& label = rig.world.create("Coin_Text");
  label.transform().scale = {1, 1, 1};
  label.transform().position = {5, 2, 0};
  auto punch = rig.tweens.punch_scale(label, {0.3f, 0.3f, 0}, 0.4f);
  rig.tweens.shake_position(label, 0.2f, 0.3f, TweenTime::unscaled, 7);
  rig.world.step_frame(5);
  EXPECT_NE(label.transform().scale, glm::vec3(1, 1, 1));
  EXPECT_NE(label.transform().position, glm::vec3(5, 2, 0));
  EXPECT_LE(glm::length(label.transform().position - glm::vec3(5, 2, 0)), 0.2f * 1.5f);
  EXPECT_TRUE(rig.tweens.active(punch));
  // 35 steps in all are about 0.58 s, past both durations, and the comparison is exact because the
  // original values have to be restored without drift.
  rig.world.step_frame(30);
  EXPECT_EQ(label.transform().scale, glm::vec3(1, 1, 1));
  EXPECT_EQ(label.transform().position, glm::vec3(5, 2, 0));
  EXPECT_FALSE(rig.tweens.active(punch));

  // Killed half way, a shake still puts the object back.
  auto shake = rig.tweens.shake_position(label, 1.0f, 2.0f);
  rig.world.step_frame(10);
  rig.tweens.kill(shake);
  // No step runs between the kill and this check, so kill itself has to restore the position.
  EXPECT_EQ(label.transform().position, glm::vec3(5, 2, 0));
  // A destroyed target is skipped without harm.
  rig.tweens.punch_scale(label, {1, 1, 1}, 1.0f);
  label.destroy();
  rig.world.step_frame(70);
  EXPECT_EQ(rig.tweens.active_count(), 0u);
}

TEST(Tween, CallbacksMayStartAndKillTweens) {
  TweenRig rig;
  std::vector<float> second;
  // This tween lasts 5 s, so within the 30 steps below nothing but the kill can end it.
  Tweener::Handle other = rig.tweens.count(0, 1, 5.0f, [](float) {});
  rig.tweens.count(0, 1, 0.1f, [](float) {}, Ease::linear, TweenTime::scaled, [&] {
    rig.tweens.kill(other);
    rig.tweens.count(10, 20, 0.1f, [&](float v) { second.push_back(v); });
  });
  rig.world.step_frame(30);
  EXPECT_FALSE(rig.tweens.active(other));
  ASSERT_FALSE(second.empty());
  EXPECT_FLOAT_EQ(second.front(), 10.0f);
  EXPECT_FLOAT_EQ(second.back(), 20.0f);
}

}  // namespace
