// The Defense clear screen ("2_GamePlay_Prefab/DEFENSE_RESULT_UI_Panel") and
// the popup that confirms its ad reward ("1_MainMenu_Prefab/DEFENSE_ADS_RESULT_UI_Panel").
//
// DEFENSERESULT_UI_Script is the Scenario clear screen with Defense words
// and second coins: it counts up what the stage paid at its clear (handed to
// the hub's opener, Defense_Result_Paid; it never pays those again), runs the level-up and
// mission checks, then offers retry, the lobby and the rewarded ad that
// triples the second coins, paid once.
//
// Index: DEFENSERESULT_UI_Script; DEFENSE_ADS_RESULT_UI_Script; registration.
#pragma once

#include <string>
#include <vector>

#include "combat/result_ui_script.h"
#include "engine/json.h"

namespace defense {

class DEFENSERESULT_UI_Script : public combat::GAMERESULT_UI_Script {
 public:
  static constexpr const char* kPath = "2_GamePlay_Prefab/DEFENSE_RESULT_UI_Panel";
  static constexpr const char* kAd_Event = "AD_Defense_Stage_Clear_Reward";
  static constexpr int kStarKeys[3] = {642, 643, 725};

  // What the clear paid, as the stage hands it over: {"Stage", "Difficulty",
  // "First_Clear", "Basic", "Star": [3], "Star_Earned": [3], "Total", "Exp"}.
  int Stage_Num = 1;  // [Limit: 1..25]
  data::STAGE_DIFFICULTY Difficulty = data::STAGE_DIFFICULTY::EASY;
  bool First_Clear = false;

  void awake() override;
  // The stage controller may be null (a panel shown without its stage).
  void UI_Init(combat::GAMEPLAY_Script* gameplay, const engine::Json& paid, core::Delegate_Object del);

 protected:
  void Header_Init() override;
  void Pay_Tripling(int64_t extra) override;
  bool Interstitial_Due_On_Leave() const override;
};

class DEFENSE_ADS_RESULT_UI_Script : public core::Panel_Script {
 public:
  static constexpr const char* kPath = "1_MainMenu_Prefab/DEFENSE_ADS_RESULT_UI_Panel";
  std::vector<engine::Ref<engine::GameObject>> Reward_Icon_Img_OJ;
  engine::Ref<engine::GameObject> Get_Reward_Value_Text;
  core::Delegate_Void UI_Exit_Void;

  void awake() override;
  void UI_Init(int value, core::Delegate_Void on_close);
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void ESC_Key_Event() override { Button_Up_Event("OK_Button"); }
};

// "Chapter - stage" arguments of Defense stage n (1..25): 7 is (2, 2).
std::pair<int, int> Defense_Chapter_Stage(int n);

void register_defense_result_components();

}  // namespace defense
