// A reload the player cannot pay for in a stage opens the coin-shortage
// popup over the paused stage, once; its ad pays once and the reload goes
// on; a "no" leaves the weapon empty and the stage playable.
#include <gtest/gtest.h>

#include <memory>

#include "combat/gameplay_script.h"
#include "combat/gameplay_ui_script.h"
#include "combat/player_components.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "game/game_components.h"
#include "meta/weapon_slot_ui_script.h"
#include "services/ad_max_script.h"
#include "tests/combat/player_fixture.h"
#include "tests/services/ad_test_support.h"

namespace player_test {
namespace {

class CoinShortage : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    if (HasFatalFailure()) return;
    game::register_game_components();
    device_ = core::DEFINE_Script::Define_DEVICE;
    core::DEFINE_Script::Define_DEVICE = core::DEFINE_DEVICE::DEVICE;  // the ad comes from the service
    record().AD_Package = false;
    record().AD_Shop_Count = 0;
    hub().Now_Stage_Index = 1;
    hub().Current_Stage_Difficulty = data::STAGE_DIFFICULTY::EASY;
    engine::GameObject& canvas = world_.create("Canvas_Camera_Type");
    canvas.add_component<engine::ui::RectTransform>();
    canvas.add_component<engine::ui::Canvas>();
    auto fake = std::make_unique<ads_test::FakeAdService>();
    ads_ = fake.get();
    services::AD_MAX_Script::i().Set_Service(std::move(fake));
    services::AD_MAX_Script::i().ADMAX_Init();
    ads_->finish_load(services::AD_KIND::REWARD, true);
    auto& r = engine::Resources::instance();
    ASSERT_NE(r.instantiate(world_, r.load_template("2_GamePlay_Prefab/GAMEPLAY_UI_Panel")), nullptr);
    engine::GameObject* rig = r.instantiate(world_, r.load_template("2_GamePlay_Prefab/PLAYER"));
    ASSERT_NE(rig, nullptr);
    stage_ = &world_.create(combat::kGamePlayObjectName).add_component<combat::GAMEPLAY_Script>();
    player_ = rig->get_component<combat::PLAYER_Script>();
    for (int f = 0; f < 900 && stage_->GamePlay_State_Return() != combat::GAMEPLAY_STATE::GAME_PLAY; ++f) Step();
    ASSERT_EQ(stage_->GamePlay_State_Return(), combat::GAMEPLAY_STATE::GAME_PLAY);
    Step();
    // Out of rounds and out of coins.
    record().User_Coin = 0;
    weapon_ = player_->Use_Weapon_Script();
    ASSERT_NE(weapon_, nullptr);
    weapon_->Magazine_NOW = 0;
  }
  void TearDown() override {
    engine::input().inject_key(engine::Key::space, false);
    world_.time().set_time_scale(1.0f);
    core::DEFINE_Script::Define_DEVICE = device_;
    PlayerTest::TearDown();
  }

  meta::UPGRADE_UI_Script* Popup() {
    engine::GameObject* p = world_.find("Upgrade_UI_Panel");
    return p && !p->destroyed() ? p->get_component<meta::UPGRADE_UI_Script>() : nullptr;
  }
  static int Count_Named(engine::GameObject& o, const std::string& name) {
    int n = o.name() == name && !o.destroyed() ? 1 : 0;
    for (engine::GameObject* c : o.children()) n += Count_Named(*c, name);
    return n;
  }
  int Popups_Open() {
    int n = 0;
    for (engine::GameObject* o : world_.roots()) n += Count_Named(*o, "Upgrade_UI_Panel");
    return n;
  }
  void Hold_Fire(int frames) {
    engine::input().inject_key(engine::Key::space, true);
    Step(frames);
    engine::input().inject_key(engine::Key::space, false);
    Step();
  }

  combat::GAMEPLAY_Script* stage_ = nullptr;
  combat::PLAYER_Script* player_ = nullptr;
  combat::WEAPON_Script* weapon_ = nullptr;
  ads_test::FakeAdService* ads_ = nullptr;
  core::DEFINE_DEVICE device_ = core::DEFINE_DEVICE::DEVICE;
};

TEST_F(CoinShortage, HoldingFireOnAnEmptyGunOpensThePopupOnceOverAPausedStage) {
  Hold_Fire(30);
  meta::UPGRADE_UI_Script* popup = Popup();
  ASSERT_NE(popup, nullptr) << "the shortage popup is up";
  EXPECT_TRUE(popup->In_Stage);
  EXPECT_EQ(popup->Upgrade_UI_Type, meta::UPGRADE_UI_TYPE::COIN_TAP);
  EXPECT_EQ(stage_->GamePlay_State_Return(), combat::GAMEPLAY_STATE::GAME_PAUSE);
  EXPECT_FLOAT_EQ(world_.time().time_scale(), 0.0f) << "the stage waits";
  Hold_Fire(30);
  EXPECT_EQ(Popups_Open(), 1) << "one popup however long the trigger is held";
}

TEST_F(CoinShortage, TheAdPaysOnceAndTheReloadGoesOn) {
  Hold_Fire(5);
  meta::UPGRADE_UI_Script* popup = Popup();
  ASSERT_NE(popup, nullptr);
  popup->Button_Up_Event("Btn_Ads");
  Step();
  ASSERT_EQ(ads_->shows[1], 1) << "the rewarded ad is on screen";
  popup->Button_Up_Event("Btn_Ads");  // a second press while it runs starts nothing
  popup->Button_Up_Event("CancelButton");  // nor does the popup close under its ad
  ads_->h.reward_received();
  ads_->h.reward_received();  // a service that reports twice still pays once
  ads_->h.hidden(services::AD_KIND::REWARD);
  Step(40);
  const int paid = combat::GAMEPLAY_Script::kShortage_Ad_Coin_Min;  // 20 reloads of 30 coins are less
  EXPECT_EQ(ads_->shows[1], 1);
  EXPECT_EQ(record().User_Coin, paid);
  EXPECT_EQ(record().AD_Shop_Count, 1) << "one of the day's five currency ads";
  EXPECT_EQ(stage_->GamePlay_State_Return(), combat::GAMEPLAY_STATE::GAME_PAUSE) << "until the player has seen the pay";
  auto* result = world_.find("ADS_RESULT_UI_Panel");
  ASSERT_NE(result, nullptr);
  result->get_component<services::ADS_RESULT_UI_Script>()->Button_Up_Event("OK_Button");
  Step(3);
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(stage_->GamePlay_State_Return(), combat::GAMEPLAY_STATE::GAME_PLAY);
  EXPECT_FLOAT_EQ(world_.time().time_scale(), 1.0f);
  // The empty gun reloads by itself now that it can be paid, and pays for it.
  for (int f = 0; f < 600 && weapon_->Magazine_NOW == 0; ++f) Step();
  Step(5);
  EXPECT_EQ(weapon_->Magazine_NOW, weapon_->Magazine_MAX);
  EXPECT_EQ(record().User_Coin, paid - weapon_->Bullet_Price);
}

// The shortage is of the mode's own currency: in Defense reloads are paid in
// Defense coins, so a full coin purse does not help, the popup is the Defense
// coins' one and its ad pays Defense coins; the ride's gun never asks.
TEST_F(CoinShortage, EachModeOffersItsOwnCurrencyOrNoPopup) {
  struct Case {
    core::GAME_MODE mode;
    bool popup;
    meta::UPGRADE_UI_TYPE kind;
  };
  std::unique_ptr<combat::STAGE_Mode> scenario = std::move(stage_->Mode);
  for (const Case& c : {Case{core::GAME_MODE::DEFENSE, true, meta::UPGRADE_UI_TYPE::COIN2_TAP},
                        Case{core::GAME_MODE::BONUS, false, {}}, Case{core::GAME_MODE::TEST, false, {}}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    stage_->Mode = combat::Make_Stage_Mode(c.mode);  // only its answers are asked: the stage stays paused
    record().User_Coin = 100000;
    record().User_DCoin = 0;
    stage_->Coin_Shortage_Event(weapon_->Bullet_Price, true);
    meta::UPGRADE_UI_Script* popup = Popup();
    ASSERT_EQ(popup != nullptr, c.popup);
    if (!popup) {
      EXPECT_EQ(stage_->GamePlay_State_Return(), combat::GAMEPLAY_STATE::GAME_PLAY);
      continue;
    }
    EXPECT_EQ(popup->Upgrade_UI_Type, c.kind);
    EXPECT_EQ(stage_->GamePlay_State_Return(), combat::GAMEPLAY_STATE::GAME_PAUSE);
    popup->Button_Up_Event("Btn_Ads");
    Step();
    ads_->h.reward_received();
    ads_->h.hidden(services::AD_KIND::REWARD);
    Step(40);
    EXPECT_EQ(record().User_DCoin, combat::GAMEPLAY_Script::kShortage_Ad_Coin_Min);
    EXPECT_EQ(record().User_Coin, 100000) << "the coin purse is not the one short";
    engine::GameObject* result = world_.find("ADS_RESULT_UI_Panel");
    ASSERT_NE(result, nullptr);
    stage_->Mode = std::move(scenario);
    result->get_component<services::ADS_RESULT_UI_Script>()->Button_Up_Event("OK_Button");
    Step(3);
    EXPECT_EQ(stage_->GamePlay_State_Return(), combat::GAMEPLAY_STATE::GAME_PLAY);
    scenario = std::move(stage_->Mode);
  }
  stage_->Mode = std::move(scenario);
}

TEST_F(CoinShortage, ANoLeavesTheGunEmptyAndTheStagePlayable) {
  Hold_Fire(5);
  ASSERT_NE(Popup(), nullptr);
  Popup()->Button_Up_Event("CancelButton");
  Step(3);
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(stage_->GamePlay_State_Return(), combat::GAMEPLAY_STATE::GAME_PLAY);
  EXPECT_FLOAT_EQ(world_.time().time_scale(), 1.0f);
  EXPECT_EQ(record().User_Coin, 0);
  EXPECT_EQ(weapon_->Magazine_NOW, 0);
  // Holding fire again asks no more ...
  Hold_Fire(60);
  EXPECT_EQ(Popup(), nullptr);
  // ... the other gun still fires ...
  player_->Weapon_Change_Start();
  for (int f = 0; f < 300 && player_->Use_Weapon_Slot_Kind != combat::WEAPON_SLOT_KIND::SLOT_2; ++f) Step();
  ASSERT_EQ(player_->Use_Weapon_Slot_Kind, combat::WEAPON_SLOT_KIND::SLOT_2);
  Step(60);
  combat::WEAPON_Script* second = player_->Use_Weapon_Script();
  const int rounds = second->Magazine_NOW;
  ASSERT_GT(rounds, 0);
  Hold_Fire(60);
  EXPECT_LT(second->Magazine_NOW, rounds);
  // ... and the reload button asks again.
  player_->Weapon_Change_Start();
  for (int f = 0; f < 300 && player_->Use_Weapon_Slot_Kind != combat::WEAPON_SLOT_KIND::SLOT_1; ++f) Step();
  Step(60);
  player_->Reload_Start();
  Step();
  EXPECT_NE(Popup(), nullptr);
}

}  // namespace
}  // namespace player_test
