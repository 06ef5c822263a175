#include "combat/other_modes.h"

#include <map>

#include "combat/gameplay_script.h"
#include "combat/scenario_mode.h"
#include "combat/stage_helpers.h"
#include "core/sound_manager.h"
#include "data/game_const.h"
#include "data/stage_layout.h"
#include "engine/log.h"
#include "save/save_game_data.h"
#include "services/analytics.h"

namespace combat {

namespace {
std::map<core::GAME_MODE, Stage_Mode_Maker>& Registered_Modes() {
  static std::map<core::GAME_MODE, Stage_Mode_Maker> makers;
  return makers;
}
}  // namespace

void Stage_Mode_Register(core::GAME_MODE mode, Stage_Mode_Maker maker) { Registered_Modes()[mode] = maker; }

std::unique_ptr<STAGE_Mode> Make_Stage_Mode(core::GAME_MODE mode) {
  if (auto it = Registered_Modes().find(mode); it != Registered_Modes().end() && it->second) return it->second();
  switch (mode) {
    case core::GAME_MODE::BONUS:
      // The ride registers itself with the game's components; without it
      // the stage plays as the developers' yard rather than not at all.
      engine::log::error("the Bonus mode is not registered; the stage runs as the test yard");
      return std::make_unique<TEST_Mode>();
    case core::GAME_MODE::DEFENSE: return std::make_unique<DEFENSE_Mode>();
    case core::GAME_MODE::TEST: return std::make_unique<TEST_Mode>();
    case core::GAME_MODE::SCENARIO: break;
  }
  return std::make_unique<SCENARIO_Mode>();
}

// --- Defense ------------------------------------------------------------------------------------

void DEFENSE_Mode::Stage_Init(GAMEPLAY_Script& g, const core::Link_Script& hub) {
  g.Current_Stage_Difficulty = hub.Current_Defense_Difficulty;
  if (!stage::Is_Playable_Difficulty(g.Current_Stage_Difficulty)) g.Current_Stage_Difficulty = STAGE_DIFFICULTY::EASY;
  g.Difficulty_Add = data::kDefenseStagesPerDifficulty * static_cast<int>(g.Current_Stage_Difficulty);
  g.Defense_Unique_Stage_Index = (hub.Now_Defense_Index <= 0 ? 1 : hub.Now_Defense_Index) + g.Difficulty_Add;
  if (const data::cDefense_Data* row = g.tables().Find_Defense_Data(g.Defense_Unique_Stage_Index)) {
    g.Scene_Name = row->Scene_Name;
    g.Night_Vision = row->Night_Vision;
  }
  g.Night_Vision_Apply(g.Night_Vision);
  g.Not_In_This_Build("Defense map selection");
}

void DEFENSE_Mode::Mode_Init(GAMEPLAY_Script& g) { g.Not_In_This_Build("Defense car set-up"); }

void DEFENSE_Mode::Clear_Star_Init(GAMEPLAY_Script& g) {
  auto& store = save::USER_SAVE_DATA_Script::i();
  const int stage = g.Defense_Unique_Stage_Index - g.Difficulty_Add;
  for (int k = 0; k < 3; ++k)
    g.Clear_Check[static_cast<size_t>(k)] = store.Defense_Clear_Star_Return(stage, k, g.Current_Stage_Difficulty);
}

void DEFENSE_Mode::Play_Step(GAMEPLAY_Script& g) {
  Zombie_Make_Operation(g);
  Mode_Operation(g);
}

void DEFENSE_Mode::Zombie_Make_Operation(GAMEPLAY_Script& g) { g.Not_In_This_Build("Defense zombie stream"); }
void DEFENSE_Mode::Mode_Operation(GAMEPLAY_Script& g) { g.Not_In_This_Build("Defense distance and time"); }

void DEFENSE_Mode::Kill_Count(GAMEPLAY_Script& g, bool head_shot, data::WEAPON_TYPE weapon, data::ZOMBIE_TYPE) {
  g.Wave_Kill_Now += 1;
  if (weapon != data::WEAPON_TYPE::BROKEN_ARROW) g.Head_Shot_Count(head_shot);
  for (int m : {1003, 2004, 1007, 2011, 2012, 2013}) g.Mission_Plus(m);
}

float DEFENSE_Mode::Broken_Arrow_Cool_Time() const { return data::GameConst::defense_Grenade_Cool_Time_sec; }
int* DEFENSE_Mode::Recover_HP_Record(save::SAVE_GAME_DATA& record) const { return &record.Defense_HP; }
float DEFENSE_Mode::Recover_Cool_Time() const { return data::GameConst::defense_Recovery_Cool_Time_sec; }

void DEFENSE_Mode::Result_Open(GAMEPLAY_Script& g) {
  g.Not_In_This_Build("Defense result panel");
  g.Stage_Run_Settled = true;
}

void DEFENSE_Mode::Game_Over_Shown(GAMEPLAY_Script& g) {
  const int number = g.Defense_Unique_Stage_Index;
  const int stage = number - g.Difficulty_Add;
  if (g.Current_Stage_Difficulty == STAGE_DIFFICULTY::EASY) {
    services::Analytics_Event(stage::Event_Name("Defense_Defeat_%02d", stage));
  } else if (number % 5 == 1) {
    services::Analytics_Event(stage::Event_Name("Defense_Defeat_%02d", number));
  }
}

void DEFENSE_Mode::Retry(GAMEPLAY_Script& g) {
  if (stage::Record().Defense_HP < 8) {
    g.Not_In_This_Build("defense hit-point recharge before a retry (the lobby offers it)");
    g.GamePlay_State_Now = GAMEPLAY_STATE::MAINMENU_MOVE_INIT;
  } else {
    g.Scene_Reload();
  }
}

void DEFENSE_Mode::Lobby_Return(GAMEPLAY_Script&, core::Link_Script& hub) {
  hub.MainMenu_Open_Type = core::MAIN_MENU_OPEN_TYPE::DEFENSE_UI;
}

// --- the test yard ------------------------------------------------------------------------------

void TEST_Mode::Mode_Init(GAMEPLAY_Script&) { core::SoundManager::i().Sound_BG_Play(1, "BGM_BONUS"); }
void TEST_Mode::Clear_Star_Init(GAMEPLAY_Script& g) { g.Stage_Clear_Star_Load(); }
void TEST_Mode::Zombie_Make_Operation(GAMEPLAY_Script& g) { g.Not_In_This_Build("test zombie stream"); }

float TEST_Mode::Broken_Arrow_Cool_Time() const { return data::GameConst::Broken_Arrow_Cool_Time_MAX; }
float TEST_Mode::Recover_Cool_Time() const { return data::GameConst::Recovery_Cool_Time_MAX; }

void TEST_Mode::Kill_Count(GAMEPLAY_Script& g, bool, data::WEAPON_TYPE, data::ZOMBIE_TYPE) {
  g.Not_In_This_Build("Bonus kill counters");
}

}  // namespace combat
