#include <gtest/gtest.h>

#include <chrono>

#include "tests/combat/player_fixture.h"

namespace player_test {
namespace {

using std::chrono::seconds;

class PlayerHp : public PlayerTest {};

TEST_F(PlayerHp, DamageComesOffTheSaveAndARefillDuringTheStageCounts) {
  Make_Player();
  Step();
  ASSERT_EQ(player_->Player_HP_Now, 8);
  save::DateTime t0 = save::Now();
  record().HP_Recover_Time = t0 - std::chrono::duration_cast<save::Ticks>(std::chrono::hours(5));  // full since long ago
  player_->Player_Damage_Operation(3, data::ZOMBIE_TYPE::NORMAL);
  EXPECT_EQ(record().User_HP, 5);
  EXPECT_EQ(player_->Player_HP_Now, 5);
  // The hub's tick right after the hit gives nothing back: the refill clock started at the hit.
  hub().UpdateHP(save::Now());
  EXPECT_EQ(record().User_HP, 5);
  // One refill step later the hub credits one point and the stage follows it.
  hub().UpdateHP(save::Now() + combat::Scenario_HP_Refill_Step() + std::chrono::duration_cast<save::Ticks>(seconds(1)));
  EXPECT_EQ(record().User_HP, 6);
  Step();
  EXPECT_EQ(player_->Player_HP_Now, 6);
  // The next hit is taken off the refilled value, not the stage's old one.
  player_->Player_Damage_Operation(2, data::ZOMBIE_TYPE::NORMAL);
  EXPECT_EQ(record().User_HP, 4);
  EXPECT_EQ(player_->Player_HP_Now, 4);
}

TEST_F(PlayerHp, ADeathsZeroIsNotRefilledInTheSameMoment) {
  Make_Player();
  Step();
  record().User_HP = 2;
  Step();
  // The refill clock was already due when the killing hit lands.
  record().HP_Recover_Time = save::Now() - std::chrono::duration_cast<save::Ticks>(seconds(1));
  player_->Player_Damage_Operation(5, data::ZOMBIE_TYPE::NORMAL);
  EXPECT_EQ(record().User_HP, 0);
  EXPECT_EQ(player_->Player_HP_Now, 0);
  hub().UpdateHP(save::Now());
  EXPECT_EQ(record().User_HP, 0);
  // Further hits on a downed player do nothing.
  player_->Player_Damage_Operation(1, data::ZOMBIE_TYPE::NORMAL);
  EXPECT_EQ(record().User_HP, 0);
}

TEST_F(PlayerHp, ARushHitKnocksBackAndStopsAimingUntilItEnds) {
  Make_Player();
  Step();
  player_->Player_Damage_Operation(1, data::ZOMBIE_TYPE::RUSH);
  Step();
  EXPECT_NE(player_->Player_Ani_State, combat::PLAYER_ANI_STATE::ANI_IDLE);
  EXPECT_GT(player_->Shake_Time, 0.0f);
  Step(60);
  EXPECT_EQ(player_->Player_Ani_State, combat::PLAYER_ANI_STATE::ANI_IDLE);
  EXPECT_EQ(player_->Shake_Time, 0.0f);
}

struct PoolCase {
  int hp_before;
  int damage;
  int expected;
};
class PoolRule : public ::testing::TestWithParam<PoolCase> {};
TEST_P(PoolRule, NeverBelowZero) {
  const PoolCase& c = GetParam();
  int hp = c.hp_before;
  std::optional<save::DateTime> clock;
  save::DateTime now = save::Now();
  EXPECT_EQ(combat::Stage_HP_Damage_Apply(hp, clock, combat::Scenario_HP_Refill_Step(), c.damage, now), c.expected);
  EXPECT_EQ(hp, c.expected);
  ASSERT_TRUE(clock.has_value());
  EXPECT_GT(*clock, now);
}
INSTANTIATE_TEST_SUITE_P(Cases, PoolRule,
                         ::testing::Values(PoolCase{8, 1, 7}, PoolCase{8, 20, 0}, PoolCase{3, 3, 0}, PoolCase{5, -4, 5}));

}  // namespace
}  // namespace player_test
