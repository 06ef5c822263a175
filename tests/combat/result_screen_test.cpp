// The end of a Scenario stage: what a clear pays and when it is stored, the
// head-shot star, the clear screen's count-ups, skip and coin tripling, and
// the game-over screen.
#include <gtest/gtest.h>

#include "combat/result_ui_script.h"
#include "core/localize.h"
#include "core/popups.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "meta/hp_recover_ui_script.h"
#include "meta/reward_popup_script.h"
#include "services/ad_max_script.h"
#include "stage_fixture.h"

namespace {

using combat::GAMEOVER_UI_Script;
using combat::GAMEPLAY_STATE;
using combat::GAMERESULT_STATE;
using combat::GAMERESULT_UI_Script;
using data::STAGE_DIFFICULTY;
using stage_test::TestGamePlay;

// Base for the result and game-over tests. Clear_Stage pays out a stage, Run_To_Screen carries it
// on to the result panel, and Run_To moves that panel to a given state. Stored reads the save
// back, so a test can tell what is in memory from what has been written. The device setting is
// global and is saved and restored around each test.
class ResultTest : public stage_test::StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    // A fatal failure in the base set-up only returns from that function, so it has to be checked
    // here before the half-built world is used.
    if (HasFatalFailure()) return;
    engine::ui::register_ui_components();
    core::register_localize_components();
    core::register_popup_components();
    combat::register_result_components();
    // Popups opened by the screens become children of this canvas, and the level-up tests find
    // them there by name. It needs both components to act as a UI root.
    engine::GameObject& canvas = world_.create("Canvas_Camera_Type");
    canvas.add_component<engine::ui::RectTransform>();
    canvas.add_component<engine::ui::Canvas>();
    record().User_Level = 50;  // no level-up popup in these runs
    record().AD_Package = false;
    // Remember the global device before overwriting it on the next line; TearDown writes it back
    // so that the override does not leak into other tests.
    device_ = core::DEFINE_Script::Define_DEVICE;
    core::DEFINE_Script::Define_DEVICE = core::DEFINE_DEVICE::DEVELOPMENT_HOST;
  }
  void TearDown() override {
    core::DEFINE_Script::Define_DEVICE = device_;
    StageTest::TearDown();
  }

  // A stage of the shipped tables, run to the battle, then cleared with
  // `head_shots` head-shot kills of `made` zombies and no hit point lost.
  TestGamePlay& Clear_Stage(int stage, STAGE_DIFFICULTY d, int made, int head_shots) {
    TestGamePlay& g = Make_Stage(stage, d, nullptr);
    Run_To_Play(g);
    // These two counts are the inputs of the head-shot star: the share is head_shots out of
    // `made`. They must be in place before the state change, because the single step below reads
    // them and pays the reward.
    g.Zombie_Make_ID = made;
    g.Head_Shot_Total_Count = head_shots;
    // Jumps straight to the clear without fighting. The rewards come out of the real stage code
    // during the next step, so the returned stage already has its Reward_ and star fields filled.
    g.GamePlay_State_Now = GAMEPLAY_STATE::GAME_CLEAR_INIT;
    world_.step_frame();  // the clear bookkeeping
    return g;
  }
  // The stored record as the next start would read it; the one in memory is kept.
  save::SAVE_GAME_DATA Stored() {
    // Swaps an empty record in before loading, so that a value which was never written cannot pass
    // by still being in memory. The live record goes back afterwards and the running stage notices
    // nothing.
    auto& store = save::USER_SAVE_DATA_Script::i();
    save::SAVE_GAME_DATA in_memory = store.Save_Game_Data;
    store.Save_Game_Data = save::SAVE_GAME_DATA{};
    EXPECT_TRUE(store.Load_Data());
    save::SAVE_GAME_DATA stored = store.Save_Game_Data;
    store.Save_Game_Data = in_memory;
    return stored;
  }
  // Looks the panel up anew on each call and gives null when it is not in the world, so it also
  // serves to check that the screen has closed.
  GAMERESULT_UI_Script* Screen() {
    engine::GameObject* panel = world_.find("SCENARIO_RESULT_UI_Panel");
    return panel ? panel->get_component<GAMERESULT_UI_Script>() : nullptr;
  }
  GAMERESULT_UI_Script* Run_To_Screen(TestGamePlay& g) {
    // The limit of 600 steps stops a stuck stage from hanging the run. If it is reached, the
    // expectation below fails and the return value may be null, so callers assert on it.
    Steps_Until([&] { return g.GamePlay_State_Return() == GAMEPLAY_STATE::GAME_RESULT; }, 600);
    EXPECT_EQ(g.GamePlay_State_Return(), GAMEPLAY_STATE::GAME_RESULT);
    return Screen();
  }
  // Returns void because ASSERT macros need that. A failure here leaves only this helper; the
  // calling test carries on.
  void Run_To(GAMERESULT_UI_Script& s, GAMERESULT_STATE state) {
    Steps_Until([&] { return s.GameResult_State == state; }, 1200);
    ASSERT_EQ(s.GameResult_State, state);
  }
  // Returns a marker instead of failing on a missing label, so the mismatch shows up in the
  // caller's comparison.
  static std::string Text_Of(const engine::Ref<engine::GameObject>& label) {
    auto* t = label ? label->get_component<engine::ui::Text>() : nullptr;
    return t ? t->text : std::string("<none>");
  }
  static bool Active(const engine::Ref<engine::GameObject>& o) { return o && o->active_self(); }
  // A rewarded ad counts as available when the network is reachable and the load state is
  // complete, so both are set. Call this before the screen opens, as the screen decides from it
  // whether to offer the ad button.
  void Ads_Loaded() {
    platform_.set_network_reachable(true);
    services::AD_MAX_Script::i().Reward_Load_State = services::AD_MAX_Script::REWARD_LOAD_STATE::COMPLETE;
  }

  core::DEFINE_DEVICE device_ = core::DEFINE_DEVICE::DEVICE;
};

// --- what a clear pays -------------------------------------------------------------------------

TEST_F(ResultTest, FirstClearOfEasyThreePaysSixHundredAndAReplayOneFiftyBothStoredBeforeTheScreen) {
  auto& store = save::USER_SAVE_DATA_Script::i();
  // The first pass must count as a first clear, so the stage is unlocked and not yet cleared. The
  // second pass uses the same save and is therefore a replay.
  store.Stage_Clear_State_Chage(3, save::STAGE_CLEAR_STATE::UNLOCK, STAGE_DIFFICULTY::EASY);
  struct Case {
    const char* run;
    int coins, basic, exp;
    bool first;
  };
  // First clear: 300 basic coins plus 300 for the stars make 600, and the third star is checked
  // below as 100 of them. The replay gets 150 basic and nothing for stars already held. Experience
  // is 1270 both times.
  for (const Case& c : {Case{"first clear", 600, 300, 1270, true}, Case{"replay", 150, 150, 1270, false}}) {
    // Read again in each pass, since the first clear has already raised both values in the shared
    // record.
    const int coin_before = record().User_Coin;
    const float exp_before = record().User_Exp;
    TestGamePlay& g = Clear_Stage(3, STAGE_DIFFICULTY::EASY, 10, 10);
    EXPECT_EQ(g.Get_Star_Count, 3) << c.run;
    // Despite its name, Repeat_Check is true on the first clear and false on the replay.
    EXPECT_EQ(g.Repeat_Check, c.first) << c.run;
    EXPECT_EQ(g.Reward_Basic_Value, c.basic) << c.run;
    EXPECT_EQ(g.Reward_Total_Value, c.coins) << c.run;
    EXPECT_EQ(g.Reward_Exp_Value, c.exp) << c.run;
    EXPECT_EQ(g.GamePlay_State_Return(), GAMEPLAY_STATE::GAME_CLEAR) << "paid before the slow motion";
    // A kill of the app from here on loses nothing: the stored record has it all.
    const save::SAVE_GAME_DATA stored = Stored();
    EXPECT_EQ(stored.User_Coin, coin_before + c.coins) << c.run;
    EXPECT_FLOAT_EQ(stored.User_Exp, exp_before + static_cast<float>(c.exp)) << c.run;
    EXPECT_EQ(record().User_Coin, coin_before + c.coins) << c.run;
    // The screen shows what was paid and pays nothing more.
    GAMERESULT_UI_Script* s = Run_To_Screen(g);
    ASSERT_NE(s, nullptr) << c.run;
    Run_To(*s, GAMERESULT_STATE::END);
    EXPECT_EQ(Text_Of(s->Basic_Value_Text), std::to_string(c.basic)) << c.run;
    EXPECT_EQ(Text_Of(s->Total_Value_Text), std::to_string(c.coins)) << c.run;
    // Experience is shown with a thousands separator, 1,270, so the expected text goes through the
    // same formatter. The coin values here stay below a thousand and compare equal without it.
    EXPECT_EQ(Text_Of(s->Exp_Value_Text), core::Link_Script::String_Format(core::STRING_FORMAT::INTEGER_COMMA, c.exp))
        << c.run;
    EXPECT_EQ(Text_Of(s->Star_Coin_Value_Text[2]), c.first ? "100" : "0") << c.run;
    // Same sum as right after the clear: running the count-ups to the end must not pay a second
    // time.
    EXPECT_EQ(record().User_Coin, coin_before + c.coins) << c.run;
    EXPECT_TRUE(g.Stage_Run_Settled);
    // Stage and screen both go before the next pass, because the panel is found by name and a
    // leftover one could be picked up instead.
    g.object().destroy();
    s->object().destroy();
    world_.step_frame();
  }
  // Clearing stage 3 also opens stage 4. The replay must leave that state as it is.
  EXPECT_EQ(store.Stage_Clear_State_Return(4, STAGE_DIFFICULTY::EASY), save::STAGE_CLEAR_STATE::UNLOCK);
}

TEST_F(ResultTest, HeadShotStarAtTenPercentComputedInFloatingPoint) {
  struct Case {
    int made, head_shots;
    bool star;
  };
  // The limit is inclusive: 1 of 10 is exactly 10 % and earns the star, 1 of 9 is about 11.1 %,
  // and 1 of 11 is about 9.1 % and misses. With no zombies made there is no share to take, and the
  // answer is no star.
  for (const Case& c : {Case{9, 1, true}, Case{10, 1, true}, Case{11, 1, false}, Case{0, 0, false}}) {
    EXPECT_EQ(combat::GAMEPLAY_Script::HeadShot_Star_Check(c.head_shots, c.made), c.star) << c.made << " made";
    TestGamePlay& g = Clear_Stage(2, STAGE_DIFFICULTY::EASY, c.made, c.head_shots);
    EXPECT_EQ(g.Get_Star_Check[2], c.star) << c.made << " made";
    // Checked in the save only when the star is due. The passes share one record and the first
    // pass has already earned this star, so its absence could not be expected later.
    if (c.star) {
      EXPECT_TRUE(save::USER_SAVE_DATA_Script::i().Stage_Clear_Star_Return(2, 2, STAGE_DIFFICULTY::EASY));
    }
    // The other two stars are met in each pass, since Clear_Stage loses no hit points. The
    // head-shot star alone moves the count between 2 and 3.
    EXPECT_EQ(g.Get_Star_Count, c.star ? 3 : 2) << c.made << " made";
    g.object().destroy();
    world_.step_frame();
  }
  // Whole-number division would give 11 here instead of 11.11.
  EXPECT_DOUBLE_EQ(combat::GAMEPLAY_Script::HeadShot_Percent_Of(1, 9), 100.0 / 9.0);
}

// --- the clear screen ----------------------------------------------------------------------------

TEST_F(ResultTest, AdFreePlayerSeesTheTripledTotalAtOnceWithNoAdButtonAndIsPaidOnce) {
  // Owning the package has to be set before the clear. An ad is marked as loaded as well, so the
  // missing button is due to the package and not to a lack of ads.
  record().AD_Package = true;
  Ads_Loaded();
  save::USER_SAVE_DATA_Script::i().Stage_Clear_State_Chage(3, save::STAGE_CLEAR_STATE::UNLOCK, STAGE_DIFFICULTY::EASY);
  const int coin_before = record().User_Coin;
  TestGamePlay& g = Clear_Stage(3, STAGE_DIFFICULTY::EASY, 10, 10);
  GAMERESULT_UI_Script* s = Run_To_Screen(g);
  ASSERT_NE(s, nullptr);
  Run_To(*s, GAMERESULT_STATE::END);
  for (int i = 0; i < 30; ++i) world_.step_frame();
  EXPECT_TRUE(s->AD_View_Check);
  EXPECT_FALSE(Active(s->AD_Button_OJ));
  EXPECT_TRUE(Active(s->Total_Bonus_OJ));
  EXPECT_FALSE(Active(s->Total_OJ));
  // The first clear of stage 3 pays 600, as shown above, and three times that is 1,800. Both
  // labels carry the tripled total, but only the bonus one is visible.
  EXPECT_EQ(Text_Of(s->Total_Bonus_Text), "1,800");
  EXPECT_EQ(Text_Of(s->Total_Value_Text), "1,800");
  EXPECT_EQ(record().User_Coin, coin_before + 1800);
  EXPECT_EQ(Stored().User_Coin, coin_before + 1800);
  // Calls the handler directly, as a late tap might, to show that the grant itself refuses and
  // does not rely on the button being hidden.
  s->Button_Up_Event("AD_Button");
  for (int i = 0; i < 10; ++i) world_.step_frame();
  EXPECT_EQ(record().User_Coin, coin_before + 1800) << "nothing more for a hidden button";
  EXPECT_TRUE(Active(s->Retry_Button_OJ));
  EXPECT_TRUE(Active(s->MainMenu_Button_OJ));
}

TEST_F(ResultTest, TheTriplingAdPaysExactlyOnceHowEverOftenItIsPressed) {
  Ads_Loaded();
  const int coin_before = record().User_Coin;
  TestGamePlay& g = Clear_Stage(1, STAGE_DIFFICULTY::EASY, 10, 0);
  // Taken from the stage rather than written as a number, so the test follows the tables. The
  // assert keeps it from passing with a total of zero, where one and three times are the same.
  const int total = g.Reward_Total_Value;
  ASSERT_GT(total, 0);
  GAMERESULT_UI_Script* s = Run_To_Screen(g);
  ASSERT_NE(s, nullptr);
  // This press comes before END and must have no effect; the coin check after the count-up would
  // show the extra pay.
  s->Button_Up_Event("AD_Button");  // not before the exits are open
  Run_To(*s, GAMERESULT_STATE::END);
  world_.step_frame();
  EXPECT_EQ(record().User_Coin, coin_before + total);
  ASSERT_TRUE(Active(s->AD_Button_OJ)) << "offered while a rewarded ad is loaded";
  // Three presses in successive frames must still lead to a single grant, including any that come
  // while the first ad is being handled.
  for (int press = 0; press < 3; ++press) {
    s->Button_Up_Event("AD_Button");
    world_.step_frame();
  }
  for (int i = 0; i < 30; ++i) world_.step_frame();
  EXPECT_TRUE(s->AD_View_Check);
  EXPECT_TRUE(s->Tripled_Paid);
  // The clear has already paid the total once, so the ad adds two more to reach three times.
  // Paying three on top would give four.
  EXPECT_EQ(record().User_Coin, coin_before + 3 * total);
  EXPECT_EQ(Stored().User_Coin, coin_before + 3 * total);
  EXPECT_FALSE(Active(s->AD_Button_OJ));
  EXPECT_TRUE(Active(s->Total_Bonus_OJ));
  s->Get_Reward();
  EXPECT_EQ(record().User_Coin, coin_before + 3 * total) << "a second grant is refused";
}

TEST_F(ResultTest, SkipSpeedNeverOutlivesTheCountUp) {
  struct Case {
    const char* when;
    GAMERESULT_STATE press_at;
    bool leave_during_skip;  // the screen goes (scene change) while skipping
  };
  const Case cases[] = {
      {"basic coins", GAMERESULT_STATE::BASIC_UI, false},
      {"experience", GAMERESULT_STATE::EXP_UI, false},
      {"after the count-up", GAMERESULT_STATE::END, false},
      {"then the screen closes", GAMERESULT_STATE::STAR_0_UI, true},
  };
  for (const Case& c : cases) {
    TestGamePlay& g = Clear_Stage(1, STAGE_DIFFICULTY::EASY, 10, 0);
    GAMERESULT_UI_Script* s = Run_To_Screen(g);
    ASSERT_NE(s, nullptr) << c.when;
    // At the default speed a count might finish before the press lands. The press must fall inside
    // the named state for the first two rows and the last.
    s->Count_Up_Time = 1.0f;  // long enough to press inside each count
    Run_To(*s, c.press_at);
    s->Button_Up_Event("Skip_Button");
    const bool counting = c.press_at != GAMERESULT_STATE::END;
    // Skipping runs the whole world's clock at five times the speed. Pressed after the count-up
    // there is nothing to skip, and the clock stays at 1.
    EXPECT_EQ(world_.time().time_scale(), counting ? 5.0f : 1.0f) << c.when;
    if (c.leave_during_skip) {
      // The time scale belongs to the world and outlives the panel, so a screen destroyed in the
      // middle of a skip has to put it back on its way out. Otherwise the next scene would run
      // five times too fast.
      s->object().destroy();
      world_.step_frame();
      EXPECT_EQ(world_.time().time_scale(), 1.0f) << c.when;
    } else {
      int steps_at_5 = 0;
      // Relies on the order of the enumerators: states before PLAYER_LEVEL_CHECK_INIT belong to
      // the count-up. The step limit ends the loop if the screen gets stuck.
      while (s->GameResult_State < GAMERESULT_STATE::PLAYER_LEVEL_CHECK_INIT && steps_at_5 < 1000) {
        world_.step_frame();
        ++steps_at_5;
      }
      EXPECT_EQ(world_.time().time_scale(), 1.0f) << c.when << ": the count-up is over";
      EXPECT_FALSE(Active(s->Skip_Button_OJ)) << c.when;
      Run_To(*s, GAMERESULT_STATE::END);
      for (int i = 0; i < 20; ++i) world_.step_frame();
      EXPECT_EQ(world_.time().time_scale(), 1.0f) << c.when;
      s->Button_Up_Event("MainMenu_Button");
      world_.step_frame();
      EXPECT_EQ(world_.time().time_scale(), 1.0f) << c.when;
      EXPECT_EQ(g.GamePlay_State_Return(), GAMEPLAY_STATE::MAINMENU_MOVE) << c.when;
      // The lobby reads this to know which page to open, so leaving a Scenario stage leads back to
      // the Scenario page.
      EXPECT_EQ(hub().MainMenu_Open_Type, core::MAIN_MENU_OPEN_TYPE::SCENARIO_UI) << c.when;
    }
    g.object().destroy();
    world_.step_frame();
  }
}

TEST_F(ResultTest, RetryFromTheClearScreenReloadsTheStage) {
  TestGamePlay& g = Clear_Stage(1, STAGE_DIFFICULTY::EASY, 5, 0);
  GAMERESULT_UI_Script* s = Run_To_Screen(g);
  ASSERT_NE(s, nullptr);
  s->Button_Up_Event("Retry_Button");
  // A press during the count-up is ignored, so the stage stays in GAME_RESULT. The same press
  // after END goes through.
  EXPECT_EQ(g.GamePlay_State_Return(), GAMEPLAY_STATE::GAME_RESULT) << "the exits open after the count-up";
  Run_To(*s, GAMERESULT_STATE::END);
  s->Button_Up_Event("Retry_Button");
  world_.step_frame();
  EXPECT_EQ(g.GamePlay_State_Return(), GAMEPLAY_STATE::RETRY);
  // The test stage notes the scene it was asked to load, so a non-empty name stands for a reload.
  EXPECT_FALSE(g.Reloaded_Scene.empty());
  EXPECT_EQ(Screen(), nullptr) << "the screen closed";
}

TEST_F(ResultTest, ALevelUpWaitsForItsPopupAndAPopupThatCannotAnswerDoesNotHoldTheScreen) {
  // First without the popup's code in the game (it is dropped), then with it
  // (the screen waits until the player closes it).
  for (const bool popup_code : {false, true}) {
    // Registration lasts for the rest of the test, so the pass without the popup's code has to
    // come first.
    if (popup_code) meta::register_reward_popup_components();
    record().User_Level = 1;  // the first clear's 1,000 experience and more make level 2
    record().User_Exp = 0.0f;
    TestGamePlay& g = Clear_Stage(1, STAGE_DIFFICULTY::EASY, 10, 0);
    // Confirms that the experience just paid really makes a level-up pending; without it the
    // screen would have no popup to wait for and the test would show nothing.
    ASSERT_TRUE(hub().Player_LevelUp_Check());
    GAMERESULT_UI_Script* s = Run_To_Screen(g);
    ASSERT_NE(s, nullptr);
    // Waits for this state or a later one. Without the popup's code the screen may pass straight
    // through the check, and waiting for equality would then use up the whole limit.
    Steps_Until([&] { return s->GameResult_State >= GAMERESULT_STATE::PLAYER_LEVEL_CHECK; }, 1200);
    if (popup_code) {
      ASSERT_EQ(s->GameResult_State, GAMERESULT_STATE::PLAYER_LEVEL_CHECK);
      engine::GameObject* canvas = world_.find("Canvas_Camera_Type");
      ASSERT_NE(canvas, nullptr);
      ASSERT_FALSE(canvas->children().empty());
      // The newest child of the canvas is the popup. It is held by a Ref, because closing destroys
      // it and the loop below must notice that.
      engine::Ref<engine::GameObject> popup(canvas->children().back());
      auto* panel = popup->get_component<core::Panel_Script>();
      ASSERT_NE(panel, nullptr);
      for (int i = 0; i < 60; ++i) world_.step_frame();
      EXPECT_EQ(s->GameResult_State, GAMERESULT_STATE::PLAYER_LEVEL_CHECK) << "waits for the popup";
      EXPECT_FALSE(Active(s->Retry_Button_OJ));
      // Closing can take more than one press, as the first OK may just decline the bonus. The loop
      // stops once the popup is gone, and five tries bound it.
      for (int i = 0; i < 5 && popup; ++i) {
        popup->get_component<core::Panel_Script>()->Button_Up_Event("OK_Button");
        world_.step_frame();
      }
      EXPECT_FALSE(popup) << "OK (decline the bonus, then close) closes the level-up popup";
    }
    Run_To(*s, GAMERESULT_STATE::END);
    EXPECT_TRUE(Active(s->Retry_Button_OJ));
    EXPECT_FALSE(s->Tripled_Paid) << "no ad was watched";
    EXPECT_EQ(world_.time().time_scale(), 1.0f);
    s->object().destroy();
    g.object().destroy();
    world_.step_frame();
  }
}

TEST_F(ResultTest, TheLevelUpPopupsAdAlsoTriplesTheCoinsOnceWithoutASecondRewardPopup) {
  meta::register_reward_popup_components();
  Ads_Loaded();
  record().User_Level = 1;
  record().User_Exp = 0.0f;
  const int coin_before = record().User_Coin;
  TestGamePlay& g = Clear_Stage(1, STAGE_DIFFICULTY::EASY, 10, 0);
  const int total = g.Reward_Total_Value;
  GAMERESULT_UI_Script* s = Run_To_Screen(g);
  ASSERT_NE(s, nullptr);
  Steps_Until([&] { return s->GameResult_State >= GAMERESULT_STATE::PLAYER_LEVEL_CHECK; }, 1200);
  ASSERT_EQ(s->GameResult_State, GAMERESULT_STATE::PLAYER_LEVEL_CHECK);
  engine::Ref<engine::GameObject> popup(world_.find("Canvas_Camera_Type")->children().back());
  // Takes the popup's ad instead of declining it. The later checks show that this one ad both sets
  // Level_Up_AD and pays for the tripled stage coins.
  popup->get_component<core::Panel_Script>()->Button_Up_Event("AD_Button");
  for (int i = 0; i < 5 && popup; ++i) {
    world_.step_frame();
    // Tested again after the step, since the popup may have been destroyed during it.
    if (popup) popup->get_component<core::Panel_Script>()->Button_Up_Event("OK_Button");
  }
  ASSERT_FALSE(popup);
  auto reward_popups = [&] {
    int n = 0;
    for (engine::GameObject* c : world_.find("Canvas_Camera_Type")->children()) n += c->name() == "ADS_RESULT_UI_Panel";
    return n;
  };
  // Counted once the popup has closed and before the screen reaches END, so a reward panel opened
  // for the tripling would raise the number.
  const int popups_before = reward_popups();
  Run_To(*s, GAMERESULT_STATE::END);
  for (int i = 0; i < 10; ++i) world_.step_frame();
  EXPECT_TRUE(s->Level_Up_AD);
  EXPECT_TRUE(s->Tripled_Paid);
  EXPECT_EQ(record().User_Coin, coin_before + 3 * total);
  // The tripling is used up, so the screen must not offer its own ad for the same coins.
  EXPECT_FALSE(Active(s->AD_Button_OJ));
  EXPECT_EQ(reward_popups(), popups_before) << "the level-up popup's own ad showed its reward";
}

TEST_F(ResultTest, LeavingForTheLobbyShowsAnInterstitialOnlyPastItsStageAndWithoutTheAdPackage) {
  struct Case {
    bool stage_cleared, ad_package, due;
  };
  auto& store = save::USER_SAVE_DATA_Script::i();
  // The ad is due only in the middle row: stage 6 cleared and no ad package. A locked stage or the
  // package is enough to suppress it.
  for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{true, true, false}}) {
    store.Stage_Clear_State_Chage(6, c.stage_cleared ? save::STAGE_CLEAR_STATE::CLEAR : save::STAGE_CLEAR_STATE::LOCK,
                                  STAGE_DIFFICULTY::EASY);
    record().AD_Package = c.ad_package;
    EXPECT_EQ(combat::Result_Interstitial_Due(6), c.due) << c.stage_cleared << c.ad_package;
  }
}

// --- game over ---------------------------------------------------------------------------------------

TEST_F(ResultTest, GameOverStoresZeroHitPointsAndItsScreenWorksWithTimeStopped) {
  TestGamePlay& g = Make_Stage(1, STAGE_DIFFICULTY::EASY, nullptr);
  Run_To_Play(g);
  // The last heart is lost: the record holds 0 in memory until the game over writes it.
  record().User_HP = 0;
  g.GameOver_Init();
  ASSERT_EQ(g.GamePlay_State_Return(), GAMEPLAY_STATE::GAME_OVER_INIT);
  // Step 2 is where the game-over sequence has stored the record, stopped the clock and opened its
  // panel, which the checks below read.
  Steps_Until([&] { return g.GameOver_Ani_Step == 2; }, 600);
  ASSERT_EQ(g.GameOver_Ani_Step, 2);
  // Read through Stored, because the zero was set in memory only and would otherwise be lost if
  // the app were closed here.
  EXPECT_EQ(Stored().User_HP, 0);
  EXPECT_EQ(world_.time().time_scale(), 0.0f);
  EXPECT_TRUE(g.Stage_Run_Settled);
  engine::GameObject* panel = world_.find("GAMEOVER_UI_Panel");
  ASSERT_NE(panel, nullptr);
  auto* screen = panel->get_component<GAMEOVER_UI_Script>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->Result_Key, 81);
  auto* result_label = screen->ResultText ? screen->ResultText->get_component<core::Localizer>() : nullptr;
  ASSERT_NE(result_label, nullptr);
  EXPECT_EQ(result_label->StringKey, 81);
  // The world still steps at a time scale of 0, but scaled time does not advance. The button has
  // to answer without waiting on any scaled timer.
  for (int i = 0; i < 10; ++i) world_.step_frame();
  screen->Button_Up_Event("MainMenu_Button");
  world_.step_frame();
  EXPECT_EQ(g.GamePlay_State_Return(), GAMEPLAY_STATE::MAINMENU_MOVE);
  // Leaving has to start the clock again; the stop is world-wide and would freeze the lobby too.
  EXPECT_EQ(world_.time().time_scale(), 1.0f);
  EXPECT_EQ(Stored().User_HP, 0);
}

}  // namespace

// --- retry short of hit points ------------------------------------------------------------------------

TEST_F(ResultTest, RetryWithSevenHitPointsOffersTheRefillOverTheGameOverScreen) {
  meta::register_hp_recover_components();
  struct Case {
    const char* answer;
    bool restarts;
  };
  // Seven is one point short of the eight that restart at once. Cancelling goes back to the
  // game-over screen, while the start button restarts the stage even with seven.
  for (const Case& c : {Case{"CancelButton", false}, Case{"Btn_Start", true}}) {
    SCOPED_TRACE(c.answer);
    TestGamePlay& g = Make_Stage(1, STAGE_DIFFICULTY::EASY, nullptr);
    Run_To_Play(g);
    record().User_HP = 7;
    g.GameOver_Init();
    Steps_Until([&] { return g.GameOver_Ani_Step == 2; }, 600);
    engine::GameObject* panel = world_.find("GAMEOVER_UI_Panel");
    ASSERT_NE(panel, nullptr);
    panel->get_component<combat::GAMEOVER_UI_Script>()->Button_Up_Event("Retry_Button");
    world_.step_frame();
    engine::GameObject* refill = world_.find("HPCharge_UI_Panel");
    ASSERT_NE(refill, nullptr) << "the recharge panel opens";
    EXPECT_NE(world_.find("GAMEOVER_UI_Panel"), nullptr) << "over the game-over screen";
    refill->get_component<meta::HP_RECOVER_UI_Script>()->Button_Up_Event(c.answer);
    world_.step_frame();
    // Destroyed objects are flushed so that the lookup below cannot still find the closed panel.
    world_.flush_destroyed();
    EXPECT_EQ(world_.find("HPCharge_UI_Panel"), nullptr);
    EXPECT_EQ(!g.Reloaded_Scene.empty(), c.restarts);
    // After a cancel the stage has to be back in GAME_OVER, not left half-way in RETRY, or the
    // screen's other buttons would no longer work.
    EXPECT_EQ(g.GamePlay_State_Return(), c.restarts ? GAMEPLAY_STATE::RETRY : GAMEPLAY_STATE::GAME_OVER);
    ASSERT_NE(world_.find("GAMEOVER_UI_Panel"), nullptr) << "the screen stays until the stage reloads";
    if (!c.restarts) {
      // Still in charge: its own buttons answer.
      world_.find("GAMEOVER_UI_Panel")->get_component<combat::GAMEOVER_UI_Script>()->Button_Up_Event("MainMenu_Button");
      world_.step_frame();
      EXPECT_EQ(g.GamePlay_State_Return(), GAMEPLAY_STATE::MAINMENU_MOVE);
    } else {
      // The reload is only noted by the test stage and no scene change clears the world, so the
      // panel is removed by hand before the next pass looks one up by name.
      world_.find("GAMEOVER_UI_Panel")->destroy();
    }
    g.object().destroy();
    world_.step_frame();
    world_.flush_destroyed();
  }
}

// The retry step itself (a retry that reached the stage, as the result and
// game-over screens' delegates send it): short of hit points the recharge
// opens and decides; with eight the stage reloads at once.
TEST_F(ResultTest, ARetryStepShortOfHitPointsOpensTheRechargeWhichDecides) {
  meta::register_hp_recover_components();
  struct Case {
    const char* what;
    int hp;
    const char* answer;  // nullptr: no recharge expected
    bool reloads;
    float time_scale;
  };
  // Eight points restart without asking and bring the clock back to 1. With seven, the recharge
  // decides: a cancel leaves the clock at 0, since the player is still under the game-over screen,
  // and a start sets it to 1.
  for (const Case& c : {Case{"8 points: at once", 8, nullptr, true, 1.0f},
                        Case{"7 points, cancelled", 7, "CancelButton", false, 0.0f},
                        Case{"7 points, started anyway", 7, "Btn_Start", true, 1.0f}}) {
    SCOPED_TRACE(c.what);
    TestGamePlay& g = Make_Stage(1, STAGE_DIFFICULTY::EASY, nullptr);
    Run_To_Play(g);
    record().User_HP = c.hp;
    world_.time().set_time_scale(0.0f);  // as under the game-over screen
    // Sends the exit code straight to the stage, as the screen's delegate would, so no game-over
    // panel is needed and the stage's own hit-point check is what gets tested.
    g.GameOver_UI_Panel_Delegate(static_cast<int>(combat::GAMEOVER_EXIT::RETRY));
    world_.step_frame();
    engine::GameObject* refill = world_.find("HPCharge_UI_Panel");
    // The recharge must appear exactly when the row names an answer, so the check covers both a
    // missing panel and an unwanted one.
    EXPECT_EQ(refill != nullptr, c.answer != nullptr);
    if (refill && c.answer) {
      // Opening the recharge must not start the reload on its own; the stage holds the retry until
      // the player has answered.
      EXPECT_TRUE(g.Reloaded_Scene.empty()) << "nothing restarts before the answer";
      refill->get_component<meta::HP_RECOVER_UI_Script>()->Button_Up_Event(c.answer);
      world_.step_frame();
      world_.flush_destroyed();
      EXPECT_EQ(world_.find("HPCharge_UI_Panel"), nullptr);
    }
    EXPECT_EQ(!g.Reloaded_Scene.empty(), c.reloads);
    EXPECT_EQ(world_.time().time_scale(), c.time_scale);
    EXPECT_NE(g.GamePlay_State_Return(), GAMEPLAY_STATE::MAINMENU_MOVE) << "a retry never drops to the lobby";
    // The cancelled row leaves the clock stopped, and the next pass needs it running to bring its
    // stage up to the battle.
    world_.time().set_time_scale(1.0f);
    g.object().destroy();
    world_.step_frame();
    world_.flush_destroyed();
  }
}
