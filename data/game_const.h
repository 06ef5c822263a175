// Game constants: the tuning numbers that do not live in the CSV tables.
//
// Every value is fixed at compile time and read by name all over the game.
// Integers are 32-bit signed, floats 32-bit; times are in seconds unless the
// name says otherwise. Some entries are read by no behaviour today; they stay
// because they are part of the designers' tuning vocabulary.
#pragma once

#include <cstdint>

namespace data {

struct GameConst {
  // --- Scenario ---------------------------------------------------------------
  static constexpr int Scenario_Data_Loop_Count = 35;             // stages per difficulty; key offset
  static constexpr float Scenario_Total_HeadShot_Percent = 10.0f; // % head-shot kills per spawned zombie for the star
  static constexpr int ShotGun_Bullet_Count = 5;                  // pellets per shotgun shot
  static constexpr float Broken_Arrow_Cool_Time_MAX = 15.0f;      // s, support strike cool-down
  static constexpr float Zombie_Atk_First_Time_MAX = 0.5f;        // s, delay before the first attack in range
  static constexpr float Boss_BrokenArrow_Damage_Percent = 0.05f; // share of a boss's max HP per strike
  static constexpr float Jump_Zombie_Height_MAX = 0.0f;           // extra arc height (0 on purpose)
  static constexpr float Jump_Zombie_Move_Speed = 1.3f;           // arc speed factor
  static constexpr float Jump_Zombie_Gravity = 9.8f;              // arc gravity
  static constexpr float Boss_1_Atk_Wait_Time = 8.0f;             // s
  static constexpr float Boss_1_Atk_Time = 5.0f;                  // s
  static constexpr float Boss_1_Atk_End_Time = 5.0f;              // s
  static constexpr float Boss_1_Damage_Ani_Percent = 0.015f;      // share of max HP on the arm that interrupts
  static constexpr float Boss_2_Move_Speed = 3.0f;
  static constexpr float Boss_2_Turn_Speed = 0.5f;
  static constexpr float Boss_2_ATK_Trigger_Time = 2.3f;          // s into the attack
  static constexpr float Boss_2_ATK_End_Time = 5.0f;              // s
  static constexpr int Boss_2_Special_Move_Count_MAX = 3;         // ordinary attacks before the special move
  static constexpr float Boss_2_Direct_HP_Percent = 0.01f;        // projectile HP as share of the boss's max

  // --- Bonus ------------------------------------------------------------------
  static constexpr float Bonus_Mode_Limit_Time_MAX = 40.0f;       // s
  static constexpr int Bonus_Mode_Car_HP = 90;
  static constexpr int Bonus_Mode_Player_Normal_Atk = 1;
  static constexpr int Bonus_Mode_Player_Head_Atk = 1;
  static constexpr int Bonus_Mode_Zombie_HP = 1;
  static constexpr int Bonus_Mode_Zombie_View_MAX = 40;           // zombies alive at once
  static constexpr int Bonus_Zombie_Make_Index = 10000;           // spawn group
  static constexpr float Bonus_Helicopter_Speed = 3.2f;
  static constexpr int Bonus_Normal_Shot_Get_Coin = 10;
  static constexpr int Bonus_Heavy_Zombie_Get_Coin = 16;
  static constexpr int Bonus_Car_Get_Coin = 1000;

  // --- Cameras, ads, hit points -------------------------------------------------
  static constexpr float Scenario_FieldOfView = 45.0f;            // degrees
  static constexpr float Bonus_FieldOfView = 30.0f;               // degrees
  static constexpr int AD_FREE_GET_MINUTES = 1440;                // minutes of the ad-free cool-down
  static constexpr float Recovery_Cool_Time_MAX = 8.0f;           // s
  static constexpr int AD_FREE_Coin = 5;                          // currency ads per day
  static constexpr float Player_HP_Refill_Time = 200.0f;          // s per Scenario hit point
  static constexpr int AD_FREE_Recover = 10;                      // ad HP refills per day (Scenario)
  static constexpr int Test_Mode_Zombie_View_MAX = 50;
  static constexpr int Test_Zombie_Make_Index = 20000;
  static constexpr int Update_Reward_Soft = 100;                  // gold for accepting the update
  static constexpr int Update_Reward_Hard = 100;                  // read by nothing

  // --- Defense ----------------------------------------------------------------
  static constexpr float defense_background_scroll_movement_speed = 1.2f;
  static constexpr int Defense_Data_Loop_Count = 25;              // stages per difficulty
  static constexpr float Defense_FieldOfView = 45.0f;             // degrees
  static constexpr int Defense_Car_Base_HP = 4;                   // armour level; car HP = level x 1000
  static constexpr int Defense_Car_HP_Increase_WeaponLv = 5;      // read by nothing
  static constexpr int Defense_Car_MAX_HP = 8;
  static constexpr int Defense_Player_HP = 8;
  static constexpr int Defense_Player_HP_Refill_Time = 200;       // s per Defense hit point (an int on purpose)
  static constexpr float defense_Car_zombie_max_count = 10.0f;    // read by nothing
  static constexpr float defense_explosionZombie_damagePer = 0.1f;
  static constexpr float defense_jumpZombie_distance = 6.0f;
  static constexpr int Bonus_Normal_Shot_Get_Coin2 = 10;          // read by nothing
  static constexpr int Bonus_Heavy_Zombie_Get_Coin2 = 16;         // read by nothing
  static constexpr int Bonus_Car_Get_Coin2 = 1000;
  static constexpr int defense_interstitial_advertisement = 6;
  static constexpr float defense_explosionZombie_damageRange = 3.0f;
  static constexpr float defense_explosionZombie_distence = 2.3f;
  static constexpr int Defense_AD_FREE_Recover = 10;
  static constexpr float defense_zombie_point_change_sec = 3.5f;
  static constexpr float flamethrower_duration_sec = 2.0f;
  static constexpr float defense_Recovery_Cool_Time_sec = 15.0f;
  static constexpr float defense_Grenade_Cool_Time_sec = 40.0f;
  static constexpr int defense_missile_turret_open_stage = 15;
  static constexpr int defense_flamethrower_open_stage = 5;
  static constexpr float defense_turret_missile_speed = 20.0f;
  static constexpr int defense_car_recovery_time_sec = 1;
  static constexpr int defense_car_charge_hp = 30;

  // --- Zombie hit-point scaling -------------------------------------------------
  static constexpr int ScenarioMode_difficulty_Easy_value = 0;    // virtual stages added on EASY
  static constexpr int ScenarioMode_difficulty_Normal_value = 60;
  static constexpr int ScenarioMode_difficulty_Hard_value = 130;
  static constexpr int ScenarioMode_difficulty_Hell_value = 200;
  static constexpr int Defensemode_difficulty_increase_stage = 6;
};

}  // namespace data
