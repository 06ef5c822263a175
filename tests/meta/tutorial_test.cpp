// The first-run tutorial: which step each screen opens, what each press does
// and saves, and the stage's own steps (the three opening screens, the
// screamer's air strike), on the real lobby and the real panel.
#include <gtest/gtest.h>

#include "combat/support_strikes.h"
#include "lobby_fixture.h"
#include "meta/tutorial_script.h"
#include "meta/weapon_shop_ui_script.h"
#include "meta/weapon_slot_ui_script.h"
#include "tests/combat/stage_fixture.h"

namespace {

using meta::TUTORIAL_Script;

// Lobby_Tutorial_Step is checked as a plain function of the saved index and two clear flags, EASY
// 5 and EASY 7; -1 means the lobby opens no step. Index 12 shows the gate: with EASY 7 open it
// gives -1, with it cleared it gives 12. Index 5 gives -1 as well, because the stage selection
// opens that step and not the lobby.
TEST(TutorialRules, TheLobbyOpensTheStepItsIndexAsksFor) {
  struct Case {
    int index;
    bool easy5, easy7;
    int step;
  } cases[] = {
      {0, false, false, 0},  {1, false, false, 0},  // a stored 1 starts again at step 0
      {2, true, true, -1},   {5, true, true, -1},   {9, true, true, -1},
      {10, false, false, -1},                        // Bonus is not open yet
      {10, true, false, 10}, {12, true, false, -1}, {12, true, true, 12},
      {14, true, true, -1},  {19, true, true, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(meta::Lobby_Tutorial_Step(c.index, c.easy5, c.easy7), c.step) << "index " << c.index;
  }
}

// Walks the whole step table in order and carries the last index written, so a step that wrote the
// same or a smaller index would fail. A negative write_index means the step writes nothing, and a
// negative next_step means no step follows at once.
TEST(TutorialRules, EveryStepMovesOnAndTheIndexOnlyGrows) {
  int index = 0;
  for (int step = 0; step < meta::kTutorialSteps; ++step) {
    const meta::Tutorial_Advance a = meta::Tutorial_Advance_Of(step);
    if (a.write_index >= 0) {
      EXPECT_GT(a.write_index, index) << "step " << step;
      index = a.write_index;
      // Step 0 writes 1 without saving; step 1 then writes 2 and saves it.
      EXPECT_EQ(a.save, a.write_index != 1) << "every index but step 0's is saved at once, step " << step;
    }
    if (a.next_step >= 0) {
      // A step may lead to its direct successor or to none, so no step can be skipped or repeated.
      EXPECT_EQ(a.next_step, step + 1);
    }
  }
  // The last index written has to be the finished mark, or the tutorial would not count as done
  // after its last step.
  EXPECT_EQ(index, meta::kTutorialFinished);
}

// --- In the lobby -----------------------------------------------------------------------------------

class TutorialLobbyTest : public lobby_test::LobbyTest {
 protected:
  // Looked up anew at each call and null when no panel is open. A press may close or replace the
  // panel, so tests fetch it again after one.
  TUTORIAL_Script* tutorial() { return world_.find_component<TUTORIAL_Script>(); }
  bool step_shown(TUTORIAL_Script* t, int step) {
    engine::GameObject* o = t->Tutorial_OJ[static_cast<size_t>(step)].get();
    return o && o->active_self();
  }
  void next() {
    TUTORIAL_Script* t = tutorial();
    // A failed ASSERT in a helper leaves the helper and not the test, which is why callers check
    // tutorial() again before they use it.
    ASSERT_NE(t, nullptr);
    t->Button_Up_Event("Next_Button");
    frame();
  }
};

// Follows steps 0 and 1, comparing the record in memory with the stored one to see which press
// saves.
TEST_F(TutorialLobbyTest, AFreshRecordIsLedFromTheLobbyIntoStageOne) {
  record().Tutorial_Index = 0;
  meta::MAINMENU_Script* menu = enter_lobby();
  ASSERT_NE(menu, nullptr);
  frame(3);
  TUTORIAL_Script* t = tutorial();
  ASSERT_NE(t, nullptr) << "the lobby opens step 0";
  EXPECT_TRUE(step_shown(t, 0));
  EXPECT_EQ(live("Tutorial_UI_Panel"), 1);

  next();
  ASSERT_NE(world_.find_component<meta::SCENARIO_UI_Script>(), nullptr) << "step 0 opens the stage selection";
  // The pointer from before the press may belong to a closed panel, so it is fetched again.
  t = tutorial();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Index, 1);
  EXPECT_TRUE(step_shown(t, 1));
  EXPECT_FALSE(step_shown(t, 0));
  EXPECT_EQ(record().Tutorial_Index, 1);
  EXPECT_EQ(stored().Tutorial_Index, 0) << "step 0 does not save: a quit here starts at step 0 again";

  next();
  EXPECT_EQ(stored().Tutorial_Index, 2) << "step 1 saves before the stage starts";
  EXPECT_EQ(hub().Now_Stage_Index, 1);
  // Either state counts as started: the frame run inside next() may already have taken the lobby
  // from the first to the second.
  EXPECT_EQ(menu->MainMenu_State == meta::MAINMENU_STATE::IN_GAME_MOVE_INIT ||
                menu->MainMenu_State == meta::MAINMENU_STATE::IN_GAME_MOVE,
            true)
      << "stage 1 starts";
}

// Both presses arrive with no frame between them, which is why next() is not used here. Had the
// second been taken as step 1's, the index would be 2 and the stage would be starting.
TEST_F(TutorialLobbyTest, OnePressMovesOneStepEvenWhenItArrivesTwiceInAFrame) {
  record().Tutorial_Index = 0;
  ASSERT_NE(enter_lobby(), nullptr);
  frame(3);
  TUTORIAL_Script* t = tutorial();
  ASSERT_NE(t, nullptr);
  t->Button_Up_Event("Next_Button");
  t->Button_Up_Event("Next_Button");
  EXPECT_EQ(t->Index, 1) << "the second press of the same frame is not step 1's";
  EXPECT_EQ(record().Tutorial_Index, 1);
}

// Runs steps 5 to 8 twice, once with coins to spare and once with none. The steps must advance
// alike in both; what differs is the weapon's level and the shortage popup.
TEST_F(TutorialLobbyTest, TheWeaponShopStepsBuyOneUpgradeOrOfferTheShortfall) {
  struct Case {
    int coins;
    bool upgrades;
  } cases[] = {{100000, true}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coins);
    record().Tutorial_Index = 5;
    record().User_Coin = c.coins;
    const int weapon = record().User_Weapon_Slot[0];
    // Read again in each round, because the first round has already raised this weapon by one
    // level.
    const int level = save::USER_SAVE_DATA_Script::i().Weapon_Level(weapon);
    meta::MAINMENU_Script* menu = enter_lobby();
    ASSERT_NE(menu, nullptr);
    frame(3);
    // The lobby opens nothing at index 5, so the test goes to the stage selection, where the step
    // appears.
    ASSERT_TRUE(menu->Scenario_Mode_UI_Panel());
    frame();
    TUTORIAL_Script* t = tutorial();
    ASSERT_NE(t, nullptr) << "the stage selection opens step 5 at index 5";
    EXPECT_EQ(t->Index, 5);
    next();  // step 5: the weapon shop on slot 1
    ASSERT_NE(world_.find_component<meta::WEAPON_SHOP_UI_Script>(), nullptr);
    EXPECT_EQ(tutorial()->Index, 6);
    next();  // step 6: one coin upgrade
    EXPECT_EQ(save::USER_SAVE_DATA_Script::i().Weapon_Level(weapon), c.upgrades ? level + 1 : level);
    EXPECT_EQ(world_.find_component<meta::UPGRADE_UI_Script>() != nullptr, !c.upgrades)
        << "too few coins open the shortage popup";
    ASSERT_NE(tutorial(), nullptr);
    EXPECT_EQ(tutorial()->Index, 7) << "and the tutorial still moves on";
    // Closing the shortage popup leaves both cases with the same screens open before step 7 is
    // pressed.
    if (auto* popup = world_.find_component<meta::UPGRADE_UI_Script>()) popup->Button_Up_Event("Exit_Button");
    frame();
    next();  // step 7: the shop closes
    frame();
    EXPECT_EQ(world_.find_component<meta::WEAPON_SHOP_UI_Script>(), nullptr);
    ASSERT_NE(tutorial(), nullptr);
    EXPECT_EQ(tutorial()->Index, 8);
    next();  // step 8: the next stage starts
    EXPECT_EQ(stored().Tutorial_Index, 9);
    EXPECT_EQ(tutorial(), nullptr);
    // Loading the empty scene drops this lobby and its panels, so the next round enters a new one
    // with its own index and coins.
    scenes_.load("Empty");
    frame(2);
  }
}

TEST_F(TutorialLobbyTest, AfterTheTutorialTheLobbyPaysTheUpdateRewardOnce) {
  record().Tutorial_Index = meta::kTutorialFinished;
  record().Update_Check = true;
  // Taken before the lobby is entered, since the entry itself pays the reward.
  const int gold = record().User_Gold;
  ASSERT_NE(enter_lobby(), nullptr);
  // The entry chain: answer every popup it opens until the lobby settles.
  for (int i = 0; i < 40; ++i) {
    frame();
    if (engine::ui::Button* ok = button("OK_Button")) {
      (void)ok;
      touch("OK_Button");
    }
  }
  EXPECT_EQ(tutorial(), nullptr) << "no tutorial step after the last";
  // The stored record is read, not the one in memory, so the pay and the cleared Update_Check flag
  // must both have been saved.
  EXPECT_EQ(stored().User_Gold, gold + data::GameConst::Update_Reward_Soft);
  EXPECT_FALSE(stored().Update_Check);
  EXPECT_EQ(stored().Attendance_State.size() > 0, true);

  scenes_.load("Empty");
  frame(2);
  ASSERT_NE(enter_lobby(), nullptr);
  // The second entry runs on the record the first one left. Gold must still be one reward above
  // the start; a second payment would put it two above.
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_EQ(stored().User_Gold, gold + data::GameConst::Update_Reward_Soft) << "paid once";
}

// --- In the stage ---------------------------------------------------------------------------------------

class TutorialStageTest : public stage_test::StageTest {
 protected:
  // The real tutorial panel and its interface parts; the stage keeps its fakes.
  void SetUp() override {
    game::register_game_components();
    StageTest::SetUp();
  }
  TUTORIAL_Script* tutorial() { return world_.find_component<TUTORIAL_Script>(); }
  save::SAVE_GAME_DATA stored() {
    // Load_Data reads into the live record, so the record in memory is copied out first and put
    // back afterwards. Without that, looking at the stored index would wipe changes the running
    // stage has not saved yet.
    save::SAVE_GAME_DATA in_memory = record();
    save::USER_SAVE_DATA_Script::i().Load_Data();
    save::SAVE_GAME_DATA on_disk = record();
    record() = in_memory;
    return on_disk;
  }
};

TEST_F(TutorialStageTest, TheFirstStageShowsThreeScreensThenBeginsOnce) {
  record().Tutorial_Index = 2;
  stage_test::TestGamePlay& g = Make_Stage(1, data::STAGE_DIFFICULTY::EASY, nullptr);
  // Steps_Until gives up after 600 steps; a result above 0 means the condition was met in time.
  ASSERT_GT(Steps_Until([&] { return tutorial() != nullptr; }, 600), 0) << "step 2 opens after the ready count-down";
  EXPECT_EQ(g.GamePlay_State_Return(), combat::GAMEPLAY_STATE::GAME_TUTORIAL);
  EXPECT_EQ(tutorial()->Index, 2);
  // Steps 2 and 3 move on by themselves; a quit meanwhile leaves index 2.
  for (int step = 2; step <= 4; ++step) {
    ASSERT_NE(tutorial(), nullptr);
    EXPECT_EQ(tutorial()->Index, step);
    EXPECT_EQ(stored().Tutorial_Index, 2) << "quitting on step " << step << " shows the three screens again";
    EXPECT_EQ(g.Zombie_Make_ID, 0) << "no zombie before the stage begins";
    // Nothing is pressed here, as the step's own clock must move it on. If it does not within 200
    // steps, the index check at the top of the next round fails. Step 4 is left open for the case
    // below.
    if (step < 4) Steps_Until([&] { return tutorial() && tutorial()->Index == step + 1; }, 200);
  }
  // Step 4: its clock runs out in the very frame the player presses Next.
  tutorial()->Destroy_Self = meta::kTutorialAutoStep;
  tutorial()->Button_Up_Event("Next_Button");
  world_.step_frame();
  EXPECT_EQ(stored().Tutorial_Index, 5);
  // Destroyed objects are flushed before the lookup, so that the closed panel is not found again.
  world_.flush_destroyed();
  EXPECT_EQ(tutorial(), nullptr);
  Run_To_Play(g);
  ASSERT_GT(Steps_Until([&] { return g.Zombie_Make_ID > 0; }, 600), 0) << "the stage begins after the three screens";
}

// Covers the step from the first scream to the strike: the wait at normal speed, the freeze, and
// the release by Next.
TEST_F(TutorialStageTest, TheScreamerStepFreezesThePlayThenItsAirStrikeEndsEveryZombie) {
  record().Tutorial_Index = 9;
  stage_test::TestGamePlay& g = Make_Stage(2, data::STAGE_DIFFICULTY::EASY, nullptr);
  Run_To_Play(g);
  // The strike needs targets, so the test waits for a zombie before it calls up the step.
  ASSERT_GT(Steps_Until([&] { return !g.Zombie_Script.empty(); }, 600), 0);
  hub().Tutorial_Panel(9);
  hub().Tutorial_Panel(9);  // the scream repeats while the step waits
  world_.step_frame();
  world_.flush_destroyed();
  std::vector<TUTORIAL_Script*> open;
  world_.find_components(open);
  ASSERT_EQ(open.size(), 1u) << "one tutorial panel at a time";
  TUTORIAL_Script* tut = open[0];
  EXPECT_TRUE(tut->Screamer_Step_Waiting());
  EXPECT_FLOAT_EQ(world_.time().time_scale(), 1.0f) << "the play goes on for the scream's 1.5 s";
  // The panel exists from the start of the scream, but its picture and the freeze come when the
  // waiting ends; checking them earlier would fail.
  Steps_Until([&] { return !tut->Screamer_Step_Waiting(); }, 200);
  EXPECT_TRUE(tut->Tutorial_OJ[9]->active_self());
  EXPECT_FLOAT_EQ(world_.time().time_scale(), 0.0f) << "then the game freezes under the step";

  tut->Button_Up_Event("Next_Button");
  // Read before any further step: the press itself has to set the speed back to 1 and save index
  // 10.
  EXPECT_FLOAT_EQ(world_.time().time_scale(), 1.0f);
  EXPECT_EQ(stored().Tutorial_Index, 10);
  for (auto& [id, z] : g.Zombie_Script) {
    auto* fake = g.Zombie(id);
    // Entries without a fake, or whose fake has no health left, are passed over. The others must
    // show one hit of exactly the strike's damage, so a strike that ran twice would show as 2.
    if (!fake || fake->hp_now <= 0) continue;
    EXPECT_EQ(fake->hits, 1) << "zombie " << id;
    EXPECT_EQ(fake->last_damage, meta::kTutorialStrikeDamage);
  }
  world_.step_frame();
  world_.flush_destroyed();
  EXPECT_EQ(world_.find_component<TUTORIAL_Script>(), nullptr);
}

// The stage is won between the scream and the moment the step would appear. The step must then
// give way without freezing the clear and without using up index 9.
TEST_F(TutorialStageTest, AScreamThatRunsIntoTheClearShowsNothingAndKeepsTheIndex) {
  record().Tutorial_Index = 9;
  stage_test::TestGamePlay& g = Make_Stage(2, data::STAGE_DIFFICULTY::EASY, nullptr);
  Run_To_Play(g);
  hub().Tutorial_Panel(9);
  world_.step_frame();
  ASSERT_NE(tutorial(), nullptr);
  g.GamePlay_State_Now = combat::GAMEPLAY_STATE::GAME_CLEAR_INIT;  // the stage is won meanwhile
  // The run has to outlast the scream's wait, or the panel would still be pending when it is
  // looked for.
  for (int i = 0; i < 120; ++i) world_.step_frame();
  world_.flush_destroyed();
  EXPECT_EQ(tutorial(), nullptr) << "the step closes unseen";
  EXPECT_EQ(record().Tutorial_Index, 9) << "the next scream shows it";
  EXPECT_GT(world_.time().time_scale(), 0.0f) << "the clear is not frozen";
}

}  // namespace

// --- The Defense steps, on the real Defense lobby and car panel ------------------------------------------

class TutorialDefenseTest : public TutorialLobbyTest {
 protected:
  save::USER_SAVE_DATA_Script& store() { return save::USER_SAVE_DATA_Script::i(); }
  void clear_scenario_chapter_one() {
    // Clearing EASY 1 to 7 meets both lobby conditions at once, EASY 5 for Bonus and EASY 7 for
    // Defense.
    for (int s = 1; s <= 7; ++s) store().Stage_Clear_State_Chage(s, save::STAGE_CLEAR_STATE::CLEAR, data::STAGE_DIFFICULTY::EASY);
  }
  meta::MAINMENU_Script* enter_defense_lobby() {
    meta::MAINMENU_Script* menu = enter_lobby();
    if (!menu) return nullptr;
    frame(3);
    menu->Defense_Mode_Button_Event();
    frame();
    // Null stands for a lobby that did not open as well as for a missing Defense panel, so one
    // ASSERT in the test covers both.
    return world_.find("DEFENSE_UI_Panel") ? menu : nullptr;
  }
};

// Index 12 opens step 12 in the lobby, its press leads to step 13 on the Defense screen, and that
// press stores 14 and starts the stage.
TEST_F(TutorialDefenseTest, StepsTwelveAndThirteenOpenTheDefenseLobbyAndStartItsFirstStage) {
  clear_scenario_chapter_one();
  record().Tutorial_Index = 12;
  meta::MAINMENU_Script* menu = enter_lobby();
  ASSERT_NE(menu, nullptr);
  frame(3);
  ASSERT_NE(tutorial(), nullptr) << "EASY 7 cleared: the lobby opens step 12";
  EXPECT_EQ(tutorial()->Index, 12);
  next();
  EXPECT_NE(world_.find("DEFENSE_UI_Panel"), nullptr) << "step 12 opens the Defense lobby";
  ASSERT_NE(tutorial(), nullptr);
  EXPECT_EQ(tutorial()->Index, 13);
  next();
  EXPECT_EQ(stored().Tutorial_Index, 14);
  EXPECT_EQ(hub().Game_Mode, core::GAME_MODE::DEFENSE) << "step 13 starts the first Defense stage";
  EXPECT_TRUE(menu->MainMenu_State == meta::MAINMENU_STATE::IN_GAME_MOVE_INIT ||
              menu->MainMenu_State == meta::MAINMENU_STATE::IN_GAME_MOVE);
}

// Two visits to the Defense lobby: steps 14 to 16 buy a weapon upgrade, then steps 17 and 18 buy
// one for the car. The second coins are set high enough that neither purchase meets the shortage
// popup.
TEST_F(TutorialDefenseTest, TheDefenseWeaponAndCarStepsEachBuyOneUpgradeAndFinishTheTutorial) {
  clear_scenario_chapter_one();
  record().User_DCoin = 1000000;
  record().Tutorial_Index = 14;
  // The upgrade must land on the weapon in the Defense slot, so its level is noted before the shop
  // opens.
  const int weapon = record().User_Defense_Slot;
  const int level = store().Weapon_Level(weapon);
  ASSERT_NE(enter_defense_lobby(), nullptr);
  ASSERT_NE(tutorial(), nullptr) << "the Defense lobby opens step 14";
  EXPECT_EQ(tutorial()->Index, 14);
  next();  // the Defense weapon shop on slot 1
  ASSERT_NE(world_.find_component<meta::WEAPON_SHOP_UI_Script>(), nullptr);
  EXPECT_EQ(world_.find_component<meta::WEAPON_SHOP_UI_Script>()->current_Mode_Kind, meta::WEAPON_MODE_KIND::DEFENSE);
  next();  // one upgrade in second coins
  EXPECT_EQ(store().Weapon_Level(weapon), level + 1);
  next();  // the shop closes and the step ends
  frame();
  EXPECT_EQ(world_.find_component<meta::WEAPON_SHOP_UI_Script>(), nullptr);
  EXPECT_EQ(tutorial(), nullptr);
  // Index 17 is stored although no step is open: the car steps wait for a later entry to the
  // lobby.
  EXPECT_EQ(stored().Tutorial_Index, 17);

  // The car's steps come once Defense stage 5 is cleared and the flame throwers are fitted.
  scenes_.load("Empty");
  // The lobby picks its step on entry, so the old one is dropped before the Defense clears are
  // written and a new one is entered.
  frame(2);
  for (int s = 1; s <= 5; ++s) store().Defense_Clear_State_Chage(s, save::STAGE_CLEAR_STATE::CLEAR, data::STAGE_DIFFICULTY::EASY);
  ASSERT_NE(enter_defense_lobby(), nullptr);
  ASSERT_NE(tutorial(), nullptr) << "the Defense lobby opens step 17";
  EXPECT_EQ(tutorial()->Index, 17);
  // A slot holding 0 is empty. The first slot is taken if it is fitted and the second otherwise;
  // the check below stops the test when both are empty, as there would be no level to compare.
  const int car_weapon = record().Car_Weapon_Slot[0] != 0 ? record().Car_Weapon_Slot[0] : record().Car_Weapon_Slot[1];
  ASSERT_NE(car_weapon, 0);
  const int car_level = store().Weapon_Level(car_weapon);
  next();  // the car panel
  EXPECT_NE(world_.find("DEFENSE_CAR_UPGRADE_UI_Panel"), nullptr);
  ASSERT_NE(tutorial(), nullptr);
  EXPECT_EQ(tutorial()->Index, 18);
  next();  // one car upgrade
  EXPECT_EQ(store().Weapon_Level(car_weapon), car_level + 1);
  // The last purchase both stores the finished mark and closes the tutorial, with no further step
  // to press.
  EXPECT_EQ(stored().Tutorial_Index, meta::kTutorialFinished);
  EXPECT_EQ(tutorial(), nullptr);
}

TEST_F(TutorialDefenseTest, StepsTenAndElevenOpenOnceBonusIsOpenAndStartARide) {
  // EASY 5 is the last stage cleared here, so step 10 has to open without EASY 7, which step 12
  // needs.
  for (int s = 1; s <= 5; ++s) store().Stage_Clear_State_Chage(s, save::STAGE_CLEAR_STATE::CLEAR, data::STAGE_DIFFICULTY::EASY);
  record().Tutorial_Index = 10;
  record().Bonus_Count = 3;
  meta::MAINMENU_Script* menu = enter_lobby();
  ASSERT_NE(menu, nullptr);
  frame(3);
  ASSERT_NE(tutorial(), nullptr) << "EASY 5 cleared: the lobby opens step 10";
  EXPECT_EQ(tutorial()->Index, 10);
  next();
  ASSERT_NE(tutorial(), nullptr);
  EXPECT_EQ(tutorial()->Index, 11);
  next();
  EXPECT_EQ(stored().Tutorial_Index, 12);
  EXPECT_EQ(hub().Game_Mode, core::GAME_MODE::BONUS) << "step 11 starts a Bonus ride";
  // Read from the stored record: the count went from 3 to 2 and was saved along with index 12.
  EXPECT_EQ(stored().Bonus_Count, 2) << "the ride spends one of the day's plays";
  EXPECT_TRUE(menu->MainMenu_State == meta::MAINMENU_STATE::IN_GAME_MOVE_INIT ||
              menu->MainMenu_State == meta::MAINMENU_STATE::IN_GAME_MOVE);
}
