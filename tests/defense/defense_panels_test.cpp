// The Defense panels: the Defense lobby's stage choice, start and refusals,
// the charge panel over the Defense points, the car panel's hearts and
// upgrades, and the clear screen's count-ups and tripling, on the real
// templates, tables and texts.
#include <gtest/gtest.h>

#include <string>

#include "data/data_tables.h"
#include "defense/defense_car_upgrade_ui_script.h"
#include "defense/defense_hp_recover_ui_script.h"
#include "defense/defense_result_ui_script.h"
#include "defense/defense_ui_script.h"
#include "tests/meta/scenario_fixture.h"

namespace defense_test {
namespace {

using data::STAGE_DIFFICULTY;
using save::STAGE_CLEAR_STATE;
using save::WEAPON_BUY_STATE;

// Shared ground for the lobby, charge, car and clear screen tests. The hub and the store are
// reached through their own accessors and not owned by the fixture, so the fields the panels read
// are set to known values before each test.
class DefensePanels : public meta_test::StageSelectTest {
 protected:
  void SetUp() override {
    StageSelectTest::SetUp();
    // The Defense data is added before the fields below are set, so the values the tests rely on
    // have the last word.
    store().DefenseMode_Additional();  // the Defense start, as the lobby gives it
    record().User_Level = 50;          // no level-up popup over the clear screen
    record().Defense_HP = 8;
    core::Link_Script::i().Defense_Last_Play_Stage_Index = 0;
    core::Link_Script::i().Current_Defense_Difficulty = STAGE_DIFFICULTY::EASY;
  }
  save::USER_SAVE_DATA_Script& store() { return save::USER_SAVE_DATA_Script::i(); }
  // Returns what was last saved, not what is in memory. Loading overwrites the live record, so
  // that is copied first and put back afterwards; without this a test would go on with the saved
  // state and lose its unsaved changes.
  save::SAVE_GAME_DATA stored() {
    save::SAVE_GAME_DATA now = record();
    EXPECT_TRUE(store().Load_Data());
    save::SAVE_GAME_DATA loaded = record();
    record() = now;
    return loaded;
  }
  // A lobby whose way into a stage is noted instead of taken.
  defense::DEFENSE_UI_Script* open_lobby() {
    meta::Scenario_Menu_Link link;
    // The start is caught here: the scene name is noted and no scene is loaded, so the test can go
    // on looking at the panel and the hub.
    link.InGame_Move_Init = [this](const std::string& scene) { moved_to_ = scene; };
    defense::DEFENSE_UI_Script* panel = defense::Open_Defense_UI_Panel(std::move(link), nullptr);
    frame();
    return panel;
  }
  void clear_defense(int stage) { store().Defense_Clear_State_Chage(stage, STAGE_CLEAR_STATE::CLEAR, STAGE_DIFFICULTY::EASY); }
  // Destroys the named object under each root, or the root itself, then steps a frame. A name that
  // is not there is simply passed over, so tests may dismiss popups that only some of their cases
  // open.
  void dismiss(const char* name) {
    for (auto* root : world_.roots())
      if (engine::GameObject* o = root->name() == name ? root : root->find_descendant(name)) o->destroy();
    frame();
  }
  // Empty until a start goes through. Nothing resets it within a test, so checks for a refused
  // start must come before the successful one.
  std::string moved_to_;
};

// --- the Defense lobby ----------------------------------------------------------------------------------

TEST_F(DefensePanels, LobbyShowsTheLastStagePlayedKeptWithinTheLadder) {
  struct Case {
    int last_played;  // the hub's, before opening
    // Chapters count from 1 and entries from 0, five stages to a chapter: stage 7 gives chapter (7
    // - 1) / 5 + 1 = 2 and entry (7 - 1) % 5 = 1.
    int chapter, entry;
  };
  // 0 is a fresh run (the store's last stage, 1 here); 99 and -3 lie outside the ladder and
  // would pick an entry outside the chapter: they are kept to its ends.
  const Case cases[] = {{0, 1, 0}, {7, 2, 1}, {25, 5, 4}, {99, 5, 4}, {-3, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last_played);
    core::Link_Script::i().Defense_Last_Play_Stage_Index = c.last_played;
    defense::DEFENSE_UI_Script* panel = open_lobby();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Select_Day, c.chapter);
    EXPECT_EQ(panel->List_Select_Index, c.entry);
    // Only chapter 1 is open on a fresh record: the others show their cover.
    EXPECT_EQ(shown("Chapter_Block_OJ"), c.chapter != 1);
    // Each chapter 1 case lands on entry 0, so one text fits them all.
    if (c.chapter == 1) {
      EXPECT_EQ(text_of("Stage_Info_Text"), "Stage 1-1");
    }
    tap("Top_Exit_Button");
    // A lobby left open would answer the next case's lookups by name with its old contents.
    ASSERT_EQ(live("DEFENSE_UI_Panel"), 0);
  }
}

TEST_F(DefensePanels, StageRewardsFollowTheClearState) {
  ASSERT_NE(open_lobby(), nullptr);
  EXPECT_EQ(text_of("Stage_Reward_Text"), "820") << "a first clear of stage 1: 120 x 1 + 700";
  // Experience is 1,000 + 20 x 1 for stage 1.
  EXPECT_EQ(text_of("Stage_Exp_Text"), "1,020");
  tap("Top_Exit_Button");
  clear_defense(1);
  // Stage 2 is opened explicitly, because a tap on a locked stage would leave the choice on stage
  // 1.
  store().Defense_Clear_State_Chage(2, STAGE_CLEAR_STATE::UNLOCK, STAGE_DIFFICULTY::EASY);
  core::Link_Script::i().Defense_Last_Play_Stage_Index = 1;
  ASSERT_NE(open_lobby(), nullptr);
  EXPECT_EQ(text_of("Stage_Reward_Text"), "410") << "a replay pays half";
  EXPECT_TRUE(store().Defense_Clear_Star_Return(1, 0, STAGE_DIFFICULTY::EASY)) << "a cleared stage holds its first star";
  EXPECT_TRUE(shown("Mission_Star_OJ_0"));
  // Button numbers count from 0, so this is the second stage. It has not been cleared, so it
  // offers the full 120 x 2 + 700 = 940.
  tap("Btn_Stage (1)");
  EXPECT_EQ(text_of("Stage_Info_Text"), "Stage 1-2");
  EXPECT_EQ(text_of("Stage_Reward_Text"), "940");
}

TEST_F(DefensePanels, LockedStageKeepsThePreviousChoiceAndSaysWhy) {
  defense::DEFENSE_UI_Script* panel = open_lobby();
  ASSERT_NE(panel, nullptr);
  tap("Btn_Stage (3)");
  // The start works from this index, so a refused tap must leave it on a stage that can be played.
  EXPECT_EQ(panel->List_Select_Index, 0) << "the locked stage is not chosen";
  EXPECT_EQ(live("ToastPopup"), 1);
  EXPECT_EQ(text_of("Stage_Info_Text"), "Stage 1-1");
}

TEST_F(DefensePanels, StartGoesToTheDefenseSceneOrSaysWhyNot) {
  defense::DEFENSE_UI_Script* panel = open_lobby();
  ASSERT_NE(panel, nullptr);
  // A locked stage reached in code (not by a tap) is refused with the stage toast.
  panel->List_Select_Index = 3;
  // The start checks the lock itself and does not rely on the tap having refused it.
  panel->Defense_Game_Start();
  EXPECT_EQ(moved_to_, "");
  // The expected text is looked up by the toast's key, so rewording it in the text table does not
  // break the test.
  EXPECT_EQ(toast_text(), core::Localize::Format("TEXT", core::Toast_Text_Of(static_cast<int>(core::TOAST_TYPE::STAGE)).key));
  // The next refusal expects exactly one live toast, so this one has to go first.
  dismiss("ToastPopup");
  // No points: refused with its own toast.
  panel->List_Select_Index = 0;
  record().Defense_HP = 0;
  // With no points at all the start is refused outright, unlike the 7 of 8 in the next test, which
  // still lets the player in.
  panel->Defense_Game_Start();
  EXPECT_EQ(moved_to_, "");
  EXPECT_EQ(live("ToastPopup"), 1);
  dismiss("ToastPopup");
  // Full points: straight in.
  record().Defense_HP = 8;
  tap("Start_Button");
  EXPECT_EQ(moved_to_, "Defense_Mode");
  auto& hub = core::Link_Script::i();
  // The start leaves mode, stage and difficulty in the hub, which is where the Defense stage takes
  // them from.
  EXPECT_EQ(hub.Game_Mode, core::GAME_MODE::DEFENSE);
  EXPECT_EQ(hub.Now_Defense_Index, 1);
  EXPECT_EQ(hub.Current_Defense_Difficulty, STAGE_DIFFICULTY::EASY);
}

TEST_F(DefensePanels, StartShortOfPointsOffersTheChargeFirst) {
  record().Defense_HP = 7;
  ASSERT_NE(open_lobby(), nullptr);
  // The label shows the points missing from the full 8, here 8 - 7 = 1.
  EXPECT_EQ(text_of("HP_Refill_Count_Text").find("<color=#ff5151>+ HP 1</color>") != std::string::npos, true);
  tap("Start_Button");
  ASSERT_EQ(live("DEFENSE_HPCharge_UI_Panel"), 1);
  EXPECT_EQ(moved_to_, "") << "the charge panel comes first";
  // Going on from the charge panel closes it and takes up the start it interrupted, without
  // requiring a refill.
  tap("Btn_Start");
  EXPECT_EQ(live("DEFENSE_HPCharge_UI_Panel"), 0);
  EXPECT_EQ(moved_to_, "Defense_Mode") << "start anyway";
}

TEST_F(DefensePanels, CarButtonAnswersWithAToastUntilStageFiveIsCleared) {
  ASSERT_NE(open_lobby(), nullptr);
  EXPECT_TRUE(shown("Slot_2_Lock_OJ"));
  tap("Slot_2_Button");
  EXPECT_EQ(live("ToastPopup"), 1);
  EXPECT_EQ(live("DEFENSE_CAR_UPGRADE_UI_Panel"), 0);
  tap("Top_Exit_Button");
  dismiss("ToastPopup");
  clear_defense(5);
  // The lobby was closed before the record changed, so this one is built with stage 5 already
  // cleared.
  ASSERT_NE(open_lobby(), nullptr);
  EXPECT_FALSE(shown("Slot_2_Lock_OJ"));
  tap("Slot_2_Button");
  EXPECT_EQ(live("DEFENSE_CAR_UPGRADE_UI_Panel"), 1);
}

// --- the charge panel -----------------------------------------------------------------------------------

TEST_F(DefensePanels, ChargeSpendsSecondCoinsOnDefensePointsOnly) {
  // A refill costs 500 second coins and gives 2 points, capped at 8: 5 becomes 7, while 7 becomes
  // 8 at the same price. One coin short, at 499, nothing changes hands.
  struct Case {
    int hp, coin2;
    int hp_after, coin2_after;
    bool shortage;
  };
  // At 8 points the refill charges nothing; short of 500 the currency panel opens.
  const Case cases[] = {{7, 1000, 8, 500, false}, {5, 600, 7, 100, false}, {8, 1000, 8, 1000, false}, {3, 499, 3, 499, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hp);
    record().Defense_HP = c.hp;
    record().User_DCoin = c.coin2;
    // Hearts and coins of the Scenario side get values of their own, so a charge booked to the
    // wrong side would show.
    record().User_HP = 4;
    record().User_Coin = 5000;
    ASSERT_NE(defense::Open_Defense_HP_Recover_Panel(nullptr), nullptr);
    frame();
    auto* panel = world_.find_component<defense::DEFENSE_HP_RECOVER_UI_Script>();
    ASSERT_NE(panel, nullptr);
    // The handler is called directly, so the refusal at 8 points is tested in the handler itself,
    // whatever the button shows.
    panel->Button_Up_Event("Btn_Coin");
    frame();
    EXPECT_EQ(record().Defense_HP, c.hp_after);
    EXPECT_EQ(record().User_DCoin, c.coin2_after);
    EXPECT_EQ(record().User_HP, 4) << "the Scenario hearts are not the Defense ones";
    EXPECT_EQ(record().User_Coin, 5000);
    EXPECT_EQ(live("Upgrade_UI_Panel"), c.shortage ? 1 : 0);
    // The saved copy is read only where coins were spent; the other cases have no change to save.
    if (c.coin2 != c.coin2_after) {
      EXPECT_EQ(stored().User_DCoin, c.coin2_after) << "saved at once";
    }
    // Which popup is up depends on the case. Both are cleared, because the next case counts live
    // panels again.
    dismiss("Upgrade_UI_Panel");
    dismiss("HPFull_UI_Panel");
    tap("CancelButton");
    ASSERT_EQ(live("DEFENSE_HPCharge_UI_Panel"), 0);
  }
}

TEST_F(DefensePanels, AdRefillFillsTheDefensePointsAndUsesADefenseRefill) {
  record().AD_Package = true;  // the reward is paid at once
  record().Defense_HP = 2;
  record().AD_Defense_Health_Count = 10;
  // Both ad counters start at 10, so the one that drops tells which was used.
  record().AD_Health_Count = 10;
  ASSERT_NE(defense::Open_Defense_HP_Recover_Panel(nullptr), nullptr);
  frame();
  EXPECT_EQ(text_of("AD_Info"), "10 / 10");
  tap("Btn_Ads");
  // The ad fills the points up completely, from 2 to 8, where the coin refill adds only 2.
  EXPECT_EQ(record().Defense_HP, 8);
  EXPECT_EQ(record().AD_Defense_Health_Count, 9);
  EXPECT_EQ(record().AD_Health_Count, 10);
  EXPECT_EQ(stored().AD_Defense_Health_Count, 9) << "saved at once";
  EXPECT_FALSE(shown("AD_Recover_Button_OJ")) << "full: nothing left to refill";
}

// --- the car panel -------------------------------------------------------------------------------------

class CarPanel : public DefensePanels {
 protected:
  void SetUp() override {
    DefensePanels::SetUp();
    // All three car weapons start out bought; the tests that need a locked turret lock weapon 23
    // themselves.
    for (int w : {21, 22, 23}) store().Weapon_Buy_State_Change(w, WEAPON_BUY_STATE::BUYOK);
  }
  // The store raises levels by a step, so the difference to the wanted level is passed. It may be
  // negative: going from 10 to 4 passes -6.
  void set_level(int weapon, int level) { store().Weapon_Level_UP(weapon, level - store().Weapon_Level(weapon)); }
  // Opens the panel through the hub, as the lobby's callers would, and then finds its script in
  // the world.
  defense::DEFENSE_CAR_UPGRADE_UI_Script* open() {
    core::Link_Script::i().Defense_Car_UI_Panel(nullptr, nullptr);
    frame();
    return world_.find_component<defense::DEFENSE_CAR_UPGRADE_UI_Script>();
  }
};

TEST_F(CarPanel, HeartsFollowTheLeastUpgradedWeaponAndAreStored) {
  struct Case {
    int levels[3];
    bool turret_locked;
    int hearts;
  };
  // The lowest of the three levels decides: 10 gives 6 hearts, a single 4 among tens gives 4, and
  // 30 throughout gives 8. A locked turret brings the car down to 4 even with every level at 10.
  const Case cases[] = {{{10, 10, 10}, false, 6}, {{10, 4, 10}, false, 4}, {{10, 10, 10}, true, 4}, {{30, 30, 30}, false, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hearts);
    for (int k = 0; k < 3; ++k) set_level(21 + k, c.levels[k]);
    // The state is written in both directions, since the lock from the third case would otherwise
    // still hold in the fourth.
    store().Weapon_Buy_State_Change(23, c.turret_locked ? WEAPON_BUY_STATE::LOCK : WEAPON_BUY_STATE::BUYOK);
    defense::DEFENSE_CAR_UPGRADE_UI_Script* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->CarHealth_Total, c.hearts);
    // Opening the panel also writes the hearts to the record, from which a Defense stage takes the
    // car's hit points.
    EXPECT_EQ(record().Car_HP, c.hearts);
    EXPECT_EQ(text_of("Car_Health_Text"), "Car hearts: " + std::to_string(c.hearts));
    tap("Button_Info");
    EXPECT_EQ(text_of("Car_Hp_Text"), "Car hearts: " + std::to_string(c.hearts));
    // The hearts shown sit in the middle of their window, however many.
    engine::ui::system().layout(world_, 1280, 720);
    engine::GameObject* row = world_.find("DEFENSE_CARHP_INFO_UI_Panel")->find_child("Window/Car_Health_OJ");
    ASSERT_NE(row, nullptr);
    // The limits start far outside the screen, so the first visible heart sets both. Hidden hearts
    // are skipped, as they would stretch the span and move its middle.
    float left = 1e9f, right = -1e9f;
    int seen = 0;
    for (engine::GameObject* heart : row->children()) {
      if (!heart->active_self()) continue;
      const engine::ui::Rect& r = heart->get_component<engine::ui::RectTransform>()->screen_rect();
      left = std::min(left, r.pos.x);
      right = std::max(right, r.pos.x + r.size.x);
      ++seen;
    }
    EXPECT_EQ(seen, c.hearts);
    // The layout is 1280 wide, so the middle is 640; one unit of rounding is allowed.
    EXPECT_NEAR((left + right) / 2.0f, 640.0f, 1.0f) << "from " << left << " to " << right;
    tap("Exit_Button");
    EXPECT_EQ(live("DEFENSE_CARHP_INFO_UI_Panel"), 0);
    tap("Top_Exit_Button");
    ASSERT_EQ(live("DEFENSE_CAR_UPGRADE_UI_Panel"), 0);
  }
}

TEST_F(CarPanel, UpgradePaysOnceWithWhatIsHeldAndIsSaved) {
  set_level(21, 1);
  // The row of the present level holds the price of the step to the next one.
  const data::cCarWeapon_Upgrade* step = data::DataTables::instance().Data_CSVTable().Find_Car_Weapon_Upgrade(21, 1);
  ASSERT_NE(step, nullptr);
  // Five coins over the price leave 5 after one payment, so a double charge would show, and the
  // second press is sure to fall short.
  record().User_DCoin = step->Upgrade_Coin2 + 5;
  defense::DEFENSE_CAR_UPGRADE_UI_Script* panel = open();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(shown("Upgrade_Button_DCoin_OJ"));
  EXPECT_EQ(text_of("Next_Cooltime_Value_Text").front(), '-') << "a shorter cool-down shows as a minus, no plus sign";
  tap("Upgrade_Button_Coin2");
  EXPECT_EQ(store().Weapon_Level(21), 2);
  EXPECT_EQ(record().User_DCoin, 5);
  EXPECT_EQ(stored().User_DCoin, 5);
  EXPECT_EQ(stored().Weapon_Save_Data.at(21).Level, 2);
  EXPECT_TRUE(shown("Upgrade_Effect_OJ"));
  // Too few second coins: the currency panel, no level.
  tap("Upgrade_Button_Coin2");
  EXPECT_EQ(store().Weapon_Level(21), 2);
  EXPECT_EQ(record().User_DCoin, 5);
  EXPECT_EQ(live("Upgrade_UI_Panel"), 1);
}

TEST_F(CarPanel, NothingIsPaidForALockedOrTopLevelWeapon) {
  store().Weapon_Buy_State_Change(23, WEAPON_BUY_STATE::LOCK);
  // Both currencies are plentiful, so only the lock or the top level can be the reason for a
  // refusal.
  record().User_DCoin = 1000000;
  record().User_Gold = 100000;
  defense::DEFENSE_CAR_UPGRADE_UI_Script* panel = open();
  ASSERT_NE(panel, nullptr);
  tap("Weapon_3");
  // The header names the chosen weapon; the list keeps its own names.
  auto label = [](const engine::Ref<engine::GameObject>& o) {
    // A missing object or text gives a readable marker, so the comparison fails with a message and
    // no null is dereferenced.
    auto* t = o ? o->get_component<engine::ui::Text>() : nullptr;
    return t ? t->text : std::string("<none>");
  };
  EXPECT_EQ(label(panel->Weapon_Name_Text), "Missile Turret");
  ASSERT_EQ(panel->List_Item_Script.size(), 3u);
  EXPECT_EQ(label(panel->List_Item_Script[0].Weapon_Name_Text), "Left Flamer");
  EXPECT_FALSE(shown("Upgrade_Button_DCoin_OJ"));
  panel->Coin2_Upgrade_Start();  // even when asked directly
  panel->Gold_Upgrade_Start();
  EXPECT_EQ(store().Weapon_Level(23), 1);
  EXPECT_EQ(record().User_DCoin, 1000000);
  tap("Weapon_1");
  set_level(21, panel->Weapon_Level_MAX);
  // The level was changed directly in the store, so the panel has to be refreshed before its
  // button and level text are read.
  panel->Weapon_Info_UI_Init();
  EXPECT_FALSE(shown("Upgrade_Button_DCoin_OJ"));
  EXPECT_EQ(text_of("Weapon_Level_Text"), "Lv." + std::to_string(panel->Weapon_Level_MAX) + "/" + std::to_string(panel->Weapon_Level_MAX));
  panel->Gold_Upgrade_Start();
  EXPECT_EQ(store().Weapon_Level(21), panel->Weapon_Level_MAX);
  // This covers both gold attempts, on the locked turret and on the weapon at its top level.
  EXPECT_EQ(record().User_Gold, 100000);
}

// --- the clear screen ---------------------------------------------------------------------------------

class ClearScreen : public DefensePanels {
 protected:
  // What a first clear of stage n with the first star paid, as the stage hands it to the hub's opener.
  void paid(int n, int coin2_before) {
    // For stage 7 this is 120 x 7 + 700 = 1,540; the first star makes it 1,640, and experience is
    // 1,000 + 20 x 7 = 1,140.
    const int basic = 120 * n + 700;
    total_ = basic + 100;
    paid_ = {{"Stage", n}, {"Difficulty", 0}, {"First_Clear", true}, {"Basic", basic}, {"Star", {100, 0, 0}},
             {"Star_Earned", {true, false, false}}, {"Total", total_}, {"Exp", 1000 + 20 * n}};
    // The total is credited before the screen opens, as the stage does it. Any later change in the
    // balance therefore comes from the screen.
    record().User_DCoin = coin2_before + total_;
  }
  defense::DEFENSERESULT_UI_Script* open() {
    EXPECT_TRUE(core::Link_Script::i().Defense_Result_UI_Panel(paid_, [this](int v) { exit_ = v; }));
    frame();
    return world_.find_component<defense::DEFENSERESULT_UI_Script>();
  }
  void run_to_end(defense::DEFENSERESULT_UI_Script& s) {
    // The frame limit turns a count-up that never ends into a failed check and not a hanging test.
    for (int i = 0; i < 2000 && s.GameResult_State != combat::GAMERESULT_STATE::END; ++i) frame();
    ASSERT_EQ(s.GameResult_State, combat::GAMERESULT_STATE::END);
  }
  // Stays at -1 until the screen reports which way the player left.
  int exit_ = -1;
  int total_ = 0;
  engine::Json paid_;
};

TEST_F(ClearScreen, CountsUpWhatTheStagePaidWithoutPayingAgain) {
  record().AD_Package = false;
  paid(7, 1000);
  defense::DEFENSERESULT_UI_Script* s = open();
  ASSERT_NE(s, nullptr);
  run_to_end(*s);
  // Stage 7 is the second stage of the second chapter, as in the lobby.
  EXPECT_EQ(text_of("Stage_Text"), "Chapter 2 - 2");
  EXPECT_EQ(text_of("Basic_Value_Text"), "1,540");
  EXPECT_EQ(text_of("Star_Coin_Value_Text_0"), "100");
  EXPECT_EQ(text_of("Total_Value_Text"), "1,640");
  EXPECT_EQ(text_of("Exp_Value_Text"), "1,140");
  EXPECT_EQ(text_of("Star_Info_Text_2"), "Keep the car from taking damage");
  EXPECT_EQ(record().User_DCoin, 1000 + 1640) << "the stage paid; the screen only shows it";
  tap("MainMenu_Button");
  EXPECT_EQ(exit_, static_cast<int>(combat::GAMERESULT_EXIT::MAINMENU_MOVE));
}

TEST_F(ClearScreen, TriplingPaysTwiceTheTotalInSecondCoinsOnce) {
  record().AD_Package = true;  // the extra reward comes without an ad, at the buttons
  paid(1, 0);
  defense::DEFENSERESULT_UI_Script* s = open();
  ASSERT_NE(s, nullptr);
  run_to_end(*s);
  // The extra reward arrives after the count-up has ended, so some frames pass before the balance
  // is read.
  for (int i = 0; i < 30; ++i) frame();
  // Stage 1 pays 820 + 100 = 920. The stage has already given that once, so tripling adds 1,840
  // and the balance ends at 2,760.
  EXPECT_EQ(record().User_DCoin, 3 * 920);
  EXPECT_EQ(stored().User_DCoin, 3 * 920);
  EXPECT_EQ(text_of("Total_Bonus_Text"), "2,760");
  EXPECT_FALSE(shown("AD_Button"));
  s->Get_Reward();  // a second grant finds it paid
  EXPECT_EQ(record().User_DCoin, 3 * 920);
  EXPECT_EQ(live("DEFENSE_ADS_RESULT_UI_Panel"), 0) << "no confirmation without an ad";
}

TEST_F(ClearScreen, TheTriplingAdPaysSecondCoinsOnceAndConfirmsThem) {
  record().AD_Package = false;
  // The device setting is static and outlasts the test, so the old value is kept here and put back
  // at the end.
  const core::DEFINE_DEVICE device = core::DEFINE_Script::Define_DEVICE;
  core::DEFINE_Script::Define_DEVICE = core::DEFINE_DEVICE::DEVELOPMENT_HOST;  // the ad's results come at once
  platform_.set_network_reachable(true);
  services::AD_MAX_Script::i().Reward_Load_State = services::AD_MAX_Script::REWARD_LOAD_STATE::COMPLETE;
  const int coin_before = record().User_Coin;
  paid(3, 200);
  defense::DEFENSERESULT_UI_Script* s = open();
  ASSERT_NE(s, nullptr);
  run_to_end(*s);
  frame();
  ASSERT_TRUE(shown("AD_Button")) << "offered while a rewarded ad is loaded";
  // Repeated presses must lead to a single payment. Calling the handler directly delivers all
  // three, even if the button is hidden after the first.
  for (int press = 0; press < 3; ++press) {
    s->Button_Up_Event("AD_Button");
    frame();
  }
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_TRUE(s->Tripled_Paid);
  // Stage 3 pays 360 + 700 + 100 = 1,160, so the balance ends at 200 + 3,480 = 3,680.
  EXPECT_EQ(record().User_DCoin, 200 + 3 * total_);
  EXPECT_EQ(stored().User_DCoin, 200 + 3 * total_);
  EXPECT_EQ(record().User_Coin, coin_before) << "the Scenario coins are not the Defense ones";
  ASSERT_EQ(live("DEFENSE_ADS_RESULT_UI_Panel"), 1);
  // The confirmation names only what the ad added, 2 x 1,160 = 2,320, and not the tripled total.
  EXPECT_EQ(text_of("Get_Reward_Value_Text"), "x " + core::Link_Script::String_Format(core::STRING_FORMAT::INTEGER_COMMA, 2 * total_));
  core::DEFINE_Script::Define_DEVICE = device;
}

TEST_F(ClearScreen, AdRewardPopupShowsTheSecondCoinsAdded) {
  // The popup shows the amount it is given and multiplies nothing: 1,840 is already the added
  // part, twice 920.
  core::Link_Script::i().Defense_Ads_Result_UI_Panel(1840, nullptr);
  frame();
  EXPECT_EQ(text_of("Get_Reward_Value_Text"), "x 1,840");
  tap("OK_Button");
  EXPECT_EQ(live("DEFENSE_ADS_RESULT_UI_Panel"), 0);
}

}  // namespace
}  // namespace defense_test
