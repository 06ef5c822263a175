// GAMEPLAY_Script: the one controller of every play scene. It finds the
// player, the HUD and the zombie point sets when the scene starts, sets the
// stage up from the tables and the save for the hub's mode and stage, and
// runs the per-frame state machine: ready count-down, play, clear, result,
// game over, pause, retry and the way back to the lobby. On a first clear it
// unlocks the next stage, chapter and difficulty.
//
// What differs between kinds of stage is in the stage's mode (stage_mode.h),
// chosen once at creation: the Scenario's set-up, waves, screamers, rushers,
// boss, clear and result are in scenario_mode.cpp; Defense in
// defense/defense_mode.cpp, the Bonus ride in bonus/, the test yard in
// other_modes.cpp. The controller's names for the Scenario's steps
// (Scenario_Zombie_Make_Operation, ...) forward to the mode. The common spawning half (making a zombie, the live-zombie map,
// start points, kill counting) lives in spawn.cpp; pure helpers in spawn.h.
//
// Frame order: start() runs the creation step once (every scene object then
// exists); update() is GamePlay_Operation each step; late_update() is
// GameClear_Check after every object's work of the frame.
//
// Index: fields (stage, spawning, clear), lifecycle, calls from others
// (GAMEPLAY_Calls, ZOMBIE_STAGE_Link), states, spawning, progression, hooks.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "combat/gameplay_types.h"
#include "combat/player_types.h"
#include "combat/scenario_mode.h"
#include "combat/stage_mode.h"
#include "core/link_script.h"
#include "data/data_tables.h"
#include "engine/objects.h"
#include "engine/render_components.h"
#include "engine/routines.h"
#include "zombies/zombie_types.h"

namespace bonus {
class BONUS_Mode;
}  // namespace bonus
namespace defense {
class DEFENSE_Mode;
}  // namespace defense

namespace combat {

using data::STAGE_DIFFICULTY;

class DAMAGE_NUM_Script;

class GAMEPLAY_Script : public engine::Component, public GAMEPLAY_Calls, public zombies::ZOMBIE_STAGE_Link {
 public:
  // The stage's mode, chosen at creation from the hub's Game_Mode.
  std::unique_ptr<STAGE_Mode> Mode = Make_Stage_Mode(core::GAME_MODE::SCENARIO);
  // The Scenario mode when this is a Scenario stage, else nullptr.
  SCENARIO_Mode* Scenario_Mode() const;
  // The Scenario's waves, screamers, rushers, boss juniors and cut-scene
  // (scenario_mode.h): where the HUD, the zombies and the tests read them.
  // nullptr on a stage of another kind.
  SCENARIO_Stage_State* Scenario() const;

  // --- Scene references (found in the creation step; any may be absent) -------------
  PLAYER_Calls* Player_Script = nullptr;
  GAMEPLAY_UI_Calls* GamePlay_UI_Script = nullptr;
  engine::Ref<engine::GameObject> Player_OJ, GamePlay_UI_OJ, Broken_Arrow_OJ;
  zombies::ZOMBIE_FIRST_POINT_Script* First_Point_Script = nullptr;
  zombies::ZOMBIE_NORMAL_POINT_Script* Normal_Point_Script = nullptr;
  zombies::ZOMBIE_PATH_POINT_Script* Path_Point_Script = nullptr;
  zombies::ZOMBIE_JUMP_POINT_Script* Jump_Point_Script = nullptr;
  zombies::ZOMBIE_CLIMB_POINT_Script* Climb_Point_Script = nullptr;
  zombies::ZOMBIE_SCREAMER_POINT_Script* Screamer_Point_Script = nullptr;
  zombies::ZOMBIE_RUSH_POINT_Script* Rush_Point_Script = nullptr;
  zombies::ZOMBIE_BOSS_1_POINT_Script* Boss_1_Point_Script = nullptr;
  zombies::ZOMBIE_BOSS_2_POINT_Script* Boss_2_Point_Script = nullptr;
  zombies::ZOMBIE_DEFENSE_POINT_Script* Defense_Point_Script = nullptr;
  // Number of start points of each set, for the round-robin counters.
  int First_Point_Count = 0, Normal_Point_Count = 0, Path_Point_Count = 0, Jump_Point_Count = 0,
      Climb_Point_Count = 0, Screamer_Point_Count = 0, Rush_Point_Count = 0;
  engine::Ref<engine::GameObject> Boss_Motion_OJ;
  static constexpr const char* kDamageNumPath = "6_Effect_Prefab/DAMAGE_NUM";
  engine::Ref<engine::Camera> Damage_Num_Camera;  // the player's camera, found at the first number
  // Every damage number made so far; one whose life is over waits, hidden, for
  // the next hit, so a busy stage makes no new ones once warm.
  std::vector<engine::Ref<engine::GameObject>> Damage_Num_Pool;
  static constexpr size_t kDamage_Num_Pool_Start = 96;  // room reserved at the first number
  // A number from the pool, shown again on top; else a new one, nullptr when it could not be made.
  DAMAGE_NUM_Script* Damage_Num_Take();

  // --- Stage ---------------------------------------------------------------------------
  GAMEPLAY_STATE GamePlay_State_Now = GAMEPLAY_STATE::IDLE;  // the controller's GamePlay_State
  core::GAME_MODE Game_Mode = core::GAME_MODE::SCENARIO;       // copied from the hub at creation
  int Now_Stage_Index = 1;
  STAGE_DIFFICULTY Current_Stage_Difficulty = STAGE_DIFFICULTY::EASY;
  int Scenario_Stage_Data_Index = 1;
  int Defense_Unique_Stage_Index = 1;
  int Difficulty_Add = 0;
  std::string Scene_Name;   // of the stage row
  bool Night_Vision = false;
  int Gas_Probablity = 0;
  float Ready_Ani_Time = 0.0f;  // [Units: s]
  static constexpr float kReady_Ani_Time_Max = 3.0f;  // [Units: s] ready count-down
  CLEAR_ANI_STATE Clear_Ani_State = CLEAR_ANI_STATE::CLEAR_START_INIT;
  float Clear_Ani_Time = 0.0f;  // [Units: s]
  int GameOver_Ani_Step = 0;
  float GameOver_Ani_Time = 0.0f;  // [Units: s]
  bool Repeat_Check = false;
  std::array<bool, 3> Clear_Check{};
  std::array<bool, 3> Get_Star_Check{};
  int Get_Star_Count = 0;
  int Head_Shot_Combo_Count = 0, Head_Shot_Total_Count = 0;
  float HeadShot_Percent = 0.0f;
  DEFENSE_MODE_STATE Defense_Mode_State = DEFENSE_MODE_STATE::INIT;
  int Player_HP_Begin = 0;
  int UI_Zombie_Count_Now = 0, UI_Zombie_Count_Max = 0;  // what the HUD's counter shows
  bool Stage_Data_Missing = false;  // the stage's rows are absent: no clear is possible  // User_HP when the battle began (for the no-damage star)

  // --- Spawning (spawn.cpp) --------------------------------------------------------------
  struct Live_Zombie {
    engine::Ref<engine::GameObject> object;
    engine::Ref<engine::Component> component;
    zombies::ZOMBIE_Calls* calls = nullptr;  // valid while `component` is alive
    int Zombie_Index = 0;
    data::ZOMBIE_TYPE Zombie_Type = data::ZOMBIE_TYPE::NORMAL;
    bool Kill_Counted = false;
    zombies::ZOMBIE_Calls* live() const { return component ? calls : nullptr; }
  };
  std::map<int, Live_Zombie> Zombie_Script;  // live zombies by make id; the boss is id 0
  int Zombie_Make_ID = 0;
  // Zombies made so far by attribute Index: which kinds a stage really showed (the headless summary).
  std::map<int, int> Zombie_Kind_Made;
  // Kills of the running wave and the kills that end it (Scenario waves; Defense counts its kills here too).
  int Wave_Kill_Now = 0, Wave_Kill_Max = 0;
  int First_Zombie_Pos_Value = 0, Normal_Zombie_Pos_Value = 0, Path_Zombie_Pos_Value = 0, Jump_Zombie_Pos_Value = 0,
      Climb_Zombie_Pos_Value = 0, Scramer_Zombie_Pos_Value = 0, Rush_Zombie_Pos_Value = 0;

  // Tables the stage reads; the shipped ones unless a test installs its own.
  const data::cData_CSVTable* Tables = nullptr;

  // --- Lifecycle ---------------------------------------------------------------------------
  void start() override;        // First_Awake_Init
  void update() override;       // GamePlay_Operation
  void late_update() override;  // GameClear_Check
  void on_destroy() override;

  void First_Awake_Init();
  void GamePlay_Operation();
  void GameClear_Check();

  // --- GAMEPLAY_Calls ----------------------------------------------------------------------------
  GAMEPLAY_STATE GamePlay_State_Return() const override { return GamePlay_State_Now; }
  void GameOver_Init() override;
  void Option_Button_Event() override;
  void Zombie_Wander_State_Change() override;
  bool Waves_Wait_For_First_Hit() const override;
  void Option_UI_Panel_Delegate(int exit_value) override;
  void GameOver_UI_Panel_Delegate(int exit_value) override;
  void Scenario_Result_UI_Delegate(int exit_value) override;
  void Broken_Arrow_Button_Event() override;
  void Recover_Button_Event() override;
  float HeadShot_Percent_Return() const override { return HeadShot_Percent; }
  bool Boss_Stage_Check_Return() const override;
  int Game_Mode_Return() const override { return static_cast<int>(Game_Mode); }
  bool Boss_HP_Return(int& now, int& max) const override;
  void Retry_Delegate(bool start);
  void Bonus_Result_UI_Delegate();
  // The Bonus closing cut-scene ended: the result opens.
  void After_Cutscene_Delegate();
  void Bonus_Shot_Count(bool hit) override;

  // --- ZOMBIE_STAGE_Link --------------------------------------------------------------------------
  int First_Zombie_Pos_Retrun() override;
  int Normal_Zombie_Pos_Retrun() override;
  int Jump_Zombie_Pos_Retrun() override;
  int Climb_Zombie_Pos_Retrun() override;
  int Scramer_Zombie_Pos_Retrun() override;
  int Path_Zombie_Pos_Retrun() override;
  int Rush_Zombie_Pos_Retrun() override;
  void Scramer_Zombie_Call_Make(int scramer_make_order) override;
  void Zombie_Kill_Count_Init(bool head_shot, data::WEAPON_TYPE weapon, zombies::ZOMBIE_Script& zombie,
                              PLAYER_Calls* player) override;
  void Zombie_Dictionary_Remove(int zombie_make_id) override;
  bool GamePlay_Running() const override { return GamePlay_State_Now == GAMEPLAY_STATE::GAME_PLAY; }
  void Zombie_Count_Minus() override;
  void Boss_Atk_UI_View() override;
  void Scream_Overlay_View() override;
  void Damage_Number_Show(zombies::DAMAGE_NUM_KIND kind, int damage_value, int damage_view,
                          const glm::vec3& hit_pos) override;
  void Bonus_Coin_Show(int coin_value, bool heavy, const glm::vec3& hit_pos) override;
  void Defense_Car_HP_Minus() override { Mode->Defense_Car_HP_Minus(*this); }
  void Defense_Explosion_Check(const glm::vec3& pos) override { Mode->Defense_Explosion_Check(*this, pos); }
  void Defense_Mode_Ani_Play(int clip) override { Mode->Defense_Mode_Ani_Play(*this, clip); }
  float Defense_Map_Speed_Gauge() const override { return Mode->Defense_Map_Speed_Gauge(); }

  // Kill bookkeeping for one zombie of the live map (by its calls), once per zombie.
  void Zombie_Kill_Count(bool head_shot, data::WEAPON_TYPE weapon, zombies::ZOMBIE_Calls* zombie);
  // The head-shot combo and total of a kill by a gun (the HUD shows the combo).
  void Head_Shot_Count(bool head_shot);
  // The stars the save holds for this Scenario stage (Clear_Check).
  void Stage_Clear_Star_Load();

  // --- Spawning (spawn.cpp) ----------------------------------------------------------------
  // Makes, registers and initialises one zombie; the new make id, or -1 when
  // the zombie could not be made.
  int Zombie_Make(int zombie_index, data::ZOMBIE_MAKE_TYPE make_type, int defense_make_point_index = 0);
  // Instantiates "4_Zombie_Prefab/Zombie_<index>" at the scene root, named
  // "<id>_<index>". Virtual so a test can make its own zombies.
  virtual engine::GameObject* Zombie_Make_OJ(int zombie_index);
  void Zombie_Operation_Check(bool on);
  void Scenario_Wave_Init();
  void Scenario_Zombie_First_Make();
  void Scenario_Zombie_Make_Operation();
  void Scramer_Zombie_Make_Operation();
  void Rush_Zombie_Make_Operation();
  void Zombie_Boss_Make();
  void Scenario_Zombie_Junior_Make_Operation();
  void Test_Zombie_Make_Operation();
  // The live boss (id 0), or nullptr.
  zombies::ZOMBIE_Calls* Boss_Zombie() const;

  // --- Progression -------------------------------------------------------------------------------
  int Next_Round_Begin(int s) const;
  int Next_Chapter_Begin(int s) const;
  STAGE_DIFFICULTY Next_Chapter_DifficultyCheck(int s, STAGE_DIFFICULTY d) const;
  // First clear of the current scenario stage: unlocks what follows.
  void Scenario_First_Clear_Progression();

  // --- Clear, game over and result (result_ui_script.cpp holds the screens) ---------------------
  void GameClear_Init();
  void GameClear_Operation();
  void GameOver_Operation();
  // Open "2_GamePlay_Prefab/SCENARIO_RESULT_UI_Panel" and
  // "2_GamePlay_Prefab/GAMEOVER_UI_Panel" over the stage (the HUD steps
  // aside); false when the panel could not be loaded.
  bool Scenario_Result_UI_Panel();
  bool GameOver_UI_Panel();
  // Opens "2_GamePlay_Prefab/GAMEPLAY_OPTION_UI_Panel" over the paused stage
  // (gameplay_option_ui_script.cpp); false when it could not be loaded.
  bool Option_UI_Panel();
  engine::Ref<engine::GameObject> Option_Panel_OJ;  // the open options panel
  // Scenario creation: hides the map's barrels and arms one by the stage's
  // Gas_Probablity (support_strikes.cpp).
  void Barrel_Set_Init();
  // A Scenario retry with fewer than 8 hit points offers the recharge over the
  // result screen, which stays in charge: true when the recharge opened.
  bool Retry_Recharge_Open();
  // Opens the hub's hit-point recharge popup, answered by Retry_Delegate;
  // false when it could not open.
  bool Recharge_Panel_Open();

  // What a Scenario clear paid. The clear bookkeeping pays and saves it
  // before any animation, so leaving during the result screen loses nothing;
  // the result screen only counts these up.
  int Reward_Basic_Value = 0;
  std::array<int, 3> Reward_Star_Value{};
  int Reward_Total_Value = 0, Reward_Exp_Value = 0;
  bool Reward_Paid = false;
  int Result_Coin = 0, Result_Exp = 0;  // the same total and experience, for the run summary
  // The result or game-over screen has shown the run's outcome (the count-ups
  // are over, or the game-over screen is up): a headless stage run may end.
  bool Stage_Run_Settled = false;
  std::string Reloaded_Scene;  // the scene a retry asked for

  // Head-shot kills per zombie made x 100, in floating point; 0 while none was made.
  static double HeadShot_Percent_Of(int head_shot_kills, int zombies_made);
  // The head-shot star: that percentage reaches Scenario_Total_HeadShot_Percent.
  static bool HeadShot_Star_Check(int head_shot_kills, int zombies_made);
  // Coins of a clear: (100 on a first clear, else 50) x the stage key.
  static int Scenario_Basic_Reward(bool first_clear, int stage, int difficulty_add);
  static int Scenario_Exp_Reward(int stage, int difficulty_add, int star_count);

  // Last result in words ("clear", "game_over" or ""), for the run summary.
  std::string Result_Text;

  // Scenario stage key for a stage of a difficulty; 0 for a difficulty outside EASY..HELL.
  static int Scenario_Stage_Key(int stage, STAGE_DIFFICULTY difficulty);
  static int Defense_Stage_Key(int stage, STAGE_DIFFICULTY difficulty);
  static bool Is_Boss_Stage_Key(int stage_key) { return data::Is_Boss_Stage(stage_key); }

 private:
  friend class SCENARIO_Mode;
  friend class defense::DEFENSE_Mode;
  friend class bonus::BONUS_Mode;
  friend class TEST_Mode;
  friend class ZOMBIE_STREAM_Mode;
  const data::cData_CSVTable& tables() const;
  int Stage_Rows_From(int s) const;
  void Mode_Data_Init();
  void Scenario_Mode_Init();
  void Night_Vision_Apply(bool on);
  engine::Routine Night_Vision_Sound();
  static constexpr float kNight_Vision_Sound_Delay = 3.0f;  // [Units: s] after the view turns green
  engine::RoutineHandle night_sound_routine_;
  void Mission_Clear_Init();
  void Additional_Motion_Prepare();
  void Additional_Motion_Check();
  void Retry_Init();
  void MainMenu_Move_Init();
  void Scenario_Clear_Reward_Pay();
  void Result_Panel_Stage_Aside();
  void Scene_Reload();
  void Retry_Start_Event();
  void Mission_Plus(int mission_index);
  int Round_Robin(int& value, int count);

  std::unordered_set<const void*> Counted_Unknown_;  // kills of zombies outside the live map
  std::unordered_set<std::string> Logged_Once_;
  bool Pause_From_Option_ = false;
};

// Adds GAMEPLAY_Script to the component registry. Safe to call more than once.
void register_stage_components();

}  // namespace combat
