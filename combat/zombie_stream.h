// The zombie stream the Bonus ride and the developers' test yard share: while
// fewer zombies live than the mode's limit, its clock runs and makes at most
// one zombie every 0.1 s from the mode's make group, with the row's own make
// type. The ride draws a row at random (never the group's first); the yard
// takes the rows in order and wraps. Kills are counted as the ride counts
// them: heavy and other, only while the stage is in play.
//
// Index: Stream_Row_Pick (which row comes next), ZOMBIE_STREAM_Rule (a mode's
// limit, group and pick), ZOMBIE_STREAM_Mode (the clock, the counters).
#pragma once

#include "combat/stage_mode.h"

namespace combat {

class GAMEPLAY_Script;

enum class STREAM_ROW_PICK : int {
  RANDOM_NOT_FIRST = 0,  // a draw in [1, rows): the group's first row is never made
  IN_ORDER = 1,          // 0, 1, ..., rows - 1, 0, 1, ...
};

// The row of a make group of `rows` rows the next zombie comes from, `made`
// rows having been taken before; -1 when the group has no row to give
// (fewer than two rows for a draw, none at all in order).
int Stream_Row_Pick(STREAM_ROW_PICK pick, int rows, int made);

struct ZOMBIE_STREAM_Rule {
  int View_MAX = 0;    // most zombies alive at once
  int Make_Index = 0;  // the make group of the scenario zombie rows
  STREAM_ROW_PICK Pick = STREAM_ROW_PICK::RANDOM_NOT_FIRST;
  const char* Mode_Name = "";  // for the log
};

// A stage mode whose zombies come as a stream: the Bonus ride and the test yard.
class ZOMBIE_STREAM_Mode : public STAGE_Mode {
 public:
  // --- the stream's state, by the game's names ---------------------------------------------
  int Bonus_Make_Order = 0;       // the make-group row taken last
  int Stream_Made_Count = 0;      // rows taken so far (the in-order pick's place)
  float Zombie_Make_Time = 0.0f;  // [Units: s] the spawn clock, running only below the population limit
  int Bonus_Normal_Kill = 0, Bonus_HeavyZombie_Kill = 0;

  // A new run: the clock, the order and the counters from zero.
  void Stream_Reset();
  // One frame of the stream.
  void Stream_Make_Operation(GAMEPLAY_Script& g, const ZOMBIE_STREAM_Rule& rule);
  // Heavy and other kills, while the stage is in play.
  void Kill_Count(GAMEPLAY_Script& g, bool head_shot, data::WEAPON_TYPE weapon, data::ZOMBIE_TYPE type) override;

  static constexpr float kStream_Make_Step = 0.1f;  // [Units: s] at most one zombie per step

 private:
  bool Empty_Group_Logged_ = false;
};

}  // namespace combat
