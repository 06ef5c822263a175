// The Defense lobby ("1_MainMenu_Prefab/DEFENSE_UI_Panel"): the player
// picks a difficulty, a chapter and one of its five stages, sees what the
// stage pays and which stars it holds, checks the hand weapon, the car's
// weapons, grenades, recovery kits and the Defense hearts with their refill
// timer, and starts the run.
//
// It is built from the Scenario stage selection's pieces: the stage boards
// and chapter tabs (SCENARIO_LIST_Script, CHAPTER_LIST_Script), the heart
// bars and the refill timer. The lobby opens it through
// Open_Defense_UI_Panel with the same link to itself the stage selection
// gets; opened without one (tests) it starts a run through the hub's scene
// change itself.
//
// Index: DEFENSE_UI_Script (state, display objects, operations); opener;
// registration.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/link_script.h"
#include "core/popups.h"
#include "data/records.h"
#include "data/stage_layout.h"
#include "meta/scenario_list_script.h"
#include "meta/scenario_ui_script.h"

namespace meta {
class TOP_UI_Script;
}

namespace defense {

using data::STAGE_DIFFICULTY;
using save::STAGE_CLEAR_STATE;

class DEFENSE_UI_Script : public core::Panel_Script {
 public:
  static constexpr const char* kPath = "1_MainMenu_Prefab/DEFENSE_UI_Panel";
  static constexpr const char* kScene = "Defense_Mode";
  static constexpr const char* kChargePath = "1_MainMenu_Prefab/DEFENSE_HPCharge_UI_Panel";
  static constexpr int List_Count_MAX = data::kDefenseStagesPerChapter;
  static constexpr int kChapters = data::kDefenseChaptersPerDifficulty;
  static constexpr int kStarRewardCoins = 100;  // [Units: COIN2] the label on each star row
  static constexpr float kChapterStripStart = 0.1f;

  // --- state ---
  STAGE_DIFFICULTY Current_Difficulty = STAGE_DIFFICULTY::EASY;
  int Difficulty_Add = 0;      // 0, 25, 50, 75
  int Select_Day = 1;          // [Limit: 1..5] chapter shown
  int List_Select_Index = 0;   // [Limit: 0..4] stage within the chapter
  std::vector<data::cDefense_Data> Scenario_Data;  // rows of the chapter shown
  std::array<engine::Ref<meta::CHAPTER_LIST_Script>, kChapters> Chapter_List;
  std::array<std::array<engine::Ref<meta::SCENARIO_LIST_Script>, List_Count_MAX>, kChapters> Chapter_List_Item_Script;
  int List_Item_Chapter = 1;   // which of the lists above is List_Item_Script
  meta::Scenario_Menu_Link MainMenu_Script;
  core::Delegate_Void UI_Exit_Del;

  // --- display objects ---
  engine::Ref<engine::GameObject> Slot_1_Weapon_Img, Slot_1_Weapon_Rank_Img, Slot_1_Weapon_Name_Text, Slot_1_Weapon_Upgrade_OJ,
      Slot_1_Level_OJ, Slot_2_Weapon_Upgrade_OJ, Slot_2_Lock_OJ;
  engine::Ref<engine::GameObject> Grenade_Count_Text, Recover_Count_Text, HP_Refill_OJ, HP_Refill_Count_Text, Healthbar_Red,
      Healthbar_Yellow, Scroll_Rect, Chapter_Block_OJ, StageArea_OJ, Stage_BG, Difficulty_BG, Difficulty_Text, Difficulty_OJ;
  std::array<engine::Ref<engine::GameObject>, 3> Mission_Text, Reward_OJ, Mission_Reward_Check_OJ, Reward_Text, Mission_Star_OJ;
  engine::Ref<engine::GameObject> Stage_Info_Text, Stage_Reward_Text, Stage_Exp_Text, Chapter_Reward_OJ, Bonus_OJ, Bonus_Text;
  engine::Ref<meta::TOP_UI_Script> Top_UI_Script;

  void awake() override;
  void update() override;

  void UI_Init(meta::Scenario_Menu_Link MainMenu_Script, core::Delegate_Void UI_Exit_Del);
  void Object_UI_Init();
  void Weapon_Slot_UI_Init();
  void Defense_Game_Start();
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void Button_Down_Event(const std::string&) override {}
  void ESC_Key_Event() override { Button_Up_Event("Top_Exit_Button"); }

  void Chapter_Init();
  void Day_UI_Init(int chapter, bool first);
  void Stage_Infomation(int previous, bool clicked);
  void Difficulty_Text_Coloring_Operation();
  void Defense_Reward_Button_Event();

  // The stage the selection points at (1..25).
  int Selected_Stage() const { return List_Count_MAX * (Select_Day - 1) + List_Select_Index + 1; }
  meta::SCENARIO_LIST_Script* Item(int index) const;
  meta::CHAPTER_LIST_Script* Tab(int chapter) const;

  // The COIN2 a clear of stage n shows, the experience it shows.
  static int Stage_Reward_Shown(int Difficulty_Add, int Stage_Num, STAGE_CLEAR_STATE state);
  static int Stage_Exp_Shown(int Difficulty_Add, int Stage_Num);

 private:
  void Recover_Operation();
  void Less_HP_Game_Start();
  bool Buttons_Live() const;
  int shown_hp_ = -1;
  int64_t shown_wait_ = INT64_MIN;
};

// Loads the panel onto the camera canvas and hands it the lobby link and
// the close callback; nullptr when the template is missing.
DEFENSE_UI_Script* Open_Defense_UI_Panel(meta::Scenario_Menu_Link link, core::Delegate_Void on_close);

void register_defense_ui_components();

// Every Defense panel of the lobby and the result, and the hooks that open
// them from the lobby and from a stage's retry.
void register_defense_panel_components();

}  // namespace defense
