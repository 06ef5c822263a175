// Two small popups the shops open. The slot popup
// ("1_MainMenu_Prefab/WEAPON_SLOT_UI_Panel") puts an owned Scenario weapon
// into slot 1 or slot 2, swapping when it was in the other one, so the two
// slots never hold the same weapon. The shortage popup
// ("1_MainMenu_Prefab/Upgrade_UI_Panel") names the currency that was short
// and leads to the ad-free panel, where watching ads pays currency. Over a
// stage (a reload short of coins) there is no ad-free panel to go to: the
// popup's own ad pays the stage's offer at once, shows what it paid and
// closes, so the reload goes on.
#pragma once

#include <string>

#include "core/link_script.h"
#include "core/popups.h"
#include "meta/weapon_shop_ui_script.h"
#include "services/ad_max_script.h"

namespace meta {

class WEAPON_SLOT_UI_Script : public core::Panel_Script {
 public:
  static constexpr const char* kPath = "1_MainMenu_Prefab/WEAPON_SLOT_UI_Panel";
  engine::Ref<WEAPON_SHOP_LIST_Script> Select_Weapon, Slot_1_Weapon, Slot_2_Weapon;
  int Select_Weapon_Index = 0;
  core::Delegate_Void UI_Exit_Del;

  void awake() override;
  void UI_Init(int weapon, core::Delegate_Void on_close);
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void ESC_Key_Event() override { Button_Up_Event("Exit_Button"); }

 private:
  void Card(WEAPON_SHOP_LIST_Script* card, int weapon);
  void Equip(int slot);
  void Close();
};

class UPGRADE_UI_Script : public core::Panel_Script {
 public:
  static constexpr const char* kPath = "1_MainMenu_Prefab/Upgrade_UI_Panel";
  UPGRADE_UI_TYPE Upgrade_UI_Type = UPGRADE_UI_TYPE::COIN_TAP;
  engine::Ref<engine::GameObject> Coin_Scroll_View_OJ, Coin2_Scroll_View_OJ, Gold_Scroll_View_OJ, AD_Button_OJ, AD_Info,
      AD_Timer_OJ, AD_Timer_Text, Buy_Complete_Panel_OJ;
  int AD_Count = 0;  // ad views left today
  bool AD_View_Check = false;
  core::Delegate_Void UI_Exit_Del;
  bool In_Stage = false;    // over a stage: the ad pays Stage_Ad_Value itself
  int Stage_Ad_Value = 0;   // [Units: coins, or second coins for COIN2_TAP]

  void awake() override;
  void update() override;
  void UI_Init(UPGRADE_UI_TYPE type, core::Delegate_Void on_close, bool in_stage = false, int stage_ad_value = 0);
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void ESC_Key_Event() override { Button_Up_Event("CancelButton"); }

 private:
  void AD_Load_Check_Operation();
  void Remain_Time_Operation();
  void Stage_Ad_Pay();
  void Close();
  // In the shops asked only whether an ad is ready (the ad-free panel shows
  // it); over a stage it shows the ad.
  services::Reward_Ad_Flow ad_;
};

void register_weapon_slot_components();

}  // namespace meta
