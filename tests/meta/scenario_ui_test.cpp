// The stage selection: what a stage shows and pays, how the lists are drawn
// from the save without changing it, and how a stage starts (or says why it
// cannot) through the hub.
#include <chrono>
#include <filesystem>
#include <fstream>

#include "data/data_tables.h"
#include "meta/hp_recover_ui_script.h"
#include "scenario_fixture.h"
#include "services/analytics.h"

namespace meta_test {
namespace {

using std::chrono::seconds;

// Checks the pay for a stage as plain numbers, without a panel. A cleared stage pays half its
// coins and the full experience: HARD 17 goes from 8700 to 4350 coins while the experience stays
// 7810.
TEST(StageSelectNumbers, RewardsShownAreTheClearPayments) {
  struct Case {
    STAGE_DIFFICULTY d;
    int stage;
    STAGE_CLEAR_STATE state;
    int coins, exp;
  };
  const Case cases[] = {
      {STAGE_DIFFICULTY::NORMAL, 3, STAGE_CLEAR_STATE::UNLOCK, 3800, 4240},
      {STAGE_DIFFICULTY::HARD, 17, STAGE_CLEAR_STATE::UNLOCK, 8700, 7810},
      {STAGE_DIFFICULTY::HARD, 17, STAGE_CLEAR_STATE::CLEAR, 4350, 7810},
      {STAGE_DIFFICULTY::EASY, 1, STAGE_CLEAR_STATE::UNLOCK, 100, 1030},
      {STAGE_DIFFICULTY::HELL, 35, STAGE_CLEAR_STATE::CLEAR, 7000, 11500},
  };
  for (const Case& c : cases) {
    // The stages of all difficulties lie in one table in blocks of 35, so the offset moves a stage
    // into its difficulty's block: 70 for HARD, which makes its stage 17 row 87.
    const int add = 35 * static_cast<int>(c.d);
    EXPECT_EQ(Stage_Coin_Reward(add, c.stage, c.state), c.coins) << c.stage;
    EXPECT_EQ(Stage_Exp_Reward(add, c.stage), c.exp) << c.stage;
  }
}

TEST(StageSelectNumbers, HeartBarsShowHalfHeartsForOddPoints) {
  // Indexed by points, two to a heart. The first number is the full hearts and the second the
  // hearts at least begun: 5 points give {2, 3}, two full hearts and a half one.
  const std::array<float, 2> want[] = {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 3}, {3, 3}, {3, 4}, {4, 4}};
  for (int hp = 0; hp <= 8; ++hp) EXPECT_EQ(Heart_Bars(hp), want[hp]) << hp;
  EXPECT_EQ(Heart_Bars(-3), want[0]) << "never below empty";
  EXPECT_EQ(Heart_Bars(12), want[8]) << "never above full";
}

TEST(StageSelectNumbers, RefillTimerReadsRightPastAnHourAndNeverNegative) {
  const save::DateTime now = save::DateTime{} + std::chrono::hours(24 * 365 * 50);
  struct Case {
    int64_t gap;
    const char* text;
  };
  // The edges are the point: 3599 is the last value without hours, 3600 the first with them, and
  // times already past read as zero. Hours do not roll over into days: 90061 is 25 * 3600 + 60 +
  // 1, so 25:01:01.
  const Case cases[] = {{200, "03:20"}, {59, "00:59"}, {0, "00:00"}, {-1, "00:00"}, {-4000, "00:00"},
                        {3599, "59:59"}, {3600, "1:00:00"}, {3900, "1:05:00"}, {90061, "25:01:01"}};
  for (const Case& c : cases) EXPECT_EQ(HP_Timer_Text(now + seconds(c.gap), now), c.text) << c.gap;
}

TEST(StageSelectNumbers, StartEventNamesDifficultyAndStage) {
  // The difficulty is counted from 1 in the event name, and both numbers are padded to two digits.
  EXPECT_EQ(Scenario_Start_Event(STAGE_DIFFICULTY::EASY, 7), "SCENARIO_Start_01_07");
  EXPECT_EQ(Scenario_Start_Event(STAGE_DIFFICULTY::HELL, 35), "SCENARIO_Start_04_35");
}

TEST(StageSelectNumbers, ChapterPreviewShowsEveryKindOfReward) {
  using data::REWARD_TYPE;
  struct Case {
    REWARD_TYPE type;
    int value;
    const char* field;
    int shown;
  };
  // Coins, gold and goods each have a field for their amount, while the weapon types share
  // Weapon_Type, which carries the weapon's number instead of an amount.
  const Case cases[] = {
      {REWARD_TYPE::COIN, 3000, "Value_Coin", 3000},        {REWARD_TYPE::GOLD, 50, "Value_Gold", 50},
      {REWARD_TYPE::COIN2, 700, "Value_Coin2", 700},        {REWARD_TYPE::GRENADE, 3, "Value_Grenade", 3},
      {REWARD_TYPE::RECOVERY, 2, "Value_Recovery", 2},      {REWARD_TYPE::WEAPON_UNLOCK_1001, 1001, "Weapon_Type", 1001},
      {REWARD_TYPE::WEAPON_2003, 2003, "Weapon_Type", 2003}, {REWARD_TYPE::WEAPON_UNLOCK_3003, 3003, "Weapon_Type", 3003},
  };
  for (const Case& c : cases) {
    data::cChapter_Data row;
    row.Stage_Index = 14;
    row.Reward_Type = c.type;
    row.Get_Value = c.value;
    engine::Json d = Chapter_Reward_Init_Data(row);
    // Counts the filled fields, so a reward that also leaks into a second field fails although its
    // own field is right.
    int nonzero = 0;
    for (const char* f : {"Value_Coin", "Value_Gold", "Value_Coin2", "Value_Grenade", "Value_Recovery", "Weapon_Type"})
      nonzero += d.value(f, 0) != 0;
    EXPECT_EQ(d.value(c.field, 0), c.shown) << c.field;
    EXPECT_EQ(nonzero, 1) << c.field;
  }
  // Every row the shipped table holds shows something.
  for (const auto& row : data::DataTables::instance().Data_CSVTable().Chapter_Data) {
    engine::Json d = Chapter_Reward_Init_Data(row);
    // Adds up all fields of the row: a reward type that the conversion does not know would leave
    // them at zero and show an empty preview.
    int sum = 0;
    for (auto& [k, v] : d.items()) sum += v.get<int>();
    EXPECT_GT(sum, 0) << "chapter " << row.Stage_Index << " " << data::Enum_Name(row.Stage_Difficulty);
  }
}

// --- The panel --------------------------------------------------------------------------------------

using StageSelect = StageSelectTest;

TEST_F(StageSelect, NormalStageThreeNotYetClearedShowsItsFirstClearPay) {
  // Clears stages 1 and 2, which leaves 3 unlocked but not cleared and so paying the full
  // first-clear amount.
  open_up_to(STAGE_DIFFICULTY::NORMAL, 2);
  record().Last_Stage_Difficulty = STAGE_DIFFICULTY::NORMAL;
  ASSERT_NE(open_panel(STAGE_DIFFICULTY::NORMAL, 3), nullptr);
  EXPECT_EQ(text_of("Stage_Info_Text"), "Stage 1-3");
  EXPECT_EQ(text_of("Stage_Reward_Text"), "3,800");
  EXPECT_EQ(text_of("Stage_Exp_Text"), "4,240");
  EXPECT_EQ(text_of("Difficulty_Text"), "NORMAL");
  EXPECT_TRUE(shown("Difficulty_OJ")) << "a player past EASY can switch";
}

TEST_F(StageSelect, ReplayAndFirstClearOfHardSeventeenShowTheirOwnRewards) {
  struct Case {
    int last_played;           // what the stage controller left in the hub
    bool seventeen_cleared;
    int selected;              // 0-based item in chapter 3
    const char* coins;
  };
  // Back from a replay: 17 is still selected, paying the replay rate. After a
  // first clear the controller moved on to 18, the new first clear.
  const Case cases[] = {{17, true, 2, "4,350"}, {18, true, 3, "8,800"}, {17, false, 2, "8,700"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last_played);
    // Removes the panel of the previous case and lets a frame pass, so that the lookups by name
    // below find the new one.
    for (auto* root : world_.roots())
      if (root->name() == "SCENARIO_UI_Panel") root->destroy();
    frame();
    // For the last case this writes UNLOCK over stage 17, which the earlier cases had cleared, and
    // the first-clear pay is due again.
    open_up_to(STAGE_DIFFICULTY::HARD, c.seventeen_cleared ? 17 : 16);
    auto* panel = open_panel(STAGE_DIFFICULTY::HARD, c.last_played);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Select_Day, 3);
    EXPECT_EQ(panel->List_Select_Index, c.selected);
    EXPECT_TRUE(panel->Item(c.selected)->Selected());
    EXPECT_EQ(text_of("Stage_Reward_Text"), c.coins);
    EXPECT_EQ(text_of("Stage_Info_Text"), "Stage 3-" + std::to_string(c.selected + 1));
  }
}

TEST_F(StageSelect, BoardsShowLockUnlockAndClearWithTheirStars) {
  auto& store = save::USER_SAVE_DATA_Script::i();
  open_up_to(STAGE_DIFFICULTY::EASY, 3);
  store.Stage_Clear_Star_True(1, 0, STAGE_DIFFICULTY::EASY);
  store.Stage_Clear_Star_True(1, 1, STAGE_DIFFICULTY::EASY);
  store.Stage_Clear_Star_True(1, 2, STAGE_DIFFICULTY::EASY);
  // Saves only the third star of stage 2, leaving a gap in front of it.
  store.Stage_Clear_Star_True(2, 2, STAGE_DIFFICULTY::EASY);  // star 0 of stage 2 was never saved
  auto* panel = open_panel(STAGE_DIFFICULTY::EASY, 4);
  ASSERT_NE(panel, nullptr);
  struct Case {
    int item;
    const char* board;
    bool lock;
    int stars;
  };
  // A cleared stage shows its first star even when it was never saved: stage 2 has one saved star
  // and lights two, stage 3 has none and lights one. Items 3, 4 and 6 are the unlocked stage 4 and
  // the locked stages 5 and 7.
  const Case cases[] = {{0, "Board_Scenario_03", false, 3}, {1, "Board_Scenario_03", false, 2}, {2, "Board_Scenario_03", false, 0 + 1},
                        {3, "Board_Scenario_02", false, 0}, {4, "Board_Scenario_01", true, 0}, {6, "Board_Scenario_01", true, 0}};
  for (const Case& c : cases) {
    SCENARIO_LIST_Script* item = panel->Item(c.item);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Board_Sprite(), std::string("8_UI_Img_Prefab/Game_UI/") + c.board) << c.item;
    EXPECT_EQ(item->Lock_Shown(), c.lock) << c.item;
    EXPECT_EQ(item->Stars_Lit(), c.stars) << c.item;
  }
  // The seventh stage of the chapter is labelled as the boss instead of by its number.
  EXPECT_EQ(panel->Item(6)->Stage_Name_Text->get_component<engine::ui::Text>()->text, "BOSS");
  EXPECT_EQ(panel->Item(1)->Stage_Name_Text->get_component<engine::ui::Text>()->text, "1 - 2");
  EXPECT_FALSE(store.Stage_Clear_Star_Return(2, 0, STAGE_DIFFICULTY::EASY)) << "shown, not written";
}

TEST_F(StageSelect, DrawingTheListsLeavesTheSaveUntouched) {
  auto& store = save::USER_SAVE_DATA_Script::i();
  open_up_to(STAGE_DIFFICULTY::EASY, 12);
  open_up_to(STAGE_DIFFICULTY::NORMAL, 3);
  record().Last_Stage_Difficulty = STAGE_DIFFICULTY::NORMAL;
  // The case that tempts the drawing code to write: the star is shown without being in the save.
  store.Stage_Clear_Star_True(5, 2, STAGE_DIFFICULTY::EASY);  // a cleared stage without its first star
  ASSERT_TRUE(store.Save_Data());
  const std::string stored = prefs_.get_string(save::USER_SAVE_DATA_Script::kSaveKey);
  ASSERT_FALSE(stored.empty());
  // A full copy, taken before the panel exists, to compare the record in memory against at the
  // end.
  const save::SAVE_GAME_DATA before = record();

  ASSERT_NE(open_panel(STAGE_DIFFICULTY::EASY, 0), nullptr);
  for (int c = 0; c < 5; ++c) tap("Tap_Chapter (" + std::to_string(c) + ")");
  tap("Tap_Chapter (0)");
  for (int k = 0; k < 7; ++k) tap("Btn_Stage (" + std::to_string(k) + ")");
  // There is one step more to the left than to the right, so starting from EASY the walk also
  // pushes against the lower end.
  for (const char* arrow : {"Btn_right", "Btn_right", "Btn_right", "Btn_left", "Btn_left", "Btn_left", "Btn_left"}) tap(arrow);
  for (int i = 0; i < 30; ++i) frame();

  // Two checks, because a change made in memory and not yet saved would leave the stored bytes as
  // they were.
  EXPECT_EQ(prefs_.get_string(save::USER_SAVE_DATA_Script::kSaveKey), stored) << "the stored bytes";
  EXPECT_TRUE(record() == before) << "not even the record in memory";
}

// Scenario_Progress reads a constant record, while the store answers from its live one. Both are
// asked the same questions and must agree, including for an entry that is missing, for stages 0
// and 36, chapters 0 and 6, and the difficulty NONE.
TEST_F(StageSelect, ProgressViewAnswersAsTheStoreDoes) {
  auto& store = save::USER_SAVE_DATA_Script::i();
  open_up_to(STAGE_DIFFICULTY::EASY, 20);
  open_up_to(STAGE_DIFFICULTY::HARD, 6);
  store.Chapter_Clear_Chage(14, STAGE_DIFFICULTY::EASY, CHAPTER_CLEAR_STATE::REWARD_OK);
  store.Stage_Clear_Star_True(3, 1, STAGE_DIFFICULTY::EASY);
  record().Chapter_Save_Data.erase(35);  // an entry the store has never made
  for (STAGE_DIFFICULTY last : {STAGE_DIFFICULTY::EASY, STAGE_DIFFICULTY::HARD, STAGE_DIFFICULTY::HELL}) {
    record().Last_Stage_Difficulty = last;
    for (STAGE_DIFFICULTY d : {STAGE_DIFFICULTY::EASY, STAGE_DIFFICULTY::NORMAL, STAGE_DIFFICULTY::HARD, STAGE_DIFFICULTY::HELL,
                               STAGE_DIFFICULTY::NONE}) {
      for (int s = 0; s <= 36; ++s) {
        // The view is asked first, on a copy. The copy is put back after the store has answered,
        // so nothing that a store query writes into the record can reach the next comparison.
        const save::SAVE_GAME_DATA snapshot = record();
        const auto view_state = Scenario_Progress::Stage_Clear_State_Return(snapshot, s, d);
        const bool view_star = Scenario_Progress::Stage_Clear_Star_Return(snapshot, s, 1, d);
        EXPECT_EQ(view_state, store.Stage_Clear_State_Return(s, d)) << s;
        EXPECT_EQ(view_star, store.Stage_Clear_Star_Return(s, 1, d)) << s;
        record() = snapshot;
      }
      for (int c = 0; c <= 6; ++c) {
        const save::SAVE_GAME_DATA snapshot = record();
        const bool view_open = Scenario_Progress::Chapter_Unlock_Return(snapshot, c, d);
        const auto view_state = Scenario_Progress::Chapter_Clear_Return(snapshot, 7 * c, d);
        EXPECT_EQ(view_open, store.Chapter_Unlock_Return(c, d)) << c;
        // Restored between the two store calls as well, or the second answer could depend on what
        // the first one changed.
        record() = snapshot;
        EXPECT_EQ(view_state, store.Chapter_Clear_Return(7 * c, d)) << c;
        record() = snapshot;
      }
    }
    const save::SAVE_GAME_DATA snapshot = record();
    EXPECT_EQ(Scenario_Progress::Last_Stage_Return(snapshot), store.Last_Stage_Return());
    record() = snapshot;
  }
}

TEST_F(StageSelect, DifficultySwitchStopsAtBothEndsAndOpensTheHighestOpenChapter) {
  open_up_to(STAGE_DIFFICULTY::EASY, 35);
  open_up_to(STAGE_DIFFICULTY::NORMAL, 35);
  open_up_to(STAGE_DIFFICULTY::HARD, 15);
  // With 0 cleared stages the loop in the helper does nothing; it only unlocks stage 1 and opens
  // chapter 1, which is what HELL shows at the end.
  open_up_to(STAGE_DIFFICULTY::HELL, 0);
  record().Last_Stage_Difficulty = STAGE_DIFFICULTY::HELL;
  auto* panel = open_panel(STAGE_DIFFICULTY::EASY, 0);
  ASSERT_NE(panel, nullptr);
  tap("Btn_left");
  EXPECT_EQ(panel->Current_Difficulty, STAGE_DIFFICULTY::EASY) << "nothing below EASY";
  tap("Btn_right");
  tap("Btn_right");
  EXPECT_EQ(panel->Current_Difficulty, STAGE_DIFFICULTY::HARD);
  // 15 cleared stages give 15 / 7 + 1 = 3 open chapters, and stage 16 is the second of the stages
  // 15 to 21, hence index 1.
  EXPECT_EQ(panel->Select_Day, 3) << "chapters 1-3 of HARD are open";
  EXPECT_EQ(panel->List_Select_Index, 1) << "HARD 16, the next stage to play there";
  EXPECT_TRUE(panel->Item(1)->Selected());
  EXPECT_EQ(toast_text(), "") << "nothing to complain about";
  EXPECT_EQ(text_of("Difficulty_Text"), "HARD");
  EXPECT_EQ(panel->Difficulty_Add, 70);
  // The first tap reaches HELL; the second has nowhere to go and must leave it there.
  tap("Btn_right");
  tap("Btn_right");
  EXPECT_EQ(panel->Current_Difficulty, STAGE_DIFFICULTY::HELL) << "nothing above HELL";
  EXPECT_EQ(panel->Select_Day, 1);
}

TEST_F(StageSelect, LockedStageTapSaysWhyAndKeepsTheChoice) {
  open_up_to(STAGE_DIFFICULTY::EASY, 2);
  auto* panel = open_panel(STAGE_DIFFICULTY::EASY, 2);
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->List_Select_Index, 1);
  // Item 5 is stage 6, and with two stages cleared only 1 to 3 are open.
  tap("Btn_Stage (5)");
  EXPECT_EQ(panel->List_Select_Index, 1) << "the previous choice stays";
  EXPECT_TRUE(panel->Item(1)->Selected());
  EXPECT_FALSE(panel->Item(5)->Selected());
  EXPECT_EQ(toast_text(), core::Localize::Format("TEXT", 68));
}

TEST_F(StageSelect, LockedChapterShowsItsBlockAndStartSaysWhy) {
  open_up_to(STAGE_DIFFICULTY::EASY, 3);
  std::string moved;
  Scenario_Menu_Link link;
  // Takes the place of the lobby's scene change: the name of the scene lands in the string, and an
  // empty string means that nothing started.
  link.InGame_Move_Init = [&](const std::string& s) { moved = s; };
  auto* panel = open_panel(STAGE_DIFFICULTY::EASY, 3, link);
  ASSERT_NE(panel, nullptr);
  tap("Tap_Chapter (2)");
  EXPECT_TRUE(shown("Chapter_Block_OJ"));
  EXPECT_FALSE(shown("StageArea_OJ"));
  // The tab objects are named from 0 while Tab() counts chapters from 1, so both mean chapter 3.
  EXPECT_TRUE(panel->Tab(3)->Locked());
  // Calls the start directly, so the refusal is checked in the start itself and does not depend on
  // a button being out of reach.
  panel->Scenario_Game_Start();
  frame();
  EXPECT_TRUE(moved.empty()) << "a locked stage starts nothing";
  EXPECT_EQ(toast_text(), core::Localize::Format("TEXT", 68));
}

TEST_F(StageSelect, SevenHeartsOpenTheRefillAndZeroHeartsWithYesStartNothing) {
  open_up_to(STAGE_DIFFICULTY::EASY, 3);
  std::string moved;
  Scenario_Menu_Link link;
  link.InGame_Move_Init = [&](const std::string& s) { moved = s; };
  auto& hub = core::Link_Script::i();
  // Stage 0 stands for no stage chosen, so any start that slips through would show in the hub.
  hub.Now_Stage_Index = 0;
  // One point short of the full 8 is enough for the start button to offer the refill before it
  // starts anything.
  record().User_HP = 7;
  ASSERT_NE(open_panel(STAGE_DIFFICULTY::EASY, 4, link), nullptr);
  tap("Start_Button");
  EXPECT_EQ(live("HPCharge_UI_Panel"), 1) << "the refill is offered first";
  EXPECT_TRUE(moved.empty());
  tap("CancelButton");
  EXPECT_EQ(live("HPCharge_UI_Panel"), 0);
  EXPECT_TRUE(moved.empty()) << "cancel starts nothing";

  record().User_HP = 0;
  tap("HP_UI");
  ASSERT_EQ(live("HPCharge_UI_Panel"), 1);
  EXPECT_FALSE(shown("Btn_Start")) << "no start button at 0 hearts";
  // Even a "yes" (the back door, e.g. a start from a script) starts nothing at 0 hearts.
  world_.find("HPCharge_UI_Panel")->get_component<HP_RECOVER_UI_Script>()->Button_Up_Event("Btn_Start");
  frame();
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ(hub.Now_Stage_Index, 0);
  EXPECT_EQ(toast_text(), core::Localize::Format("TEXT", 1200)) << "says why";

  // Back to 7 points with the same taps as at the beginning, but answered with yes: this shows
  // that the refusal above came from the empty hearts and not from the popup.
  record().User_HP = 7;
  tap("Start_Button");
  tap("Btn_Start");
  EXPECT_EQ(moved, data::DataTables::instance().Data_CSVTable().Find_Scenario_Data(4)->Scene_Name) << "7 hearts and yes: it starts";
  EXPECT_EQ(hub.Now_Stage_Index, 4);
}

TEST_F(StageSelect, StartCarriesTheChoiceThroughTheHubAndLogsIt) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("holdout_stage_start_" + std::to_string(getpid()));
  fs::create_directories(dir);
  services::Set_Analytics_Folder(dir.string());
  open_up_to(STAGE_DIFFICULTY::HARD, 16);
  // Full hearts, so the start goes straight through without the refill popup in between.
  record().User_HP = 8;
  std::string moved;
  Scenario_Menu_Link link;
  link.InGame_Move_Init = [&](const std::string& s) { moved = s; };
  ASSERT_NE(open_panel(STAGE_DIFFICULTY::HARD, 17, link), nullptr);
  tap("Start_Button");
  auto& hub = core::Link_Script::i();
  EXPECT_EQ(hub.Game_Mode, core::GAME_MODE::SCENARIO);
  // The hub keeps the stage number within its difficulty, 17, and the difficulty beside it. Only
  // the table lookup below adds the offset of 70.
  EXPECT_EQ(hub.Now_Stage_Index, 17);
  EXPECT_EQ(hub.Scenario_Last_Play_Stage_Index, 17);
  EXPECT_EQ(hub.Current_Stage_Difficulty, STAGE_DIFFICULTY::HARD);
  EXPECT_EQ(moved, data::DataTables::instance().Data_CSVTable().Find_Scenario_Data(17 + 70)->Scene_Name);
  std::ifstream events(dir / services::kAnalyticsFileName);
  // The lines are joined into one string because only the presence of the event matters, not its
  // place in the file.
  std::string line, all;
  while (std::getline(events, line)) all += line;
  EXPECT_NE(all.find("\"SCENARIO_Start_03_17\""), std::string::npos) << all;
  // Logging is pointed away from the folder before the folder is deleted.
  services::Set_Analytics_Folder("");
  fs::remove_all(dir);
}

TEST_F(StageSelect, WithoutALobbyTheStartGoesThroughTheScenePanel) {
  open_up_to(STAGE_DIFFICULTY::EASY, 1);
  record().User_HP = 8;
  // No link is passed, so there is no InGame_Move_Init to call and the start has to open the scene
  // panel itself; the hub gets its stage either way.
  ASSERT_NE(open_panel(STAGE_DIFFICULTY::EASY, 2), nullptr);
  tap("Start_Button");
  EXPECT_EQ(live("SCENE_MOVE_UI_Panel"), 1);
  EXPECT_EQ(core::Link_Script::i().Now_Stage_Index, 2);
}

TEST_F(StageSelect, ChapterRewardButtonOpensThePreviewWithTheChapterRow) {
  open_up_to(STAGE_DIFFICULTY::EASY, 10);
  auto* panel = open_panel(STAGE_DIFFICULTY::EASY, 10);
  ASSERT_NE(panel, nullptr);
  // Stage 10 lies in chapter 2, stages 8 to 14, so the preview must be filled from that chapter's
  // row.
  ASSERT_EQ(panel->Select_Day, 2);
  tap("ScenarioReward");
  ASSERT_EQ(live("CHAPTER_REWARD_UI_Panel"), 1);
  auto* preview = world_.find("CHAPTER_REWARD_UI_Panel")->get_component<CHAPTER_REWARD_UI_PANEL_Script>();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->Reward_Init_Data.Value_Gold, 50) << "EASY chapter 2 pays 50 gold";
  EXPECT_EQ(preview->Reward_Init_Data.Weapon_Type, 0);
}

TEST_F(StageSelect, HeartTimerFromThePanelAfterTheFirstPointIsSpent) {
  auto& hub = core::Link_Script::i();
  record().User_HP = 8;
  // The recovery time lies three hours back. Were it still counted from there once a point is
  // spent, the point would return at once; the timer has to start afresh instead.
  record().HP_Recover_Time = save::Now() - std::chrono::hours(3);  // full for a long time
  hub.UpdateHP(save::Now());
  open_up_to(STAGE_DIFFICULTY::EASY, 1);
  ASSERT_NE(open_panel(STAGE_DIFFICULTY::EASY, 1), nullptr);
  EXPECT_FALSE(shown("HP_Refill_OJ")) << "full: no timer";
  record().User_HP = 7;  // a stage spent a point
  hub.UpdateHP(save::Now());
  frame();
  EXPECT_TRUE(shown("HP_Refill_OJ"));
  // A whole period is 200 seconds, so 03:20.
  EXPECT_EQ(text_of("HP_Refill_Count_Text"), "03:20") << "a whole refill period, not a point back at once";
  // Stops one second short of the period: the point must still be missing and the timer read
  // 00:01. The last second then brings the point back and hides the timer.
  platform_.advance(std::chrono::seconds(199));
  // The hub is told the new time before the frame, so the panel draws points and timer that belong
  // together.
  hub.UpdateHP(save::Now());
  frame();
  EXPECT_EQ(record().User_HP, 7);
  EXPECT_EQ(text_of("HP_Refill_Count_Text"), "00:01");
  platform_.advance(std::chrono::seconds(1));
  hub.UpdateHP(save::Now());
  frame();
  EXPECT_EQ(record().User_HP, 8);
  EXPECT_FALSE(shown("HP_Refill_OJ"));
}

TEST_F(StageSelect, ScreensStillToComeSaySoWhenTapped) {
  open_up_to(STAGE_DIFFICULTY::EASY, 5);
  record().Bonus_Count = 2;
  ASSERT_NE(open_panel(STAGE_DIFFICULTY::EASY, 5), nullptr);
  ASSERT_TRUE(shown("Bonus_OJ")) << "EASY 5 is cleared and plays are left";
  EXPECT_EQ(text_of("Bonus_Text"), "2 / 3");
  struct Case {
    const char* button;
    const char* path;
  };
  const Case cases[] = {{"Slot_1_Button", "1_MainMenu_Prefab/WEAPON_SHOP_UI_Panel"},
                        {"Grenade_UI", "1_MainMenu_Prefab/GOODS_SHOP_UI_Panel"},
                        {"Btn_Bonus", "1_MainMenu_Prefab/Bonus_Popup_Panel"}};
  for (const Case& c : cases) {
    if (Panel_Ready(c.path)) continue;  // that screen is in the game now
    tap(c.button);
    EXPECT_EQ(live("COMING_SOON_Toast"), 1) << c.button;
    // Clears the toast away, so the one counted for the next button is its own.
    for (auto* root : world_.roots())
      if (auto* o = root->find_descendant("COMING_SOON_Toast")) o->destroy();
    frame();
  }
}

TEST_F(StageSelect, BackKeyClosesThePanelAndCallsBack) {
  open_up_to(STAGE_DIFFICULTY::EASY, 1);
  auto& hub = core::Link_Script::i();
  hub.Current_Stage_Difficulty = STAGE_DIFFICULTY::EASY;
  // A counter instead of a flag, so a callback that runs twice for one closing fails too.
  int closed = 0;
  ASSERT_NE(Open_Scenario_UI_Panel({}, [&] { ++closed; }), nullptr);
  frame();
  // Press and release arrive within the same frame, and the panel has to take them as one back
  // key.
  engine::input().inject_key(engine::Key::escape, true);
  engine::input().inject_key(engine::Key::escape, false);
  world_.step_frame();
  world_.flush_destroyed();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(live("SCENARIO_UI_Panel"), 0);
}

}  // namespace
}  // namespace meta_test
