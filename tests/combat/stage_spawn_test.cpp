// Spawning: waves and their advance, the wander hold of the first zombies,
// screamers and their groups, the boss's juniors by hit-point band, kill
// counting, start-point round robin.
#include <gtest/gtest.h>

#include "combat/spawn.h"
#include "stage_fixture.h"

namespace {

using combat::GAMEPLAY_STATE;
using data::STAGE_DIFFICULTY;
using data::ZOMBIE_MAKE_TYPE;
using stage_test::Group_Row;
using stage_test::Stage_Row;
using stage_test::StageTest;
using stage_test::TestGamePlay;

// Stage 1: `first` wandering zombies of group 5, waves of `counts` zombies
// of group 10 (two rows: a NORMAL 1 and a JUMP 2), half a second apart.
data::cData_CSVTable Wave_Tables(int first, std::array<int, 5> counts) {
  data::cData_CSVTable t;
  t.Scenario_Data.push_back(Stage_Row(1, "Map_001", false));
  data::cScenario_Wave_Data w;
  w.Stage_Index = 1;
  w.First_Make_Index = 5;
  w.First_Zombie_Count = first;
  // The table row has five separately numbered column sets, so arrays of pointers let one loop
  // fill them. Each wave gets group 10 and the same interval, and only the counts differ. A count
  // of 0 is written like the others, and the controller takes it as the end of the stage.
  int* make[5] = {&w.Wave_1_Make_Index, &w.Wave_2_Make_Index, &w.Wave_3_Make_Index, &w.Wave_4_Make_Index,
                  &w.Wave_5_Make_Index};
  int* count[5] = {&w.Wave_1_Count_Max, &w.Wave_2_Count_Max, &w.Wave_3_Count_Max, &w.Wave_4_Count_Max,
                   &w.Wave_5_Count_Max};
  float* range[5] = {&w.Make_Range_Time_1, &w.Make_Range_Time_2, &w.Make_Range_Time_3, &w.Make_Range_Time_4,
                     &w.Make_Range_Time_5};
  for (int i = 0; i < 5; ++i) {
    *make[i] = 10;
    *count[i] = counts[static_cast<size_t>(i)];
    *range[i] = 0.5f;
  }
  t.Scenario_Wave_Data.push_back(w);
  t.Scenario_Zombie_Data.push_back(Group_Row(5, 3, ZOMBIE_MAKE_TYPE::JUMP));  // not NORMAL: never a first zombie
  t.Scenario_Zombie_Data.push_back(Group_Row(5, 4, ZOMBIE_MAKE_TYPE::NORMAL));
  t.Scenario_Zombie_Data.push_back(Group_Row(10, 1, ZOMBIE_MAKE_TYPE::NORMAL));
  t.Scenario_Zombie_Data.push_back(Group_Row(10, 2, ZOMBIE_MAKE_TYPE::JUMP));
  return t;
}

// Reports a kill for each live entry straight to the controller; the fakes' hit points are not
// touched. It walks Zombie_Script during the calls, so reporting a kill must not erase from that
// map. Zombies of earlier waves that are still listed get reported again, which works only because
// a repeated report of one zombie counts nothing.
void Kill_All(TestGamePlay& g) {
  for (auto& [id, entry] : g.Zombie_Script)
    if (auto* z = entry.live()) g.Zombie_Kill_Count(false, data::WEAPON_TYPE::RIFLE, z);
}

TEST_F(StageTest, WaveZombiesComeAtTheirIntervalCyclingTheGroup) {
  // Make_Stage keeps only the address of the tables, so they live in a named local that lasts
  // through all the stepping below.
  const data::cData_CSVTable t = Wave_Tables(0, {3, 0, 0, 0, 0});
  TestGamePlay& g = Make_Stage(1, STAGE_DIFFICULTY::EASY, &t);
  Run_To_Play(g);
  // The world runs 60 steps a second, so half a second is 30 steps. The first zombie also waits a
  // full interval after play begins.
  EXPECT_EQ(Steps_Until([&] { return g.Zombie_Make_ID == 1; }), 30);
  EXPECT_EQ(Steps_Until([&] { return g.Zombie_Make_ID == 2; }), 30);
  EXPECT_EQ(Steps_Until([&] { return g.Zombie_Make_ID == 3; }), 30);
  // 300 steps would fit ten more intervals. No kill has been reported, so the wave cannot advance
  // and its count of 3 is what holds the number.
  EXPECT_EQ(Steps_Until([&] { return g.Zombie_Make_ID == 4; }, 300), -1) << "the wave's count is the limit";
  EXPECT_EQ(g.made_indices, (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(g.Made_Type(0), ZOMBIE_MAKE_TYPE::NORMAL);
  EXPECT_EQ(g.Made_Type(1), ZOMBIE_MAKE_TYPE::JUMP);
  EXPECT_EQ(g.Zombie(0)->init.GamePlay_Script, &g);
  EXPECT_EQ(g.Zombie(2)->init.Zombie_Make_ID, 2);
}

TEST_F(StageTest, NextWaveTwoSecondsAfterTheKillTargetAndClearAfterTheLast) {
  // The 0 sits in the third place with non-zero counts behind it, to show that the stage ends at
  // the first empty wave instead of skipping over it.
  const data::cData_CSVTable t = Wave_Tables(0, {2, 3, 0, 4, 4});
  TestGamePlay& g = Make_Stage(1, STAGE_DIFFICULTY::EASY, &t);
  Run_To_Play(g);
  Steps_Until([&] { return g.Zombie_Make_ID == 2; });
  Kill_All(g);
  world_.step_frame();
  // The wave number is zero-based, so 1 is the second wave. The kill target becomes that wave's
  // own count of 3, and the kills start again from 0.
  EXPECT_EQ(g.Scenario()->Wave_Now_Value, 1);
  EXPECT_EQ(g.Wave_Kill_Max, 3);
  EXPECT_EQ(g.Wave_Kill_Now, 0);
  EXPECT_EQ(hud_->count_now, 3);
  EXPECT_EQ(hud_->banners, 1);
  // The advance came after that frame's spawning: then 2 s of wait and the half-second interval.
  EXPECT_EQ(Steps_Until([&] { return g.Zombie_Make_ID == 3; }), 120 + 30);
  // Ids run on across waves: two from the first and three from the second make 5. All of them must
  // exist before the kills are reported, or the target of 3 is not reached.
  Steps_Until([&] { return g.Zombie_Make_ID == 5; });
  Kill_All(g);
  world_.step_frame();
  EXPECT_EQ(g.GamePlay_State_Return(), GAMEPLAY_STATE::GAME_CLEAR_INIT)
      << "a wave count of 0 ends the stage, whatever follows it";
}

TEST_F(StageTest, AfterTheFifthWaveTheStageIsCleared) {
  const data::cData_CSVTable t = Wave_Tables(0, {1, 1, 1, 1, 1});
  TestGamePlay& g = Make_Stage(1, STAGE_DIFFICULTY::EASY, &t);
  Run_To_Play(g);
  for (int wave = 0; wave < 5; ++wave) {
    ASSERT_EQ(g.GamePlay_State_Return(), GAMEPLAY_STATE::GAME_PLAY) << "wave " << wave;
    // One zombie per wave and ids that never restart, so wave 0 is complete at a Zombie_Make_ID of
    // 1 and wave 4 at 5.
    Steps_Until([&] { return g.Zombie_Make_ID == wave + 1; });
    Kill_All(g);
    world_.step_frame();
  }
  EXPECT_EQ(g.GamePlay_State_Return(), GAMEPLAY_STATE::GAME_CLEAR_INIT);
  // The clear runs its slow motion and hands over to the result.
  Steps_Until([&] { return g.GamePlay_State_Return() == GAMEPLAY_STATE::GAME_RESULT; }, 600);
  // The wait above drops its return value, so this check is what catches a clear that never
  // reaches the result within 600 steps.
  EXPECT_EQ(g.GamePlay_State_Return(), GAMEPLAY_STATE::GAME_RESULT);
  EXPECT_EQ(g.Result_Text, "clear");
  // The slow motion has to be undone by the time the result shows, or the world would go on
  // running at the wrong speed.
  EXPECT_EQ(world_.time().time_scale(), 1.0f);
}

TEST_F(StageTest, FirstZombiesWanderUntilDisturbedThenTheWaveStartsFiveSecondsLater) {
  const data::cData_CSVTable t = Wave_Tables(3, {2, 0, 0, 0, 0});
  TestGamePlay& g = Make_Stage(1, STAGE_DIFFICULTY::EASY, &t);
  Run_To_Play(g);
  // The first zombies are already there when play begins; unlike wave zombies they wait for no
  // interval.
  ASSERT_EQ(g.Zombie_Make_ID, 3);
  for (int id = 0; id < 3; ++id) {
    EXPECT_EQ(g.Made_Type(id), ZOMBIE_MAKE_TYPE::WANDER);
    EXPECT_EQ(g.Zombie(id)->init.Zombie_Index, 4) << "only the NORMAL row of the group, cycled";
  }
  EXPECT_EQ(g.Wave_Kill_Max, 5) << "first zombies plus the first wave";
  // 900 steps are 15 s, well beyond the 330 steps the wave needs once the hold is released, so a
  // wave that started by itself would show up here.
  EXPECT_EQ(Steps_Until([&] { return g.Zombie_Make_ID > 3; }, 900), -1) << "held while undisturbed";
  g.Zombie_Wander_State_Change();
  EXPECT_TRUE(g.Zombie(0)->woken);
  // Five seconds of delay are 300 steps, and the wave's first interval adds 30.
  EXPECT_EQ(Steps_Until([&] { return g.Zombie_Make_ID > 3; }), 300 + 30);
}

TEST_F(StageTest, ScreamersFollowTheirOrdinalAndSummonTheirGroupHalfASecondApart) {
  data::cData_CSVTable t = Wave_Tables(0, {3, 0, 0, 0, 0});
  data::cScenario_Scramer_Data s;
  s.Stage_Index = 1;
  // Make_Point is how many normal zombies of the wave must have come first, while Make_Index and
  // Make_Count describe the group summoned by the scream. Both screamers share point 2, which
  // tests that two entries can fire at once.
  s.Scramer_Index_1 = 30, s.Make_Point_1 = 2, s.Make_Index_1 = 20, s.Make_Count_1 = 3;
  s.Scramer_Index_2 = 31, s.Make_Point_2 = 2, s.Make_Index_2 = 20, s.Make_Count_2 = 1;
  t.Scenario_Scramer_Data.push_back(s);
  data::cScenario_Rush_Data r;
  r.Stage_Index = 1;
  r.Rush_Index_1 = 40, r.Make_Point_1 = 3;
  t.Scenario_Rush_Data.push_back(r);
  t.Scenario_Zombie_Data.push_back(Group_Row(20, 7, ZOMBIE_MAKE_TYPE::NORMAL));
  t.Scenario_Zombie_Data.push_back(Group_Row(20, 8, ZOMBIE_MAKE_TYPE::PATH));
  TestGamePlay& g = Make_Stage(1, STAGE_DIFFICULTY::EASY, &t);
  Run_To_Play(g);
  // Stops on the step that makes the second normal zombie. Both screamers must come in that same
  // step, which is why the id is expected to be 4 and not 2.
  Steps_Until([&] { return g.Zombie_Make_ID >= 2; });
  // Second normal zombie (id 1), then both screamers in entry order.
  ASSERT_EQ(g.Zombie_Make_ID, 4);
  EXPECT_EQ(g.made_indices, (std::vector<int>{1, 2, 30, 31}));
  EXPECT_EQ(g.Made_Type(2), ZOMBIE_MAKE_TYPE::SCREAMER);
  EXPECT_EQ(g.Zombie(2)->init.Scramer_Make_Order, 0);
  EXPECT_EQ(g.Zombie(3)->init.Scramer_Make_Order, 1);
  // The wave's 3 plus one for each screamer; the rusher later makes it 6. Extra zombies raise the
  // target as they appear, so the wave cannot end while they are unaccounted for.
  EXPECT_EQ(g.Wave_Kill_Max, 5);
  EXPECT_EQ(hud_->screamer_warnings, 2);
  // The third normal zombie takes id 4 and the rusher id 5 in the same step. Made_Type does not
  // check for a missing zombie, so id 5 must exist before it is asked for.
  Steps_Until([&] { return g.Zombie_Make_ID >= 5; });
  EXPECT_EQ(g.Made_Type(5), ZOMBIE_MAKE_TYPE::RUSH) << "the rusher after the third normal zombie";
  EXPECT_EQ(g.Wave_Kill_Max, 6);
  EXPECT_EQ(Steps_Until([&] { return g.Zombie_Make_ID > 6; }, 120), -1) << "the wave is complete";

  // The first screamer screams: three zombies at 0, 0.5 and 1.0 s, the target raised at once.
  const int before = g.Zombie_Make_ID;
  // The argument is the screamer's order, not its zombie id: 0 picks the first entry with its
  // count of 3, taking the target from 6 to 9. The call itself makes no zombie; the first one
  // comes with the next step.
  g.Scramer_Zombie_Call_Make(0);
  EXPECT_EQ(g.Wave_Kill_Max, 9);
  EXPECT_EQ(g.Zombie_Make_ID, before);
  world_.step_frame();
  EXPECT_EQ(g.Zombie_Make_ID, before + 1);
  EXPECT_EQ(g.Made_Type(before), ZOMBIE_MAKE_TYPE::NORMAL);
  // 0.5 s after the scream: 30 steps from the call, one of which has run.
  EXPECT_EQ(Steps_Until([&] { return g.Zombie_Make_ID == before + 2; }), 29);
  EXPECT_EQ(g.Made_Type(before + 1), ZOMBIE_MAKE_TYPE::PATH);
  EXPECT_EQ(g.made_indices.back(), 8);
  EXPECT_EQ(Steps_Until([&] { return g.Zombie_Make_ID == before + 3; }), 30);
  EXPECT_EQ(g.made_indices.back(), 7) << "the group cycles from its first row";
}

data::cData_CSVTable Boss_Tables() {
  data::cData_CSVTable t;
  t.Scenario_Data.push_back(Stage_Row(7, "Map_005", true));
  data::cScenario_Boss_Data b;
  b.Stage_Index = 7;
  b.Zombie_Index = 51;
  b.Make_Index = 60;
  // Five different times in seconds, one per hit-point band, so the measured interval tells which
  // band was used. They grow from 1 to 5, so with these tables a weaker boss means a longer wait.
  b.Make_Time_1 = 1, b.Make_Time_2 = 2, b.Make_Time_3 = 3, b.Make_Time_4 = 4, b.Make_Time_5 = 5;
  t.Scenario_Boss_Data.push_back(b);
  data::cZombie_Attribute a;
  a.Index = 51;
  // The boss's make type comes from this attribute row, found by the index 51 that the boss row
  // names.
  a.Zombie_Type = data::ZOMBIE_TYPE::BOSS_2;
  t.Zombie_Attribute.push_back(a);
  t.Scenario_Zombie_Data.push_back(Group_Row(60, 1, ZOMBIE_MAKE_TYPE::PATH));
  t.Scenario_Zombie_Data.push_back(Group_Row(60, 2, ZOMBIE_MAKE_TYPE::NORMAL));
  return t;
}

TEST_F(StageTest, BossJuniorsComeFasterAsTheBossLosesHitPoints) {
  const data::cData_CSVTable t = Boss_Tables();
  TestGamePlay& g = Make_Stage(7, STAGE_DIFFICULTY::EASY, &t);
  Run_To_Play(g);
  EXPECT_TRUE(g.Scenario()->Boss_Stage_Check);
  EXPECT_TRUE(hud_->boss_bar);
  ASSERT_NE(g.Zombie(0), nullptr) << "the boss is id 0";
  EXPECT_EQ(g.Made_Type(0), ZOMBIE_MAKE_TYPE::BOSS_2);
  // Full health: a junior every second.
  EXPECT_EQ(Steps_Until([&] { return g.Zombie_Make_ID == 2; }), 60);
  EXPECT_EQ(Steps_Until([&] { return g.Zombie_Make_ID == 3; }), 60);
  EXPECT_EQ(g.Made_Type(1), ZOMBIE_MAKE_TYPE::PATH);
  EXPECT_EQ(g.Made_Type(2), ZOMBIE_MAKE_TYPE::NORMAL);
  // At 50 %: the next junior still at the old interval, the one after at Make_Time_3.
  g.Zombie(0)->hp_now = 50;
  // The running interval was chosen before the hit points fell, so it still lasts 60 steps. The
  // band is picked anew when this junior is made: 50 of 100 gives band 2, whose 3 s are the 180
  // steps expected next.
  EXPECT_EQ(Steps_Until([&] { return g.Zombie_Make_ID == 4; }), 60);
  EXPECT_EQ(g.Scenario()->Boss_Zombie_Junior_Make_Range_Time_Index, 2);
  EXPECT_EQ(Steps_Until([&] { return g.Zombie_Make_ID == 5; }), 180);
  // Kills on a boss stage count towards no wave.
  g.Zombie_Kill_Count(false, data::WEAPON_TYPE::RIFLE, g.Zombie(1));
  EXPECT_EQ(g.Wave_Kill_Now, 0);
  // The boss falls: cleared that frame, other zombies still up.
  g.Zombie(0)->hp_now = 0;
  // No kill is reported for the boss; the controller notices the zero hit points in its own step.
  world_.step_frame();
  EXPECT_EQ(g.GamePlay_State_Return(), GAMEPLAY_STATE::GAME_CLEAR_INIT);
}

TEST(BossJuniorBand, HitPointRatioPicksTheBand) {
  struct Case {
    int now, max, band;
  };
  // Each band includes its lower bound: 80 % is still band 0 and 79 % is band 1, and likewise 20 %
  // is band 3 and 19 % band 4. A maximum of 0 must give band 0 rather than a division by zero.
  for (const Case& c : {Case{100, 100, 0}, Case{80, 100, 0}, Case{79, 100, 1}, Case{60, 100, 1}, Case{59, 100, 2},
                        Case{40, 100, 2}, Case{20, 100, 3}, Case{19, 100, 4}, Case{0, 100, 4}, Case{5, 0, 0}}) {
    EXPECT_EQ(combat::Boss_Junior_Band(c.now, c.max), c.band) << c.now << "/" << c.max;
  }
}

TEST(StartPoints, RoundRobinOverTheSet) {
  int v = 0;
  std::vector<int> got;
  // The counter is passed by reference and carries the position from call to call, so each set of
  // points needs its own.
  for (int i = 0; i < 7; ++i) got.push_back(combat::Round_Robin_Next(v, 3));
  EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
  int empty = 0;
  // An empty set yields 0 each time, without a modulo by zero. That 0 is no valid index, so the
  // size has to be checked before it is used.
  EXPECT_EQ(combat::Round_Robin_Next(empty, 0), 0);
  EXPECT_EQ(combat::Round_Robin_Next(empty, 0), 0);
}

TEST_F(StageTest, AKillIsCountedOnceAndHeadShotsMakeAStreak) {
  // The wave holds five but only four zombies are killed. Reaching the target would advance the
  // wave and reset Wave_Kill_Now before the last checks.
  const data::cData_CSVTable t = Wave_Tables(0, {5, 0, 0, 0, 0});
  TestGamePlay& g = Make_Stage(1, STAGE_DIFFICULTY::EASY, &t);
  Run_To_Play(g);
  Steps_Until([&] { return g.Zombie_Make_ID == 4; });
  auto& store = save::USER_SAVE_DATA_Script::i();
  const int missions = store.Mission_Count_Return(1003);
  g.Zombie_Kill_Count(true, data::WEAPON_TYPE::RIFLE, g.Zombie(0));
  g.Zombie_Kill_Count(true, data::WEAPON_TYPE::RIFLE, g.Zombie(0));
  EXPECT_EQ(g.Wave_Kill_Now, 1) << "the same zombie twice counts once";
  EXPECT_EQ(store.Mission_Count_Return(1003), missions + 1);
  g.Zombie_Kill_Count(true, data::WEAPON_TYPE::SHOTGUN, g.Zombie(1));
  // Two and not three: the repeated report of zombie 0 did not lengthen the streak, and the change
  // of weapon did not break it.
  EXPECT_EQ(g.Head_Shot_Combo_Count, 2);
  EXPECT_EQ(hud_->last_combo, 2);
  g.Zombie_Kill_Count(false, data::WEAPON_TYPE::BROKEN_ARROW, g.Zombie(2));
  EXPECT_EQ(g.Head_Shot_Combo_Count, 2) << "an air-strike kill leaves the streak alone";
  g.Zombie_Kill_Count(false, data::WEAPON_TYPE::RIFLE, g.Zombie(3));
  EXPECT_EQ(g.Head_Shot_Combo_Count, 0);
  // The total keeps both head shots although the streak has just dropped to 0.
  EXPECT_EQ(g.Head_Shot_Total_Count, 2);
  EXPECT_EQ(g.Wave_Kill_Now, 4);
  world_.step_frame();
  // The percentage is worked out in the step and divides by zombies made, not killed: 2 of 4 gives
  // 50.
  EXPECT_FLOAT_EQ(g.HeadShot_Percent, 2.0f / static_cast<float>(g.Zombie_Make_ID) * 100.0f);
}

TEST_F(StageTest, TheHudCounterFollowsMakesAndDeaths) {
  const data::cData_CSVTable t = Wave_Tables(0, {3, 0, 0, 0, 0});
  TestGamePlay& g = Make_Stage(1, STAGE_DIFFICULTY::EASY, &t);
  Run_To_Play(g);
  // The counter shows the wave's target from the start of play, before a single zombie has been
  // made.
  EXPECT_EQ(hud_->count_now, 3);
  g.Zombie_Count_Minus();
  EXPECT_EQ(hud_->count_now, 2);
  EXPECT_EQ(hud_->count_max, 3);
  // No step has run since play began, so id 0 is not in the map yet and this removes an absent
  // entry.
  g.Zombie_Dictionary_Remove(0);
  EXPECT_EQ(g.Zombie_Script.count(0), 0u);
}

}  // namespace
