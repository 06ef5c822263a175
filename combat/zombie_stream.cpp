/*
 * Turns elapsed frame time into spawned zombies and keeps the kill counters. Stream_Make_Operation
 * spends the clock in steps, asks Stream_Row_Pick for a row index and hands that row to the
 * script's Zombie_Make, while Kill_Count works apart from it on the two kill totals. Stream_Reset
 * belongs before a new run, since the clock and the row count carry over between frames.
 */
#include "combat/zombie_stream.h"

#include "combat/gameplay_script.h"
#include "combat/spawn.h"
#include "engine/log.h"
#include "engine/random.h"

namespace combat {

int Stream_Row_Pick(STREAM_ROW_PICK pick, int rows, int made) {
  switch (pick) {
    case STREAM_ROW_PICK::RANDOM_NOT_FIRST:
      if (rows < 2) return -1;
      return engine::random().range(1, rows);
    case STREAM_ROW_PICK::IN_ORDER:
      if (rows < 1) return -1;
      return (made < 0 ? 0 : made) % rows;
  }
  return -1;
}

void ZOMBIE_STREAM_Mode::Stream_Reset() {
  Bonus_Make_Order = 0;
  Stream_Made_Count = 0;
  Zombie_Make_Time = 0.0f;
  Bonus_Normal_Kill = Bonus_HeavyZombie_Kill = 0;
}

void ZOMBIE_STREAM_Mode::Stream_Make_Operation(GAMEPLAY_Script& g, const ZOMBIE_STREAM_Rule& rule) {
  if (static_cast<int>(g.Zombie_Script.size()) >= rule.View_MAX) return;
  Zombie_Make_Time += g.world().time().delta_time();
  if (Zombie_Make_Time < kStream_Make_Step) return;
  // Subtracting keeps the remainder: 0.13 s leaves 0.03 s for the next zombie. After a 0.35 s
  // frame one zombie comes now and the rest of the time is spent in the following frames.
  Zombie_Make_Time -= kStream_Make_Step;
  const data::cData_CSVTable& tables = g.tables();
  const int rows = Make_Group_Count(tables, rule.Make_Index, false);
  const int order = Stream_Row_Pick(rule.Pick, rows, Stream_Made_Count);
  if (order < 0) {
    if (!Empty_Group_Logged_) {
      Empty_Group_Logged_ = true;
      engine::log::warn("{}: the make group {} has {} rows, too few to make a zombie from", rule.Mode_Name,
                        rule.Make_Index, rows);
    }
    return;
  }
  Bonus_Make_Order = order;
  // Counted before the row is looked up, so a null row still moves the in-order pick on.
  Stream_Made_Count += 1;
  if (const data::cScenario_Zombie_Data* row = Make_Group_Row(tables, rule.Make_Index, order, false, nullptr)) {
    g.Zombie_Make(row->Zombi_Index, row->Zombie_Make_Type);
  }
}

void ZOMBIE_STREAM_Mode::Kill_Count(GAMEPLAY_Script& g, bool, data::WEAPON_TYPE, data::ZOMBIE_TYPE type) {
  if (g.GamePlay_State_Return() != GAMEPLAY_STATE::GAME_PLAY) return;
  if (type == data::ZOMBIE_TYPE::HEAVY) {
    Bonus_HeavyZombie_Kill += 1;
  } else {
    Bonus_Normal_Kill += 1;
  }
}

}  // namespace combat
