// The small popups that show what the player gained.
//
// PLAYER_LEVE_UP_UI_Script ("1_MainMenu_Prefab/PLAYER_LEVELUP_UI_Panel")
// takes every level the experience pays for at once, pays 10 gold a level
// and offers a rewarded ad for twice that again. The levels and their gold
// are stored in one save, so a crash can never leave levels without their
// gold or gold without its levels.
// PACKAGE_REWARD_UI_Script ("1_MainMenu_Prefab/GOODS_Received_UI_Panel")
// lists amounts that were already paid (update reward, attendance, stage
// pass). CHAPTER_REWARD_UI_PANEL_Script ("1_MainMenu_Prefab/CHAPTER_REWARD_UI_Panel")
// shows what a chapter will pay; it pays nothing itself.
//
// Index: init records; the level-up rule; the three popups; registration.
#pragma once

#include <memory>
#include <string>

#include "core/link_script.h"
#include "core/popups.h"
#include "engine/json.h"
#include "engine/objects.h"

namespace services {
class Reward_Ad_Flow;
}

namespace meta {

// What a reward popup lists. Package_Index picks the title: -1 the update
// reward, 0 attendance, -2 the stage pass.
struct PACKAGE_REWARD_INIT_DATA {
  int Package_Index = 0;
  int Value_Coin = 0, Value_Coin2 = 0, Value_Gold = 0, Value_Grenade = 0, Value_Recovery = 0;
  int Weapon1_Type = 0, Weapon2_Type = 0;
  engine::Json To_Json() const;
  static PACKAGE_REWARD_INIT_DATA From_Json(const engine::Json& j);
};

// What a chapter pays, as the chapter preview shows it.
struct CHAPTER_REWARD_INIT_DATA {
  int Value_Coin = 0, Value_Gold = 0, Value_Coin2 = 0, Value_Grenade = 0, Value_Recovery = 0;
  int Weapon_Type = 0;
  engine::Json To_Json() const;
  static CHAPTER_REWARD_INIT_DATA From_Json(const engine::Json& j);
};

// --- The level-up rule ---------------------------------------------------------------------------

struct Level_Up_Result {
  int Before_Level = 0, After_Level = 0;
  float Exp_Left = 0.0f;
  int Reward_Value = 0;  // [Units: gold] 10 a level
};
inline constexpr int kLevelUpGoldPerLevel = 10;
inline constexpr int kLevelUpStepsMax = 100;
// Leaves level L while the experience reaches L x 1000, carrying the rest
// over; at most 100 levels in one go.
Level_Up_Result Level_Up_Steps(int level, float exp);

// --- Level-up popup ----------------------------------------------------------------------------------

class PLAYER_LEVE_UP_UI_Script : public core::Panel_Script {
 public:
  static constexpr const char* kPath = "1_MainMenu_Prefab/PLAYER_LEVELUP_UI_Panel";
  static constexpr const char* kAdEvent = "AD_07_Player_Level_Up";

  int Before_Level_Value = 0;
  int Reward_Value = 0;
  bool AD_View_Check = false;
  core::Delegate_Bool UI_Exit_Bool;
  engine::Ref<engine::GameObject> Before_Level_Text, After_Level_Text, Reward_Text, AD_Reward_Text, Inform_Text, Bonus_OJ,
      AD_Button_OJ;

  PLAYER_LEVE_UP_UI_Script();
  ~PLAYER_LEVE_UP_UI_Script() override;

  void awake() override;
  void update() override;
  void UI_Init(core::Delegate_Bool Del_Bool);
  // Takes the levels and pays their gold, in one save.
  void LevelUp_Data_Save();
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void ESC_Key_Event() override { Button_Up_Event("Exit_Button"); }

 private:
  void AD_Reward_Pay();
  void Bonus_Decline();
  std::unique_ptr<services::Reward_Ad_Flow> ad_;
};

// --- Reward popup -------------------------------------------------------------------------------------

class PACKAGE_REWARD_UI_Script : public core::Panel_Script {
 public:
  static constexpr const char* kPath = "1_MainMenu_Prefab/GOODS_Received_UI_Panel";

  engine::Ref<engine::GameObject> Title_Text, Coin_OJ, Coin_Amount, Coin2_OJ, Coin2_Amount, Gold_OJ, Gold_Amount, Grenade_OJ,
      Grenade_Amount, Recovery_OJ, Recovery_Amount, Weapon1_OJ, Weapon2_OJ, AD_OJ;
  PACKAGE_REWARD_INIT_DATA Reward_Init_Data;
  core::Delegate_Void UI_Exit_Void;
  bool Resume = false;  // the popup unpaused the game and pauses it again on close

  void awake() override;
  void UI_Init(const PACKAGE_REWARD_INIT_DATA& data, core::Delegate_Void Del_Void);
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void ESC_Key_Event() override { Button_Up_Event("OK_Button"); }
};

// --- Chapter reward preview -----------------------------------------------------------------------------

class CHAPTER_REWARD_UI_PANEL_Script : public core::Panel_Script {
 public:
  static constexpr const char* kPath = "1_MainMenu_Prefab/CHAPTER_REWARD_UI_Panel";

  engine::Ref<engine::GameObject> Coin_OJ, Coin_Amount, Coin2_OJ, Coin2_Amount, Gold_OJ, Gold_Amount, Grenade_OJ, Grenade_Amount,
      Recovery_OJ, Recovery_Amount, Weapon1_OJ, Weapon1_Img, Weapon1_Name, Weapon1_Grade;
  CHAPTER_REWARD_INIT_DATA Reward_Init_Data;
  core::Delegate_Void UI_Exit_Void;

  void awake() override;
  void UI_Init(const CHAPTER_REWARD_INIT_DATA& data, core::Delegate_Void Del_Void);
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void ESC_Key_Event() override { Button_Up_Event("OK_Button"); }
};

// The weapon card a chapter preview shows for that id: ids above 1000 and
// 21-999 from the weapon table, 1-19 from the Defense weapon table; false
// (no card) for any other id or an id the tables do not know.
struct Weapon_Card {
  std::string Name, UI_Img, Grade_Img;
};
bool Chapter_Weapon_Card(int Weapon_Type, Weapon_Card& out);

void register_reward_popup_components();

}  // namespace meta
