// The Defense arithmetic the lobby, the car panel, the stage and the result
// share: hearts from the car weapons, the pay of a clear, the car's speed and
// repair.
#include "defense/defense_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace defense {
namespace {

using save::WEAPON_BUY_STATE;
// Short names for the three buying states keep each weapon in the tables below to one pair of
// state and level.
constexpr WEAPON_BUY_STATE LOCK = WEAPON_BUY_STATE::LOCK;
constexpr WEAPON_BUY_STATE UNLOCK = WEAPON_BUY_STATE::UNLOCK;
constexpr WEAPON_BUY_STATE BUYOK = WEAPON_BUY_STATE::BUYOK;

struct Hearts_Case {
  const char* name;
  std::vector<Car_Weapon_Level> weapons;
  int hearts;
};

TEST(DefenseRules, CarHeartsFollowTheLeastUpgradedWeapon) {
  // The expected hearts fit 4 plus one for each full five levels of the lowest weapon, held at 8.
  // Levels 15, 19 and 15 give 4 + 3 = 7, while a lone 4 adds nothing. A locked weapon holds the
  // car at 4 wherever it stands in the list, a weapon in UNLOCK is left out of the minimum, and a
  // level of -3 takes nothing off the 4.
  const Hearts_Case cases[] = {
      {"all at level 10", {{BUYOK, 10}, {BUYOK, 10}, {BUYOK, 10}}, 6},
      {"one at level 4", {{BUYOK, 10}, {BUYOK, 4}, {BUYOK, 10}}, 4},
      {"one locked", {{BUYOK, 10}, {BUYOK, 10}, {LOCK, 0}}, 4},
      {"locked first, then high levels", {{LOCK, 0}, {BUYOK, 20}, {BUYOK, 20}}, 4},
      {"all at level 5", {{BUYOK, 5}, {BUYOK, 5}, {BUYOK, 5}}, 5},
      {"all at level 15", {{BUYOK, 15}, {BUYOK, 19}, {BUYOK, 15}}, 7},
      {"all at level 20", {{BUYOK, 20}, {BUYOK, 20}, {BUYOK, 20}}, 8},
      {"never more than 8", {{BUYOK, 50}, {BUYOK, 99}, {BUYOK, 60}}, 8},
      {"not yet bought is no limit", {{BUYOK, 10}, {UNLOCK, 0}, {BUYOK, 10}}, 6},
      {"a broken negative level", {{BUYOK, -3}, {BUYOK, 10}, {BUYOK, 10}}, 4},
  };
  for (const Hearts_Case& c : cases) {
    EXPECT_EQ(Car_Hearts(c.weapons), c.hearts) << c.name;
  }
}

// Hearts are clamped to 0..8 before they count: 12 hearts still give 8000 points, and -1 gives 0
// rather than a negative maximum.
TEST(DefenseRules, CarHitPointsAreAThousandAHeartWithinTheMaximum) {
  EXPECT_EQ(Car_HP_Max(4), 4000);
  EXPECT_EQ(Car_HP_Max(6), 6000);
  EXPECT_EQ(Car_HP_Max(12), 8000);
  EXPECT_EQ(Car_HP_Max(-1), 0);
}

TEST(DefenseRules, ClearPaysFirstClearReplayAndNewStarsOnly) {
  struct Case {
    const char* name;
    bool first;
    int stage;
    data::STAGE_DIFFICULTY difficulty;
    bool before[3];
    bool now[3];
    int stars_won;
    int basic, total, exp;
  };
  using D = data::STAGE_DIFFICULTY;
  // The Basic figures fit 700 + 120 * (stage + difficulty add), halved on a replay. Stage 1 on
  // NORMAL counts as 26, so 700 + 3120 = 3820; stage 25 on HARD counts as 75, so 9700 / 2 = 4850.
  // A star adds 100 only if its flag is set now and was not before: the replay of stage 3 passes
  // three stars but is paid for one, 530 + 100 = 630. Exp is not halved: stage 1 gives 1020 both
  // times.
  const Case cases[] = {
      {"first clear of 1 EASY, star 0", true, 1, D::EASY, {false, false, false}, {true, false, false}, 1, 820, 920, 1020},
      {"replay of 1 EASY", false, 1, D::EASY, {true, false, false}, {true, false, false}, 1, 410, 410, 1020},
      {"a star held before pays nothing", false, 3, D::EASY, {true, true, false}, {true, true, true}, 3, 530, 630,
       1180},
      {"first clear of 1 NORMAL", true, 1, D::NORMAL, {false, false, false}, {true, true, true}, 3, 3820, 4120, 2560},
      {"replay of 25 HARD", false, 25, D::HARD, {true, true, true}, {true, true, true}, 2, 4850, 4850, 5000},
      {"first clear of 5 HELL, no stars", true, 5, D::HELL, {false, false, false}, {false, false, false}, 0, 10300,
       10300, 5500},
  };
  for (const Case& c : cases) {
    const Defense_Reward r =
        Defense_Clear_Reward(c.first, c.stage, Difficulty_Add_Of(c.difficulty), c.before, c.now, c.stars_won);
    EXPECT_EQ(r.Basic, c.basic) << c.name;
    EXPECT_EQ(r.Total, c.total) << c.name;
    EXPECT_EQ(r.Exp, c.exp) << c.name;
    // Star holds the payment of each star, not a flag, so the three entries and Basic must add up
    // to Total.
    int stars = 0;
    for (int k = 0; k < 3; ++k) stars += r.Star[k];
    EXPECT_EQ(r.Basic + stars, r.Total) << c.name;
  }
}

TEST(DefenseRules, DifficultyAddsAQuarterHundredAStep) {
  EXPECT_EQ(Difficulty_Add_Of(data::STAGE_DIFFICULTY::EASY), 0);
  EXPECT_EQ(Difficulty_Add_Of(data::STAGE_DIFFICULTY::NORMAL), 25);
  EXPECT_EQ(Difficulty_Add_Of(data::STAGE_DIFFICULTY::HARD), 50);
  EXPECT_EQ(Difficulty_Add_Of(data::STAGE_DIFFICULTY::HELL), 75);
}

TEST(DefenseRules, CarAtHalfPointsSettlesAtSixtyUnitsASecond) {
  // Target speed is the share of hit points left times 1.2, so 3000 of 6000 gives 0.6.
  const float target = Car_Target_Speed(3000, 6000);
  EXPECT_FLOAT_EQ(target, 0.6f);
  float speed = 0.0f;
  // From standstill the car needs 1.2 s to reach 0.6 at 0.5 a second.
  for (int i = 0; i < 60; ++i) speed = Car_Speed_Step(speed, target, 1.0f / 60.0f);
  // Sixty steps of 1/60 s at 0.5 a second add up to 0.5; the tolerance takes in the rounding of
  // sixty additions.
  EXPECT_NEAR(speed, 0.5f, 1e-4f);
  for (int i = 0; i < 60; ++i) speed = Car_Speed_Step(speed, target, 1.0f / 60.0f);
  // The target is met 0.2 s into this second run, and the remaining steps must hold it there
  // without overshooting.
  EXPECT_FLOAT_EQ(speed, 0.6f);
  EXPECT_EQ(Car_Speed_Km(speed), 60);
  EXPECT_EQ(Car_Speed_Km(Car_Target_Speed(6000, 6000)), 120);
  // A stopped car slows down the same way and never below the target.
  EXPECT_FLOAT_EQ(Car_Speed_Step(1.2f, 0.0f, 1.0f), 0.7f);
  // A full step would take 0.1 down to -0.4, so the step has to stop at the target.
  EXPECT_FLOAT_EQ(Car_Speed_Step(0.1f, 0.0f, 1.0f), 0.0f);
  EXPECT_FLOAT_EQ(Car_Target_Speed(-1000, 6000), 0.0f);
  // A maximum of zero must give a standstill, not a division by zero.
  EXPECT_FLOAT_EQ(Car_Target_Speed(1000, 0), 0.0f);
}

TEST(DefenseRules, RepairGrowsAsTheGoalComesNear) {
  struct Case {
    float now, max;
    int repair;
  };
  // Less left to go means more repair, and both limits belong to the higher rate: 201 of 1000
  // still repairs 30, 200 repairs 60 and 100 repairs 90. A maximum of 0 has no usable share and
  // falls back to 30.
  const Case cases[] = {
      {1000, 1000, 30}, {500, 1000, 30}, {201, 1000, 30}, {200, 1000, 60},
      {150, 1000, 60},  {100, 1000, 90}, {0, 1000, 90},   {50, 0, 30},
  };
  for (const Case& c : cases) EXPECT_EQ(Car_Repair_Per_Tick(c.now, c.max), c.repair) << c.now << "/" << c.max;
}

TEST(DefenseRules, HeartsBarsShowHalfSpentHeartsInYellow) {
  struct Case {
    int hp;
    float red, yellow;
  };
  // Each heart is two points. Red counts the whole hearts and yellow rounds up, so 7 gives 3 red
  // and 4 yellow, and the fourth heart shows as half spent. Both bars stop at 4 and at 0.
  const Case cases[] = {{0, 0, 0}, {7, 3, 4}, {8, 4, 4}, {1, 0, 1}, {2, 1, 1}, {12, 4, 4}, {-2, 0, 0}};
  for (const Case& c : cases) {
    const Hearts_Bars b = Hearts_Bars_Of(c.hp);
    EXPECT_FLOAT_EQ(b.Red, c.red) << c.hp;
    EXPECT_FLOAT_EQ(b.Yellow, c.yellow) << c.hp;
  }
}

}  // namespace
}  // namespace defense
