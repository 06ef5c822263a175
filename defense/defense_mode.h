// DEFENSE_Mode: the Defense stage behind the stage controller. The player
// rides the armoured car through a scrolling road towards a goal while the
// zombies chase it, board it and attack; the car's hit points (thousands,
// one heart a thousand) set its speed, the distance left falls with that
// speed, and the time limit ends the run. The mode holds everything of the
// run that is Defense's own: the car's points, distance and time, the
// zombie stream with its four special schedules and the add schedule, and
// what a clear paid. The controller keeps what every mode shares.
//
// Frame order (GAME_PLAY): the zombie stream, then the car's clock
// (DEFENSE_MODE_STATE: a short delay, then the run: vehicle clips, distance,
// time). The distance is checked first, so a frame in which the goal and the
// time-out come together is a clear.
//
// Index: the mode's hooks; the car's calls; the stream; the run; clear, game
// over, retry; what tests read.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "combat/gameplay_script.h"
#include "combat/stage_mode.h"
#include "data/data_tables.h"
#include "defense/defense_rules.h"
#include "engine/objects.h"

namespace defense {

class DEFENSE_MAP_Script;
class DEFENSE_CAR_Script;
class TURRET_Script;
class DEFENSE_HUD_Script;

using combat::GAMEPLAY_Script;

class DEFENSE_Mode : public combat::STAGE_Mode {
 public:
  core::GAME_MODE Game_Mode() const override { return core::GAME_MODE::DEFENSE; }
  void Stage_Init(GAMEPLAY_Script& g, const core::Link_Script& hub) override;
  void Mode_Init(GAMEPLAY_Script& g) override;
  bool Ready_Banner() const override { return true; }
  void Clear_Star_Init(GAMEPLAY_Script& g) override;
  void Play_Step(GAMEPLAY_Script& g) override;
  void Kill_Count(GAMEPLAY_Script& g, bool head_shot, data::WEAPON_TYPE weapon, data::ZOMBIE_TYPE type) override;
  bool Broken_Arrow_Spends_Grenade() const override { return true; }
  float Broken_Arrow_Cool_Time() const override;
  bool Broken_Arrow_Zone_Needed() const override { return true; }
  int* Recover_HP_Record(save::SAVE_GAME_DATA& record) const override { return &record.Defense_HP; }
  Reload_Wallet Coin_Shortage_Wallet() const override;
  float Recover_Cool_Time() const override;
  void Clear_Init(GAMEPLAY_Script& g) override;
  void Result_Open(GAMEPLAY_Script& g) override;
  void Result_Init(GAMEPLAY_Script& g) override;
  void Game_Over_Shown(GAMEPLAY_Script& g) override;
  bool Time_Left() const override { return Defense_Time_Now > 0.0f; }
  void Retry(GAMEPLAY_Script& g) override;
  void Lobby_Return(GAMEPLAY_Script& g, core::Link_Script& hub) override;
  // The headless summary: how far the car got, the time and car points left,
  // the kills, the turret's shots and what the clear paid.
  void Summary_Add(const GAMEPLAY_Script& g, engine::OrderedJson& summary) const override;

  // --- the car's calls ------------------------------------------------------------------
  // A zombie strike: 1000 points off the car, not below 0.
  void Defense_Car_HP_Minus(GAMEPLAY_Script& g) override;
  // An exploder's blast beside the car: every other live zombie within
  // defense_explosionZombie_damageRange takes a tenth of its hit points.
  void Defense_Explosion_Check(GAMEPLAY_Script& g, const glm::vec3& pos) override;
  // 0: the drive clip; 1: the bomb's jolt (1 s); 2: the flame throwers.
  void Defense_Mode_Ani_Play(GAMEPLAY_Script& g, int clip) override;
  float Defense_Map_Speed_Gauge() const override;

  // --- the stream -------------------------------------------------------------------------
  void Defense_Zombie_First_Make(GAMEPLAY_Script& g);
  void Zombie_Make_Operation(GAMEPLAY_Script& g);
  // --- the run ----------------------------------------------------------------------------
  void Mode_Operation(GAMEPLAY_Script& g);
  // The first clear of the stage: unlocks what follows.
  void Defense_First_Clear_Progression(GAMEPLAY_Script& g);
  int Defense_Next_Round_Begin(GAMEPLAY_Script& g, int s) const;
  int Defense_Next_Chapter_Begin(GAMEPLAY_Script& g, int s) const;
  data::STAGE_DIFFICULTY Defense_Next_Chapter_DifficultyCheck(GAMEPLAY_Script& g, int s, data::STAGE_DIFFICULTY d) const;
  // The result panel's answer (a GAMERESULT_EXIT) and the charge panel's.
  void Defense_Result_UI_Delegate(GAMEPLAY_Script& g, int exit_value);
  void Defense_Retry_Delegate(GAMEPLAY_Script& g, bool start);

  // --- the run's state (read by the HUD, the car and tests) -------------------------------
  int Defense_Car_HP_Max = 0, Defense_Car_HP_Now = 0;                // [Units: car hit points]
  float Defense_Time_Max = 0.0f, Defense_Time_Now = 0.0f;            // [Units: s]
  float Defense_Goal_Distance_Max = 0.0f, Defense_Goal_Distance_Now = 0.0f;  // [Units: distance units]
  float Defense_Mode_Deley_Time = 0.0f, Defense_Mode_Ani_Time = 0.0f;  // [Units: s]
  float Ani_vehicle_Ani_Speed = 0.0f;
  combat::DEFENSE_MODE_STATE Defense_Mode_State = combat::DEFENSE_MODE_STATE::INIT;
  engine::Ref<engine::Component> Defense_Map_Ref, Defense_Car_Ref, Turret_Ref, Hud_Ref;
  DEFENSE_HUD_Script* Defense_HUD() const;
  DEFENSE_MAP_Script* Defense_Map_Script() const;
  DEFENSE_CAR_Script* Defense_Car_Script() const;
  TURRET_Script* Turret_Script() const;
  // What the clear paid (the result panel counts these up; the hub keeps a
  // copy in Defense_Result_Paid).
  Defense_Reward Paid;
  bool Reward_Paid = false;
  bool Result_Panel_Missing = false;  // the result panel could not be opened: back to the lobby

  // --- the stream's schedules (from the stage's rows, resolved once) -----------------------
  struct Make_Row {
    int Zombie_Index = 0;
    data::ZOMBIE_MAKE_TYPE Make_Type = data::ZOMBIE_MAKE_TYPE::RunNew;
  };
  struct Special_Schedule {
    const char* Name = "";
    std::vector<int> Group;            // zombie indices of the special group, in table order
    std::array<int, 20> Make_Count{};  // after which regular zombie an entry fires (0: never)
    std::array<int, 20> Make_Point{};  // its start point (1-based)
    int Pairs = 0;
    int Make_Order = 0, Wave_Make_Order = 0;
  };
  std::vector<Make_Row> First_Rows, Wave_Rows;
  int Zombie_First_Count = 0;
  int Wave_Make_Order = 0;        // next row of the stream's make group
  float Zombie_Make_Time = 0.0f;  // [Units: s] the stream's clock
  float Make_Range_Time = 0.0f;  // [Units: s] between two regular zombies
  std::array<Special_Schedule, 4> Specials;  // RunJump, Fall, RushNew, Explosion
  std::array<std::vector<Make_Row>, 5> Add_Rows;
  std::array<int, 5> RunNew_Add_Make_Check{}, RunNew_Add_Make_Count{};
  int RunNew_Make_Order = 0, RunNew_Add_Wave_Make_Order = 0;
  int Stage_Number(const GAMEPLAY_Script& g) const { return g.Defense_Unique_Stage_Index - g.Difficulty_Add; }

 private:
  void Special_Make(GAMEPLAY_Script& g, Special_Schedule& s);
  void Add_Make(GAMEPLAY_Script& g);
  bool Special_Point_Valid(GAMEPLAY_Script& g, const Special_Schedule& s, int point) const;
  void Bad_Data(GAMEPLAY_Script& g, const char* what) const;
};

// The car's weapons from the save's Car_Weapon_Slot: the turret gets its
// row (no turret fitted: it never runs); the flame volumes start cold.
void Car_Weapons_Init(GAMEPLAY_Script& g, DEFENSE_Mode& mode);

// Shows the map of the "Defense_Map_OJ" group named `scene_name` and hides
// the others; a name the group lacks shows the first (`fell_back` set). The
// map shown, or nullptr when the scene has none.
DEFENSE_MAP_Script* Defense_Map_Show(engine::World& w, const std::string& scene_name, bool* fell_back);

// The map of the Defense stage the hub is about to play, shown before the
// stage itself starts (a fly-in looks at it first). Nothing outside Defense.
void Defense_Map_Show_For_Hub(engine::World& w);

// Registers the Defense mode with the stage controller and the car's
// components (map, car, turret, missile, flame throwers).
void register_defense_components();

}  // namespace defense
