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
std::map<core::GAME_MODE, Stage_Mode_Factory>& registered_modes() {
  static std::map<core::GAME_MODE, Stage_Mode_Factory> modes;
  return modes;
}
}  // namespace

void Register_Stage_Mode(core::GAME_MODE mode, Stage_Mode_Factory make) { registered_modes()[mode] = make; }

std::unique_ptr<STAGE_Mode> Make_Stage_Mode(core::GAME_MODE mode) {
  if (auto it = registered_modes().find(mode); it != registered_modes().end() && it->second) return it->second();
  switch (mode) {
    case core::GAME_MODE::BONUS: return std::make_unique<BONUS_Mode>();
    case core::GAME_MODE::TEST: return std::make_unique<TEST_Mode>();
    case core::GAME_MODE::DEFENSE:
      engine::log::error("the Defense mode is not registered; the stage plays as a Scenario stage");
      break;
    case core::GAME_MODE::SCENARIO: break;
  }
  return std::make_unique<SCENARIO_Mode>();
}

// --- Bonus --------------------------------------------------------------------------------------

void BONUS_Mode::Stage_Init(GAMEPLAY_Script& g, const core::Link_Script&) {
  g.Night_Vision_Apply(false);
  g.Not_In_This_Build("Bonus ride set-up (helicopter post)");
}

void BONUS_Mode::Mode_Init(GAMEPLAY_Script& g) { g.Not_In_This_Build("Bonus ride set-up"); }
void BONUS_Mode::Clear_Star_Init(GAMEPLAY_Script& g) { g.Stage_Clear_Star_Load(); }

void BONUS_Mode::Play_Step(GAMEPLAY_Script& g) {
  Zombie_Make_Operation(g);
  Time_Operation(g);
}

void BONUS_Mode::Zombie_Make_Operation(GAMEPLAY_Script& g) { g.Not_In_This_Build("Bonus zombie stream"); }
void BONUS_Mode::Time_Operation(GAMEPLAY_Script& g) { g.Not_In_This_Build("Bonus time limit"); }

void BONUS_Mode::Kill_Count(GAMEPLAY_Script& g, bool, data::WEAPON_TYPE, data::ZOMBIE_TYPE) {
  g.Not_In_This_Build("Bonus kill counters");
}

float BONUS_Mode::Broken_Arrow_Cool_Time() const { return data::GameConst::Broken_Arrow_Cool_Time_MAX; }
float BONUS_Mode::Recover_Cool_Time() const { return data::GameConst::Recovery_Cool_Time_MAX; }

void BONUS_Mode::Result_Init(GAMEPLAY_Script& g) {
  g.Mission_Plus(2002);
  g.Not_In_This_Build("Bonus result panel");
}

void BONUS_Mode::Lobby_Return(GAMEPLAY_Script&, core::Link_Script& hub) {
  hub.MainMenu_Open_Type = core::MAIN_MENU_OPEN_TYPE::BONUS_UI;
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
