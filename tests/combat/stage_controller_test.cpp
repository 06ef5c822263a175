// The stage controller: stage keys, set-up from the stage row, the ready
// count-down, pause, first-clear progression, retry and the way to the lobby.
#include <gtest/gtest.h>

#include "game/game_components.h"
#include "stage_fixture.h"

namespace {

using combat::GAMEPLAY_Script;
using combat::GAMEPLAY_STATE;
using data::STAGE_DIFFICULTY;
using stage_test::Group_Row;
using stage_test::Stage_Row;
using stage_test::StageTest;
using stage_test::TestGamePlay;

// The key packs stage and difficulty into one number. With EASY as 0, stage 14 on HARD is 14 + 35
// * 2 = 84. Because 35 is itself a multiple of seven, adding it keeps a boss stage divisible by
// seven: 7 becomes 42 on NORMAL. Difficulty NONE gives key 0, which must not count as a boss even
// though 0 % 7 is 0.
TEST(StageKey, StagePlusThirtyFiveTimesDifficultyAndEverySeventhIsABoss) {
  struct Case {
    int stage;
    STAGE_DIFFICULTY difficulty;
    int key;
    bool boss;
  };
  const Case cases[] = {
      {1, STAGE_DIFFICULTY::EASY, 1, false},    {6, STAGE_DIFFICULTY::EASY, 6, false},
      {7, STAGE_DIFFICULTY::EASY, 7, true},     {14, STAGE_DIFFICULTY::EASY, 14, true},
      {1, STAGE_DIFFICULTY::NORMAL, 36, false}, {7, STAGE_DIFFICULTY::NORMAL, 42, true},
      {14, STAGE_DIFFICULTY::HARD, 84, true},   {20, STAGE_DIFFICULTY::HARD, 90, false},
      {35, STAGE_DIFFICULTY::HELL, 140, true},  {34, STAGE_DIFFICULTY::HELL, 139, false},
      {3, STAGE_DIFFICULTY::NONE, 0, false},
  };
  for (const Case& c : cases) {
    const int key = GAMEPLAY_Script::Scenario_Stage_Key(c.stage, c.difficulty);
    EXPECT_EQ(key, c.key) << "stage " << c.stage << " difficulty " << static_cast<int>(c.difficulty);
    EXPECT_EQ(GAMEPLAY_Script::Is_Boss_Stage_Key(key), c.boss) << "key " << key;
  }
  // Defense keys use a different offset from scenario keys: HARD adds 50 here, where the scenario
  // key would be 3 + 70 = 73.
  EXPECT_EQ(GAMEPLAY_Script::Defense_Stage_Key(3, STAGE_DIFFICULTY::HARD), 53);
}

TEST_F(StageTest, SetUpReadsTheStageRowOfStagePlusDifficulty) {
  // Take the shipped rows: the first night-vision stage and the one after it.
  const auto& rows = data::DataTables::instance().Data_CSVTable().Scenario_Data;
  // Points into the shared table rather than at a copy, so the expectations below compare with the
  // very row the controller should have read.
  const data::cScenario_Data* night = nullptr;
  for (const auto& r : rows)
    if (r.Night_Vision && r.Stage_Index > 35 && r.Stage_Index % 7 != 0) {
      // Rows past 35 have a difficulty above EASY, so mixing up the stage number and the row's key
      // would show. Multiples of seven are passed over to keep boss stages out.
      night = &r;
      break;
    }
  ASSERT_NE(night, nullptr) << "the shipped tables have a night stage past EASY";
  // Undoes the key: 38 gives 37 / 35 = 1 and then stage 38 - 35 = 3. Taking one off first is what
  // would keep a key such as 70 in difficulty 1 with stage 35, instead of difficulty 2 with stage
  // 0.
  const int difficulty = (night->Stage_Index - 1) / 35;
  const int stage = night->Stage_Index - 35 * difficulty;
  TestGamePlay& g = Make_Stage(stage, static_cast<STAGE_DIFFICULTY>(difficulty), nullptr);
  world_.step_frame();
  EXPECT_EQ(g.Scenario_Stage_Data_Index, night->Stage_Index);
  // The offset is kept apart from the key, so key minus offset is the stage within its difficulty.
  EXPECT_EQ(g.Difficulty_Add, 35 * difficulty);
  EXPECT_EQ(g.Scene_Name, night->Scene_Name);
  EXPECT_TRUE(g.Night_Vision);
  EXPECT_TRUE(hud_->night) << "the HUD is told to switch night vision on";
  EXPECT_TRUE(hud_->inited);
}

// A stage number of 0 is replaced by 1 during set-up, before the key is formed, so both the stage
// index and the row index come out as 1 and a real row is found.
TEST_F(StageTest, StageZeroPlaysStageOne) {
  TestGamePlay& g = Make_Stage(0, STAGE_DIFFICULTY::EASY, nullptr);
  world_.step_frame();
  EXPECT_EQ(g.Now_Stage_Index, 1);
  EXPECT_EQ(g.Scenario_Stage_Data_Index, 1);
  EXPECT_EQ(g.Scene_Name, data::DataTables::instance().Data_CSVTable().Find_Scenario_Data(1)->Scene_Name);
}

// A one-wave stage: two zombies of group 10, one second apart.
data::cData_CSVTable One_Wave_Tables() {
  // The rows are tied together by number: the stage row and the wave row share stage index 1, and
  // the wave's make index 10 names the zombie group row. Changing one side alone breaks the
  // lookup, so a test that moves the stage must change both stage indexes.
  data::cData_CSVTable t;
  t.Scenario_Data.push_back(Stage_Row(1, "Map_001", false));
  data::cScenario_Wave_Data w;
  w.Stage_Index = 1;
  w.Wave_1_Make_Index = 10;
  w.Wave_1_Count_Max = 2;
  w.Make_Range_Time_1 = 1.0f;
  t.Scenario_Wave_Data.push_back(w);
  t.Scenario_Zombie_Data.push_back(Group_Row(10, 1, data::ZOMBIE_MAKE_TYPE::NORMAL));
  return t;
}

TEST_F(StageTest, AMidStageCutSceneIsHiddenAtSetUpAndAMissingOneIsSkipped) {
  // Stage 6 on EASY has key 6, so both rows are moved from 1 to 6 for the set-up to find them.
  data::cData_CSVTable t = One_Wave_Tables();
  t.Scenario_Data[0].Stage_Index = 6;
  t.Scenario_Wave_Data[0].Stage_Index = 6;
  for (const bool present : {true, false}) {
    // The object has to be in the world before the stage is set up, since set-up is where it is
    // picked up and hidden. In the second pass cut is null, and the same comparison then expects
    // Boss_Motion_OJ to be empty.
    engine::GameObject* cut = present ? &world_.create("TimeLine_06") : nullptr;
    TestGamePlay& g = Make_Stage(6, STAGE_DIFFICULTY::EASY, &t);
    Run_To_Play(g);
    EXPECT_EQ(g.Scenario()->Additional_Motion, present);
    EXPECT_EQ(g.Boss_Motion_OJ.get(), cut);
    if (cut) {
      EXPECT_FALSE(cut->active_self()) << "it waits, hidden, for its moment in the second wave";
    }
    // 120 frames are two seconds, enough to pass the one-second spawn interval and show that play
    // carries on with or without the cut scene.
    for (int i = 0; i < 120; ++i) world_.step_frame();
    EXPECT_EQ(g.GamePlay_State_Return(), combat::GAMEPLAY_STATE::GAME_PLAY) << "the stage plays on";
    // Each pass needs a world without the previous stage. A TimeLine_06 left over from the first
    // pass could be found by the second, which expects none.
    g.object().destroy();
    if (engine::GameObject* hud = world_.find(combat::kGamePlayUIObjectName)) hud->destroy();
    if (cut) cut->destroy();
    world_.step_frame();
  }
}

TEST_F(StageTest, IdleThroughTheThreeSecondCountDownToPlay) {
  const data::cData_CSVTable t = One_Wave_Tables();
  TestGamePlay& g = Make_Stage(1, STAGE_DIFFICULTY::EASY, &t);
  world_.step_frame();  // creation, then IDLE's set-up
  EXPECT_EQ(g.GamePlay_State_Return(), GAMEPLAY_STATE::GAME_READY_INIT);
  EXPECT_FALSE(hud_->aim);
  world_.step_frame();
  EXPECT_EQ(g.GamePlay_State_Return(), GAMEPLAY_STATE::GAME_READY);
  EXPECT_TRUE(hud_->ready) << "ready banner shown";
  // Pausing during the count-down does nothing.
  g.Option_Button_Event();
  // Both requests are made in GAME_READY and must be dropped, not stored: the state is unchanged
  // straight after, and the count below still takes its full 180 steps.
  g.GameOver_Init();
  EXPECT_EQ(g.GamePlay_State_Return(), GAMEPLAY_STATE::GAME_READY);
  const int steps = Steps_Until([&] { return g.GamePlay_State_Return() == GAMEPLAY_STATE::GAME_PLAY; });
  EXPECT_EQ(steps, 180) << "3 s at 60 steps a second";
  EXPECT_TRUE(hud_->aim);
  EXPECT_FALSE(hud_->ready);
  // The counter is filled from the wave's Wave_1_Count_Max of 2 as play begins, before a zombie
  // has spawned.
  EXPECT_EQ(hud_->count_now, 2);
  EXPECT_EQ(hud_->count_max, 2);
}

// The stage's kind is chosen once, at creation, from the hub; the mode then
// decides what differs, such as whether the ready banner shows.
TEST_F(StageTest, TheControllerChoosesItsModeOnceFromTheHub) {
  // Defense lives in defense/ and registers its mode with the game's components.
  game::register_game_components();
  struct Case {
    core::GAME_MODE mode;
    bool ready_banner;
  };
  const Case cases[] = {{core::GAME_MODE::SCENARIO, true},
                        {core::GAME_MODE::DEFENSE, true},
                        {core::GAME_MODE::BONUS, false},
                        {core::GAME_MODE::TEST, false}};
  const data::cData_CSVTable t = One_Wave_Tables();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    TestGamePlay& g = Make_Stage(1, STAGE_DIFFICULTY::EASY, &t);
    // The mode is set after Make_Stage but before the first frame, because the controller reads
    // the hub during that frame. Setting it any later would have no effect, as the end of this
    // loop checks.
    hub().Game_Mode = c.mode;
    world_.step_frame();  // creation, then IDLE's set-up
    world_.step_frame();  // GAME_READY_INIT
    ASSERT_NE(g.Mode, nullptr);
    EXPECT_EQ(g.Mode->Game_Mode(), c.mode);
    EXPECT_EQ(g.Game_Mode_Return(), static_cast<int>(c.mode));
    // Scenario_Mode gives null for the other modes, so callers must know the stage is a scenario
    // before they use its result.
    EXPECT_EQ(g.Scenario_Mode() != nullptr, c.mode == core::GAME_MODE::SCENARIO);
    EXPECT_EQ(hud_->ready, c.ready_banner);
    // Picks a value that differs from the case's own mode: SCENARIO switches to BONUS and the
    // other three switch to SCENARIO. Without a real change the check after the next frame would
    // prove nothing.
    hub().Game_Mode = c.mode == core::GAME_MODE::SCENARIO ? core::GAME_MODE::BONUS : core::GAME_MODE::SCENARIO;
    world_.step_frame();
    EXPECT_EQ(g.Mode->Game_Mode(), c.mode) << "chosen once, not followed";
    g.object().destroy();
    if (engine::GameObject* hud = world_.find(combat::kGamePlayUIObjectName)) hud->destroy();
    world_.step_frame();
  }
}

TEST_F(StageTest, TutorialStageWaitsForTheTutorial) {
  // The same stage 1 runs on to play in the other tests; the saved tutorial index is what sends it
  // to GAME_TUTORIAL here.
  record().Tutorial_Index = 3;
  const data::cData_CSVTable t = One_Wave_Tables();
  TestGamePlay& g = Make_Stage(1, STAGE_DIFFICULTY::EASY, &t);
  // The limit of 400 steps leaves ample room for the 180-step count-down. The returned count is
  // ignored, so the state check that follows is what catches running out of steps.
  Steps_Until([&] { return g.GamePlay_State_Return() == GAMEPLAY_STATE::GAME_TUTORIAL; }, 400);
  EXPECT_EQ(g.GamePlay_State_Return(), GAMEPLAY_STATE::GAME_TUTORIAL);
  EXPECT_EQ(record().Tutorial_Index, 2) << "3 is set back to 2";
  EXPECT_EQ(g.Zombie_Make_ID, 0) << "no set-up while the tutorial runs";
}

TEST_F(StageTest, PauseFreezesTheClocksAndResumeGoesOn) {
  const data::cData_CSVTable t = One_Wave_Tables();
  TestGamePlay& g = Make_Stage(1, STAGE_DIFFICULTY::EASY, &t);
  Run_To_Play(g);
  for (int i = 0; i < 30; ++i) world_.step_frame();
  // Both clocks are captured after 30 frames, half a second into the one-second spawn interval.
  const float flow = g.Scenario()->Wave_Flow_Time, make = g.Scenario()->Zombie_Make_Time;
  // Guards the comparison below: if the spawn clock had not started, it would stay at 0 with or
  // without a pause.
  ASSERT_GT(make, 0.0f);
  g.Option_Button_Event();
  // The pause is checked after a frame has run, whereas the return to play further down is visible
  // as soon as the delegate call ends.
  world_.step_frame();
  EXPECT_EQ(g.GamePlay_State_Return(), GAMEPLAY_STATE::GAME_PAUSE);
  EXPECT_EQ(world_.time().time_scale(), 0.0f);
  EXPECT_FALSE(hud_->aim);
  // 300 frames are five seconds, long enough for both zombies of the wave to appear if the clocks
  // were still running. Exact equality is right here because the values must not be touched at
  // all.
  for (int i = 0; i < 300; ++i) world_.step_frame();
  EXPECT_EQ(g.Scenario()->Wave_Flow_Time, flow);
  EXPECT_EQ(g.Scenario()->Zombie_Make_Time, make);
  EXPECT_EQ(g.Zombie_Make_ID, 0) << "nothing spawns while paused";
  g.GameOver_Init();
  EXPECT_EQ(g.GamePlay_State_Return(), GAMEPLAY_STATE::GAME_PAUSE) << "game over only from play";
  g.Option_UI_Panel_Delegate(static_cast<int>(combat::GAMEPLAY_OPTION_EXIT::GAMEPLAY_RETURN));
  EXPECT_EQ(g.GamePlay_State_Return(), GAMEPLAY_STATE::GAME_PLAY);
  EXPECT_EQ(world_.time().time_scale(), 1.0f);
  EXPECT_TRUE(hud_->aim);
  // The interval is one second, or 60 steps. 30 were used before the pause, so 30 remain; a
  // restarted interval would take 60, and one that ran on during the pause would spawn almost at
  // once.
  const int steps = Steps_Until([&] { return g.Zombie_Make_ID == 1; });
  EXPECT_EQ(steps, 30) << "the interval resumes where it stopped";
}

TEST_F(StageTest, PauseToMainMenuRestoresTimeAndOpensTheStageSelection) {
  const data::cData_CSVTable t = One_Wave_Tables();
  TestGamePlay& g = Make_Stage(1, STAGE_DIFFICULTY::EASY, &t);
  Run_To_Play(g);
  g.Option_Button_Event();
  world_.step_frame();
  // Starts from a different value so that SCENARIO_UI at the end can only have come from leaving
  // the stage.
  hub().MainMenu_Open_Type = core::MAIN_MENU_OPEN_TYPE::MAIN_MENU_UI;
  g.Option_UI_Panel_Delegate(static_cast<int>(combat::GAMEPLAY_OPTION_EXIT::MAINMENU_MOVE));
  // The time scale belongs to the world and not to the stage, so it has to be restored on the way
  // out. It is back to 1 within the call, before another frame runs.
  EXPECT_EQ(world_.time().time_scale(), 1.0f);
  world_.step_frame();
  EXPECT_EQ(g.GamePlay_State_Return(), GAMEPLAY_STATE::MAINMENU_MOVE);
  EXPECT_EQ(hub().MainMenu_Open_Type, core::MAIN_MENU_OPEN_TYPE::SCENARIO_UI);
}

TEST_F(StageTest, RetryRestartsWithEightHitPointsAndNeverWithSeven) {
  struct Case {
    int hp;
    GAMEPLAY_STATE after;
    bool reloaded;
  };
  // With seven the recharge popup opens and decides (result_screen_test answers it).
  for (const Case& c : {Case{8, GAMEPLAY_STATE::RETRY, true}, Case{7, GAMEPLAY_STATE::RETRY, false}}) {
    const data::cData_CSVTable t = One_Wave_Tables();
    TestGamePlay& g = Make_Stage(1, STAGE_DIFFICULTY::EASY, &t);
    Run_To_Play(g);
    // The hit points are set after play has been reached and before the retry, which is the moment
    // they are weighed against the cost of eight.
    record().User_HP = c.hp;
    g.GameOver_Init();
    EXPECT_EQ(g.GamePlay_State_Return(), GAMEPLAY_STATE::GAME_OVER_INIT);
    g.GameOver_UI_Panel_Delegate(static_cast<int>(combat::GAMEOVER_EXIT::RETRY));
    world_.step_frame();
    world_.step_frame();
    // Both cases end in RETRY, so the state alone does not tell them apart. What differs is the
    // outcome: with eight the scene is reloaded and no popup exists, with seven the popup exists
    // and nothing is reloaded.
    EXPECT_EQ(g.GamePlay_State_Return(), c.after) << c.hp << " hit points";
    EXPECT_EQ(!g.Reloaded_Scene.empty(), c.reloaded) << c.hp << " hit points";
    engine::GameObject* recharge = world_.find("HPCharge_UI_Panel");
    EXPECT_EQ(recharge != nullptr, !c.reloaded) << c.hp << " hit points";
    if (recharge) recharge->destroy();
    g.object().destroy();
    world_.step_frame();
  }
}

// --- first-clear progression ------------------------------------------------------------------

struct Progression_Case {
  // The stage being cleared, numbered 1 to 35 within its difficulty rather than by key.
  int stage;
  STAGE_DIFFICULTY difficulty;
  int unlocked_stage;  // 0: nothing unlocked
  STAGE_DIFFICULTY unlocked_difficulty;
  // True for stages 7 and 35 below, which end a chapter of seven stages.
  bool chapter_complete;
  // A chapter is named by its last stage: after 7 comes 14, and after 35 on EASY comes 7 on
  // NORMAL.
  int next_chapter;  // 0: no chapter opened
  STAGE_DIFFICULTY next_chapter_difficulty;
  // Expected value of the hub's Clear_Difficulty_Check, set when the clear opens the next
  // difficulty.
  bool difficulty_check;
};

class StageProgressionTest : public StageTest, public ::testing::WithParamInterface<Progression_Case> {};

TEST_P(StageProgressionTest, FirstClearUnlocksWhatFollows) {
  const Progression_Case& c = GetParam();
  auto& store = save::USER_SAVE_DATA_Script::i();
  // The stage must be unlocked but not yet cleared for this to count as a first clear, and its
  // chapter must be open for completion to be seen as a change.
  store.Stage_Clear_State_Chage(c.stage, save::STAGE_CLEAR_STATE::UNLOCK, c.difficulty);
  store.Chapter_Clear_Chage(c.stage, c.difficulty, save::CHAPTER_CLEAR_STATE::UNCOMPLETED);
  TestGamePlay& g = Make_Stage(c.stage, c.difficulty, nullptr);
  world_.step_frame();
  // The clear is triggered directly after set-up, without playing the waves, since only its effect
  // on the saved record matters here.
  g.GameClear_Init();
  // Despite its name, Repeat_Check is true on a first clear and false on a repeated one.
  EXPECT_TRUE(g.Repeat_Check);
  EXPECT_EQ(store.Stage_Clear_State_Return(c.stage, c.difficulty), save::STAGE_CLEAR_STATE::CLEAR);
  EXPECT_EQ(store.Pass_State_Return(c.stage, c.difficulty), save::PASS_STATE::CLEAR);
  if (c.unlocked_stage > 0) {
    EXPECT_EQ(store.Stage_Clear_State_Return(c.unlocked_stage, c.unlocked_difficulty),
              save::STAGE_CLEAR_STATE::UNLOCK);
  }
  // Comparing the two truth values also covers stages in mid-chapter, where the chapter must not
  // become complete.
  EXPECT_EQ(store.Chapter_Clear_Return(c.stage, c.difficulty) == save::CHAPTER_CLEAR_STATE::COMPLETE,
            c.chapter_complete);
  if (c.next_chapter > 0) {
    EXPECT_EQ(store.Chapter_Clear_Return(c.next_chapter, c.next_chapter_difficulty),
              save::CHAPTER_CLEAR_STATE::UNCOMPLETED);
  }
  EXPECT_EQ(hub().Clear_Difficulty_Check, c.difficulty_check);
  // The hub remembers the following stage, so 20 gives 21, but finishing a chapter resets it to 0:
  // after stage 7 it is 0 and not 8.
  EXPECT_EQ(hub().Scenario_Last_Play_Stage_Index, c.chapter_complete ? 0 : c.stage + 1);
  // A second clear of the same stage is not a first clear.
  TestGamePlay& again = Make_Stage(c.stage, c.difficulty, nullptr);
  // The new controller sees the CLEAR state that the first one left in the store, which is why its
  // clear counts as a repeat.
  world_.step_frame();
  again.GameClear_Init();
  EXPECT_FALSE(again.Repeat_Check);
}

// The rows cover an ordinary stage, a chapter end inside a difficulty, an ordinary stage with a
// difficulty offset, the step from EASY to NORMAL, and the very last stage, where the chapter
// completes but nothing opens.
INSTANTIATE_TEST_SUITE_P(
    Stages, StageProgressionTest,
    ::testing::Values(
        Progression_Case{1, STAGE_DIFFICULTY::EASY, 2, STAGE_DIFFICULTY::EASY, false, 0, STAGE_DIFFICULTY::EASY, false},
        Progression_Case{7, STAGE_DIFFICULTY::EASY, 8, STAGE_DIFFICULTY::EASY, true, 14, STAGE_DIFFICULTY::EASY,
                         false},
        Progression_Case{20, STAGE_DIFFICULTY::HARD, 21, STAGE_DIFFICULTY::HARD, false, 0, STAGE_DIFFICULTY::HARD,
                         false},
        Progression_Case{35, STAGE_DIFFICULTY::EASY, 1, STAGE_DIFFICULTY::NORMAL, true, 7, STAGE_DIFFICULTY::NORMAL,
                         true},
        Progression_Case{35, STAGE_DIFFICULTY::HELL, 0, STAGE_DIFFICULTY::HELL, true, 0, STAGE_DIFFICULTY::HELL,
                         false}));

TEST_F(StageTest, ClearingTheLastEasyStageSelectsNormalOnTheWayToTheLobby) {
  auto& store = save::USER_SAVE_DATA_Script::i();
  store.Stage_Clear_State_Chage(35, save::STAGE_CLEAR_STATE::UNLOCK, STAGE_DIFFICULTY::EASY);
  store.Chapter_Clear_Chage(35, STAGE_DIFFICULTY::EASY, save::CHAPTER_CLEAR_STATE::UNCOMPLETED);
  TestGamePlay& g = Make_Stage(35, STAGE_DIFFICULTY::EASY, nullptr);
  world_.step_frame();
  g.GameClear_Init();
  // The saved difficulty moves on at the clear itself; the hub's current difficulty is checked
  // only after the player chooses to leave.
  EXPECT_EQ(record().Last_Stage_Difficulty, STAGE_DIFFICULTY::NORMAL);
  g.Scenario_Result_UI_Delegate(static_cast<int>(combat::GAMERESULT_EXIT::MAINMENU_MOVE));
  EXPECT_EQ(hub().Current_Stage_Difficulty, STAGE_DIFFICULTY::NORMAL);
  EXPECT_EQ(g.GamePlay_State_Return(), GAMEPLAY_STATE::MAINMENU_MOVE_INIT);
}

TEST_F(StageTest, HellStageThirtyFiveUnlocksNothingFurther) {
  auto& store = save::USER_SAVE_DATA_Script::i();
  store.Stage_Clear_State_Chage(35, save::STAGE_CLEAR_STATE::UNLOCK, STAGE_DIFFICULTY::HELL);
  // Every other stage state of the record before the clear.
  std::vector<save::STAGE_CLEAR_STATE> before;
  // Four difficulties of 35 stages give 140 entries, in the same order as the loop after the
  // clear, so one running index can pair them.
  for (int d = 0; d < 4; ++d)
    for (int s = 1; s <= 35; ++s) before.push_back(store.Stage_Clear_State_Return(s, static_cast<STAGE_DIFFICULTY>(d)));
  TestGamePlay& g = Make_Stage(35, STAGE_DIFFICULTY::HELL, nullptr);
  world_.step_frame();
  g.GameClear_Init();
  size_t k = 0;
  for (int d = 0; d < 4; ++d)
    for (int s = 1; s <= 35; ++s, ++k) {
      // Stage 35 on HELL is the one entry meant to change. The index k advances in the loop
      // header, so skipping an entry does not shift the later comparisons.
      if (d == 3 && s == 35) continue;
      EXPECT_EQ(store.Stage_Clear_State_Return(s, static_cast<STAGE_DIFFICULTY>(d)), before[k])
          << "stage " << s << " difficulty " << d;
    }
  EXPECT_EQ(store.Stage_Clear_State_Return(35, STAGE_DIFFICULTY::HELL), save::STAGE_CLEAR_STATE::CLEAR);
  // There is no difficulty after HELL, so the selection stays where it is instead of moving up as
  // it does after the last EASY stage.
  EXPECT_EQ(record().Last_Stage_Difficulty, STAGE_DIFFICULTY::HELL);
  EXPECT_FALSE(hub().Clear_Difficulty_Check);
}

}  // namespace
