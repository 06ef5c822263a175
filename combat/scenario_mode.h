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

#include <array>

namespace combat {

// What a Scenario stage keeps while it runs: the wave plan of its row and
// where the waves stand, the screamer and rusher points, the boss's juniors
// and the mid-stage cut-scene. Fresh for each stage; the controller's
// Scenario() reads it.
struct SCENARIO_Stage_State {
  bool Boss_Stage_Check = false;
  bool Additional_Motion = false;
  // Waves
  float Zombie_Make_Time = 0.0f;  // [Units: s]
  int Zombie_First_Make_Index = 0, Zombie_First_Count = 0;
  std::array<int, 5> Zombie_Wave_Make_Index{}, Zombie_Wave_Count_Max{};
  std::array<float, 5> Zombie_Make_Range_Time{};  // [Units: s]
  int Wave_Now_Value = 0, Wave_Make_Count = 0, Wave_Make_Order = 0;
  float Wave_Wait_Time = 0.0f, Wave_Flow_Time = 0.0f;  // [Units: s]
  static constexpr float kWave_Wait_Time = 2.0f;       // [Units: s] pause before a new wave
  float Zombie_Wander_After_Time = 0.0f;               // [Units: s]
  static constexpr float kWander_Hold = 100.0f;        // marks "waves held until disturbed"
  static constexpr float kWander_Wake_Time = 5.0f;     // [Units: s] first wave after the disturbance
  // Screamers and rushers
  std::array<int, 3> Scramer_Index{}, Scramer_Make_Point{}, Scramer_Make_Index{}, Scramer_Make_Count{};
  int Scramer_Make_Order = 0, Scramer_Make_Point_Count = 0;
  static constexpr float kScramer_Call_Step = 0.5f;  // [Units: s] between two summoned zombies
  std::array<int, 3> Rush_Index{}, Rush_Make_Point{};
  int Rush_Make_Point_Count = 0;
  // The boss and its juniors
  int Boss_Zombie_Index = 0;
  int Boss_Zombie_Junior_Make_Index = 0;
  std::array<float, 5> Boss_Zombie_Junior_Make_Range_Time{};  // [Units: s]
  int Boss_Zombie_Junior_Make_Range_Time_Index = 0, Boss_Zombie_Junior_Make_Order = 0;
  float Boss_Zombie_Junior_Make_Time = 0.0f;  // [Units: s]
};

class SCENARIO_Mode : public STAGE_Mode {
 public:
  SCENARIO_Stage_State State;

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
  Reload_Wallet Coin_Shortage_Wallet() const override;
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
