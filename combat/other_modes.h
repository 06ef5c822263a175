// The Bonus and test-yard stage modes, as far as this build has them: their
// set-up reads what the tables and the hub give, and the parts still to come
// say so once in the log. Bonus moves to bonus/ with its first real code;
// Defense lives in defense/ and registers itself (Register_Stage_Mode).
#pragma once

#include "combat/stage_mode.h"

namespace combat {

class BONUS_Mode : public STAGE_Mode {
 public:
  core::GAME_MODE Game_Mode() const override { return core::GAME_MODE::BONUS; }
  void Stage_Init(GAMEPLAY_Script& g, const core::Link_Script& hub) override;
  void Mode_Init(GAMEPLAY_Script& g) override;
  bool Ready_Banner() const override { return false; }
  void Clear_Star_Init(GAMEPLAY_Script& g) override;
  void Play_Step(GAMEPLAY_Script& g) override;
  void Kill_Count(GAMEPLAY_Script& g, bool head_shot, data::WEAPON_TYPE weapon, data::ZOMBIE_TYPE type) override;
  // The ride's strike is free and hits every zombie; the kit is not for the car.
  bool Broken_Arrow_Spends_Grenade() const override { return false; }
  float Broken_Arrow_Cool_Time() const override;
  bool Broken_Arrow_Zone_Needed() const override { return false; }
  int* Recover_HP_Record(save::SAVE_GAME_DATA&) const override { return nullptr; }
  float Recover_Cool_Time() const override;
  void Result_Open(GAMEPLAY_Script&) override {}
  void Result_Init(GAMEPLAY_Script& g) override;
  void Retry(GAMEPLAY_Script&) override {}
  void Lobby_Return(GAMEPLAY_Script& g, core::Link_Script& hub) override;

  void Zombie_Make_Operation(GAMEPLAY_Script& g);
  void Time_Operation(GAMEPLAY_Script& g);
};

// The developers' yard: zombies stream without a clear.
class TEST_Mode : public STAGE_Mode {
 public:
  core::GAME_MODE Game_Mode() const override { return core::GAME_MODE::TEST; }
  void Stage_Init(GAMEPLAY_Script&, const core::Link_Script&) override {}
  void Mode_Init(GAMEPLAY_Script& g) override;
  bool Ready_Banner() const override { return false; }
  void Clear_Star_Init(GAMEPLAY_Script& g) override;
  void Play_Step(GAMEPLAY_Script& g) override { Zombie_Make_Operation(g); }
  void Kill_Count(GAMEPLAY_Script& g, bool head_shot, data::WEAPON_TYPE weapon, data::ZOMBIE_TYPE type) override;
  bool Broken_Arrow_Spends_Grenade() const override { return false; }
  float Broken_Arrow_Cool_Time() const override;
  bool Broken_Arrow_Zone_Needed() const override { return false; }
  int* Recover_HP_Record(save::SAVE_GAME_DATA&) const override { return nullptr; }
  float Recover_Cool_Time() const override;
  void Result_Open(GAMEPLAY_Script&) override {}
  void Retry(GAMEPLAY_Script&) override {}
  void Lobby_Return(GAMEPLAY_Script&, core::Link_Script&) override {}

  void Zombie_Make_Operation(GAMEPLAY_Script& g);
};

}  // namespace combat
