// The stage controller: creation, the state machine, pause, retry, the way
// back to the lobby, the wave advance and clear check, and the first-clear
// progression. Spawning is in spawn.cpp.
//
// Index: helpers; creation; mode set-up; state machine; calls from others;
// wave advance and clear; clear, game over and result; retry and lobby;
// progression; modes not in this build.
#include "combat/gameplay_script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "combat/spawn.h"
#include "combat/weapon_effects.h"
#include "core/sound_manager.h"
#include "data/game_const.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scenes.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"
#include "services/analytics.h"
#include "services/social_platforms_script.h"

namespace combat {

namespace {

using data::GameConst;
using save::USER_SAVE_DATA_Script;

// Clocks sum 1/60 s steps in float; a target is reached within a tenth of a
// millisecond so that 180 steps make the 3-second count-down.
constexpr float kClockSlack = 1e-4f;
bool Reached(float clock, float target) { return clock + kClockSlack >= target; }

save::SAVE_GAME_DATA& Record() { return USER_SAVE_DATA_Script::i().Save_Game_Data; }

const char* Difficulty_Digits(STAGE_DIFFICULTY d) {
  switch (d) {
    case STAGE_DIFFICULTY::EASY: return "01";
    case STAGE_DIFFICULTY::NORMAL: return "02";
    case STAGE_DIFFICULTY::HARD: return "03";
    case STAGE_DIFFICULTY::HELL: return "04";
    default: return nullptr;
  }
}

// An analytics event name from a printf pattern ("SCENARIO_Clear_%s_%02d_Clear").
template <typename... Args>
std::string Event_Name(const char* pattern, Args... args) {
  char buf[96];
  const int n = std::snprintf(buf, sizeof buf, pattern, args...);
  return n > 0 ? std::string(buf, static_cast<size_t>(std::min<int>(n, sizeof buf - 1))) : std::string();
}

bool Is_Playable_Difficulty(STAGE_DIFFICULTY d) {
  const int v = static_cast<int>(d);
  return v >= 0 && v <= 3;
}

}  // namespace

// --- helpers ------------------------------------------------------------------------------

int GAMEPLAY_Script::Scenario_Stage_Key(int stage, STAGE_DIFFICULTY difficulty) {
  if (!Is_Playable_Difficulty(difficulty)) return 0;
  return stage + kScenarioStagesPerDifficulty * static_cast<int>(difficulty);
}

int GAMEPLAY_Script::Defense_Stage_Key(int stage, STAGE_DIFFICULTY difficulty) {
  if (!Is_Playable_Difficulty(difficulty)) return 0;
  return stage + kDefenseStagesPerDifficulty * static_cast<int>(difficulty);
}

const data::cData_CSVTable& GAMEPLAY_Script::tables() const {
  return Tables ? *Tables : data::DataTables::instance().Data_CSVTable();
}

void GAMEPLAY_Script::Mission_Plus(int mission_index) {
  USER_SAVE_DATA_Script::i().Mission_Count_Plus(mission_index, 1);
}

void GAMEPLAY_Script::Not_In_This_Build(const char* what) {
  if (Logged_Once_.insert(what).second) engine::log::warn("{}: not in this build yet", what);
}

// --- creation -------------------------------------------------------------------------------

void GAMEPLAY_Script::start() { First_Awake_Init(); }
void GAMEPLAY_Script::update() { GamePlay_Operation(); }
void GAMEPLAY_Script::late_update() { GameClear_Check(); }

void GAMEPLAY_Script::on_destroy() {
  // A controller that leaves while paused (scene change from the options
  // panel) must not leave the next scene frozen.
  // Nor may a game over (time stopped) or a skipped result count-up (time
  // running five times faster) leave its time scale behind.
  switch (GamePlay_State_Now) {
    case GAMEPLAY_STATE::GAME_PAUSE:
    case GAMEPLAY_STATE::GAME_CLEAR:
    case GAMEPLAY_STATE::GAME_RESULT_INIT:
    case GAMEPLAY_STATE::GAME_RESULT:
    case GAMEPLAY_STATE::GAME_OVER:
      world().time().set_time_scale(1.0f);
      break;
    default:
      break;
  }
}

void GAMEPLAY_Script::First_Awake_Init() {
  core::Link_Script& hub = core::Link_Script::i();
  hub.Canvas_Transform_Init();
  hub.Screen_Resolution_Resize();

  // Player, HUD and air strike; each may be missing in a bare map.
  Player_Script = Find_Player(world());
  if (engine::GameObject* p = world().find(kPlayerObjectName)) Player_OJ = p;
  if (engine::GameObject* ui = world().find(kGamePlayUIObjectName)) {
    GamePlay_UI_OJ = ui;
    GamePlay_UI_Script = ui->get_component<GAMEPLAY_UI_Calls>();
  }
  if (engine::GameObject* b = world().find(kBrokenArrowObjectName)) Broken_Arrow_OJ = b;
  if (!Player_Script) engine::log::warn("GAMEPLAY_Script: the scene has no PLAYER");
  if (!GamePlay_UI_Script) engine::log::warn("GAMEPLAY_Script: the scene has no combat HUD");
  if (GamePlay_UI_Script) GamePlay_UI_Script->UI_Init(this);

  // Point sets and the number of start points of each.
  Point_Sets sets = Find_Point_Sets(world());
  First_Point_Script = sets.First;
  Normal_Point_Script = sets.Normal;
  Path_Point_Script = sets.Path;
  Jump_Point_Script = sets.Jump;
  Climb_Point_Script = sets.Climb;
  Screamer_Point_Script = sets.Screamer;
  Rush_Point_Script = sets.Rush;
  Boss_1_Point_Script = sets.Boss_1;
  Boss_2_Point_Script = sets.Boss_2;
  First_Point_Count = sets.First_Count;
  Normal_Point_Count = sets.Normal_Count;
  Path_Point_Count = sets.Path_Count;
  Jump_Point_Count = sets.Jump_Count;
  Climb_Point_Count = sets.Climb_Count;
  Screamer_Point_Count = sets.Screamer_Count;
  Rush_Point_Count = sets.Rush_Count;

  // Clocks, counters and round-robin positions.
  Ready_Ani_Time = Clear_Ani_Time = GameOver_Ani_Time = 0.0f;
  GameOver_Ani_Step = 0;
  Clear_Ani_State = CLEAR_ANI_STATE::CLEAR_START_INIT;
  Zombie_Make_ID = 0;
  Zombie_Make_Time = Wave_Wait_Time = Wave_Flow_Time = Zombie_Wander_After_Time = 0.0f;
  First_Zombie_Pos_Value = Normal_Zombie_Pos_Value = Path_Zombie_Pos_Value = Jump_Zombie_Pos_Value = 0;
  Climb_Zombie_Pos_Value = Scramer_Zombie_Pos_Value = Rush_Zombie_Pos_Value = 0;
  Scramer_Index = Scramer_Make_Point = Scramer_Make_Index = Scramer_Make_Count = {};
  Rush_Index = Rush_Make_Point = {};
  Head_Shot_Combo_Count = Head_Shot_Total_Count = 0;
  HeadShot_Percent = 0.0f;

  Game_Mode = hub.Game_Mode;
  switch (Game_Mode) {
    case core::GAME_MODE::SCENARIO: {
      Current_Stage_Difficulty = hub.Current_Stage_Difficulty;
      if (!Is_Playable_Difficulty(Current_Stage_Difficulty)) {
        engine::log::warn("GAMEPLAY_Script: no difficulty chosen; playing EASY");
        Current_Stage_Difficulty = STAGE_DIFFICULTY::EASY;
      }
      Difficulty_Add = kScenarioStagesPerDifficulty * static_cast<int>(Current_Stage_Difficulty);
      Now_Stage_Index = hub.Now_Stage_Index <= 0 ? 1 : hub.Now_Stage_Index;
      if (Now_Stage_Index > kScenarioStagesPerDifficulty) {
        engine::log::warn("GAMEPLAY_Script: stage {} is past the last stage; playing stage 1", Now_Stage_Index);
        Now_Stage_Index = 1;
      }
      Scenario_Stage_Data_Index = Now_Stage_Index + Difficulty_Add;
      const data::cScenario_Data* row = tables().Find_Scenario_Data(Scenario_Stage_Data_Index);
      if (!row) {
        engine::log::error("GAMEPLAY_Script: no scenario stage row {}", Scenario_Stage_Data_Index);
        Stage_Data_Missing = true;
      } else {
        Scene_Name = row->Scene_Name;
        Night_Vision = row->Night_Vision;
        Gas_Probablity = row->Gas_Probablity;
      }
      Night_Vision_Apply(Night_Vision);
      // Explosive barrels belong to the strikes code; a barrel set in the scene waits for it.
      if (world().find("BARREL_SET")) Not_In_This_Build("explosive barrel set");
      break;
    }
    case core::GAME_MODE::BONUS:
      Night_Vision_Apply(false);
      Not_In_This_Build("Bonus ride set-up (helicopter post)");
      break;
    case core::GAME_MODE::DEFENSE:
      Current_Stage_Difficulty = hub.Current_Defense_Difficulty;
      if (!Is_Playable_Difficulty(Current_Stage_Difficulty)) Current_Stage_Difficulty = STAGE_DIFFICULTY::EASY;
      Difficulty_Add = kDefenseStagesPerDifficulty * static_cast<int>(Current_Stage_Difficulty);
      Defense_Unique_Stage_Index = (hub.Now_Defense_Index <= 0 ? 1 : hub.Now_Defense_Index) + Difficulty_Add;
      if (const data::cDefense_Data* row = tables().Find_Defense_Data(Defense_Unique_Stage_Index)) {
        Scene_Name = row->Scene_Name;
        Night_Vision = row->Night_Vision;
      }
      Night_Vision_Apply(Night_Vision);
      Not_In_This_Build("Defense map selection");
      break;
    case core::GAME_MODE::TEST:
      break;
  }

  GamePlay_State_Now = GAMEPLAY_STATE::IDLE;
  Clear_Check = {false, false, false};
  engine::log::info("stage {} ({}) key {} in '{}'{}", Now_Stage_Index, static_cast<int>(Current_Stage_Difficulty),
                    Scenario_Stage_Data_Index, Scene_Name, Night_Vision ? ", night vision" : "");
}

void GAMEPLAY_Script::Night_Vision_Apply(bool on) {
  Camera_Look_Set(world(), on ? CAMERA_LOOK::NIGHT_VISION : CAMERA_LOOK::OFF);
  if (GamePlay_UI_Script) {
    GamePlay_UI_Script->Night_Vision_Set(on);
    GamePlay_UI_Script->Night_Vision_UI_Set();
  }
}

// --- mode set-up ------------------------------------------------------------------------------

void GAMEPLAY_Script::Mode_Data_Init() {
  auto& store = USER_SAVE_DATA_Script::i();
  int& tutorial = store.Save_Game_Data.Tutorial_Index;
  if (tutorial == 2 || tutorial == 3 || tutorial == 4) {
    tutorial = 2;
    store.Save_Data();
  }
  if (tutorial == 2) return;  // the in-stage tutorial runs instead

  switch (Game_Mode) {
    case core::GAME_MODE::SCENARIO: Scenario_Mode_Init(); break;
    case core::GAME_MODE::BONUS: Bonus_Mode_Init(); break;
    case core::GAME_MODE::DEFENSE: Defense_Mode_Init(); break;
    case core::GAME_MODE::TEST:
      core::SoundManager::i().Sound_BG_Play(1, "BGM_BONUS");
      break;
  }
}

void GAMEPLAY_Script::Scenario_Mode_Init() {
  Boss_Stage_Check = Is_Boss_Stage_Key(Scenario_Stage_Data_Index);
  Player_HP_Begin = Record().User_HP;
  if (!Boss_Stage_Check) {
    Scenario_Wave_Init();
    UI_Zombie_Count_Now = UI_Zombie_Count_Max = Wave_Kill_Max;
    if (GamePlay_UI_Script) GamePlay_UI_Script->Zombie_Count_Set(UI_Zombie_Count_Now, UI_Zombie_Count_Max);
    Scenario_Zombie_First_Make();
    core::SoundManager::i().Sound_BG_Play(0, "BGM_STAGE");
  } else {
    Zombie_Boss_Make();
    if (GamePlay_UI_Script) GamePlay_UI_Script->Boss_HP_Bar_View(true);
    core::SoundManager::i().Sound_BG_Play(0, "BGM_BOSS");
  }
}

void GAMEPLAY_Script::Mission_Clear_Init() {
  auto& store = USER_SAVE_DATA_Script::i();
  for (int k = 0; k < 3; ++k) {
    if (Game_Mode == core::GAME_MODE::DEFENSE) {
      const int stage = Defense_Unique_Stage_Index - Difficulty_Add;
      Clear_Check[static_cast<size_t>(k)] = store.Defense_Clear_Star_Return(stage, k, Current_Stage_Difficulty);
    } else {
      Clear_Check[static_cast<size_t>(k)] = store.Stage_Clear_Star_Return(Now_Stage_Index, k, Current_Stage_Difficulty);
    }
  }
}

// --- state machine ------------------------------------------------------------------------------

void GAMEPLAY_Script::GamePlay_Operation() {
  const float dt = world().time().delta_time();
  switch (GamePlay_State_Now) {
    case GAMEPLAY_STATE::IDLE:
      Mode_Data_Init();
      if (GamePlay_UI_Script) GamePlay_UI_Script->Aim_View(false);
      GamePlay_State_Now = GAMEPLAY_STATE::GAME_READY_INIT;
      break;

    case GAMEPLAY_STATE::GAME_TUTORIAL_INIT:
      if (Record().Tutorial_Index == 2) core::Link_Script::i().Tutorial_Panel(2);
      GamePlay_State_Now = GAMEPLAY_STATE::GAME_TUTORIAL;
      break;

    case GAMEPLAY_STATE::GAME_READY_INIT:
      Ready_Ani_Time = 0.0f;
      core::SoundManager::i().Sound_SE_Play("Sound_Ready");
      if (GamePlay_UI_Script) {
        GamePlay_UI_Script->Aim_View(false);
        if (Game_Mode == core::GAME_MODE::SCENARIO || Game_Mode == core::GAME_MODE::DEFENSE)
          GamePlay_UI_Script->Ready_UI_View(true);
      }
      Mission_Clear_Init();
      GamePlay_State_Now = GAMEPLAY_STATE::GAME_READY;
      break;

    case GAMEPLAY_STATE::GAME_READY:
      Additional_Motion_Prepare();
      Ready_Ani_Time += dt;
      if (Reached(Ready_Ani_Time, kReady_Ani_Time_Max)) {
        Ready_Ani_Time = 0.0f;
        if (GamePlay_UI_Script) {
          GamePlay_UI_Script->Aim_View(true);
          GamePlay_UI_Script->Ready_UI_View(false);
          GamePlay_UI_Script->Black_OJ_View(false);
        }
        GamePlay_State_Now =
            Record().Tutorial_Index == 2 ? GAMEPLAY_STATE::GAME_TUTORIAL_INIT : GAMEPLAY_STATE::GAME_PLAY;
      }
      break;

    case GAMEPLAY_STATE::GAME_PLAY:
      Wave_Flow_Time += dt;
      Additional_Motion_Check();
      Scenario_Zombie_Make_Operation();
      Scenario_Zombie_Junior_Make_Operation();
      Bonus_Zombie_Make_Operation();
      Defense_Zombie_Make_Operation();
      Test_Zombie_Make_Operation();
      Bonus_Mode_Time_Operation();
      Defense_Mode_Operation();
      HeadShot_Percent = Zombie_Make_ID > 0
                             ? static_cast<float>(Head_Shot_Total_Count) / static_cast<float>(Zombie_Make_ID) * 100.0f
                             : 0.0f;
      break;

    case GAMEPLAY_STATE::GAME_CLEAR_INIT:
      core::SoundManager::i().Sound_BG_ALL_Stop();
      GameClear_Init();
      GamePlay_State_Now = GAMEPLAY_STATE::GAME_CLEAR;
      break;

    case GAMEPLAY_STATE::GAME_CLEAR:
      GameClear_Operation();
      break;

    case GAMEPLAY_STATE::GAME_RESULT_INIT:
      core::SoundManager::i().Sound_BG_ALL_Stop();
      core::SoundManager::i().Sound_SE_Play("PVP_Win");
      if (Game_Mode == core::GAME_MODE::BONUS) {
        Mission_Plus(2002);
        Not_In_This_Build("Bonus result panel");
      }
      GamePlay_State_Now = GAMEPLAY_STATE::GAME_RESULT;
      break;

    case GAMEPLAY_STATE::GAME_OVER_INIT:
      GameOver_Ani_Step = 0;
      GameOver_Ani_Time = 0.0f;
      GamePlay_State_Now = GAMEPLAY_STATE::GAME_OVER;
      break;

    case GAMEPLAY_STATE::GAME_OVER:
      GameOver_Operation();
      break;

    case GAMEPLAY_STATE::GAME_PAUSE_INIT:
      world().time().set_time_scale(0.0f);
      if (GamePlay_UI_Script) GamePlay_UI_Script->Aim_View(false);
      Pause_From_Option_ = static_cast<bool>(Option_Panel_Open);
      if (Option_Panel_Open) {
        Option_Panel_Open(*this);
      } else {
        Not_In_This_Build("in-stage options panel (the back key resumes)");
      }
      GamePlay_State_Now = GAMEPLAY_STATE::GAME_PAUSE;
      break;

    case GAMEPLAY_STATE::GAME_PAUSE:
      // Without the options panel the back key is the way back into the battle.
      if (!Pause_From_Option_ && core::Link_Script::i().ESC_Key_Check())
        Option_UI_Panel_Delegate(static_cast<int>(GAMEPLAY_OPTION_EXIT::GAMEPLAY_RETURN));
      break;

    case GAMEPLAY_STATE::RETRY_INIT:
      Retry_Init();
      break;

    case GAMEPLAY_STATE::MAINMENU_MOVE_INIT:
      MainMenu_Move_Init();
      break;

    case GAMEPLAY_STATE::GAME_TUTORIAL:
    case GAMEPLAY_STATE::GAME_RESULT:
    case GAMEPLAY_STATE::RETRY:
    case GAMEPLAY_STATE::MAINMENU_MOVE:
      break;
  }
}

// --- calls from others ---------------------------------------------------------------------------

void GAMEPLAY_Script::GameOver_Init() {
  if (GamePlay_State_Now != GAMEPLAY_STATE::GAME_PLAY) return;
  core::Link_Script::i().Scene_Img_Count += 1;
  GamePlay_State_Now = GAMEPLAY_STATE::GAME_OVER_INIT;
}

void GAMEPLAY_Script::Option_Button_Event() {
  if (GamePlay_State_Now == GAMEPLAY_STATE::GAME_PLAY) GamePlay_State_Now = GAMEPLAY_STATE::GAME_PAUSE_INIT;
}

void GAMEPLAY_Script::Option_UI_Panel_Delegate(int exit_value) {
  if (GamePlay_State_Now != GAMEPLAY_STATE::GAME_PAUSE) return;
  world().time().set_time_scale(1.0f);
  switch (static_cast<GAMEPLAY_OPTION_EXIT>(exit_value)) {
    case GAMEPLAY_OPTION_EXIT::GAMEPLAY_RETURN:
      if (GamePlay_UI_Script) GamePlay_UI_Script->Aim_View(true);
      if (Player_Script) {
        Player_Script->Char_Rotation_Speed_Init();
        Player_Script->Touch_Init();
      }
      GamePlay_State_Now = GAMEPLAY_STATE::GAME_PLAY;
      break;
    case GAMEPLAY_OPTION_EXIT::MAINMENU_MOVE:
      GamePlay_State_Now = GAMEPLAY_STATE::MAINMENU_MOVE_INIT;
      break;
    default:
      engine::log::warn("options panel gave an unknown exit {}; back to the battle", exit_value);
      GamePlay_State_Now = GAMEPLAY_STATE::GAME_PLAY;
      break;
  }
}

void GAMEPLAY_Script::GameOver_UI_Panel_Delegate(int exit_value) {
  if (exit_value == static_cast<int>(GAMEOVER_EXIT::RETRY)) {
    GamePlay_State_Now = GAMEPLAY_STATE::RETRY_INIT;
  } else if (exit_value == static_cast<int>(GAMEOVER_EXIT::MAINMENU_MOVE)) {
    GamePlay_State_Now = GAMEPLAY_STATE::MAINMENU_MOVE_INIT;
  }
}

void GAMEPLAY_Script::Scenario_Result_UI_Delegate(int exit_value) {
  core::Link_Script& hub = core::Link_Script::i();
  if (exit_value == static_cast<int>(GAMERESULT_EXIT::RETRY)) {
    GamePlay_State_Now = GAMEPLAY_STATE::RETRY_INIT;
  } else if (exit_value == static_cast<int>(GAMERESULT_EXIT::MAINMENU_MOVE)) {
    if (hub.Clear_Difficulty_Check) hub.Current_Stage_Difficulty = Record().Last_Stage_Difficulty;
    GamePlay_State_Now = GAMEPLAY_STATE::MAINMENU_MOVE_INIT;
  }
}

void GAMEPLAY_Script::Bonus_Result_UI_Delegate() { GamePlay_State_Now = GAMEPLAY_STATE::MAINMENU_MOVE_INIT; }

void GAMEPLAY_Script::Broken_Arrow_Button_Event() { Not_In_This_Build("air strike"); }
void GAMEPLAY_Script::Recover_Button_Event() { Not_In_This_Build("recover kit"); }

// --- wave advance and clear ---------------------------------------------------------------------

void GAMEPLAY_Script::GameClear_Check() {
  if (Game_Mode != core::GAME_MODE::SCENARIO || GamePlay_State_Now != GAMEPLAY_STATE::GAME_PLAY) return;
  if (Stage_Data_Missing) return;
  if (!Boss_Stage_Check) {
    if (Wave_Kill_Now < Wave_Kill_Max) return;
    Wave_Flow_Time = 0.0f;
    Wave_Now_Value += 1;
    if (Wave_Now_Value <= 4 && Zombie_Wave_Count_Max[static_cast<size_t>(Wave_Now_Value)] != 0) {
      Wave_Make_Order = 0;
      Wave_Kill_Now = 0;
      Wave_Make_Count = 0;
      Wave_Wait_Time = kWave_Wait_Time;
      Wave_Kill_Max = Zombie_Wave_Count_Max[static_cast<size_t>(Wave_Now_Value)];
      UI_Zombie_Count_Now = UI_Zombie_Count_Max = Wave_Kill_Max;
      core::SoundManager::i().Sound_SE_Play("Sound_Wave");
      if (GamePlay_UI_Script) {
        GamePlay_UI_Script->Zombie_Count_Set(UI_Zombie_Count_Now, UI_Zombie_Count_Max);
        GamePlay_UI_Script->Wave_Banner_Start(Wave_Now_Value);
      }
      engine::log::info("wave {} of stage {}: {} zombies", Wave_Now_Value + 1, Scenario_Stage_Data_Index,
                        Wave_Kill_Max);
    } else {
      GamePlay_State_Now = GAMEPLAY_STATE::GAME_CLEAR_INIT;
    }
    return;
  }
  auto it = Zombie_Script.find(0);
  if (it == Zombie_Script.end()) return;
  if (zombies::ZOMBIE_Calls* boss = it->second.live(); boss && boss->Zombie_HP_NOW_Return() <= 0)
    GamePlay_State_Now = GAMEPLAY_STATE::GAME_CLEAR_INIT;
}

bool GAMEPLAY_Script::Boss_HP_Return(int& now, int& max) const {
  now = max = 0;
  auto it = Zombie_Script.find(0);
  if (it == Zombie_Script.end()) return false;
  const zombies::ZOMBIE_Calls* boss = it->second.live();
  if (!boss) return false;
  now = std::max(boss->Zombie_HP_NOW_Return(), 0);
  max = std::max(boss->Zombie_HP_MAX_Return(), 0);
  return true;
}

// --- mid-stage cut-scenes (EASY stages 6, 13 and 20) ------------------------------------------------

void GAMEPLAY_Script::Additional_Motion_Prepare() {
  if (Game_Mode != core::GAME_MODE::SCENARIO || Boss_Motion_OJ) return;
  const char* name = nullptr;
  switch (Scenario_Stage_Data_Index) {
    case 6: name = "TimeLine_06"; break;
    case 13: name = "TimeLine_13"; break;
    case 20: name = "TimeLine_20"; break;
    default: break;
  }
  Additional_Motion = false;
  if (!name) return;
  if (engine::GameObject* o = world().find(name)) {
    Additional_Motion = true;
    Boss_Motion_OJ = o;
    o->set_active(false);
  } else if (Logged_Once_.insert(name).second) {
    // Looked for every frame of the count-down; said once.
    engine::log::warn("stage {}: cut-scene object '{}' is missing; the stage plays on without it",
                      Scenario_Stage_Data_Index, name);
  }
}

void GAMEPLAY_Script::Additional_Motion_Check() {
  if (!Additional_Motion || Wave_Now_Value != 1) return;
  const bool six = Scenario_Stage_Data_Index == 6;
  if (Wave_Flow_Time <= (six ? 10.0f : 15.0f)) return;
  Additional_Motion = false;
  const float hold = six ? 18.0f : (Scenario_Stage_Data_Index == 13 ? 10.0f : 15.0f);
  world().routines().start(object(), Additional_Motion_Routine(hold));
}

engine::Routine GAMEPLAY_Script::Additional_Motion_Routine(float hold) {
  if (engine::GameObject* o = Boss_Motion_OJ.get()) o->set_active(true);
  co_await engine::wait_seconds(hold);
  if (engine::GameObject* o = Boss_Motion_OJ.get()) o->set_active(false);
}

// --- clear, game over and result ------------------------------------------------------------------

double GAMEPLAY_Script::HeadShot_Percent_Of(int head_shot_kills, int zombies_made) {
  if (zombies_made <= 0) return 0.0;
  // Multiplied before the division: 1 of 10 is exactly 10 %.
  return 100.0 * static_cast<double>(head_shot_kills) / static_cast<double>(zombies_made);
}

bool GAMEPLAY_Script::HeadShot_Star_Check(int head_shot_kills, int zombies_made) {
  return HeadShot_Percent_Of(head_shot_kills, zombies_made) >=
         static_cast<double>(GameConst::Scenario_Total_HeadShot_Percent);
}

int GAMEPLAY_Script::Scenario_Basic_Reward(bool first_clear, int stage, int difficulty_add) {
  return (first_clear ? 100 : 50) * (stage + difficulty_add);
}

int GAMEPLAY_Script::Scenario_Exp_Reward(int stage, int difficulty_add, int star_count) {
  return difficulty_add * 90 + stage * star_count * 30 + 1000;
}

void GAMEPLAY_Script::GameClear_Init() {
  core::Link_Script& hub = core::Link_Script::i();
  hub.Scene_Img_Count += 1;
  Clear_Ani_State = CLEAR_ANI_STATE::CLEAR_START_INIT;
  if (Game_Mode != core::GAME_MODE::SCENARIO) return;

  auto& store = USER_SAVE_DATA_Script::i();
  const int n = Now_Stage_Index;
  const STAGE_DIFFICULTY d = Current_Stage_Difficulty;
  if (store.Stage_Clear_State_Return(n, d) == save::STAGE_CLEAR_STATE::UNLOCK) {
    Scenario_First_Clear_Progression();
    if (d == STAGE_DIFFICULTY::EASY && n >= 3 && n <= 11) {
      const int c = n / kScenarioChapterLength + 1, s = n % kScenarioChapterLength;
      services::Analytics_Event(Event_Name("Heart_%02d_%02d_%02d", c, s, Record().User_HP));
    }
    services::SOCIAL_PLATFORMS_Script::LeaderBoard_Record(services::LEADER_BOARD_ID::Scenario_Progress,
                                                          n + static_cast<int64_t>(d) * 1000);
    Mission_Plus(1002);
  }
  // Stars: one for the clear, one for losing no hit point, one for head shots.
  Get_Star_Check = {true, false, false};
  Get_Star_Count = 1;
  const int hp_now = Player_Script ? Player_Script->Player_HP_Now_Return() : Record().User_HP;
  if (hp_now >= Player_HP_Begin) {
    Get_Star_Check[1] = true;
    Get_Star_Count += 1;
  }
  HeadShot_Percent = static_cast<float>(HeadShot_Percent_Of(Head_Shot_Total_Count, Zombie_Make_ID));
  if (HeadShot_Star_Check(Head_Shot_Total_Count, Zombie_Make_ID)) {
    Get_Star_Check[2] = true;
    Get_Star_Count += 1;
  }
  if (Get_Star_Count == 3 && !store.Stage_Clear_Star_Return(n, 2, d)) Mission_Plus(1000);
  Mission_Plus(1001);
  Mission_Plus(2003);
  for (int k = 0; k < 3; ++k)
    if (Get_Star_Check[static_cast<size_t>(k)]) store.Stage_Clear_Star_True(n, k, d);
  if (const char* digits = Difficulty_Digits(d))
    services::Analytics_Event(Event_Name("SCENARIO_Clear_%s_%02d_Clear", digits, n));
  // The coins and experience go into the same write as the stars and the
  // unlock: a player who leaves during the result screen keeps them all.
  Scenario_Clear_Reward_Pay();
  store.Save_Data();
}

void GAMEPLAY_Script::Scenario_Clear_Reward_Pay() {
  if (Reward_Paid) return;
  auto& store = USER_SAVE_DATA_Script::i();
  Reward_Basic_Value = Scenario_Basic_Reward(Repeat_Check, Now_Stage_Index, Difficulty_Add);
  Reward_Total_Value = Reward_Basic_Value;
  for (int k = 0; k < 3; ++k) {
    // A star pays once: when this run brought it to the stage.
    const bool is_new = !Clear_Check[static_cast<size_t>(k)] &&
                        store.Stage_Clear_Star_Return(Now_Stage_Index, k, Current_Stage_Difficulty);
    Reward_Star_Value[static_cast<size_t>(k)] = is_new ? 100 : 0;
    Reward_Total_Value += Reward_Star_Value[static_cast<size_t>(k)];
  }
  Reward_Exp_Value = Scenario_Exp_Reward(Now_Stage_Index, Difficulty_Add, Get_Star_Count);
  auto& r = store.Save_Game_Data;
  r.User_Coin += Reward_Total_Value;
  r.User_Exp += static_cast<float>(Reward_Exp_Value);
  Reward_Paid = true;
  Result_Coin = Reward_Total_Value;
  Result_Exp = Reward_Exp_Value;
  engine::log::info("stage {} cleared: {} stars, {} coins ({} basic), {} experience{}", Scenario_Stage_Data_Index,
                    Get_Star_Count, Reward_Total_Value, Reward_Basic_Value, Reward_Exp_Value,
                    Repeat_Check ? ", first clear" : "");
}

void GAMEPLAY_Script::Result_Panel_Stage_Aside() {
  // The result and game-over screens sit on the stage's canvas; the HUD's
  // buttons would otherwise lie over them.
  if (engine::GameObject* ui = GamePlay_UI_OJ.get()) ui->set_active(false);
}

void GAMEPLAY_Script::GameClear_Operation() {
  const float dt = world().time().delta_time();
  switch (Clear_Ani_State) {
    case CLEAR_ANI_STATE::CLEAR_START_INIT:
      world().time().set_time_scale(0.3f);
      Clear_Ani_Time = 0.0f;
      if (Player_Script) Player_Script->Set_Operation(false);
      Zombie_Operation_Check(false);
      if (GamePlay_UI_Script) GamePlay_UI_Script->Aim_View(false);
      Clear_Ani_State = CLEAR_ANI_STATE::CLEAR_SLOW;
      break;
    case CLEAR_ANI_STATE::CLEAR_SLOW:
      Clear_Ani_Time += dt;
      if (Reached(Clear_Ani_Time, 1.0f)) {
        world().time().set_time_scale(1.0f);
        if (GamePlay_UI_Script) GamePlay_UI_Script->Clear_UI_View(true);
        Clear_Ani_Time = 0.0f;
        Clear_Ani_State = CLEAR_ANI_STATE::CLEAR_UI_VIEW;
      }
      break;
    case CLEAR_ANI_STATE::CLEAR_UI_VIEW:
      if (Player_Script) Player_Script->Player_Char_OJ_Center_Move();
      Clear_Ani_Time += dt;
      if (Reached(Clear_Ani_Time, 0.6f)) {
        Clear_Ani_Time = 0.0f;
        if (GamePlay_UI_Script) GamePlay_UI_Script->Clear_UI_View(false);
        Result_Text = "clear";
        if (Game_Mode == core::GAME_MODE::SCENARIO && !Scenario_Result_UI_Panel()) {
          // Everything was paid already; without the screen the stage just waits.
          engine::log::error("stage {}: the result screen could not be opened", Scenario_Stage_Data_Index);
          Stage_Run_Settled = true;
        } else if (Game_Mode == core::GAME_MODE::DEFENSE) {
          Not_In_This_Build("Defense result panel");
          Stage_Run_Settled = true;
        }
        GamePlay_State_Now = GAMEPLAY_STATE::GAME_RESULT_INIT;
      }
      break;
    case CLEAR_ANI_STATE::CLEAR_PLAYER_MOVE:
    case CLEAR_ANI_STATE::CLEAR_END:
      break;
  }
}

void GAMEPLAY_Script::GameOver_Operation() {
  const float dt = world().time().delta_time();
  switch (GameOver_Ani_Step) {
    case 0:
      // What the stage spent (hit points, kits) is kept.
      USER_SAVE_DATA_Script::i().Save_Data();
      world().time().set_time_scale(0.3f);
      if (Player_Script) {
        Player_Script->Set_Operation(false);
        Player_Script->Die_Start();
      }
      Zombie_Operation_Check(false);
      if (GamePlay_UI_Script) GamePlay_UI_Script->Aim_View(false);
      Camera_Look_Set(world(), CAMERA_LOOK::BLACK_WHITE);  // the grey look of a lost stage
      GameOver_Ani_Step = 1;
      GameOver_Ani_Time = 0.0f;
      break;
    case 1:
      GameOver_Ani_Time += dt;
      if (Reached(GameOver_Ani_Time, 1.5f)) {
        if (Game_Mode == core::GAME_MODE::DEFENSE) {
          const int number = Defense_Unique_Stage_Index;
          const int stage = number - Difficulty_Add;
          if (Current_Stage_Difficulty == STAGE_DIFFICULTY::EASY) {
            services::Analytics_Event(Event_Name("Defense_Defeat_%02d", stage));
          } else if (number % 5 == 1) {
            services::Analytics_Event(Event_Name("Defense_Defeat_%02d", number));
          }
        }
        world().time().set_time_scale(0.0f);
        core::SoundManager::i().Sound_BG_ALL_Stop();
        core::SoundManager::i().Sound_SE_Play("Sound_Gameover");
        Result_Text = "game_over";
        engine::log::info("stage {} lost after {} zombies, wave {}", Scenario_Stage_Data_Index, Zombie_Make_ID,
                          Wave_Now_Value + 1);
        if (!GameOver_UI_Panel()) {
          // Without its screen the stage would stay frozen: back to the lobby.
          engine::log::error("stage {}: the game-over screen could not be opened", Scenario_Stage_Data_Index);
          world().time().set_time_scale(1.0f);
          GamePlay_State_Now = GAMEPLAY_STATE::MAINMENU_MOVE_INIT;
        }
        Stage_Run_Settled = true;
        GameOver_Ani_Step = 2;
      }
      break;
    default:
      break;
  }
}

// --- retry and the lobby ---------------------------------------------------------------------------

void GAMEPLAY_Script::Retry_Start_Event() {
  if (const char* digits = Difficulty_Digits(Current_Stage_Difficulty))
    services::Analytics_Event(Event_Name("SCENARIO_Start_%s_%d", digits, Now_Stage_Index));
}

void GAMEPLAY_Script::Scene_Reload() {
  std::string name = Scene_Name;
  if (auto* scenes = engine::SceneManager::current(); scenes && !scenes->active_scene().empty())
    name = scenes->active_scene();
  if (name.empty()) {
    engine::log::error("retry: no scene to reload");
    return;
  }
  Reloaded_Scene = name;
  core::Link_Script::i().Scene_Move(name);
}

void GAMEPLAY_Script::Retry_Init() {
  world().time().set_time_scale(1.0f);
  GamePlay_State_Now = GAMEPLAY_STATE::RETRY;
  switch (Game_Mode) {
    case core::GAME_MODE::SCENARIO:
      if (Record().User_HP >= 8) {
        Retry_Start_Event();
        Scene_Reload();
      } else if (HP_Charge_Open) {
        HP_Charge_Open(*this);
      } else {
        // Never restart without the hit points; the lobby offers the refill.
        Not_In_This_Build("hit-point recharge before a retry (the lobby offers it)");
        GamePlay_State_Now = GAMEPLAY_STATE::MAINMENU_MOVE_INIT;
      }
      break;
    case core::GAME_MODE::DEFENSE:
      if (Record().Defense_HP < 8) {
        Not_In_This_Build("defense hit-point recharge before a retry (the lobby offers it)");
        GamePlay_State_Now = GAMEPLAY_STATE::MAINMENU_MOVE_INIT;
      } else {
        Scene_Reload();
      }
      break;
    case core::GAME_MODE::BONUS:
    case core::GAME_MODE::TEST:
      break;
  }
}

void GAMEPLAY_Script::Retry_Delegate(bool start) {
  if (start) {
    Retry_Start_Event();
    Scene_Reload();
    world().time().set_time_scale(1.0f);
  } else {
    world().time().set_time_scale(0.0f);
  }
}

void GAMEPLAY_Script::MainMenu_Move_Init() {
  GamePlay_State_Now = GAMEPLAY_STATE::MAINMENU_MOVE;
  core::SoundManager::i().Sound_BG_ALL_Stop();
  world().time().set_time_scale(1.0f);
  core::Link_Script& hub = core::Link_Script::i();
  switch (Game_Mode) {
    case core::GAME_MODE::SCENARIO:
      hub.MainMenu_Open_Type = (Now_Stage_Index == 5 && Record().Tutorial_Index == 10)
                                   ? core::MAIN_MENU_OPEN_TYPE::MAIN_MENU_UI
                                   : core::MAIN_MENU_OPEN_TYPE::SCENARIO_UI;
      break;
    case core::GAME_MODE::BONUS: hub.MainMenu_Open_Type = core::MAIN_MENU_OPEN_TYPE::BONUS_UI; break;
    case core::GAME_MODE::DEFENSE: hub.MainMenu_Open_Type = core::MAIN_MENU_OPEN_TYPE::DEFENSE_UI; break;
    case core::GAME_MODE::TEST: break;
  }
  hub.Scene_Move("1_MainMenu_Scene");
}

// --- first-clear progression -------------------------------------------------------------------------

int GAMEPLAY_Script::Stage_Rows_From(int s) const {
  int rows = 0;
  for (const auto& row : tables().Scenario_Data)
    if (row.Stage_Index >= s + Difficulty_Add && row.Stage_Index <= Difficulty_Add + kScenarioStagesPerDifficulty)
      ++rows;
  return rows;
}

int GAMEPLAY_Script::Next_Round_Begin(int s) const {
  return (Stage_Rows_From(s) > 0 || s < GameConst::Scenario_Data_Loop_Count) ? s : 1;
}

int GAMEPLAY_Script::Next_Chapter_Begin(int s) const {
  return (Stage_Rows_From(s) > 0 || s < GameConst::Scenario_Data_Loop_Count) ? s : kScenarioChapterLength;
}

STAGE_DIFFICULTY GAMEPLAY_Script::Next_Chapter_DifficultyCheck(int s, STAGE_DIFFICULTY d) const {
  if (Stage_Rows_From(s) == 0 && s >= GameConst::Scenario_Data_Loop_Count && Is_Playable_Difficulty(d) &&
      d != STAGE_DIFFICULTY::HELL)
    d = static_cast<STAGE_DIFFICULTY>(static_cast<int>(d) + 1);
  if (core::Link_Script::i().Clear_Difficulty_Check) Record().Last_Stage_Difficulty = d;
  return d;
}

void GAMEPLAY_Script::Scenario_First_Clear_Progression() {
  core::Link_Script& hub = core::Link_Script::i();
  auto& store = USER_SAVE_DATA_Script::i();
  auto& r = store.Save_Game_Data;
  const int n = Now_Stage_Index;
  const STAGE_DIFFICULTY D = Current_Stage_Difficulty;

  hub.Scenario_Last_Play_Stage_Index = n + 1;
  engine::log::info("attribution milestone: first clear of stage {} ({})", n, static_cast<int>(D));
  r.Last_Stage_Difficulty = D;
  store.Stage_Clear_State_Chage(n, save::STAGE_CLEAR_STATE::CLEAR, r.Last_Stage_Difficulty);
  store.Pass_Clear_Change(n, r.Last_Stage_Difficulty, save::PASS_STATE::CLEAR);
  if (!(D == STAGE_DIFFICULTY::HELL && n == kScenarioStagesPerDifficulty)) {
    // The stage number first, then the difficulty, as the unlock reads them.
    const int next_stage = Next_Round_Begin(n + 1);
    const STAGE_DIFFICULTY next_difficulty = Next_Chapter_DifficultyCheck(n + 1, r.Last_Stage_Difficulty);
    store.Stage_Clear_State_Chage(next_stage, save::STAGE_CLEAR_STATE::UNLOCK, next_difficulty);
  }
  Repeat_Check = true;
  if (n % kScenarioChapterLength == 0 &&
      store.Chapter_Clear_Return(n, r.Last_Stage_Difficulty) == save::CHAPTER_CLEAR_STATE::UNCOMPLETED) {
    if (n == GameConst::Scenario_Data_Loop_Count && D != STAGE_DIFFICULTY::HELL) hub.Clear_Difficulty_Check = true;
    store.Chapter_Clear_Chage(n, r.Last_Stage_Difficulty, save::CHAPTER_CLEAR_STATE::COMPLETE);
    if (D != STAGE_DIFFICULTY::HELL) {
      const int next_chapter = Next_Chapter_Begin(n + kScenarioChapterLength);
      const STAGE_DIFFICULTY next_difficulty =
          Next_Chapter_DifficultyCheck(n + kScenarioChapterLength, r.Last_Stage_Difficulty);
      store.Chapter_Clear_Chage(next_chapter, next_difficulty, save::CHAPTER_CLEAR_STATE::UNCOMPLETED);
    }
    hub.Scenario_Last_Play_Stage_Index = 0;
  }
}

// --- modes not in this build ------------------------------------------------------------------------

void GAMEPLAY_Script::Bonus_Mode_Init() { Not_In_This_Build("Bonus ride set-up"); }
void GAMEPLAY_Script::Defense_Mode_Init() { Not_In_This_Build("Defense car set-up"); }
void GAMEPLAY_Script::Bonus_Mode_Time_Operation() {
  if (Game_Mode == core::GAME_MODE::BONUS) Not_In_This_Build("Bonus time limit");
}
void GAMEPLAY_Script::Defense_Mode_Operation() {
  if (Game_Mode == core::GAME_MODE::DEFENSE) Not_In_This_Build("Defense distance and time");
}

void register_stage_components() {
  engine::ComponentRegistry::instance().add<GAMEPLAY_Script>("GAMEPLAY_Script");
}

}  // namespace combat
