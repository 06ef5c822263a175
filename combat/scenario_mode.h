// The Scenario stage: seven-stage chapters of waves, with screamers that
// summon, rushers, mid-stage cut-scenes, and a boss with its juniors closing
// each chapter. It owns the Scenario spawning: the first zombies, the five
// timed waves, screamer and rusher points, the boss and its juniors; the
// controller keeps the live-zombie map and the common making of a zombie.
//
// Index: set-up; play step; waves; screamers and rushers; boss stage;
// cut-scenes; kills and the clear; result, retry and the lobby.
#pragma once

#include "combat/stage_mode.h"
#include "engine/routines.h"

namespace combat {

class SCENARIO_Mode : public STAGE_Mode {
 public:
  core::GAME_MODE Game_Mode() const override { return core::GAME_MODE::SCENARIO; }
  void Stage_Init(GAMEPLAY_Script& g, const core::Link_Script& hub) override;
  void Mode_Init(GAMEPLAY_Script& g) override;
  bool Ready_Banner() const override { return true; }
  void Clear_Star_Init(GAMEPLAY_Script& g) override;
  void Ready_Step(GAMEPLAY_Script& g) override { Additional_Motion_Prepare(g); }
  void Play_Step(GAMEPLAY_Script& g) override;
  void Clear_Check(GAMEPLAY_Script& g) override;
  void Kill_Count(GAMEPLAY_Script& g, bool head_shot, data::WEAPON_TYPE weapon, data::ZOMBIE_TYPE type) override;
  bool Broken_Arrow_Spends_Grenade() const override { return true; }
  float Broken_Arrow_Cool_Time() const override;
  bool Broken_Arrow_Zone_Needed() const override { return true; }
  int* Recover_HP_Record(save::SAVE_GAME_DATA& record) const override;
  float Recover_Cool_Time() const override;
  void Clear_Init(GAMEPLAY_Script& g) override;
  void Result_Open(GAMEPLAY_Script& g) override;
  void Retry(GAMEPLAY_Script& g) override;
  void Lobby_Return(GAMEPLAY_Script& g, core::Link_Script& hub) override;

  // --- Scenario spawning (the controller's names forward here) --------------------------
  void Wave_Init(GAMEPLAY_Script& g);
  void Zombie_First_Make(GAMEPLAY_Script& g);
  void Zombie_Make_Operation(GAMEPLAY_Script& g);
  void Scramer_Zombie_Make_Operation(GAMEPLAY_Script& g);
  void Rush_Zombie_Make_Operation(GAMEPLAY_Script& g);
  void Scramer_Zombie_Call_Make(GAMEPLAY_Script& g, int scramer_make_order);
  void Zombie_Boss_Make(GAMEPLAY_Script& g);
  void Zombie_Junior_Make_Operation(GAMEPLAY_Script& g);

  // --- mid-stage cut-scenes (EASY stages 6, 13 and 20) ----------------------------------
  void Additional_Motion_Prepare(GAMEPLAY_Script& g);
  void Additional_Motion_Check(GAMEPLAY_Script& g);

 private:
  static engine::Routine Scramer_Call_Routine(GAMEPLAY_Script& g, int zombie_index, data::ZOMBIE_MAKE_TYPE make_type,
                                              float delay);
  static engine::Routine Additional_Motion_Routine(GAMEPLAY_Script& g, float hold);
};

}  // namespace combat
