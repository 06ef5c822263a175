/*
 * Chooses the mode object that runs a stage and fills in the test yard's own steps. Modes kept
 * elsewhere put a factory into a shared map, which has to happen before the stage asks for its
 * mode. The test yard makes its zombies through the stream it inherits, steered by kStream_Rule.
 */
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
// Created on first use, so a mode may register during static initialisation whatever the order of
// the source files.
std::map<core::GAME_MODE, Stage_Mode_Factory>& registered_modes() {
  static std::map<core::GAME_MODE, Stage_Mode_Factory> modes;
  return modes;
}
}  // namespace

void Register_Stage_Mode(core::GAME_MODE mode, Stage_Mode_Factory make) { registered_modes()[mode] = make; }

std::unique_ptr<STAGE_Mode> Make_Stage_Mode(core::GAME_MODE mode) {
  // A registered factory wins even over the built-in modes, and an empty one counts as not
  // registered. A later registration for the same mode replaces the earlier.
  if (auto it = registered_modes().find(mode); it != registered_modes().end() && it->second) return it->second();
  switch (mode) {
    case core::GAME_MODE::TEST: return std::make_unique<TEST_Mode>();
    case core::GAME_MODE::DEFENSE:
    case core::GAME_MODE::BONUS:
      engine::log::error("the {} mode is not registered; the stage plays as a Scenario stage",
                         mode == core::GAME_MODE::DEFENSE ? "Defense" : "Bonus");
      break;
    case core::GAME_MODE::SCENARIO: break;
  }
  return std::make_unique<SCENARIO_Mode>();
}

// --- the test yard ------------------------------------------------------------------------------

void TEST_Mode::Mode_Init(GAMEPLAY_Script&) {
  Stream_Reset();
  core::SoundManager::i().Sound_BG_Play(1, "BGM_BONUS");
}
void TEST_Mode::Clear_Star_Init(GAMEPLAY_Script& g) { g.Stage_Clear_Star_Load(); }
void TEST_Mode::Zombie_Make_Operation(GAMEPLAY_Script& g) { Stream_Make_Operation(g, kStream_Rule); }

float TEST_Mode::Broken_Arrow_Cool_Time() const { return data::GameConst::Broken_Arrow_Cool_Time_MAX; }
float TEST_Mode::Recover_Cool_Time() const { return data::GameConst::Recovery_Cool_Time_MAX; }

}  // namespace combat
