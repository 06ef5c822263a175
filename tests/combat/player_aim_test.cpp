#include <gtest/gtest.h>

#include "tests/combat/player_fixture.h"

namespace player_test {
namespace {

struct ClampCase {
  float value, previous;
  int limit;
  float expected;
};

class AimClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(AimClamp, HoldsTheViewInsideTheLimits) {
  const ClampCase& c = GetParam();
  EXPECT_FLOAT_EQ(combat::Aim_Angle_Clamp(c.value, c.previous, c.limit), c.expected);
}

// Scenario pitch limit -30: low 75, high 285 (±75°); yaw limit -10: low 55, high 325 (±55°).
INSTANTIATE_TEST_SUITE_P(Limits, AimClamp,
                         ::testing::Values(ClampCase{10, 0, -30, 10},     // inside, looking down
                                           ClampCase{-10, 0, -30, 350},   // inside, wrapped once
                                           ClampCase{370, 0, -30, 10},    // wrapped from above
                                           ClampCase{100, 0, -30, 75},    // past the lower limit
                                           ClampCase{200, 0, -30, 285},   // past the upper limit
                                           ClampCase{290, 0, -30, 290},   // just inside the upper limit
                                           ClampCase{170, 285, -30, 285}, // held at high: no flip to low
                                           ClampCase{80, 75, -30, 75},    // held at low
                                           ClampCase{60, 0, -10, 55},     // yaw limit
                                           ClampCase{330, 0, -10, 330},
                                           ClampCase{40, 0, 10, 35}));    // Bonus pitch: ±35°

TEST(AimDrag, DraggingFarUpwardHoldsTheUpperLimit) {
  combat::Aim_Drag_Anchor anchor{{400, 500}, 0.0f, 0.0f};
  glm::vec2 previous{0, 0};
  float H = 720, S = 1.0f;
  float last = 0;
  // The finger keeps going up far past the limit and beyond a half turn.
  for (float y = 480; y > -4000; y -= 40) {
    glm::vec2 a = combat::Aim_From_Drag(anchor, {400, y}, S, H, {-30, -10}, previous);
    last = a.x;
    ASSERT_TRUE(a.x >= 285.0f || a.x <= 1e-3f) << "pitch " << a.x << " at y " << y;
  }
  EXPECT_FLOAT_EQ(last, 285.0f);
}

TEST(AimDrag, FingerMovingRightTurnsRightAndUpLooksUp) {
  combat::Aim_Drag_Anchor anchor{{400, 400}, 0.0f, 0.0f};
  glm::vec2 previous{0, 0};
  glm::vec2 a = combat::Aim_From_Drag(anchor, {450, 400}, 1.0f, 720, {-30, -10}, previous);
  EXPECT_NEAR(a.y, 50 * 720 * 5e-4f, 1e-4);  // yaw grows: a turn to the right
  glm::vec2 b = combat::Aim_From_Drag(anchor, {400, 350}, 1.0f, 720, {-30, -10}, previous);
  EXPECT_NEAR(b.x, 360.0f - 50 * 720 * 5e-4f, 1e-3);  // pitch below 0: looking up
}

class RigAim : public PlayerTest {
 protected:
  glm::quat Aim() { return player_->Player_Char_OJ->transform().rotation; }
  void Drag(int finger, glm::vec2 from, glm::vec2 to, int steps) {
    engine::input().inject_touch(finger, engine::TouchPhase::began, from.x, from.y);
    Step();
    for (int i = 1; i <= steps; ++i) {
      glm::vec2 p = from + (to - from) * (static_cast<float>(i) / steps);
      engine::input().inject_touch(finger, engine::TouchPhase::moved, p.x, p.y);
      Step();
    }
  }
};

TEST_F(RigAim, ADragStartingOnTheRightHalfNeverTurnsTheView) {
  Make_Player();
  Step();
  glm::quat before = Aim();
  Drag(1, {900, 360}, {1200, 200}, 10);
  EXPECT_FALSE(player_->Touch_Check);
  EXPECT_NEAR(glm::dot(before, Aim()), 1.0f, 1e-6);
}

TEST_F(RigAim, ADragFromTheLeftHalfKeepsTurningAcrossTheMiddle) {
  record().Player_Rotation_Speed = 0.2f;  // slow enough to stay inside the yaw limit
  Make_Player();
  Step();
  Drag(1, {300, 360}, {600, 360}, 5);
  ASSERT_TRUE(player_->Touch_Check);
  float yaw_left = player_->Aim_Yaw;
  EXPECT_GT(yaw_left, 0.0f);
  // The finger crosses to the right half: the same drag still turns.
  for (int i = 1; i <= 5; ++i) {
    engine::input().inject_touch(1, engine::TouchPhase::moved, 600.0f + 60.0f * i, 360);
    Step();
  }
  EXPECT_GT(player_->Aim_Yaw, yaw_left);
  EXPECT_LT(player_->Aim_Yaw, 180.0f);
  // Lifting the finger ends the drag.
  engine::input().inject_touch(1, engine::TouchPhase::ended, 900, 360);
  Step();
  EXPECT_FALSE(player_->Touch_Check);
  EXPECT_EQ(player_->Touch_fingerId, -1);
}

TEST_F(RigAim, TheMouseAimsFromEitherHalf) {
  Make_Player();
  Step();
  Drag(0, {1000, 360}, {1100, 360}, 5);
  EXPECT_TRUE(player_->Touch_Check);
  EXPECT_GT(player_->Aim_Yaw, 0.0f);
}

}  // namespace
}  // namespace player_test
