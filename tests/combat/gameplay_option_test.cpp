// The in-stage options panel over a paused stage: how it opens, the one way
// out it reports, and what every way out stores and applies.
#include <gtest/gtest.h>

#include <vector>

#include "combat/gameplay_option_ui_script.h"
#include "combat/player_components.h"
#include "combat/player_script.h"
#include "core/localize.h"
#include "core/popups.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "zombies/zombie_types.h"
#include "tests/combat/stage_fixture.h"
#include "tests/support/ui_driver.h"

namespace {

using combat::GAMEPLAY_OPTION_UI_Script;
using combat::GAMEPLAY_STATE;

// Starts a stage with a player, pauses it through the option event and then works the panel with
// button taps, the back key or direct event calls. The set-up puts known settings in the save, and
// Paused_Stage leaves the panel open over the halted stage. The tests read results from three
// places: the stage's state and time scale, the settings loaded back from storage, and the objects
// that use them, such as the player and a blood effect. Panel finds the popup by name on each
// call, so it also tells whether the popup is still there.
class OptionTest : public stage_test::StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so this one has to stop
    // by itself.
    if (HasFatalFailure()) return;
    engine::ui::register_ui_components();
    core::register_localize_components();
    core::register_popup_components();
    combat::register_player_components();
    zombies::register_zombie_components();
    for (const char* name : {"Canvas_Camera_Type", "Canvas_Overlay_Type"}) {
      engine::GameObject& canvas = world_.create(name);
      canvas.add_component<engine::ui::RectTransform>();
      canvas.add_component<engine::ui::Canvas>();
    }
    // These values differ from the ones the first test picks later: 0.5 against 0, 3 against 2,
    // RED against GREEN, FPS30 against FPS60. A setting that was never written therefore shows up
    // as a mismatch.
    record().Player_Rotation_Speed = 0.5f;
    record().Screen_Resolution = 3;
    record().Blood_Type = save::BLOOD_TYPE::RED;
    record().FPS = save::FPS_TYPE::FPS30;
  }
  // Creates the player before the stage, runs the stage until it plays, then raises the option
  // event and steps one frame so that the panel can be looked up. Each call creates another player
  // and stage, so a test that calls it again must destroy the earlier ones first.
  stage_test::TestGamePlay& Paused_Stage() {
    player_ = &world_.create(combat::kPlayerObjectName).add_component<combat::PLAYER_Script>();
    stage_test::TestGamePlay& g = Make_Stage(1, data::STAGE_DIFFICULTY::EASY, nullptr);
    Run_To_Play(g);
    g.Option_Button_Event();
    world_.step_frame();
    return g;
  }
  // Returns null both when no panel exists and when one is destroyed but not yet flushed from the
  // world, so a closing panel already counts as gone.
  GAMEPLAY_OPTION_UI_Script* Panel() {
    engine::GameObject* o = world_.find("GAMEPLAY_OPTION_UI_Panel");
    return o && !o->destroyed() ? o->get_component<GAMEPLAY_OPTION_UI_Script>() : nullptr;
  }
  // Load_Data overwrites the settings in memory, so they are set aside first and put back
  // afterwards. The caller gets what really reached storage, and the running test keeps its own
  // state.
  save::SAVE_GAME_DATA Stored() {
    auto& store = save::USER_SAVE_DATA_Script::i();
    save::SAVE_GAME_DATA in_memory = store.Save_Game_Data;
    EXPECT_TRUE(store.Load_Data());
    save::SAVE_GAME_DATA stored = store.Save_Game_Data;
    store.Save_Game_Data = in_memory;
    return stored;
  }
  combat::PLAYER_Script* player_ = nullptr;
};

TEST_F(OptionTest, PausingOpensThePanelOverAFrozenStageAndEveryResumeStoresTheSameSettings) {
  enum class Way { resume_button, exit_button, back_key };
  for (Way way : {Way::resume_button, Way::exit_button, Way::back_key}) {
    // The panel fills itself from the save and the previous pass changed these settings, so they
    // go back to the start values before the next stage opens it.
    record().Player_Rotation_Speed = 0.5f;
    record().Screen_Resolution = 3;
    record().Blood_Type = save::BLOOD_TYPE::RED;
    auto& g = Paused_Stage();
    EXPECT_EQ(g.GamePlay_State_Return(), GAMEPLAY_STATE::GAME_PAUSE);
    EXPECT_EQ(world_.time().time_scale(), 0.0f);
    GAMEPLAY_OPTION_UI_Script* p = Panel();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->Sensitivity_Slider && p->Sound_SE_Slider && p->Sound_BG_Slider);
    EXPECT_FLOAT_EQ(p->Sensitivity_Slider->value, 0.5f) << "filled from the save";
    // Marks count one below the stored resolution: a setting of 3 lights mark 2.
    EXPECT_EQ(GAMEPLAY_OPTION_UI_Script::Shown_Mark(p->Quality_Select_Img_OJ), 2);
    EXPECT_EQ(GAMEPLAY_OPTION_UI_Script::Shown_Mark(p->Blood_Select_Img_OJ), 2);
    p->Sensitivity_Slider->set_value(0.0f);
    p->Sound_SE_Slider->set_value(0.2f);
    p->Sound_BG_Slider->set_value(0.3f);
    ASSERT_TRUE(test_support::Tap_Button(world_, "Quality_2_Button", 1));
    ASSERT_TRUE(test_support::Tap_Button(world_, "Blood_1_Button", 1));
    ASSERT_TRUE(test_support::Tap_Button(world_, "FPS_1_Button", 1));
    world_.step_frame();
    switch (way) {
      case Way::resume_button: ASSERT_TRUE(test_support::Tap_Button(world_, "Resume_Button", 1)); break;
      case Way::exit_button: ASSERT_TRUE(test_support::Tap_Button(world_, "Exit_Button", 1)); break;
      case Way::back_key: test_support::Press_Back_Key(world_); break;
    }
    world_.step_frame();
    world_.flush_destroyed();
    // The failure messages carry this number to tell the passes apart: 0 is the resume button, 1
    // the exit button, 2 the back key.
    const int w = static_cast<int>(way);
    EXPECT_EQ(g.GamePlay_State_Return(), GAMEPLAY_STATE::GAME_PLAY) << w;
    EXPECT_EQ(world_.time().time_scale(), 1.0f) << w;
    EXPECT_EQ(Panel(), nullptr) << w;
    const save::SAVE_GAME_DATA s = Stored();
    EXPECT_FLOAT_EQ(s.Player_Rotation_Speed, 0.0f) << w << ": stored as 0";
    EXPECT_FLOAT_EQ(s.Sound_SE_Volume, 0.2f) << w;
    EXPECT_FLOAT_EQ(s.Sound_BG_Volume, 0.3f) << w;
    EXPECT_EQ(s.Screen_Resolution, 2) << w;
    EXPECT_EQ(s.Blood_Type, save::BLOOD_TYPE::GREEN) << w;
    EXPECT_EQ(s.FPS, save::FPS_TYPE::FPS60) << w;
    // The save keeps the slider's plain 0 while the player's own copy is raised to 0.01. Both are
    // checked, because the raised value must not find its way into storage.
    EXPECT_FLOAT_EQ(player_->Player_Rotation_Speed, 0.01f) << w << ": used as 0.01";
    // The next hit bleeds in the chosen colour.
    engine::GameObject* blood = engine::Resources::instance().instantiate(
        world_, engine::Resources::instance().load_template("6_Effect_Prefab/HIT_BLOOD_ZOMBIE_EFFECT"));
    ASSERT_NE(blood, nullptr);
    world_.step_frame();
    engine::GameObject* green = blood->find_descendant("GreenBlood");
    engine::GameObject* red = blood->find_descendant("RedBlood");
    ASSERT_TRUE(green && red);
    EXPECT_TRUE(green->active_self()) << w;
    EXPECT_FALSE(red->active_self()) << w;
    // The next pass builds a new player and stage and looks objects up by name, so everything from
    // this pass, the HUD included, must be flushed before it starts.
    blood->destroy();
    g.object().destroy();
    player_->object().destroy();
    if (engine::GameObject* hud = world_.find(combat::kGamePlayUIObjectName)) hud->destroy();
    world_.flush_destroyed();
  }
}

TEST_F(OptionTest, ThePanelReportsOneExitWhateverFollowsInTheSameFrame) {
  auto& g = Paused_Stage();
  GAMEPLAY_OPTION_UI_Script* p = Panel();
  ASSERT_NE(p, nullptr);
  std::vector<int> exits;
  // Records each exit the panel reports. No frame is stepped between the four events below, so the
  // first one, the main menu button, must win and the panel itself must drop the other three, its
  // own repeat included.
  p->UI_Init([&](int v) { exits.push_back(v); });
  p->Button_Up_Event("MainMenu_Button");
  p->Button_Up_Event("Resume_Button");
  p->ESC_Key_Event();
  p->Button_Up_Event("MainMenu_Button");
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_EQ(exits[0], static_cast<int>(combat::GAMEPLAY_OPTION_EXIT::MAINMENU_MOVE));
  (void)g;
}

TEST_F(OptionTest, AStageIsNeverLeftFrozenWithoutItsPanelAndPausesAgainAfterResuming) {
  auto& g = Paused_Stage();
  ASSERT_NE(Panel(), nullptr);
  // The panel goes away without answering: the battle resumes.
  Panel()->object().destroy();
  // The flush removes the panel without any exit being chosen; the frame after it lets the stage
  // find its panel missing and resume by itself.
  world_.flush_destroyed();
  world_.step_frame();
  EXPECT_EQ(g.GamePlay_State_Return(), GAMEPLAY_STATE::GAME_PLAY);
  EXPECT_EQ(world_.time().time_scale(), 1.0f);
  // Pause again, leave by the lobby button.
  g.Option_Button_Event();
  world_.step_frame();
  ASSERT_NE(Panel(), nullptr);
  // Pausing a second time must give exactly one live panel, with none left over from the first
  // pause.
  EXPECT_EQ(test_support::Count_Live(world_, "GAMEPLAY_OPTION_UI_Panel"), 1);
  ASSERT_TRUE(test_support::Tap_Button(world_, "MainMenu_Button", 1));
  world_.step_frame();
  // Either state is accepted, since the stage may already have gone from the first to the second
  // within the stepped frame.
  EXPECT_TRUE(g.GamePlay_State_Return() == GAMEPLAY_STATE::MAINMENU_MOVE_INIT ||
              g.GamePlay_State_Return() == GAMEPLAY_STATE::MAINMENU_MOVE);
  // Leaving for the lobby has to restore the time scale too, not just resuming.
  EXPECT_EQ(world_.time().time_scale(), 1.0f);
}

TEST_F(OptionTest, TheVibrationButtonFlipsTheSaveAtOnceAndShowsItsMark) {
  record().Vibration = false;
  Paused_Stage();
  GAMEPLAY_OPTION_UI_Script* p = Panel();
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->Vibration_On_Mark);
  // The "On" text is a child of the mark, so it is shown and hidden through its parent. That is
  // why the checks below ask for active_in_hierarchy on the text but active_self on the mark.
  engine::GameObject* on_text = p->Vibration_On_Mark->find_child("Vibration_On_Text");
  engine::GameObject* off_text = world_.find_anywhere("Vibration_Off_Text");
  ASSERT_NE(on_text, nullptr);
  ASSERT_NE(off_text, nullptr);
  // The button says what the setting is: "Off" on grey, "On" on the green plate that covers it.
  EXPECT_EQ(on_text->get_component<engine::ui::Text>()->text, "On");
  EXPECT_EQ(off_text->get_component<engine::ui::Text>()->text, "Off");
  EXPECT_FALSE(p->Vibration_On_Mark->active_self());
  EXPECT_FALSE(on_text->active_in_hierarchy());
  ASSERT_TRUE(test_support::Tap_Button(world_, "Vibration_Button", 1));
  // Read while the panel is still open: unlike the settings checked after a resume, this one does
  // not wait for an exit. The second tap below must bring it back to false.
  EXPECT_TRUE(record().Vibration);
  EXPECT_TRUE(p->Vibration_On_Mark->active_self());
  EXPECT_TRUE(on_text->active_in_hierarchy());
  ASSERT_TRUE(test_support::Tap_Button(world_, "Vibration_Button", 1));
  EXPECT_FALSE(record().Vibration);
  EXPECT_FALSE(p->Vibration_On_Mark->active_self());
}

}  // namespace
