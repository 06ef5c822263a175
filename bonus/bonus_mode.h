// The Bonus ride behind the stage-mode interface: a timed run (40 s) in a
// helicopter circling a stranded car, zombies streaming at the car under a
// population limit, one hit point each (two for a heavy), coins per kill.
//
// The run's own state (its clock, its counters, what it paid) lives here,
// not in the stage controller. Its end: the game-over sequence pays the run
// and saves at its first step (so nothing later, not even a kill during the
// closing cut-scene, can lose a run whose ticket is spent); a car that
// survived gets the closing air strike and the closing cut-scene, a lost car
// the wreck and the result at once. The result panel (bonus_result_ui_script.h)
// counts up what was paid.
//
// Index: BONUS_Mode (set-up, play, the end), registration.
#pragma once

#include <string>
#include <unordered_set>

#include "bonus/bonus_rules.h"
#include "combat/zombie_stream.h"
#include "data/game_const.h"
#include "engine/objects.h"

namespace combat {
class GAMEPLAY_Script;
}

namespace bonus {

class HELICOPTER_POINT_Script;

inline constexpr const char* kBonusResultPanelPath = "2_GamePlay_Prefab/BONUS_RESULT_UI_Panel";
inline constexpr const char* kNormalityCarName = "Normality_Car";
inline constexpr const char* kBrokenCarName = "Broken_Car";
inline constexpr int kBonusMission = 2002;  // "play Bonus mode", counted once per run

// How a run ended.
enum class BONUS_END : int { PLAYING = 0, TIME_OUT = 1, CAR_LOST = 2 };

class BONUS_Mode : public combat::ZOMBIE_STREAM_Mode {
 public:
  // --- the run's state ---------------------------------------------------------------------
  float Bonus_Limit_Time = data::GameConst::Bonus_Mode_Limit_Time_MAX;  // [Units: s] time left
  // The stream and its kill counters are the shared stream's (combat/zombie_stream.h).
  int Bonus_Total_Shot_Count = 0, Bonus_Hit_Shot_Count = 0;
  BONUS_END End = BONUS_END::PLAYING;
  bool Car_Survived = true;
  // What the run paid, figured and saved at the first step of its end.
  Bonus_Figures Paid;
  bool Paid_Check = false;
  bool Result_Opened = false;  // GAME_RESULT_INIT ran (the result panel and mission 2002, once)

  engine::Ref<engine::GameObject> Normality_Car, Broken_Car;
  engine::Ref<engine::GameObject> Bonus_UI_OJ;  // the ride's HUD group
  engine::Ref<engine::Component> Helicopter_Point;  // HELICOPTER_POINT_Script
  engine::Ref<engine::Component> Cutscene;          // CUTSCENE_TO_BONUS_Script, when the map has one

  // --- STAGE_Mode --------------------------------------------------------------------------
  core::GAME_MODE Game_Mode() const override { return core::GAME_MODE::BONUS; }
  void Stage_Init(combat::GAMEPLAY_Script& g, const core::Link_Script& hub) override;
  void Mode_Init(combat::GAMEPLAY_Script& g) override;
  bool Ready_Banner() const override { return false; }
  void Clear_Star_Init(combat::GAMEPLAY_Script& g) override;
  void Play_Step(combat::GAMEPLAY_Script& g) override;
  // The ride's strike is free and hits every zombie; the kit is not for the car.
  bool Broken_Arrow_Spends_Grenade() const override { return false; }
  float Broken_Arrow_Cool_Time() const override;
  bool Broken_Arrow_Zone_Needed() const override { return false; }
  int* Recover_HP_Record(save::SAVE_GAME_DATA&) const override { return nullptr; }
  float Recover_Cool_Time() const override;
  void Result_Open(combat::GAMEPLAY_Script&) override {}
  void Result_Init(combat::GAMEPLAY_Script& g) override;
  void Retry(combat::GAMEPLAY_Script&) override {}
  void Lobby_Return(combat::GAMEPLAY_Script& g, core::Link_Script& hub) override;
  bool Game_Over_Step(combat::GAMEPLAY_Script& g) override;
  void Shot_Count(combat::GAMEPLAY_Script& g, bool hit) override;
  void Coin_Show(combat::GAMEPLAY_Script& g, int coin_value, bool heavy, const glm::vec3& hit_pos) override;
  void Summary_Add(const combat::GAMEPLAY_Script& g, engine::OrderedJson& summary) const override;
  bool Start_Hold(combat::GAMEPLAY_Script& g) override;

  // --- the run's steps, by the game's names -------------------------------------------------
  void Bonus_Mode_Player_Position_Init(combat::GAMEPLAY_Script& g);
  void Bonus_Zombie_Make_Operation(combat::GAMEPLAY_Script& g);
  void Bonus_Mode_Time_Operation(combat::GAMEPLAY_Script& g);
  // Figures the run's pay, credits it and saves; once per run.
  void Bonus_Reward_Pay(combat::GAMEPLAY_Script& g);
  // The closing cut-scene, when the scene has one; without it the result opens at once.
  void After_Cutscene_Start(combat::GAMEPLAY_Script& g);
  // Opens the result panel; false when it could not be opened.
  bool Bonus_Result_UI_Panel(combat::GAMEPLAY_Script& g);

  HELICOPTER_POINT_Script* Helicopter() const;

  // The ride's stream: its limit, its make group, rows drawn at random past the first.
  static constexpr combat::ZOMBIE_STREAM_Rule kStream_Rule{data::GameConst::Bonus_Mode_Zombie_View_MAX,
                                                           data::GameConst::Bonus_Zombie_Make_Index,
                                                           combat::STREAM_ROW_PICK::RANDOM_NOT_FIRST, "Bonus"};

  static constexpr float kEnd_Slow_Time = 1.0f;        // [Units: s of scaled time] the slow look at the end
  static constexpr float kEnd_Time_Scale = 0.3f;

 private:
  void Log_Once(const char* what);
  std::unordered_set<std::string> logged_;
};

// The ride's components and its stage mode.
void register_bonus_components();

}  // namespace bonus
