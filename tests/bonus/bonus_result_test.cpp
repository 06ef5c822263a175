// The Bonus result panel: it counts up what the run paid (intact car or
// lost), shows the car-lost stamp, triples the reward through the rewarded
// ad exactly once, and its skip speed ends when the totals are counted.
#include <gtest/gtest.h>

#include "bonus/bonus_mode.h"
#include "bonus/bonus_result_ui_script.h"
#include "core/localize.h"
#include "core/popups.h"
#include "engine/ui.h"
#include "game/game_components.h"
#include "services/ad_max_script.h"
#include "tests/combat/stage_fixture.h"

namespace {

using bonus::BONUS_RESULT_STATE;
using bonus::BONUS_RESULT_UI_Script;
using combat::GAMEPLAY_STATE;

// Plays a Bonus ride up to its result panel and checks what the panel shows against what the
// record was paid. Ride_To_Result fills the run's counters by hand, has the run pay itself and
// then forces the result state, so the money is in the record before the panel exists. Run_To then
// steps the world until the panel reaches a given state, and the tests read its labels or press
// its buttons by name. The rewarded ad is the one thing here that adds to the record after that.
class BonusResultTest : public stage_test::StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so without this check
    // the lines below would run on a half-built stage.
    if (HasFatalFailure()) return;
    game::register_game_components();  // the panel's texts, images and buttons
    engine::GameObject& canvas = world_.create("Canvas_Camera_Type");
    canvas.add_component<engine::ui::RectTransform>();
    canvas.add_component<engine::ui::Canvas>();
    core::Link_Script::i().Canvas_Transform_Init();
    record().AD_Package = false;
    // Define_DEVICE is static and outlives the fixture, so its value is kept here for TearDown to
    // put back; otherwise later tests would run as a development host.
    device_ = core::DEFINE_Script::Define_DEVICE;
    core::DEFINE_Script::Define_DEVICE = core::DEFINE_DEVICE::DEVELOPMENT_HOST;
  }
  void TearDown() override {
    core::DEFINE_Script::Define_DEVICE = device_;
    StageTest::TearDown();
  }
  // A ride of 20 normal and 5 heavy kills, half of 100 shots on target,
  // ended with the car intact or lost, up to its result panel.
  BONUS_RESULT_UI_Script* Ride_To_Result(bool car_survived) {
    stage_test::TestGamePlay& g = Make_Stage(1, data::STAGE_DIFFICULTY::EASY, nullptr);
    hub().Game_Mode = core::GAME_MODE::BONUS;
    Run_To_Play(g);
    auto* run = dynamic_cast<bonus::BONUS_Mode*>(g.Mode.get());
    if (!run) return nullptr;
    // These give 20 * 10 + 5 * 16 = 280 coins for kills and, at 50% accuracy, 140 more: 420. An
    // intact car adds 1,000 coins and 1,000 of the second coin, so the totals are 1,420 and 1,000,
    // or 420 and 0 with the car lost.
    run->Bonus_Normal_Kill = 20;
    run->Bonus_HeavyZombie_Kill = 5;
    run->Bonus_Total_Shot_Count = 100;
    run->Bonus_Hit_Shot_Count = 50;
    run->Car_Survived = car_survived;
    run->End = car_survived ? bonus::BONUS_END::TIME_OUT : bonus::BONUS_END::CAR_LOST;
    // The pay must come after the counters, Car_Survived and End are set, since it works from
    // them, and before the state change, so that the panel finds a run already paid.
    run->Bonus_Reward_Pay(g);
    // Setting the state directly passes over the slow look at the end of a ride; the one frame
    // after it is enough for the panel to be created.
    g.GamePlay_State_Now = GAMEPLAY_STATE::GAME_RESULT_INIT;
    world_.step_frame();
    engine::GameObject* panel = world_.find("BONUS_RESULT_UI_Panel");
    return panel ? panel->get_component<BONUS_RESULT_UI_Script>() : nullptr;
  }
  // Gives up after 1200 steps, and the assertion then reports the state it stuck in. That
  // assertion leaves only this helper, so the calling test carries on after a failure.
  void Run_To(BONUS_RESULT_UI_Script& s, BONUS_RESULT_STATE state) {
    Steps_Until([&] { return s.Bonus_Result_State == state; }, 1200);
    ASSERT_EQ(s.Bonus_Result_State, state);
  }
  static std::string Text_Of(const engine::Ref<engine::GameObject>& label) {
    auto* t = label ? label->get_component<engine::ui::Text>() : nullptr;
    return t ? t->text : std::string("<none>");
  }
  static bool Active(const engine::Ref<engine::GameObject>& o) { return o && o->active_self(); }

  core::DEFINE_DEVICE device_ = core::DEFINE_DEVICE::DEVICE;
};

TEST_F(BonusResultTest, ThePanelCountsUpWhatTheRunPaid) {
  struct Case {
    bool car;
    const char* coins;
    const char* coin2;
    bool car_lost_shown;
    int coins_paid, coin2_paid;
  };
  for (const Case& c : {Case{true, "1,420", "1,000", false, 1420, 1000}, Case{false, "420", "0", true, 420, 0}}) {
    SCOPED_TRACE(c.car ? "car intact" : "car lost");
    // Read again for each case, because the record still holds what the case before was paid.
    const int64_t coins = record().User_Coin, coin2 = record().User_DCoin;
    BONUS_RESULT_UI_Script* s = Ride_To_Result(c.car);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(record().User_Coin, coins + c.coins_paid) << "paid before the panel";
    EXPECT_EQ(record().User_DCoin, coin2 + c.coin2_paid);
    Run_To(*s, BONUS_RESULT_STATE::END);
    EXPECT_EQ(Text_Of(s->Kill_Normal_Count), "x20");
    EXPECT_EQ(Text_Of(s->Kill_HeadShot_Count), "x5");
    EXPECT_EQ(Text_Of(s->Accuracy_Rate_Text), "50.0%");
    EXPECT_EQ(Text_Of(s->Total_Value_Text), c.coins);
    EXPECT_EQ(Text_Of(s->Total_Coin2_Text), c.coin2);
    EXPECT_EQ(Active(s->Car_Fail_Img_OJ), c.car_lost_shown);
    EXPECT_TRUE(Active(s->MainMenu_Button_OJ));
    EXPECT_EQ(record().User_Coin, coins + c.coins_paid) << "the panel pays nothing more";
    // Leave, as the player does, for the next case.
    world_.find(combat::kGamePlayObjectName)->destroy();
    // The panel is destroyed apart from the play object, so that the next Ride_To_Result finds its
    // own panel by name and not this one.
    s->object().destroy();
    if (engine::GameObject* hud = world_.find(combat::kGamePlayUIObjectName)) hud->destroy();
    world_.step_frame();
  }
}

TEST_F(BonusResultTest, TheAdTriplesCoinsAndCoin2ExactlyOnce) {
  // The network and the loaded ad are set up before the ride, so both already hold when the panel
  // decides whether to offer the button.
  platform_.set_network_reachable(true);
  services::AD_MAX_Script::i().Reward_Load_State = services::AD_MAX_Script::REWARD_LOAD_STATE::COMPLETE;
  const int64_t coins = record().User_Coin, coin2 = record().User_DCoin;
  BONUS_RESULT_UI_Script* s = Ride_To_Result(true);
  ASSERT_NE(s, nullptr);
  Run_To(*s, BONUS_RESULT_STATE::END);
  world_.step_frame();
  ASSERT_TRUE(Active(s->AD_Button_OJ)) << "offered while a rewarded ad is loaded";
  // Three presses, one frame apart, stand for an impatient player; the amounts below allow for a
  // single grant.
  for (int press = 0; press < 3; ++press) {
    s->Button_Up_Event("AD_Button");
    world_.step_frame();
  }
  for (int i = 0; i < 30; ++i) world_.step_frame();
  EXPECT_TRUE(s->Tripled_Paid);
  // Three times the pay in all, counting what the run paid before the panel: 1,420 is already
  // there and the ad adds 2 * 1,420 = 2,840, which makes 4,260.
  EXPECT_EQ(record().User_Coin, coins + 3 * 1420);
  EXPECT_EQ(record().User_DCoin, coin2 + 3 * 1000);
  EXPECT_EQ(Text_Of(s->Total_Bonus_Text), "4,260");
  EXPECT_EQ(Text_Of(s->Total_Bonus2_Text), "3,000");
  // Calls the grant directly, past the button, to show that the refusal does not depend on the
  // button being hidden.
  s->Get_Reward();
  EXPECT_EQ(record().User_Coin, coins + 3 * 1420) << "a second grant is refused";
}

TEST_F(BonusResultTest, TheSkipSpeedEndsWhenTheTotalsAreCounted) {
  BONUS_RESULT_UI_Script* s = Ride_To_Result(true);
  ASSERT_NE(s, nullptr);
  // The skip is pressed while the kills are still being counted, so there is counting left to
  // speed up.
  Run_To(*s, BONUS_RESULT_STATE::KILL_NORMAL_UI_UI);
  s->Button_Up_Event("Skip_Button");
  EXPECT_FLOAT_EQ(world_.time().time_scale(), BONUS_RESULT_UI_Script::kSkip_Time_Scale);
  Run_To(*s, BONUS_RESULT_STATE::MISSION_CHECK_INIT);
  EXPECT_FLOAT_EQ(world_.time().time_scale(), 1.0f) << "the mission popup and the lobby run at normal speed";
  EXPECT_FALSE(Active(s->Skip_Button_OJ));
  // The button is hidden by now, but the event can still be sent by name, so the handler itself
  // has to leave the time scale alone.
  s->Button_Up_Event("Skip_Button");
  EXPECT_FLOAT_EQ(world_.time().time_scale(), 1.0f) << "nothing left to speed up";
}

}  // namespace
