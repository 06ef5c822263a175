/*
 * Turns plain numbers such as weapon levels, stage keys, distances and time steps into the Defense
 * mode's hearts, rewards, car speed and repair. Defense_Clear_Reward combines the three reward
 * functions, and Car_Target_Speed gives a value that Car_Speed_Step can approach step by step.
 * Nothing is stored between calls, so the caller keeps the current speed and hit points.
 */
#include "defense/defense_rules.h"

#include <algorithm>
#include <cmath>

#include "data/game_const.h"
#include "data/stage_layout.h"

namespace defense {

using data::GameConst;

int Car_Hearts(std::span<const Car_Weapon_Level> weapons) {
  // The extra hearts start at their room below the maximum and only shrink:
  // the least upgraded weapon decides, a locked one takes them all.
  int add = GameConst::Defense_Car_MAX_HP - GameConst::Defense_Car_Base_HP;
  // An empty list leaves add at its start, which yields the maximum. Weapons at levels 12 and 7
  // give 2 and 1 whole steps, so the car gets 4 + 1 = 5 hearts.
  for (const Car_Weapon_Level& w : weapons) {
    if (w.Buy_State == save::WEAPON_BUY_STATE::LOCK) {
      add = 0;
    } else if (w.Buy_State == save::WEAPON_BUY_STATE::BUYOK) {
      const int whole_steps = std::max(0, w.Level) / GameConst::Defense_Car_HP_Increase_WeaponLv;
      add = std::min(add, whole_steps);
    }
  }
  return std::min(GameConst::Defense_Car_Base_HP + add, GameConst::Defense_Car_MAX_HP);
}

int Car_HP_Max(int hearts) {
  return std::clamp(hearts, 0, GameConst::Defense_Car_MAX_HP) * kCar_HP_Per_Heart;
}

int Difficulty_Add_Of(data::STAGE_DIFFICULTY difficulty) {
  const int d = std::clamp(static_cast<int>(difficulty), 0, 3);
  return data::kDefenseStagesPerDifficulty * d;
}

int Defense_Basic_Reward(bool first_clear, int stage, int difficulty_add) {
  const int key = stage + difficulty_add;
  // Stage 7 with an offset of 25 has key 32 and pays 4540 on the first clear, 2270 on a replay.
  return first_clear ? 120 * key + 700 : 60 * key + 350;
}

int Defense_Exp_Reward(int stage, int difficulty_add, int stars_won) {
  return difficulty_add * 60 + stage * stars_won * 20 + 1000;
}

int Defense_Star_Reward(bool held_before, bool held_now) { return !held_before && held_now ? 100 : 0; }

Defense_Reward Defense_Clear_Reward(bool first_clear, int stage, int difficulty_add, const bool (&held_before)[3],
                                    const bool (&held_now)[3], int stars_won) {
  Defense_Reward r;
  r.Basic = Defense_Basic_Reward(first_clear, stage, difficulty_add);
  r.Total = r.Basic;
  for (int k = 0; k < 3; ++k) {
    r.Star[k] = Defense_Star_Reward(held_before[k], held_now[k]);
    r.Total += r.Star[k];
  }
  r.Exp = Defense_Exp_Reward(stage, difficulty_add, stars_won);
  return r;
}

float Car_Target_Speed(int hp_now, int hp_max) {
  if (hp_max <= 0) return 0.0f;
  const float share = static_cast<float>(hp_now) / static_cast<float>(hp_max);
  return std::max(0.0f, GameConst::defense_background_scroll_movement_speed * share);
}

float Car_Speed_Step(float speed, float target, float dt) {
  constexpr float kAcceleration = 0.5f;  // [Units: speed units/s]
  const float step = kAcceleration * std::max(0.0f, dt);
  // The min and max stop at the target, so a long step cannot overshoot it. A dt of 0.1 moves the
  // speed by at most 0.05.
  if (speed < target) return std::min(target, speed + step);
  return std::max(target, speed - step);
}

int Car_Repair_Per_Tick(float distance_now, float distance_max) {
  const int base = GameConst::defense_car_charge_hp;
  if (distance_max <= 0.0f) return base;
  const float left = distance_now / distance_max;
  // The nearer band is tested first because its shares also pass the second test. With 150 of 1000
  // left the share is 0.15, which pays double.
  if (left <= 0.1f) return base * 3;
  if (left <= 0.2f) return base * 2;
  return base;
}

int Car_Speed_Km(float speed) {
  // Rounded to the hundredth first: 0.6 as a float is a hair under 0.6, and
  // the car at half points should still cover 60 a second.
  return static_cast<int>(std::trunc(std::round(speed * 10000.0f) / 100.0f));
}

Hearts_Bars Hearts_Bars_Of(int hp) {
  const int h = std::clamp(hp, 0, GameConst::Defense_Player_HP);
  const float half = static_cast<float>(h) / 2.0f;
  // For 5 points half is 2.5 and odd is 0.5, so red shows 2 hearts and yellow 3.
  const float odd = (h % 2 == 1) ? 0.5f : 0.0f;
  return {half - odd, half + odd};
}

}  // namespace defense
