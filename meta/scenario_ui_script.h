// The Scenario stage selection ("1_MainMenu_Prefab/SCENARIO_UI_Panel"): the
// player picks a difficulty, a chapter and a stage, checks the two weapons,
// hearts, grenades and recovery kits, looks at what the chapter pays, and
// starts the stage.
//
// The lobby opens it (Open_Scenario_UI_Panel) with a Scenario_Menu_Link to
// itself; opened without one (the preview scene, tests) the panel takes
// every button and starts a stage through the hub's scene change itself.
// Drawing the lists reads the save record and never changes it.
//
// Index: Scenario_Menu_Link; the numbers the panel shows (rewards, hearts,
// the refill timer); SCENARIO_UI_Script; openers and the preview opener.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/link_script.h"
#include "core/popups.h"
#include "data/records.h"
#include "engine/json.h"
#include "meta/scenario_list_script.h"
#include "save/save_game_data.h"

namespace meta {

class TOP_UI_Script;

// What the stage selection asks of the lobby controller that opened it.
struct Scenario_Menu_Link {
  engine::Component* MainMenu_Script = nullptr;       // handed on to the weapon shop
  std::function<bool()> Button_Ready;                  // the lobby is idle (MAIN_MENU); empty: always
  std::function<void(const std::string&)> InGame_Move_Init;  // leave for that scene; empty: the hub's Scene_Move
  std::function<void()> Bonus_Mode_Button_Event;       // the Bonus popup's confirmation
};

// --- What the panel shows ------------------------------------------------------------------------

// Coins a clear of stage s pays: 100 per stage key on the first clear, 50 on a replay.
int Stage_Coin_Reward(int Difficulty_Add, int Stage_Num, STAGE_CLEAR_STATE state);
// Experience shown for stage s: 30 s + 90 Difficulty_Add + 1000.
int Stage_Exp_Reward(int Difficulty_Add, int Stage_Num);
// The two heart bars for hit points hp [Units: hearts of two points]: {red, yellow}.
std::array<float, 2> Heart_Bars(int hp);
// The wait until the next heart: "mm:ss", "h:mm:ss" from an hour on, never
// below "00:00".
std::string HP_Timer_Text(save::DateTime due, save::DateTime now);
// Everything a chapter row pays, as the chapter-reward preview takes it:
// Value_Coin, Value_Gold, Value_Coin2, Value_Grenade, Value_Recovery, Weapon_Type.
engine::Json Chapter_Reward_Init_Data(const data::cChapter_Data& row);
// The analytics name of a stage start: "SCENARIO_Start_0<d+1>_<ss>".
std::string Scenario_Start_Event(STAGE_DIFFICULTY d, int Stage_Num);

// Shows a heart bar: its slider takes the value and its first hearts light.
void Show_Heart_Bar(engine::GameObject* bar, float value);

// --- The panel ----------------------------------------------------------------------------------

class SCENARIO_UI_Script : public core::Panel_Script {
 public:
  static constexpr const char* kPath = "1_MainMenu_Prefab/SCENARIO_UI_Panel";
  static constexpr int List_Count_MAX = data::kScenarioStagesPerChapter;
  static constexpr int kStarRewardCoins = 100;   // the label on each star row
  static constexpr int kHeadShotStarRate = 10;   // [Units: %] the third star's rate shown
  static constexpr float kChapterStripStart = 0.1f;

  // --- state ---
  STAGE_DIFFICULTY Current_Difficulty = STAGE_DIFFICULTY::EASY;
  int Difficulty_Add = 0;
  int Select_Day = 1;          // [Limit: 1..5] chapter shown
  int List_Select_Index = 0;   // [Limit: 0..6] stage within the chapter
  std::vector<data::cScenario_Data> Scenario_Data;  // rows of the chapter shown
  std::array<engine::Ref<CHAPTER_LIST_Script>, Scenario_Progress::kChapters> Chapter_List;
  std::array<std::array<engine::Ref<SCENARIO_LIST_Script>, List_Count_MAX>, Scenario_Progress::kChapters> Chapter_List_Item_Script;
  int List_Item_Chapter = 1;   // which of the lists above List_Item_Script is
  Scenario_Menu_Link MainMenu_Script;
  core::Delegate_Void UI_Exit_Del;

  // --- display objects ---
  engine::Ref<engine::GameObject> Slot_1_Weapon_Img, Slot_1_Weapon_Rank_Img, Slot_1_Weapon_Name_Text, Slot_1_Weapon_Upgrade_OJ,
      Slot_1_Level_OJ, Slot_2_Weapon_Img, Slot_2_Weapon_Rank_Img, Slot_2_Weapon_Name_Text, Slot_2_Weapon_Upgrade_OJ, Slot_2_Level_OJ;
  engine::Ref<engine::GameObject> Grenade_Count_Text, Recover_Count_Text, HP_Refill_OJ, HP_Refill_Count_Text, Healthbar_Red,
      Healthbar_Yellow, Scroll_Rect, Chapter_Block_OJ, StageArea_OJ, Stage_BG, Difficulty_BG, Difficulty_Text, Difficulty_OJ;
  std::array<engine::Ref<engine::GameObject>, 3> Mission_Text, Reward_OJ, Mission_Reward_Check_OJ, Reward_Text, Mission_Star_OJ;
  engine::Ref<engine::GameObject> Stage_Info_Text, Stage_Reward_Text, Stage_Exp_Text, Chapter_Reward_OJ, Bonus_OJ, Bonus_Text;
  engine::Ref<engine::GameObject> Coin_Value_Text, Gold_Value_Text;  // read by hand when the bar has no script
  engine::Ref<TOP_UI_Script> Top_UI_Script;

  void awake() override;
  void update() override;

  void UI_Init(Scenario_Menu_Link MainMenu_Script, core::Delegate_Void UI_Exit_Del);
  void Object_UI_Init();
  void Weapon_Slot_UI_Init();
  void Scenario_Game_Start();
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void Button_Down_Event(const std::string&) override {}
  void ESC_Key_Event() override { Button_Up_Event("Top_Exit_Button"); }

  void Chapter_Init();
  void Day_UI_Init(int chapter, bool first);
  void Stage_Infomation(int previous, bool tap);
  void Difficulty_Text_Coloring_Operation();
  void Chapter_Reward_Open();

  // The stage the selection points at (1..35) and its board.
  int Selected_Stage() const { return data::kScenarioStagesPerChapter * (Select_Day - 1) + List_Select_Index + 1; }
  SCENARIO_LIST_Script* Item(int index) const;
  CHAPTER_LIST_Script* Tab(int chapter) const;

 private:
  void Hit_Point_Operation();
  void Top_Value_Operation();
  void Weapon_Card(int slot, int weapon);
  void Open_HP_Recover();
  bool Buttons_Live() const;
  int shown_hp_ = -1, shown_coin_ = -1, shown_gold_ = -1;
  int64_t shown_wait_ = INT64_MIN;
};

// Loads the panel onto the camera canvas and hands it the lobby link and
// the close callback; nullptr when the template is missing.
SCENARIO_UI_Script* Open_Scenario_UI_Panel(Scenario_Menu_Link link, core::Delegate_Void on_close);

// Opens the stage selection when its scene starts and again whenever it is
// closed: the preview scene shows the panel without the lobby.
class SCENARIO_UI_Preview_Script : public engine::Component {
 public:
  void update() override;

 private:
  engine::Ref<SCENARIO_UI_Script> panel_;
  bool failed_ = false;  // no template: said once, not every frame
};

void register_scenario_ui_components();

}  // namespace meta
