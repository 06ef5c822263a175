// The Defense mode's arithmetic, kept apart from the objects that use it so
// the lobby, the car panel, the stage and the result all read one rule:
// how many hearts the armoured car has from its weapons' levels, what a
// clear pays, how fast the car drives on the hit points it has left and how
// much it repairs as the goal comes near. Pure functions, no state.
#pragma once

#include <span>

#include "save/save_game_data.h"

namespace defense {

// One car weapon as the save holds it: bought or not, and its level.
struct Car_Weapon_Level {
  save::WEAPON_BUY_STATE Buy_State = save::WEAPON_BUY_STATE::LOCK;
  int Level = 0;
};

// The car's hearts: the base 4 plus one for every 5 levels of its least
// upgraded bought weapon, none while any car weapon is still locked, at most
// Defense_Car_MAX_HP.
int Car_Hearts(std::span<const Car_Weapon_Level> weapons);
// The car's hit points for its hearts: each heart is worth one zombie strike.
int Car_HP_Max(int hearts);
inline constexpr int kCar_HP_Per_Heart = 1000;  // [Units: car hit points] one strike

// The difficulty's offset into the stage keys: 0, 25, 50, 75.
int Difficulty_Add_Of(data::STAGE_DIFFICULTY difficulty);

// What a clear of stage `stage` pays.
struct Defense_Reward {
  int Basic = 0;
  int Star[3] = {0, 0, 0};
  int Total = 0;  // [Units: COIN2] basic and stars
  int Exp = 0;    // [Units: experience]
};
// The base reward: 120 a stage key plus 700 on the first clear, half on a
// replay.
int Defense_Basic_Reward(bool first_clear, int stage, int difficulty_add);
// Experience: a share of the difficulty, the stars won this run and a floor.
int Defense_Exp_Reward(int stage, int difficulty_add, int stars_won);
// A star pays 100 only when this run brought it to the stage.
int Defense_Star_Reward(bool held_before, bool held_now);
// The whole pay of a clear.
Defense_Reward Defense_Clear_Reward(bool first_clear, int stage, int difficulty_add, const bool (&held_before)[3],
                                    const bool (&held_now)[3], int stars_won);

// The car's target speed on its hit points: full speed with full points,
// standing at 0. [Units: scroll speed, 1.2 = full]
float Car_Target_Speed(int hp_now, int hp_max);
// The speed after one step of dt towards the target: 0.5 speed units a second.
float Car_Speed_Step(float speed, float target, float dt);
// The repair of one repair tick: 30, twice that within 20 % of the goal,
// three times within 10 %.
int Car_Repair_Per_Tick(float distance_now, float distance_max);
// A speed as the distance units a second the controller takes off the goal.
int Car_Speed_Km(float speed);

// The lobby's hearts bars for h hit points (0..8): red for whole hearts,
// yellow including a half-spent one.
struct Hearts_Bars {
  float Red = 0.0f;
  float Yellow = 0.0f;
};
Hearts_Bars Hearts_Bars_Of(int hp);

}  // namespace defense
