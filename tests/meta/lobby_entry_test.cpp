// The lobby's entry: how it routes by where the player came from, when the
// entry popups run, and that a popup that cannot come never holds the lobby.
#include "lobby_fixture.h"

namespace lobby_test {
namespace {

using core::MAIN_MENU_OPEN_TYPE;
using meta::MAINMENU_STATE;

// Enters the lobby with a prepared record and follows MainMenu_State and the popups frame by
// frame. The hub's open type and the record must be set before enter_lobby(), which loads the
// scene and steps one frame. The entry chain then goes from MISSION_CHECK_INIT towards MAIN_MENU
// and stays in MISSION_CHECK while one of its popups is up. The later tests start from a settled
// lobby, press its buttons and compare the record in memory with the stored one.
TEST_F(LobbyTest, EntryRoutingResetsTheOpenTypeAndPicksTheFirstStep) {
  struct Case {
    MAIN_MENU_OPEN_TYPE from;
    MAINMENU_STATE next;
  };
  // Defense is still locked on a new record: its button only toasts, so the
  // chain runs at once instead of waiting for a Defense lobby.
  const Case cases[] = {
      {MAIN_MENU_OPEN_TYPE::MAIN_MENU_UI, MAINMENU_STATE::MISSION_CHECK_INIT},
      {MAIN_MENU_OPEN_TYPE::SCENARIO_UI, MAINMENU_STATE::MAIN_MENU_INIT},
      {MAIN_MENU_OPEN_TYPE::DEFENSE_UI, MAINMENU_STATE::MISSION_CHECK_INIT},
      {MAIN_MENU_OPEN_TYPE::BONUS_UI, MAINMENU_STATE::MAIN_MENU_INIT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.from));
    // Has to be set again for each case, because entering the lobby puts it back to MAIN_MENU_UI.
    hub().MainMenu_Open_Type = c.from;
    meta::MAINMENU_Script* menu = enter_lobby();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(hub().MainMenu_Open_Type, MAIN_MENU_OPEN_TYPE::MAIN_MENU_UI);
    // enter_lobby() has stepped just one frame, so this still sees the first step. The three
    // frames below let the chain run out.
    EXPECT_EQ(menu->MainMenu_State, c.next);
    frame(3);
    EXPECT_EQ(menu->MainMenu_State, MAINMENU_STATE::MAIN_MENU) << "nothing is due on a new record";
  }
}

TEST_F(LobbyTest, BackFromAStageNoEntryPopupUntilTheStageSelectionCloses) {
  record().User_Level = 1;
  record().User_Exp = 1500.0f;  // a level-up is due
  hub().MainMenu_Open_Type = MAIN_MENU_OPEN_TYPE::SCENARIO_UI;
  meta::MAINMENU_Script* menu = enter_lobby();
  ASSERT_NE(menu, nullptr);
  // Gives the chain enough frames to show itself if it were running.
  frame(5);
  ASSERT_EQ(live("SCENARIO_UI_Panel"), 1) << "the stage selection is open again";
  EXPECT_EQ(live("PLAYER_LEVELUP_UI_Panel"), 0) << "no entry popup over the stage selection";
  EXPECT_EQ(menu->MainMenu_State, MAINMENU_STATE::MAIN_MENU);
  // The level-up is paid along with its popup, so an unchanged level confirms that the step has
  // not run yet.
  EXPECT_EQ(record().User_Level, 1);

  back_key();  // the player closes the stage selection
  frame(2);
  EXPECT_EQ(live("SCENARIO_UI_Panel"), 0);
  EXPECT_EQ(live("PLAYER_LEVELUP_UI_Panel"), 1) << "now the chain runs";
  // The chain waits in this state for as long as the popup is open, although the level has already
  // been paid.
  EXPECT_EQ(menu->MainMenu_State, MAINMENU_STATE::MISSION_CHECK);
  EXPECT_EQ(record().User_Level, 2);
}

TEST_F(LobbyTest, PopupsThatCannotComeNeverHoldTheChain) {
  record().User_Level = 1;
  // Level 1 needs 1,000, so exactly one level-up is due after the mission reward.
  record().User_Exp = 1200.0f;
  // One mission reward is due; its popup and the level-up popup go away
  // without calling back: the chain goes on each time.
  int mission_asks = 0;
  // Stands in for the mission check: the first call returns one reward and later calls return
  // nothing. The hook is static and captures a local by reference, so the fixture's TearDown() has
  // to clear it.
  meta::MAINMENU_Script::Mission_Complete_Next = [&]() -> std::optional<engine::Json> {
    if (++mission_asks > 1) return std::nullopt;
    return engine::Json{{"Mission_Type", 0}, {"Info_Text_Key", 901}, {"Goods_Check", true},
                        {"Reward_Img_Name", "Icon_Gold"}, {"Reward_Value", 50}};
  };
  meta::MAINMENU_Script* menu = enter_lobby();
  ASSERT_NE(menu, nullptr);
  frame(2);
  ASSERT_EQ(live("MISSION_REWARD_UI_Panel"), 1) << "the mission popup comes first";
  // The mission popup goes away without calling back: the chain goes on.
  world_.find("MISSION_REWARD_UI_Panel")->destroy();
  frame(3);
  ASSERT_EQ(live("PLAYER_LEVELUP_UI_Panel"), 1);
  EXPECT_EQ(menu->MainMenu_State, MAINMENU_STATE::MISSION_CHECK);

  // The level-up popup goes away without calling back: the chain goes on.
  world_.find("PLAYER_LEVELUP_UI_Panel")->destroy();
  frame(4);
  EXPECT_EQ(menu->MainMenu_State, MAINMENU_STATE::MAIN_MENU);
  // After the first popup is gone the chain must ask again to learn that no reward is left. How
  // many more times it asks is left open.
  EXPECT_GE(mission_asks, 2);
  EXPECT_EQ(live("PLAYER_LEVELUP_UI_Panel"), 0);
}

TEST_F(LobbyTest, LevelUpPopupClosingRunsTheChainOnToTheLobby) {
  record().User_Level = 2;
  // Level 2 needs 2,000, so this pays for one level and leaves 500.
  record().User_Exp = 2500.0f;
  meta::MAINMENU_Script* menu = enter_lobby();
  ASSERT_NE(menu, nullptr);
  frame(2);
  ASSERT_EQ(live("PLAYER_LEVELUP_UI_Panel"), 1);
  touch("OK_Button");  // declines the ad offer
  EXPECT_EQ(live("PLAYER_LEVELUP_UI_Panel"), 1);
  touch("OK_Button");  // closes
  frame(3);
  EXPECT_EQ(live("PLAYER_LEVELUP_UI_Panel"), 0);
  EXPECT_EQ(menu->MainMenu_State, MAINMENU_STATE::MAIN_MENU);
  EXPECT_EQ(record().User_Level, 3);
  auto* level = world_.find("Player_Level_Text")->get_component<engine::ui::Text>();
  EXPECT_EQ(level->text, "3") << "the player block was refreshed on close";
}

TEST_F(LobbyTest, UpdateRewardIsStoredWithItsClaimMarkOnce) {
  // Replaces the fixture's index of 7, which keeps the attendance check out of the entry chain.
  record().Tutorial_Index = 8;
  record().Update_Check = true;
  const int gold = record().User_Gold;
  meta::MAINMENU_Script* menu = enter_lobby();
  ASSERT_NE(menu, nullptr);
  frame(3);
  EXPECT_EQ(live("GOODS_Received_UI_Panel"), 1);
  // The claim mark and the gold are read from the same stored copy. Gold saved with the mark still
  // set would be paid again at the next start.
  save::SAVE_GAME_DATA disk = stored();
  EXPECT_FALSE(disk.Update_Check);
  EXPECT_EQ(disk.User_Gold, gold + 100);
  // A second entry pays nothing more.
  enter_lobby();
  // The scene is loaded afresh, but the mark is already down, so the total stays at 100 above the
  // start.
  frame(3);
  EXPECT_EQ(stored().User_Gold, gold + 100);
}

TEST_F(LobbyTest, LockedModesAnswerWithTheirToastAndEveryScreenOpens) {
  meta::MAINMENU_Script* menu = enter_lobby();
  ASSERT_NE(menu, nullptr);
  frame(3);
  ASSERT_EQ(menu->MainMenu_State, MAINMENU_STATE::MAIN_MENU);
  touch("Defense_Mode_Button");
  EXPECT_EQ(live("ToastPopup"), 1) << "Defense mode is locked";
  EXPECT_EQ(menu->MainMenu_State, MAINMENU_STATE::MAIN_MENU);
  // The screens that are in the game open, and closing them leaves the lobby ready.
  struct Screen {
    const char* button;
    const char* panel;
    const char* close;
  };
  // Each row names a lobby button, the panel it opens and that panel's close button. The names are
  // looked up as written, so "Cancle_Button" must keep its spelling.
  for (const Screen& s : {Screen{"Mission_Button", "MISSION_UI_Panel", "Cancle_Button"},
                          Screen{"AD_Free_Button", "AD_FREE_UI_Panel", "Exit_Button"},
                          Screen{"Attendance_Button", "ATTENDANCE_UI_Panel", "Exit_Button"},
                          Screen{"StagePass_Button", "STAGE_PASS_UI_Panel", "Exit_Button"},
                          Screen{"Top_Option_Button", "MAINMENU_OPTION_UI_Panel", "Exit_Button"}}) {
    SCOPED_TRACE(s.button);
    touch(s.button);
    // Stops the test if the panel did not open, since the close button below belongs to it.
    ASSERT_EQ(live(s.panel), 1);
    touch(s.close);
    frame(3);
    EXPECT_EQ(live(s.panel), 0);
    // The lobby must be back in this state before the next row presses its button.
    EXPECT_EQ(menu->MainMenu_State, MAINMENU_STATE::MAIN_MENU);
  }
}

TEST_F(LobbyTest, BonusButtonArmsOnTheFirstTapAndStartsTheRideOnTheSecond) {
  auto& store = save::USER_SAVE_DATA_Script::i();
  // The cleared stage, the play count and the badge flag are all in place before the lobby loads.
  store.Stage_Clear_State_Chage(5, save::STAGE_CLEAR_STATE::CLEAR, data::STAGE_DIFFICULTY::EASY);
  record().Bonus_Count = 3;
  record().New_Bonus_Stage = true;
  meta::MAINMENU_Script* menu = enter_lobby();
  ASSERT_NE(menu, nullptr);
  frame(3);
  // The marker is found here while it is still inactive. The pointer is kept across both taps so
  // that its state can be compared before and after.
  engine::GameObject* confirm = world_.find("Bonus_Mode_Button")->find_descendant("Bonus_Confirm_OJ");
  ASSERT_NE(confirm, nullptr);
  EXPECT_FALSE(confirm->active_self());
  EXPECT_TRUE(world_.find("New_Bonus_OJ") != nullptr) << "the badge shows while Bonus mode is new";

  touch("Bonus_Mode_Button");
  EXPECT_TRUE(confirm->active_self()) << "the first tap only arms";
  EXPECT_FALSE(stored().New_Bonus_Stage) << "the badge is cleared and saved";
  EXPECT_EQ(live("COMING_SOON_Toast"), 0);

  touch("Bonus_Mode_Button");
  EXPECT_EQ(live("COMING_SOON_Toast"), 0);
  // From 3 plays to 2, and only now: the first tap armed the button without spending anything.
  EXPECT_EQ(record().Bonus_Count, 2) << "the second tap spends one of the day's plays";
  EXPECT_EQ(stored().Bonus_Count, 2) << "and saves it before the ride";
  EXPECT_EQ(core::Link_Script::i().Game_Mode, core::GAME_MODE::BONUS);
  EXPECT_EQ(menu->Scene_Name, "Map_082(Bonus)");
  // Compares by enum order, because the state may have moved past IN_GAME_MOVE_INIT during the
  // frame after the tap. The check therefore depends on the states of leaving the lobby staying
  // behind that value.
  EXPECT_GE(static_cast<int>(menu->MainMenu_State), static_cast<int>(MAINMENU_STATE::IN_GAME_MOVE_INIT))
      << "the lobby leaves for the ride";
}

TEST_F(LobbyTest, WithNoPlaysLeftTheBonusButtonShowsTheCountDownAndOnlyToasts) {
  auto& store = save::USER_SAVE_DATA_Script::i();
  store.Stage_Clear_State_Chage(5, save::STAGE_CLEAR_STATE::CLEAR, data::STAGE_DIFFICULTY::EASY);
  record().Bonus_Count = 0;
  meta::MAINMENU_Script* menu = enter_lobby();
  ASSERT_NE(menu, nullptr);
  frame(3);
  engine::GameObject* confirm = world_.find("Bonus_Mode_Button")->find_descendant("Bonus_Confirm_OJ");
  ASSERT_NE(confirm, nullptr);
  // Called by hand to refresh the stage part of the lobby before the timer is looked for.
  menu->MainMenu_UI_Script->Stage_UI_Init();
  EXPECT_TRUE(world_.find("Bonus_Timer_OJ") != nullptr);
  EXPECT_FALSE(confirm->active_self());
  touch("Bonus_Mode_Button");
  EXPECT_EQ(live("ToastPopup"), 1);
  // With no plays left the tap does not even arm the button, so another tap has no ride to start.
  EXPECT_FALSE(confirm->active_self());
}

TEST_F(LobbyTest, DefenseButtonMountsTheCarWeaponsOnceAndNeverOverwritesASlot) {
  auto& store = save::USER_SAVE_DATA_Script::i();
  // These clears are stored before the lobby loads, so the first press of the Defense button
  // already finds the weapons due.
  store.Stage_Clear_State_Chage(7, save::STAGE_CLEAR_STATE::CLEAR, data::STAGE_DIFFICULTY::EASY);
  store.Defense_Clear_State_Chage(5, save::STAGE_CLEAR_STATE::CLEAR, data::STAGE_DIFFICULTY::EASY);
  store.Defense_Clear_State_Chage(15, save::STAGE_CLEAR_STATE::CLEAR, data::STAGE_DIFFICULTY::EASY);
  record().Car_Weapon_Slot = {0, 0, 99};  // the right slot already holds something
  meta::MAINMENU_Script* menu = enter_lobby();
  ASSERT_NE(menu, nullptr);
  frame(3);
  touch("Defense_Mode_Button");
  // A slot holding 0 is empty and gets its weapon, here 23 and 21. The third slot holds 99 and
  // must keep it.
  EXPECT_EQ(record().Car_Weapon_Slot[0], 23);
  EXPECT_EQ(record().Car_Weapon_Slot[1], 21);
  EXPECT_EQ(record().Car_Weapon_Slot[2], 99);
  // Mounting also marks the weapon as bought, so the slot and the purchase state agree.
  EXPECT_EQ(store.Weapon_Buy_State(23), save::WEAPON_BUY_STATE::BUYOK);
  EXPECT_EQ(stored().Car_Weapon_Slot[0], 23) << "saved at once";
  EXPECT_EQ(live("DEFENSE_CHAPTER_REWARD_UI_Panel"), 1) << "the turret notice";
  EXPECT_FALSE(record().New_Defense_Mode);
  back_key();
  frame();
  touch("Defense_Mode_Button");
  EXPECT_EQ(live("DEFENSE_CHAPTER_REWARD_UI_Panel"), 0) << "the notice shows once";
}

TEST(LobbyTexts, FurthestStageShowsAsChapterAndStage) {
  struct Case {
    int n, per_chapter;
    const char* shown;
  };
  // Stages and chapters both count from 1, so the last stage of a chapter must not roll over. With
  // 7 per chapter, stage 14 is 13 steps from the start: one full chapter and 6 more, shown as "2 -
  // 7". Stage 8 is the first of chapter 2.
  const Case cases[] = {{1, 7, "1 - 1"}, {7, 7, "1 - 7"}, {8, 7, "2 - 1"}, {14, 7, "2 - 7"}, {10, 5, "2 - 5"}, {11, 5, "3 - 1"}};
  for (const Case& c : cases) EXPECT_EQ(meta::Chapter_Stage_Text(c.n, c.per_chapter), c.shown) << c.n;
  // Covers the last seconds of a day, midnight as a whole day left, and 13:25:00, which leaves
  // 10:35:00.
  EXPECT_EQ(meta::Timer_Text(meta::Seconds_To_Midnight(23, 59, 58)), "00:00:02");
  EXPECT_EQ(meta::Timer_Text(meta::Seconds_To_Midnight(0, 0, 0)), "24:00:00");
  EXPECT_EQ(meta::Timer_Text(meta::Seconds_To_Midnight(13, 25, 0)), "10:35:00");
}

}  // namespace
}  // namespace lobby_test
