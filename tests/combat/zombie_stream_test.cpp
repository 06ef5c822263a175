// The zombie stream the Bonus ride and the test yard share: which row of the
// make group comes next, the population limit, and the kill counters.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "bonus/bonus_mode.h"
#include "combat/other_modes.h"
#include "combat/zombie_stream.h"
#include "data/game_const.h"
#include "engine/random.h"
#include "tests/combat/stage_fixture.h"

namespace {

using combat::GAMEPLAY_STATE;
using combat::STREAM_ROW_PICK;
using data::GameConst;
using data::ZOMBIE_MAKE_TYPE;
using stage_test::Group_Row;
using stage_test::StageTest;
using stage_test::TestGamePlay;

// With rows in order the row is the count made so far modulo the row count, so 7 made over 3 rows
// gives row 1. A group of no rows gives -1 whatever the count, which also keeps the modulo away
// from zero.
TEST(ZombieStreamRows, InOrderTakesEveryRowAndWraps) {
  struct Case {
    int rows, made, row;
  };
  const Case cases[] = {{0, 0, -1}, {0, 4, -1}, {1, 0, 0}, {1, 9, 0}, {3, 0, 0}, {3, 1, 1},
                        {3, 2, 2},  {3, 3, 0},  {3, 7, 1}, {5, 4, 4}, {5, 5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows, " << c.made << " made");
    EXPECT_EQ(combat::Stream_Row_Pick(STREAM_ROW_PICK::IN_ORDER, c.rows, c.made), c.row);
  }
}

TEST(ZombieStreamRows, TheDrawNeverTakesTheFirstRowAndTooSmallAGroupDrawsNothing) {
  // The fixed seed makes the draws below the same on each run.
  engine::random().reseed(7);
  EXPECT_EQ(combat::Stream_Row_Pick(STREAM_ROW_PICK::RANDOM_NOT_FIRST, 0, 0), -1);
  EXPECT_EQ(combat::Stream_Row_Pick(STREAM_ROW_PICK::RANDOM_NOT_FIRST, 1, 0), -1);
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(combat::Stream_Row_Pick(STREAM_ROW_PICK::RANDOM_NOT_FIRST, 2, i), 1) << "two rows: always the second";
  // Row 0 must be missing from the set and rows 1 to 4 must all turn up. With 400 draws over four
  // rows, an even draw leaves practically no chance of missing one.
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) seen.insert(combat::Stream_Row_Pick(STREAM_ROW_PICK::RANDOM_NOT_FIRST, 5, i));
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));
}

class ZombieStreamTest : public StageTest {
 protected:
  // The shipped tables with the ride's and the yard's groups replaced by `rows`.
  static data::cData_CSVTable With_Groups(const std::vector<data::cScenario_Zombie_Data>& rows) {
    // The table is taken by value, so the edits below stay out of the shared tables that other
    // tests read.
    data::cData_CSVTable t = data::DataTables::instance().Data_CSVTable();
    // The old rows go first, so the two groups hold just what the caller passes. An empty list
    // leaves both groups with no rows at all.
    std::erase_if(t.Scenario_Zombie_Data, [](const auto& r) {
      return r.Zombie_Make_Index == GameConst::Bonus_Zombie_Make_Index ||
             r.Zombie_Make_Index == GameConst::Test_Zombie_Make_Index;
    });
    for (const auto& r : rows) t.Scenario_Zombie_Data.push_back(r);
    return t;
  }
};

// Both modes run one stream: up to their own limit, one zombie per 0.1 s, from
// their own group; the yard takes the rows in order, the ride draws past the first.
TEST_F(ZombieStreamTest, EachModeStreamsUpToItsLimitFromItsGroup) {
  const int bonus = GameConst::Bonus_Zombie_Make_Index, yard = GameConst::Test_Zombie_Make_Index;
  // The ride gets two rows only. It draws past the first, so index 3 is the one possible result
  // and the random order can be checked exactly.
  const data::cData_CSVTable t = With_Groups({Group_Row(bonus, 1, ZOMBIE_MAKE_TYPE::NORMAL),
                                              Group_Row(bonus, 3, ZOMBIE_MAKE_TYPE::PATH),
                                              Group_Row(yard, 7, ZOMBIE_MAKE_TYPE::NORMAL),
                                              Group_Row(yard, 8, ZOMBIE_MAKE_TYPE::JUMP),
                                              Group_Row(yard, 9, ZOMBIE_MAKE_TYPE::CLIMB)});
  struct Case {
    const char* what;
    core::GAME_MODE mode;
    int limit;
    std::vector<int> first;  // the first zombies made
    std::vector<ZOMBIE_MAKE_TYPE> types;
  };
  const Case cases[] = {
      {"the ride", core::GAME_MODE::BONUS, GameConst::Bonus_Mode_Zombie_View_MAX, {3, 3, 3, 3},
       {ZOMBIE_MAKE_TYPE::PATH, ZOMBIE_MAKE_TYPE::PATH, ZOMBIE_MAKE_TYPE::PATH, ZOMBIE_MAKE_TYPE::PATH}},
      {"the test yard", core::GAME_MODE::TEST, GameConst::Test_Mode_Zombie_View_MAX, {7, 8, 9, 7, 8},
       {ZOMBIE_MAKE_TYPE::NORMAL, ZOMBIE_MAKE_TYPE::JUMP, ZOMBIE_MAKE_TYPE::CLIMB, ZOMBIE_MAKE_TYPE::NORMAL,
        ZOMBIE_MAKE_TYPE::JUMP}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestGamePlay& g = Make_Stage(1, data::STAGE_DIFFICULTY::EASY, &t);
    // The mode goes into the hub before the run to play, and the assertion after the run confirms
    // that the stage took it up.
    hub().Game_Mode = c.mode;
    Run_To_Play(g);
    ASSERT_EQ(g.Mode->Game_Mode(), c.mode);
    world_.step_frame();
    world_.step_frame();
    EXPECT_LE(g.Zombie_Make_ID, 1) << "at most one zombie per 0.1 s";
    for (int i = 0; i < 600; ++i) world_.step_frame();  // 10 s: room for a hundred
    EXPECT_EQ(static_cast<int>(g.Zombie_Script.size()), c.limit);
    EXPECT_EQ(g.Zombie_Make_ID, c.limit) << "none made above the limit";
    // The size is asserted first because the next line builds a range of that many elements from
    // the start of made_indices.
    ASSERT_GE(g.made_indices.size(), c.first.size());
    EXPECT_EQ(std::vector<int>(g.made_indices.begin(), g.made_indices.begin() + c.first.size()), c.first);
    for (size_t i = 0; i < c.types.size(); ++i) EXPECT_EQ(g.Made_Type(static_cast<int>(i)), c.types[i]) << i;
    // One dies: the stream makes one more, the yard's order going on where it was.
    g.Zombie_Dictionary_Remove(0);
    // Twelve frames are 0.2 s, time enough for two zombies, yet the limit is reached again after
    // one.
    for (int i = 0; i < 12; ++i) world_.step_frame();
    EXPECT_EQ(static_cast<int>(g.Zombie_Script.size()), c.limit);
    EXPECT_EQ(g.Zombie_Make_ID, c.limit + 1);
    if (c.mode == core::GAME_MODE::TEST) {
      // The replacement comes after c.limit earlier zombies, so its row is c.limit % 3. A limit of
      // 10, for example, would give row 1, the zombie with index 8.
      EXPECT_EQ(g.made_indices.back(), std::vector<int>({7, 8, 9})[c.limit % 3]);
    }
    // The stage and its HUD are removed and a frame is run, so the next case builds its own in the
    // same world.
    g.object().destroy();
    if (engine::GameObject* hud = world_.find(combat::kGamePlayUIObjectName)) hud->destroy();
    world_.step_frame();
  }
}

TEST_F(ZombieStreamTest, TheYardMakesNothingFromAnEmptyGroupAndCountsKillsInPlayOnly) {
  const data::cData_CSVTable t = With_Groups({});
  TestGamePlay& g = Make_Stage(1, data::STAGE_DIFFICULTY::EASY, &t);
  hub().Game_Mode = core::GAME_MODE::TEST;
  Run_To_Play(g);
  auto* yard = dynamic_cast<combat::TEST_Mode*>(g.Mode.get());
  ASSERT_NE(yard, nullptr);
  // Two seconds would be room for twenty zombies if the group had a row.
  for (int i = 0; i < 120; ++i) world_.step_frame();
  EXPECT_EQ(g.Zombie_Make_ID, 0);
  EXPECT_EQ(g.GamePlay_State_Return(), GAMEPLAY_STATE::GAME_PLAY) << "the yard goes on, empty";

  // Kills 0 to 2 are normal and 3 to 4 heavy, giving 3 and 2. Only the first passes true as the
  // second argument, and it counts like the others.
  for (int k = 0; k < 5; ++k)
    yard->Kill_Count(g, k == 0, data::WEAPON_TYPE::MACHINE_GUN,
                     k < 3 ? data::ZOMBIE_TYPE::NORMAL : data::ZOMBIE_TYPE::HEAVY);
  EXPECT_EQ(yard->Bonus_Normal_Kill, 3);
  EXPECT_EQ(yard->Bonus_HeavyZombie_Kill, 2);
  g.GameOver_Init();
  world_.step_frame();
  ASSERT_NE(g.GamePlay_State_Return(), GAMEPLAY_STATE::GAME_PLAY);
  yard->Kill_Count(g, false, data::WEAPON_TYPE::MACHINE_GUN, data::ZOMBIE_TYPE::NORMAL);
  EXPECT_EQ(yard->Bonus_Normal_Kill, 3) << "out of play a kill is not counted";
}

}  // namespace
