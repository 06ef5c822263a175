// The developers' test-yard stage mode, and the registry of the modes that
// live in their own folders: Defense (defense/) and the Bonus ride (bonus/)
// register themselves (Register_Stage_Mode).
#pragma once

#include "combat/zombie_stream.h"
#include "data/game_const.h"

namespace combat {

// The developers' yard: zombies stream without a clear, as on the Bonus ride
// but up to Test_Mode_Zombie_View_MAX alive, from make group
// Test_Zombie_Make_Index, its rows taken in order.
class TEST_Mode : public ZOMBIE_STREAM_Mode {
 public:
  core::GAME_MODE Game_Mode() const override { return core::GAME_MODE::TEST; }
  void Stage_Init(GAMEPLAY_Script&, const core::Link_Script&) override {}
  void Mode_Init(GAMEPLAY_Script& g) override;
  bool Ready_Banner() const override { return false; }
  void Clear_Star_Init(GAMEPLAY_Script& g) override;
  void Play_Step(GAMEPLAY_Script& g) override { Zombie_Make_Operation(g); }
  bool Broken_Arrow_Spends_Grenade() const override { return false; }
  float Broken_Arrow_Cool_Time() const override;
  bool Broken_Arrow_Zone_Needed() const override { return false; }
  int* Recover_HP_Record(save::SAVE_GAME_DATA&) const override { return nullptr; }
  float Recover_Cool_Time() const override;
  void Result_Open(GAMEPLAY_Script&) override {}
  void Retry(GAMEPLAY_Script&) override {}
  void Lobby_Return(GAMEPLAY_Script&, core::Link_Script&) override {}

  void Zombie_Make_Operation(GAMEPLAY_Script& g);

  static constexpr ZOMBIE_STREAM_Rule kStream_Rule{data::GameConst::Test_Mode_Zombie_View_MAX,
                                                   data::GameConst::Test_Zombie_Make_Index, STREAM_ROW_PICK::IN_ORDER,
                                                   "the test yard"};
};

}  // namespace combat
