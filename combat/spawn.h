// Small pure pieces of zombie spawning, kept apart from the controller so
// they can be checked on their own: make-group rows, the boss's hit-point
// bands, round-robin start points, and the hand-over of the set-up record.
#pragma once

#include "data/data_tables.h"
#include "zombies/zombie_types.h"

namespace combat {

// Row `order` (0-based, wrapping) of make group `make_index` of the scenario
// zombie rows, in table order; with `normal_only` only rows whose make type
// is NORMAL count. nullptr when the group has no such rows. `count` (when
// given) receives the number of rows of the group.
const data::cScenario_Zombie_Data* Make_Group_Row(const data::cData_CSVTable& tables, int make_index, int order,
                                                  bool normal_only = false, int* count = nullptr);
int Make_Group_Count(const data::cData_CSVTable& tables, int make_index, bool normal_only = false);

// Band of the boss's hit points that picks the junior interval:
// 0 at 80 % or more, 1 at 60 %, 2 at 40 %, 3 at 20 %, else 4.
int Boss_Junior_Band(int hp_now, int hp_max);

// Next start point of a set of `count` points: v while v < count (v grows),
// else 0 (v becomes 1).
int Round_Robin_Next(int& value, int count);

// Zombies a normal Scenario stage makes when each screamer screams once:
// the first zombies, every wave, each screamer with one summoned group and
// each rusher. 0 for a boss stage or a stage without a wave row. Screams
// repeat while a screamer lives, so a run makes at least this many.
int Scenario_Planned_Zombies(const data::cData_CSVTable& tables, int stage_key);

// The make type of a boss: BOSS_2 for a second-kind boss, else BOSS_1.
data::ZOMBIE_MAKE_TYPE Boss_Make_Type(const data::cData_CSVTable& tables, int zombie_index);

// Hands the set-up record to a freshly made zombie. The one place the
// spawner calls into the zombie code.
void Zombie_Init_Call(zombies::ZOMBIE_Calls& zombie, const zombies::ZOMBIE_INIT_DATA& init_data);

// The zombie calls of a zombie component.
zombies::ZOMBIE_Calls* Zombie_Calls_Of(zombies::ZOMBIE_Script& zombie);

// Point sets of a scene by their object names; an absent set stays null.
struct Point_Sets {
  zombies::ZOMBIE_FIRST_POINT_Script* First = nullptr;
  zombies::ZOMBIE_NORMAL_POINT_Script* Normal = nullptr;
  zombies::ZOMBIE_PATH_POINT_Script* Path = nullptr;
  zombies::ZOMBIE_JUMP_POINT_Script* Jump = nullptr;
  zombies::ZOMBIE_CLIMB_POINT_Script* Climb = nullptr;
  zombies::ZOMBIE_SCREAMER_POINT_Script* Screamer = nullptr;
  zombies::ZOMBIE_RUSH_POINT_Script* Rush = nullptr;
  zombies::ZOMBIE_BOSS_1_POINT_Script* Boss_1 = nullptr;
  zombies::ZOMBIE_BOSS_2_POINT_Script* Boss_2 = nullptr;
  zombies::ZOMBIE_DEFENSE_POINT_Script* Defense = nullptr;
  // Start points of each set: the length of its start list (first, normal,
  // and the Start_OJ lists of path, jump, climb, screamer and rush).
  int First_Count = 0, Normal_Count = 0, Path_Count = 0, Jump_Count = 0, Climb_Count = 0, Screamer_Count = 0,
      Rush_Count = 0;
};
Point_Sets Find_Point_Sets(engine::World& world);

}  // namespace combat
