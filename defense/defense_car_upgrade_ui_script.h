// The car's weapons ("1_MainMenu_Prefab/DEFENSE_CAR_UPGRADE_UI_Panel"): the
// left and right flame throwers (21, 22) and the missile turret (23), each
// levelled up with second coins or gold, with the current figures, the next
// level's gains and the car's hearts, which follow from the weapons' levels
// and are written to the save on every opening and upgrade.
// DEFENSE_CAR_INFO_UI_Script is the small hearts panel
// ("1_MainMenu_Prefab/DEFENSE_CARHP_INFO_UI_Panel") behind the info button.
//
// An upgrade checks at the moment it pays that the weapon is owned and below
// its top level and that the currency is there; short of it, the currency
// panel opens instead.
//
// Index: DEFENSE_CAR_UPGRADE_UI_Script; DEFENSE_CAR_INFO_UI_Script; registration.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/link_script.h"
#include "core/popups.h"
#include "data/records.h"

namespace meta {
class TOP_UI_Script;
}

namespace defense {

class DEFENSE_CAR_UPGRADE_UI_Script : public core::Panel_Script {
 public:
  static constexpr const char* kPath = "1_MainMenu_Prefab/DEFENSE_CAR_UPGRADE_UI_Panel";
  static constexpr float kGaugeSpeed = 10.0f;     // [Units: 1/s] share of the gap a gauge closes per second
  static constexpr float kUpgradeEffectTime = 4.0f;  // [Units: s] the level-up effect stays this long
  static constexpr int kUpgradeMission = 2001;
  // Gauge scales: the figure that fills a gauge.
  static constexpr float kPowerFull = 300.0f, kCoolFull = 20.0f, kDistanceFull = 200.0f, kAngleFull = 150.0f,
                         kRangeFull = 30.0f;

  // One entry of the weapon list ("Weapon_1" ... "Weapon_3").
  struct List_Item {
    engine::Ref<engine::GameObject> Root, Weapon_Img, Weapon_Name_Text, Lock_Img_OJ, Unlock_Text, Unlock_Img_OJ, Level_Text,
        New_Mark, Select_Img_OJ;
  };
  // A statistic row: value text and gauge, the next level's gain and gauge.
  struct Stat_Row {
    engine::Ref<engine::GameObject> Value_Text, Gauge_Img, Next_Value_Text, Next_Gauge_Img;
    float Gauge_Ani_Value = 0.0f, Next_Gauge_Ani_Value = 0.0f;  // [Limit: 0..1] targets
  };
  enum STAT : int { POWER = 0, COOLTIME = 1, DISTANCE = 2, ANGLE = 3, RANGE = 4, STAT_COUNT = 5 };

  engine::Ref<meta::TOP_UI_Script> Top_UI_Script;
  engine::Ref<engine::GameObject> Weapon_Name_Text, Weapon_Level_Text, Weapon_Type_Img, Weapon_Rank_Img, Angle_OJ, Duration_OJ,
      Upgrade_Button_DCoin_OJ, Upgrade_DCoin_Text, Upgrade_Button_Gold_OJ, Upgrade_Gold_Text, Upgrade_Effect_OJ, Car_Health_Text,
      Car_Health_OJ;
  std::array<Stat_Row, STAT_COUNT> Stats;
  std::vector<List_Item> List_Item_Script;
  core::Delegate_Void UI_Exit_Del;
  int List_Select_Index = 0;
  int Weapon_Level_MAX = 0;
  int CarHealth_Add = 0, CarHealth_Total = 0;
  bool upgraded = false;
  float upgradeTimer = 0.0f;  // [Units: s] since the last upgrade

  void awake() override;
  void update() override;
  void UI_Init(core::Delegate_Void on_close);
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void ESC_Key_Event() override { Button_Up_Event("Top_Exit_Button"); }

  void List_item_Info_Init();
  void List_Item_Init();
  void Select_List_Item_Init();
  void Weapon_Info_UI_Init();
  void Coin2_Upgrade_Start();
  void Gold_Upgrade_Start();

  // The selected weapon's row; nullptr when the table has none for the entry.
  const data::cDefenseCarWeapon_Attribute* Selected_Row() const;
  // The car's hearts from the save's car weapons, as this panel stores them in Car_HP.
  static int Car_Hearts_Now();

 private:
  bool Upgrade_Check(bool gold);
  void Upgrade_Done(bool gold, int index, int level);
};

class DEFENSE_CAR_INFO_UI_Script : public core::Panel_Script {
 public:
  static constexpr const char* kPath = "1_MainMenu_Prefab/DEFENSE_CARHP_INFO_UI_Panel";
  engine::Ref<engine::GameObject> Car_Health_OJ, Car_Hp_Text;
  core::Delegate_Void UI_Exit_Del;

  void awake() override;
  void UI_Init(int hearts, core::Delegate_Void on_close = nullptr);
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void ESC_Key_Event() override { Button_Up_Event("Exit_Button"); }
};

void register_defense_car_components();

}  // namespace defense
