// BONUS_RESULT_UI_Script: the result panel of a Bonus run
// ("2_GamePlay_Prefab/BONUS_RESULT_UI_Panel"). The run was paid and saved
// when it ended (BONUS_Mode::Bonus_Reward_Pay); the panel counts up what was
// paid, row by row (normal kills, heavy kills, accuracy, the car), then the
// totals, runs the mission check and offers the rewarded ad that triples the
// reward, paid once. The skip button runs the count-ups five times faster
// until the totals are counted, never later.
#pragma once

#include <array>
#include <string>

#include "bonus/bonus_rules.h"
#include "core/link_script.h"
#include "core/popups.h"
#include "engine/objects.h"
#include "engine/tween.h"
#include "services/ad_max_script.h"

namespace combat {
class GAMEPLAY_Script;
}

namespace bonus {

class BONUS_Mode;

enum class BONUS_RESULT_STATE : int {
  IDEL = 0,
  DATA_SAVE = 1,
  KILL_NORMAL_UI_INIT = 2,
  KILL_NORMAL_UI_UI = 3,
  KILL_HEADSHOT_UI_INIT = 4,
  KILL_HEADSHOT_UI_UI = 5,
  ACCURACYRATE_UI_INIT = 6,
  ACCURACYRATE_UI = 7,
  CARDAMAGERATE_UI_INIT = 8,
  CARDAMAGERATE_UI = 9,
  TOTAL_UI_INIT = 10,
  TOTAL_UI = 11,
  MISSION_CHECK_INIT = 12,
  MISSION_CHECK = 13,
  BUTTON_OPEN = 14,
  END = 15,
};

class BONUS_RESULT_UI_Script : public core::Panel_Script {
 public:
  static constexpr float kSkip_Time_Scale = 5.0f;
  static constexpr float kCount_Up_Time = 0.7f;  // [Units: s of scaled time] one count-up
  static constexpr const char* kAd_Event = "AD_06_Bonus_Clear";
  static constexpr const char* kAd_Music = "BGM_BOSS_1";

  // --- Labels and objects (found by name in the template) ---------------------------------
  engine::Ref<engine::GameObject> Kill_Normal_Get_Coin, Kill_Normal_Count, Kill_HeadShot_Get_Coin, Kill_HeadShot_Count,
      Accuracy_Rate_Text, Car_Get_Coin_Text, Car_Get_Coin2_Text, Car_Fail_Img_OJ, Total_Value_Text, Total_Bonus_Text,
      Total_Coin2_Text, Total_Bonus2_Text;
  std::array<engine::Ref<engine::GameObject>, 3> Star_Effect_OJ;
  engine::Ref<engine::GameObject> AD_Button_OJ, MainMenu_Button_OJ, Skip_Button_OJ, Total_OJ, Total_Bonus_OJ;

  // --- State -------------------------------------------------------------------------------
  engine::Ref<engine::Component> GamePlay_Script;
  core::Delegate_Void Del_Void;
  BONUS_RESULT_STATE Bonus_Result_State = BONUS_RESULT_STATE::IDEL;
  int Normal_Kill = 0, Heavy_Kill = 0;
  bool Car_Survived = true;
  Bonus_Figures Paid;  // what the run paid
  float Accuracy_Rate_Value = 0.0f;  // [Units: %]
  int Reward_Total_Value = 0, Reward_Total_Coin2 = 0;
  bool AD_View_Check = false;  // the tripled reward is due or paid
  bool Tripled_Paid = false;
  bool Skip_Check = false;
  services::Reward_Ad_Flow Ad_Flow;

  void awake() override;
  void update() override;
  void on_destroy() override;

  void UI_Init(combat::GAMEPLAY_Script* gameplay, const BONUS_Mode& run, core::Delegate_Void del);
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void ESC_Key_Event() override;

  void Bonus_Result_Operation();
  // The tripled reward: twice the coins and COIN2 more, saved; at most once.
  void Get_Reward();
  bool Counting() const;

 private:
  void Count_Up(engine::GameObject* label, int to, const char* prefix, engine::Tweener::Handle& handle);
  void Skip_End();
  void Show(const engine::Ref<engine::GameObject>& o, bool on);
  void Popup_Wait(engine::GameObject* popup);

  engine::Tweener* tweener_ = nullptr;
  engine::Tweener::Handle count_ = 0, count2_ = 0;
  engine::Ref<engine::GameObject> popup_;
  bool popup_waiting_ = false;
  bool inited_ = false;
};

}  // namespace bonus
