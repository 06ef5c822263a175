// Missions: counted goals that pay a reward.
//
// Repeat missions pay each time their counter reaches the target (the surplus
// carries over), daily missions pay once a calendar day, and chapter rewards
// pay once for each completed chapter at each difficulty. Play raises the
// counters through the save store; MISSION_Script owns the daily reset (run
// every frame) and Mission_Complete_Check, which the lobby's entry chain and
// the result screen call until it answers nothing, showing one
// MISSION_REWARD_UI_Script popup per payment. MISSION_UI_Script is the list
// of repeat and daily missions with a way to where each is played.
//
// Every payment writes the mark that it was paid (the count less its target,
// the daily COMPLETE, the chapter REWARD_OK) and the reward in the same save,
// so a crash can neither pay twice nor mark without paying. A row whose
// target is below 1, or whose reward the game cannot pay, never pays.
//
// Index: MISSION_REWARD_INIT_DATA; MISSION_Script; MISSION_LIST_Script;
// MISSION_UI_Script; MISSION_REWARD_UI_Script; registration.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/link_script.h"
#include "core/popups.h"
#include "core/service.h"
#include "data/records.h"
#include "engine/json.h"
#include "engine/objects.h"
#include "save/save_game_data.h"

namespace meta {

// What the reward popup shows about one payment.
struct MISSION_REWARD_INIT_DATA {
  data::MISSION_TYPE Mission_Type = data::MISSION_TYPE::REPEAT;
  int Info_Text_Key = 0;
  bool Goods_Check = true;  // a currency or item (sprite and amount); false: a weapon
  std::string Reward_Img_Name;
  int Reward_Value = 0;
  engine::Json To_Json() const;
  static MISSION_REWARD_INIT_DATA From_Json(const engine::Json& j);
};

class MISSION_Script : public engine::Component, public core::Service<MISSION_Script> {
 public:
  static constexpr const char* kObjectName = "Mission_Script";
  static constexpr const char* kTimeCheckKey = "Daily_Mission_Time_Check";
  static constexpr const char* kDayKey = "Daily_Mission_Day";
  static constexpr int kChapterKeysMax = 100;

  std::vector<data::cMission_Data> Repeat_Mission_Data, Daily_Mission_Data;
  int Daily_Mission_Day = 0;  // day of the month of the last daily reset

  // The hub's start step, once the tables can load.
  void Mission_Script_Init();
  void update() override { Daily_Mission_Check(); }
  // Every frame: a new day of the month resets the daily missions.
  void Daily_Mission_Check();

  void Mission_Count_Plus(int Mission_Index, int Plus_Value);
  int Mission_Count_Return(int Mission_Index);
  save::MISSION_CLEAR_STATE Mission_State_Return(int Mission_Index);

  // Pays at most one repeat mission, or every daily mission that reached its
  // target, or one chapter, and describes what was paid; nothing when nothing
  // was due.
  std::optional<MISSION_REWARD_INIT_DATA> Mission_Complete_Check();
  // The same, as the popup openers take it.
  std::optional<engine::Json> Mission_Complete_Json();

 private:
  void Daily_Reset(int today);
  bool started_ = false;
};

// --- Mission list ---------------------------------------------------------------------------------

// One row of the list.
class MISSION_LIST_Script : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Info_Text, Count_Text, Count_Max_Text, Gauge_Img, Reward_Img, Reward_Text, Navigation_Button,
      Uncompleted_OJ, Completed_OJ;
  void awake() override;
  void Find_Fields();
  // Fills the row; `button_name` is what its navigation button reports.
  void Set(const data::cMission_Data& row, int count, bool complete, const std::string& button_name);
};

class MISSION_UI_Script : public core::Panel_Script {
 public:
  static constexpr const char* kPath = "1_MainMenu_Prefab/MISSION_UI_Panel";

  std::vector<data::cMission_Data> Repeat_Mission_Data, Daily_Mission_Data;
  std::vector<engine::Ref<MISSION_LIST_Script>> Repeat_List, Daily_List;
  engine::Ref<engine::GameObject> Repeat_Select_Img, Daily_Select_Img, Repeat_Scroll_View, Daily_Scroll_View;
  core::Delegate_Object UI_Exit_Object;
  int Tab = 0;  // MISSION_UI_TYPE

  void awake() override;
  void UI_Init(int Mission_UI_Type, core::Delegate_Object on_close);
  void Tab_Select(int Mission_UI_Type);
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void ESC_Key_Event() override { Button_Up_Event("Cancle_Button"); }

 private:
  void Close_With(int navigation);
};

// --- Reward popup ----------------------------------------------------------------------------------

class MISSION_REWARD_UI_Script : public core::Panel_Script {
 public:
  static constexpr const char* kPath = "1_MainMenu_Prefab/MISSION_REWARD_UI_Panel";
  static constexpr int kWeaponRewardText = 656;  // "Get the {0}"

  engine::Ref<engine::GameObject> Repeat_Text_OJ, Daily_Text_OJ, Chapter_Text_OJ, Info_Text, Goods_Reward_UI_OJ, Goods_Img,
      Goods_Value_Text, Weapon_Reward_UI_OJ, Weapon_Img, Weapon_Name_Text;
  MISSION_REWARD_INIT_DATA Init_Data;
  core::Delegate_Void UI_Exit_Void;

  void awake() override;
  void UI_Init(const MISSION_REWARD_INIT_DATA& data, core::Delegate_Void Del_Void);
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void ESC_Key_Event() override { Button_Up_Event("OK_Button"); }
};

// The weapon a reward value names, by its number range: 12-16 are Defense
// hand weapons, the rest Scenario weapons. False when the tables lack it.
bool Mission_Weapon(int weapon, std::string& name, std::string& sprite);

void register_mission_components();

}  // namespace meta
