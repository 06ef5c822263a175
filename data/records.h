// The records of the tuning tables, one plain struct per table.
//
// Fields are in column order; the column list of each record (name, type,
// meaning, conversion) lives once in records.cpp. Tables that share a layout
// share one template, told apart by a tag, so e.g. the Scenario and Defense
// zombie attributes cannot drift apart. In the spawn-pair tables the array
// element k holds column Make_Count_(k+1) / Zomibe_Make_Point_(k+1).
#pragma once

#include <string>

#include "data/enums.h"
#include "data/table_layout.h"

namespace data {

// --- stages -------------------------------------------------------------------------

// One stage row: which scene (or, in Defense, which map object) to play.
template <class Tag>
struct Stage_Data_Record {
  int Stage_Index = 0;          // stage key
  std::string Scene_Name;       // scene to load / Defense map object to activate
  bool Night_Vision = false;    // played through the night-vision view
  int Gas_Probablity = 0;       // % chance of explosive gas barrels (placed when >= a 0..99 draw)
};
using cScenario_Data = Stage_Data_Record<struct Scenario_Data_Tag>;
using cDefense_Data = Stage_Data_Record<struct Defense_Data_Tag>;

struct cScenario_Wave_Data {
  int Stage_Index = 0;
  int First_Make_Index = 0;     // spawn group of the zombies present at the start
  int First_Zombie_Count = 0;
  int Wave_1_Make_Index = 0, Wave_1_Count_Max = 0;
  float Make_Range_Time_1 = 0;  // s between two spawns of the wave
  int Wave_2_Make_Index = 0, Wave_2_Count_Max = 0;
  float Make_Range_Time_2 = 0;
  int Wave_3_Make_Index = 0, Wave_3_Count_Max = 0;
  float Make_Range_Time_3 = 0;
  int Wave_4_Make_Index = 0, Wave_4_Count_Max = 0;
  float Make_Range_Time_4 = 0;
  int Wave_5_Make_Index = 0, Wave_5_Count_Max = 0;
  float Make_Range_Time_5 = 0;

  // Wave w (0-based) as (make index, count, interval).
  int Wave_Make_Index(int w) const;
  int Wave_Count_Max(int w) const;
  float Make_Range_Time(int w) const;
};

// A spawn group member; several rows share one group.
template <class Tag>
struct Zombie_Data_Record {
  int Zombie_Make_Index = 0;    // spawn group
  int Zombi_Index = 0;          // zombie kind (attribute Index)
  ZOMBIE_MAKE_TYPE Zombie_Make_Type = ZOMBIE_MAKE_TYPE::NORMAL;
};
using cScenario_Zombie_Data = Zombie_Data_Record<struct Scenario_Zombie_Data_Tag>;
using cDefense_Zombie_Data = Zombie_Data_Record<struct Defense_Zombie_Data_Tag>;

struct cScenario_Boss_Data {
  int Stage_Index = 0;          // a multiple of 7
  int Zombie_Index = 0;         // the boss (attribute Index)
  int Make_Index = 0;           // spawn group of its escort
  float Make_Time_1 = 0, Make_Time_2 = 0, Make_Time_3 = 0, Make_Time_4 = 0, Make_Time_5 = 0;  // s, per HP band
  float Make_Time(int band) const;
};

struct cScenario_Scramer_Data {
  int Stage_Index = 0;
  int Scramer_Index_1 = 0, Make_Point_1 = 0, Make_Index_1 = 0, Make_Count_1 = 0;
  int Scramer_Index_2 = 0, Make_Point_2 = 0, Make_Index_2 = 0, Make_Count_2 = 0;
  int Scramer_Index_3 = 0, Make_Point_3 = 0, Make_Index_3 = 0, Make_Count_3 = 0;
};

struct cScenario_Rush_Data {
  int Stage_Index = 0;
  int Rush_Index_1 = 0, Make_Point_1 = 0;
  int Rush_Index_2 = 0, Make_Point_2 = 0;
  int Rush_Index_3 = 0, Make_Point_3 = 0;
};

// One zombie kind; its Index also names the template "4_Zombie_Prefab/Zombie_<Index>".
template <class Tag>
struct Zombie_Attribute_Record {
  int Index = 0;
  ZOMBIE_TYPE Zombie_Type = ZOMBIE_TYPE::NORMAL;
  std::string Name;
  int HP = 0;                   // base hit points, before the stage scaling
  int Power = 0;                // damage of one attack
  float Speed = 0;              // movement speed
  int Move_Ani_Index = 0;
  int Akt_Ani_Index = 0;
  float Akt_Distance = 0;       // distance at which it stops and attacks
  float Atk_Delay = 0;          // s between attacks
  int Atk_Throw_Index = 0;      // projectile template; below 2000 thrown, from 2000 direct
};
using cZombie_Attribute = Zombie_Attribute_Record<struct Zombie_Attribute_Tag>;
using cDefense_Zombie_Attribute = Zombie_Attribute_Record<struct Defense_Zombie_Attribute_Tag>;

struct cSpecialZombieGroup {
  int Zombie_Group_Index = 0;
  ZOMBIE_TYPE Zombie_Type = ZOMBIE_TYPE::NORMAL;
  int Zombi_Index = 0;
};

// Special spawns of a Defense stage: pair k fires when the running spawn
// counter reaches Make_Count[k], at spawn point Zomibe_Make_Point[k].
template <int Pairs, class Tag>
struct Spawn_Pair_Record {
  static constexpr int Pair_Count = Pairs;
  int Stage_Index = 0;
  int Zombie_Group_Index = 0;   // SpecialZombieGroup to draw from
  int Make_Count[Pairs] = {};
  int Zomibe_Make_Point[Pairs] = {};
};
using cRunJump = Spawn_Pair_Record<20, struct RunJump_Tag>;
using cDefense_Fall_Data = Spawn_Pair_Record<20, struct Defense_Fall_Tag>;
using cDefense_RushNew_Data = Spawn_Pair_Record<10, struct Defense_RushNew_Tag>;
using cDefense_Explosion_Data = Spawn_Pair_Record<10, struct Defense_Explosion_Tag>;

// Chapter reward, looked up by (Stage_Index, Stage_Difficulty).
template <class Tag>
struct Chapter_Data_Record {
  int Stage_Index = 0;          // the chapter's last stage number
  int Info_Text_Key = 0;        // caption, localisation sheet "TEXT"
  REWARD_TYPE Reward_Type = REWARD_TYPE::GOLD;
  std::string Img_Name;
  int Get_Value = 0;            // amount, or weapon number
  STAGE_DIFFICULTY Stage_Difficulty = STAGE_DIFFICULTY::EASY;
};
using cChapter_Data = Chapter_Data_Record<struct Chapter_Data_Tag>;
using cDefenseChapter_Data = Chapter_Data_Record<struct DefenseChapter_Data_Tag>;

struct cDefense_Wave_Data {
  int Stage_Index = 0;
  int Goal_distance = 0;        // distance the car must cover
  int TimeOverSec = 0;          // s
  int First_Make_Index = 0, First_Zombie_Count = 0;
  int Wave_1_Make_Index = 0, Wave_1_Count_Max = 0;
  float Make_Range_Time_1 = 0;  // s between spawns
  int Zombe_Make_Add_Index1 = 0, Zombe_Make_Add_Count1 = 0, Zombie_Spawns_Count1 = 0;
  int Zombe_Make_Add_Index2 = 0, Zombe_Make_Add_Count2 = 0, Zombie_Spawns_Count2 = 0;
  int Zombe_Make_Add_Index3 = 0, Zombe_Make_Add_Count3 = 0, Zombie_Spawns_Count3 = 0;
  int Zombe_Make_Add_Index4 = 0, Zombe_Make_Add_Count4 = 0, Zombie_Spawns_Count4 = 0;
  int Zombe_Make_Add_Index5 = 0, Zombe_Make_Add_Count5 = 0, Zombie_Spawns_Count5 = 0;
  int Add_Index(int k) const;   // k 0-based
  int Add_Count(int k) const;
  int Spawns_Count(int k) const;
};

// --- weapons -------------------------------------------------------------------------

template <class Tag>
struct Weapon_Attribute_Fields {
  int Index = 0;
  WEAPON_TYPE Weapon_Type = WEAPON_TYPE::RIFLE;
  std::string Name;
  std::string UI_Img;
  int Gold_Price = 0;
  int Bullet_Price = 0;         // price of one reload during a stage
  std::string Grade_Img;
};
struct cWeapon_Attribute : Weapon_Attribute_Fields<cWeapon_Attribute> {
  int Coin_Price = 0;           // coins (Scenario currency)
};
struct cDefenseWeapon_Attribute : Weapon_Attribute_Fields<cDefenseWeapon_Attribute> {
  int Coin2_Price = 0;          // second coins (Defense currency)
};
struct cDefenseCarWeapon_Attribute : Weapon_Attribute_Fields<cDefenseCarWeapon_Attribute> {
  int Coin2_Price = 0;
};

template <class Tag>
struct Weapon_Upgrade_Fields {
  int Index = 0;
  int Level = 0;                // from 1
  int Upgrade_Gold = 0;         // gold cost of this level -> next
  int Power = 0;                // damage of one hit
  int UI_Power = 0;             // shown figure (gauge / 300)
  float Fire_Speed = 0;         // fire clip speed factor
  float UI_Fire_Speed = 0;      // shown figure (gauge / 100)
  int Magazine_MAX = 0;
  float Reload_Time_MAX = 0;    // s
  float Critical_Percent = 0;   // %
  float Critical_Damage = 0;    // multiplier
  float DefaultAim = 0;
  float MaxAim = 0;
  int UI_Aim = 0;               // shown figure (gauge / 120)
  float RecoverAim = 0;
  float Recoil = 0;
};
struct cWeapon_Upgrade : Weapon_Upgrade_Fields<cWeapon_Upgrade> {
  int Upgrade_Price = 0;        // coin cost of this level -> next
};
struct cDefenseWeapon_Upgrade : Weapon_Upgrade_Fields<cDefenseWeapon_Upgrade> {
  int Upgrade_Coin2 = 0;        // second-coin cost of this level -> next
};

struct cCarWeapon_Upgrade {
  int Index = 0;
  int Level = 0;
  int Upgrade_Coin2 = 0;
  int Upgrade_Gold = 0;
  int Power = 0;
  int UI_Power = 0;
  float CoolTime = 0;           // s between shots or bursts
  float ATK_Min_Distance = 0;
  float ATK_Max_Distance = 0;
  float UI_Distance = 0;
  float ATK_Angle = 0;
  float UI_AKT_Angle = 0;
  float ATK_Max_Range = 0;
  float UI_ATK_Range = 0;
};

// --- economy -------------------------------------------------------------------------

template <class Tag>
struct Stage_Pass_Record {
  int Stage_Index = 0;          // stage number 1..35 / 1..25
  REWARD_TYPE Reward_Type = REWARD_TYPE::GOLD;
  std::string Img_Name;
  int Get_Value = 0;
  STAGE_DIFFICULTY Stage_Difficulty = STAGE_DIFFICULTY::EASY;
};
using cStage_Pass_Data = Stage_Pass_Record<struct Stage_Pass_Tag>;
using cDefense_Stage_Pass_Data = Stage_Pass_Record<struct Defense_Stage_Pass_Tag>;

struct cMission_Data {
  int Mission_Index = 0;
  MISSION_TYPE Mission_Type = MISSION_TYPE::REPEAT;
  int Info_Text_Key = 0;
  int Mission_Count = 0;
  REWARD_TYPE Reward_Type = REWARD_TYPE::GOLD;
  std::string Img_Name;
  int Get_Value = 0;
  MISSION_NAVIGATION Navigation_Type = MISSION_NAVIGATION::MAINMENU_UI;
};

// A mission with a target below 1 would pay on every check.
template <>
struct Record_Rule<cMission_Data> {
  static bool Check(const cMission_Data& r, std::string& why) {
    if (r.Mission_Count >= 1) return true;
    why = "Mission_Count " + std::to_string(r.Mission_Count) + " is below 1";
    return false;
  }
};

struct cAttendance_Data {
  int Attendance_Index = 0;
  REWARD_TYPE Reward_Type = REWARD_TYPE::GOLD;
  std::string Reward_Img_Name;
  int Get_Value = 0;
  REWARD_TYPE AD_Reward_Type = REWARD_TYPE::GOLD;
  std::string AD_Reward_Img_Name;
  int AD_Get_Value = 0;
};

struct cAD_Free_Data {
  int Reward_Index = 0;
  REWARD_TYPE Reward_Type = REWARD_TYPE::GOLD;
  std::string Reward_Img_Name;
  int Reward_Value = 0;
};

struct cPackage_Reward_Data {
  int Package_Index = 0;
  REWARD_TYPE Reward_Type_Coin = REWARD_TYPE::COIN;
  std::string Reward_Img_Name_Coin;
  int Get_Value_Coin = 0;
  REWARD_TYPE Reward_Type_Gold = REWARD_TYPE::GOLD;
  std::string Reward_Img_Name_Gold;
  int Get_Value_Gold = 0;
  REWARD_TYPE Reward_Type_Grenade = REWARD_TYPE::GRENADE;
  std::string Reward_Img_Name_Grenade;
  int Get_Value_Grenade = 0;
  REWARD_TYPE Reward_Type_Recovery = REWARD_TYPE::RECOVERY;
  std::string Reward_Img_Name_Recovery;
  int Get_Value_Recovery = 0;
  REWARD_TYPE Reward_Type_Weapon1 = REWARD_TYPE::GOLD;
  std::string Reward_Img_Name_Weapon1;
  REWARD_TYPE Reward_Type_Weapon2 = REWARD_TYPE::GOLD;
  std::string Reward_Img_Name_Weapon2;
  REWARD_TYPE Reward_Type_Coin2 = REWARD_TYPE::COIN2;
  std::string Reward_Img_Name_Coin2;
  int Get_Value_Coin2 = 0;
};

// Column lists, defined in records.cpp.
#define HOLDOUT_DECLARE_COLUMNS(R) \
  template <>                      \
  std::span<const Column<R>> Record_Columns<R>();
HOLDOUT_DECLARE_COLUMNS(cScenario_Data)
HOLDOUT_DECLARE_COLUMNS(cDefense_Data)
HOLDOUT_DECLARE_COLUMNS(cScenario_Wave_Data)
HOLDOUT_DECLARE_COLUMNS(cScenario_Zombie_Data)
HOLDOUT_DECLARE_COLUMNS(cDefense_Zombie_Data)
HOLDOUT_DECLARE_COLUMNS(cScenario_Boss_Data)
HOLDOUT_DECLARE_COLUMNS(cScenario_Scramer_Data)
HOLDOUT_DECLARE_COLUMNS(cScenario_Rush_Data)
HOLDOUT_DECLARE_COLUMNS(cZombie_Attribute)
HOLDOUT_DECLARE_COLUMNS(cDefense_Zombie_Attribute)
HOLDOUT_DECLARE_COLUMNS(cSpecialZombieGroup)
HOLDOUT_DECLARE_COLUMNS(cRunJump)
HOLDOUT_DECLARE_COLUMNS(cDefense_Fall_Data)
HOLDOUT_DECLARE_COLUMNS(cDefense_RushNew_Data)
HOLDOUT_DECLARE_COLUMNS(cDefense_Explosion_Data)
HOLDOUT_DECLARE_COLUMNS(cChapter_Data)
HOLDOUT_DECLARE_COLUMNS(cDefenseChapter_Data)
HOLDOUT_DECLARE_COLUMNS(cDefense_Wave_Data)
HOLDOUT_DECLARE_COLUMNS(cWeapon_Attribute)
HOLDOUT_DECLARE_COLUMNS(cDefenseWeapon_Attribute)
HOLDOUT_DECLARE_COLUMNS(cDefenseCarWeapon_Attribute)
HOLDOUT_DECLARE_COLUMNS(cWeapon_Upgrade)
HOLDOUT_DECLARE_COLUMNS(cDefenseWeapon_Upgrade)
HOLDOUT_DECLARE_COLUMNS(cCarWeapon_Upgrade)
HOLDOUT_DECLARE_COLUMNS(cStage_Pass_Data)
HOLDOUT_DECLARE_COLUMNS(cDefense_Stage_Pass_Data)
HOLDOUT_DECLARE_COLUMNS(cMission_Data)
HOLDOUT_DECLARE_COLUMNS(cAttendance_Data)
HOLDOUT_DECLARE_COLUMNS(cAD_Free_Data)
HOLDOUT_DECLARE_COLUMNS(cPackage_Reward_Data)
#undef HOLDOUT_DECLARE_COLUMNS

}  // namespace data
