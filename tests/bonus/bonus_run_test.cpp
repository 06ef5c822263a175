// A whole Bonus run through the stage controller, with fake zombies: the
// stream under its limit, the clock, the pay at the end (once, and not
// changed by what happens after), the result step once.
#include <gtest/gtest.h>

#include <algorithm>

#include "bonus/bonus_mode.h"
#include "data/game_const.h"
#include "tests/combat/stage_fixture.h"

namespace {

using combat::GAMEPLAY_STATE;
using data::GameConst;
using stage_test::Group_Row;
using stage_test::StageTest;
using stage_test::TestGamePlay;

class BonusRunTest : public StageTest {
 protected:
  TestGamePlay& Make_Bonus(const data::cData_CSVTable* tables) {
    TestGamePlay& g = Make_Stage(1, data::STAGE_DIFFICULTY::EASY, tables);
    hub().Game_Mode = core::GAME_MODE::BONUS;
    return g;
  }
  // The record as it is in storage, the one in memory left as it was.
  save::SAVE_GAME_DATA stored() {
    save::SAVE_GAME_DATA in_memory = record();
    save::USER_SAVE_DATA_Script::i().Load_Data();
    save::SAVE_GAME_DATA on_disk = record();
    record() = in_memory;
    return on_disk;
  }
  static bonus::BONUS_Mode* Run(TestGamePlay& g) { return dynamic_cast<bonus::BONUS_Mode*>(g.Mode.get()); }
  data::cData_CSVTable With_Bonus_Group(std::vector<data::cScenario_Zombie_Data> rows) {
    data::cData_CSVTable t = data::DataTables::instance().Data_CSVTable();
    std::erase_if(t.Scenario_Zombie_Data,
                  [](const auto& r) { return r.Zombie_Make_Index == GameConst::Bonus_Zombie_Make_Index; });
    for (auto& r : rows) t.Scenario_Zombie_Data.push_back(r);
    return t;
  }
};

TEST_F(BonusRunTest, TheStreamKeepsFortyLiveZombiesAndNeverDrawsTheFirstRow) {
  const data::cData_CSVTable t = With_Bonus_Group({Group_Row(10000, 1, data::ZOMBIE_MAKE_TYPE::NORMAL),
                                                   Group_Row(10000, 3, data::ZOMBIE_MAKE_TYPE::PATH)});
  TestGamePlay& g = Make_Bonus(&t);
  Run_To_Play(g);
  ASSERT_NE(Run(g), nullptr);
  EXPECT_FLOAT_EQ(Run(g)->Bonus_Limit_Time, GameConst::Bonus_Mode_Limit_Time_MAX);
  for (int i = 0; i < 600; ++i) world_.step_frame();  // 10 s: room for a hundred zombies at one per 0.1 s
  EXPECT_EQ(static_cast<int>(g.Zombie_Script.size()), GameConst::Bonus_Mode_Zombie_View_MAX);
  EXPECT_EQ(g.Zombie_Make_ID, GameConst::Bonus_Mode_Zombie_View_MAX) << "none made above the limit";
  EXPECT_TRUE(std::all_of(g.made_indices.begin(), g.made_indices.end(), [](int z) { return z == 3; }))
      << "a group of two rows always makes its second";
  EXPECT_EQ(g.Made_Type(0), data::ZOMBIE_MAKE_TYPE::PATH);
}

TEST_F(BonusRunTest, AGroupOfOneRowMakesNothing) {
  const data::cData_CSVTable t = With_Bonus_Group({Group_Row(10000, 1, data::ZOMBIE_MAKE_TYPE::NORMAL)});
  TestGamePlay& g = Make_Bonus(&t);
  Run_To_Play(g);
  for (int i = 0; i < 120; ++i) world_.step_frame();
  EXPECT_EQ(g.Zombie_Make_ID, 0);
  EXPECT_EQ(g.GamePlay_State_Return(), GAMEPLAY_STATE::GAME_PLAY) << "the ride goes on, empty";
}

TEST_F(BonusRunTest, TheRunIsPaidOnceWhenItEndsAndTheResultStepRunsOnce) {
  TestGamePlay& g = Make_Bonus(nullptr);
  Run_To_Play(g);
  bonus::BONUS_Mode* run = Run(g);
  ASSERT_NE(run, nullptr);
  const int64_t coins = record().User_Coin, coin2 = record().User_DCoin;
  const int missions = save::USER_SAVE_DATA_Script::i().Mission_Count_Return(bonus::kBonusMission);
  // 20 normal and 5 heavy kills, half of 100 shots on target.
  for (int k = 0; k < 25; ++k)
    run->Kill_Count(g, false, data::WEAPON_TYPE::MACHINE_GUN, k < 20 ? data::ZOMBIE_TYPE::NORMAL : data::ZOMBIE_TYPE::HEAVY);
  for (int s = 0; s < 100; ++s) g.Bonus_Shot_Count(false);
  for (int s = 0; s < 50; ++s) g.Bonus_Shot_Count(true);

  const int steps = Steps_Until([&] { return g.GamePlay_State_Return() == GAMEPLAY_STATE::GAME_OVER; }, 3000);
  ASSERT_GT(steps, 0) << "the clock runs out";
  EXPECT_NEAR(steps / 60.0f, GameConst::Bonus_Mode_Limit_Time_MAX, 0.1f);
  world_.step_frame();  // the first step of the end: paid and saved
  EXPECT_TRUE(run->Paid_Check);
  EXPECT_EQ(record().User_Coin, coins + 1420);
  EXPECT_EQ(record().User_DCoin, coin2 + 1000);
  EXPECT_EQ(stored().User_Coin, coins + 1420) << "saved at once";

  // A kill in the slow look at the end changes neither the counters nor the pay.
  run->Kill_Count(g, false, data::WEAPON_TYPE::MACHINE_GUN, data::ZOMBIE_TYPE::NORMAL);
  EXPECT_EQ(run->Bonus_Normal_Kill, 20);

  Steps_Until([&] { return run->Result_Opened; }, 600);
  ASSERT_TRUE(run->Result_Opened);
  EXPECT_EQ(run->End, bonus::BONUS_END::TIME_OUT);
  g.After_Cutscene_Delegate();  // a late end notification
  for (int i = 0; i < 10; ++i) world_.step_frame();
  EXPECT_EQ(save::USER_SAVE_DATA_Script::i().Mission_Count_Return(bonus::kBonusMission), missions + 1)
      << "mission 2002 counted once";
  EXPECT_EQ(record().User_Coin, coins + 1420) << "paid once";
}

}  // namespace
