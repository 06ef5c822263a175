// The heart refill popup ("1_MainMenu_Prefab/HPCharge_UI_Panel"): before a
// stage, or from the heart display, the player refills the hearts at once by
// watching a rewarded ad (a full refill, ten times a day) or by paying coins
// (two points), then starts the stage anyway or cancels.
//
// Hearts come back by themselves on the hub's timer; this popup only shows
// the wait. Its callback answers true for "start the stage".
#pragma once

#include <optional>
#include <string>

#include "core/link_script.h"
#include "core/popups.h"
#include "engine/platform.h"
#include "services/ad_max_script.h"

namespace meta {

class HP_RECOVER_UI_Script : public core::Panel_Script {
 public:
  // The points a popup refills and what it refills them with: the Scenario
  // hearts for coins, or the Defense hearts for second coins.
  struct HP_Pool {
    int save::SAVE_GAME_DATA::*Points;
    std::optional<save::DateTime> save::SAVE_GAME_DATA::*Recover_Time;
    int save::SAVE_GAME_DATA::*AD_Count;   // ad refills left today
    int save::SAVE_GAME_DATA::*Currency;   // what the coin refill spends
    int AD_Daily;                          // ad refills a day
    int Shortage_Tab;                      // UPGRADE_UI_TYPE of the currency
    const char* AD_Event;
  };
  static const HP_Pool kScenario_Pool;

  static constexpr const char* kPath = "1_MainMenu_Prefab/HPCharge_UI_Panel";
  static constexpr int kCoinRefillPrice = 500;  // [Units: coins]
  static constexpr int kCoinRefillPoints = 2;   // [Units: hit points]
  static constexpr const char* kAdEvent = "AD_04_HP";

  int AD_Count = 0;  // ad refills left today
  core::Delegate_Bool UI_Exit_Del;

  engine::Ref<engine::GameObject> AD_Button_OJ, Count_Button_OJ, AD_Info, AD_Timer, HP_Refill_OJ, HP_Refill_Count_Text,
      Healthbar_Red, Healthbar_Yellow, Recover_Button_OJ, AD_Recover_Button_OJ, Start_Button_OJ, Title_Red_OJ, Title_Blue_OJ,
      HPbar_OJ;

  void awake() override;
  void update() override;
  void UI_Init(core::Delegate_Bool on_close);
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void Button_Down_Event(const std::string&) override {}
  void ESC_Key_Event() override { Button_Up_Event("CancelButton"); }

  // The rewarded-ad offer; tests look at it.
  services::Reward_Ad_Flow& Ad_Flow() { return ad_; }

  // "hh:mm:ss" until the next local midnight, when the ad refills come back.
  static std::string Midnight_Timer_Text(const engine::LocalDateTime& now);

 private:
  void Continue_Operation();
  void Recover_Operation();
  void Realtime_HP();
  void Reward_Operation();
  void AD_Load_Check_Operation();
  void AD_Timer_Operation();
  void Ad_Refill();
  void Coin_Refill();
  void Refill_Full();
  void Close(bool start);

  services::Reward_Ad_Flow ad_;

 protected:
  HP_Pool pool_ = kScenario_Pool;

 private:
  int shown_hp_ = -1, shown_count_ = -1;
  int64_t shown_wait_ = INT64_MIN, shown_midnight_ = INT64_MIN;
};

// Opens the popup with its yes/no callback; nullptr when the template is missing.
HP_RECOVER_UI_Script* Open_HP_Recover_Panel(core::Delegate_Bool on_close);

// Adds HP_RECOVER_UI_Script to the registry, and its popup to the hub's
// panels (Link_Script::HP_Recover_UI_Panel, which a stage's retry opens).
void register_hp_recover_components();

}  // namespace meta
