// The stage controller: creation, the state machine, pause, retry, the way
// back to the lobby, the wave advance and clear check, and the first-clear
// progression. Spawning is in spawn.cpp.
//
// Index: helpers; creation; mode set-up; state machine; calls from others;
// wave advance and clear; clear, game over and result; retry and lobby;
// progression.
#include "combat/gameplay_script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "combat/other_modes.h"
#include "combat/scenario_mode.h"
#include "combat/spawn.h"
#include "combat/stage_helpers.h"
#include "combat/weapon_effects.h"
#include "core/sound_manager.h"
#include "data/game_const.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scenes.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"
#include "services/analytics.h"

namespace combat {

namespace {

using data::GameConst;
using save::USER_SAVE_DATA_Script;
using stage::Difficulty_Digits;
using stage::Event_Name;
using stage::Is_Playable_Difficulty;
using stage::Reached;
using stage::Record;

}  // namespace

// --- helpers ------------------------------------------------------------------------------

int GAMEPLAY_Script::Scenario_Stage_Key(int stage, STAGE_DIFFICULTY difficulty) {
  if (!Is_Playable_Difficulty(difficulty)) return 0;
  return data::Scenario_Stage_Key(stage, difficulty);
}

int GAMEPLAY_Script::Defense_Stage_Key(int stage, STAGE_DIFFICULTY difficulty) {
  if (!Is_Playable_Difficulty(difficulty)) return 0;
  return data::Defense_Stage_Key(stage, difficulty);
}

const data::cData_CSVTable& GAMEPLAY_Script::tables() const {
  return Tables ? *Tables : data::DataTables::instance().Data_CSVTable();
}

void GAMEPLAY_Script::Mission_Plus(int mission_index) {
  USER_SAVE_DATA_Script::i().Mission_Count_Plus(mission_index, 1);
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
    // Each of these states can run with a changed time scale: 0 in a pause and behind the
    // game-over screen, 0.3 in the slow motion that starts a clear or a defeat. A new state that
    // alters the scale belongs in this list too.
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
  // A missing player or HUD is only logged. The pointers stay null, so code that uses them has to
  // test them first, as the steps below do.
  if (!Player_Script) engine::log::warn("GAMEPLAY_Script: the scene has no PLAYER");
  if (!GamePlay_UI_Script) engine::log::warn("GAMEPLAY_Script: the scene has no combat HUD");
  // The HUD receives the controller before the stage is set up. During this call Mode is still the
  // default Scenario mode and the stage number, difficulty and night vision are not yet filled in.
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
  Defense_Point_Script = sets.Defense;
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
  Zombie_Kind_Made.clear();
  First_Zombie_Pos_Value = Normal_Zombie_Pos_Value = Path_Zombie_Pos_Value = Jump_Zombie_Pos_Value = 0;
  Climb_Zombie_Pos_Value = Scramer_Zombie_Pos_Value = Rush_Zombie_Pos_Value = 0;
  Head_Shot_Combo_Count = Head_Shot_Total_Count = 0;
  HeadShot_Percent = 0.0f;

  // The stage's kind is chosen once; its mode takes every step that differs.
  Game_Mode = hub.Game_Mode;
  Mode = Make_Stage_Mode(Game_Mode);
  // Runs after the scene references, point counts and counters are in place, so the mode can use
  // them here. Moving it up would let the resets above wipe what the mode set.
  Mode->Stage_Init(*this, hub);

  // State and star flags are written after Stage_Init, so values the mode gave them there do not
  // survive. Stars held in the save are read later, through Stage_Clear_Star_Load.
  GamePlay_State_Now = GAMEPLAY_STATE::IDLE;
  Clear_Check = {false, false, false};
  engine::log::info("stage {} ({}) key {} in '{}'{}", Now_Stage_Index, static_cast<int>(Current_Stage_Difficulty),
                    Scenario_Stage_Data_Index, Scene_Name, Night_Vision ? ", night vision" : "");
}

void GAMEPLAY_Script::Night_Vision_Apply(bool on) {
  Camera_Look_Set(world(), on ? CAMERA_LOOK::NIGHT_VISION : CAMERA_LOOK::OFF);
  // Cancelled on every call: switching off drops a sound still waiting out its delay, and
  // switching on twice within the 3 seconds plays it once, counted from the second call.
  night_sound_routine_.cancel();
  if (on) night_sound_routine_ = world().routines().start(object(), Night_Vision_Sound());
  if (GamePlay_UI_Script) {
    GamePlay_UI_Script->Night_Vision_Set(on);
    GamePlay_UI_Script->Night_Vision_UI_Set();
  }
}

engine::Routine GAMEPLAY_Script::Night_Vision_Sound() {
  co_await engine::wait_seconds(kNight_Vision_Sound_Delay);
  core::SoundManager::i().Sound_SE_Play("Sound_Night_ON");
}

// --- mode set-up ------------------------------------------------------------------------------

void GAMEPLAY_Script::Mode_Data_Init() {
  auto& store = USER_SAVE_DATA_Script::i();
  int& tutorial = store.Save_Game_Data.Tutorial_Index;
  // An unfinished tutorial starts over: 3 or 4 falls back to 2 and is saved, while values such as
  // 0 or 5 are left alone and go on to the mode's own set-up.
  if (tutorial == 2 || tutorial == 3 || tutorial == 4) {
    tutorial = 2;
    store.Save_Data();
  }
  // With index 2 the mode's Mode_Init is skipped, and GAME_READY later leads to the tutorial
  // instead of the battle, so Play_Step does not run on an unprepared mode by that path.
  if (tutorial == 2) return;  // the in-stage tutorial runs instead

  Mode->Mode_Init(*this);
}

void GAMEPLAY_Script::Scenario_Mode_Init() {
  if (auto* m = Scenario_Mode()) m->Mode_Init(*this);
}

void GAMEPLAY_Script::Mission_Clear_Init() { Mode->Clear_Star_Init(*this); }

void GAMEPLAY_Script::Stage_Clear_Star_Load() {
  // A snapshot of the stars held before this run. Scenario_Clear_Reward_Pay compares it with the
  // save to find the new ones, so loading it again after the run's stars are stored would make
  // them all look old and pay nothing.
  auto& store = USER_SAVE_DATA_Script::i();
  for (int k = 0; k < 3; ++k)
    Clear_Check[static_cast<size_t>(k)] = store.Stage_Clear_Star_Return(Now_Stage_Index, k, Current_Stage_Difficulty);
}

// --- state machine ------------------------------------------------------------------------------

void GAMEPLAY_Script::GamePlay_Operation() {
  // One case runs per update. A state set inside a case is acted on at the next update, so an INIT
  // state does its one-time work in a single step and then hands over.
  const float dt = world().time().delta_time();
  switch (GamePlay_State_Now) {
    case GAMEPLAY_STATE::IDLE:
      // While the mode holds, the state stays IDLE and this is asked again each update.
      // Mode_Data_Init therefore runs once, on the first update without a hold.
      if (Mode->Start_Hold(*this)) break;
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
        if (Mode->Ready_Banner()) GamePlay_UI_Script->Ready_UI_View(true);
      }
      Mission_Clear_Init();
      GamePlay_State_Now = GAMEPLAY_STATE::GAME_READY;
      break;

    case GAMEPLAY_STATE::GAME_READY:
      Mode->Ready_Step(*this);
      Ready_Ani_Time += dt;
      if (Reached(Ready_Ani_Time, kReady_Ani_Time_Max)) {
        Ready_Ani_Time = 0.0f;
        if (GamePlay_UI_Script) {
          GamePlay_UI_Script->Aim_View(true);
          GamePlay_UI_Script->Ready_UI_View(false);
          GamePlay_UI_Script->Black_OJ_View(false);
        }
        // The tutorial index is read again here, at the end of the count-down. In the tutorial
        // states neither Play_Step nor the clear check runs, since both need GAME_PLAY.
        GamePlay_State_Now =
            Record().Tutorial_Index == 2 ? GAMEPLAY_STATE::GAME_TUTORIAL_INIT : GAMEPLAY_STATE::GAME_PLAY;
      }
      break;

    case GAMEPLAY_STATE::GAME_PLAY:
      if (Stage_Data_Missing) {
        // A stage without its rows can never be won or lost: it says so and
        // ends, and the player is back in the lobby without paying for it.
        engine::log::error("stage {} cannot be played: its data is missing; back to the lobby",
                           Scenario_Stage_Data_Index);
        Result_Text = "data_missing";
        Stage_Run_Settled = true;
        GamePlay_State_Now = GAMEPLAY_STATE::MAINMENU_MOVE_INIT;
        break;
      }
      Mode->Play_Step(*this);
      // Worked out after Play_Step, so zombies made in this step already count: 3 head shots with
      // 12 made show 25, and a 13th zombie lowers the figure before anyone shoots it. The test for
      // zero avoids dividing 0 by 0.
      HeadShot_Percent = Zombie_Make_ID > 0
                             ? static_cast<float>(Head_Shot_Total_Count) / static_cast<float>(Zombie_Make_ID) * 100.0f
                             : 0.0f;
      break;

    case GAMEPLAY_STATE::GAME_CLEAR_INIT:
      core::SoundManager::i().Sound_BG_ALL_Stop();
      core::SoundManager::i().Sound_SE_Play("Stage_Clear");
      GameClear_Init();
      // Set after GameClear_Init, so a state chosen by the mode during its Clear_Init is
      // overwritten. GAME_RESULT_INIT below differs: there the mode's choice is kept.
      GamePlay_State_Now = GAMEPLAY_STATE::GAME_CLEAR;
      break;

    case GAMEPLAY_STATE::GAME_CLEAR:
      GameClear_Operation();
      break;

    case GAMEPLAY_STATE::GAME_RESULT_INIT:
      core::SoundManager::i().Sound_BG_ALL_Stop();
      core::SoundManager::i().Sound_SE_Play("PVP_Win");
      Mode->Result_Init(*this);
      // A mode whose result could not open sends the stage elsewhere (the lobby).
      if (GamePlay_State_Now == GAMEPLAY_STATE::GAME_RESULT_INIT) GamePlay_State_Now = GAMEPLAY_STATE::GAME_RESULT;
      break;

    case GAMEPLAY_STATE::GAME_OVER_INIT:
      core::SoundManager::i().Sound_BG_Play(0, "BGM_Lose");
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
      Pause_From_Option_ = Option_UI_Panel();
      if (!Pause_From_Option_) engine::log::warn("the options panel could not be opened; the back key resumes");
      // Option_UI_Panel_Delegate accepts an answer only in GAME_PAUSE, so one sent while the panel
      // is still being opened is ignored.
      GamePlay_State_Now = GAMEPLAY_STATE::GAME_PAUSE;
      break;

    // This case depends on update() still being called at time scale 0, because the vanished panel
    // and the back key are both noticed by polling here.
    case GAMEPLAY_STATE::GAME_PAUSE:
      // A pause never outlives its panel: a panel that went away without
      // answering resumes the battle, and without a panel the back key does.
      if (Pause_From_Option_ ? !Option_Panel_OJ : core::Link_Script::i().ESC_Key_Check())
        Option_UI_Panel_Delegate(static_cast<int>(GAMEPLAY_OPTION_EXIT::GAMEPLAY_RETURN));
      break;

    case GAMEPLAY_STATE::RETRY_INIT:
      Retry_Init();
      break;

    case GAMEPLAY_STATE::MAINMENU_MOVE_INIT:
      MainMenu_Move_Init();
      break;

    // Waiting states with no step of their own. GAME_RESULT ends when a result screen calls its
    // delegate, and RETRY and MAINMENU_MOVE normally last until the scene changes.
    case GAMEPLAY_STATE::GAME_TUTORIAL:
    case GAMEPLAY_STATE::GAME_RESULT:
    case GAMEPLAY_STATE::RETRY:
    case GAMEPLAY_STATE::MAINMENU_MOVE:
      break;
  }
}

// --- calls from others ---------------------------------------------------------------------------

void GAMEPLAY_Script::GameOver_Init() {
  // Only the first call during play counts, so several deadly hits in one frame raise
  // Scene_Img_Count once. GameClear_Check tests the same state, so a defeat reported before the
  // late update wins over a clear in that frame.
  if (GamePlay_State_Now != GAMEPLAY_STATE::GAME_PLAY) return;
  core::Link_Script::i().Scene_Img_Count += 1;
  GamePlay_State_Now = GAMEPLAY_STATE::GAME_OVER_INIT;
}

void GAMEPLAY_Script::Option_Button_Event() {
  // Only requests the pause. Time stops and the panel opens at the next update, and presses during
  // the count-down, the clear or the game over do nothing.
  if (GamePlay_State_Now == GAMEPLAY_STATE::GAME_PLAY) GamePlay_State_Now = GAMEPLAY_STATE::GAME_PAUSE_INIT;
}

void GAMEPLAY_Script::Option_UI_Panel_Delegate(int exit_value) {
  // The first answer leaves GAME_PAUSE, so a second one from the same panel, or one sent after the
  // vanished-panel check has already resumed the battle, is dropped.
  if (GamePlay_State_Now != GAMEPLAY_STATE::GAME_PAUSE) return;
  // Restored before the exit is examined, so even an unknown value cannot leave the stage frozen.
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

// The stage is still at time scale 0 when this is called from the game-over screen. The scale
// returns to 1 in Retry_Init or MainMenu_Move_Init at the next update, and any other value leaves
// the screen waiting.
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
    // Clear_Difficulty_Check is raised when the last chapter of a difficulty below HELL is first
    // cleared. By then the progression can have moved Last_Stage_Difficulty one step up, and this
    // passes that difficulty to the hub before the lobby opens.
    if (hub.Clear_Difficulty_Check) hub.Current_Stage_Difficulty = Record().Last_Stage_Difficulty;
    GamePlay_State_Now = GAMEPLAY_STATE::MAINMENU_MOVE_INIT;
  }
}

void GAMEPLAY_Script::Bonus_Result_UI_Delegate() { GamePlay_State_Now = GAMEPLAY_STATE::MAINMENU_MOVE_INIT; }

void GAMEPLAY_Script::After_Cutscene_Delegate() {
  // Here a result follows from GAME_OVER rather than GAME_CLEAR. A late or repeated call finds
  // another state and changes nothing.
  if (GamePlay_State_Now == GAMEPLAY_STATE::GAME_OVER) GamePlay_State_Now = GAMEPLAY_STATE::GAME_RESULT_INIT;
}

void GAMEPLAY_Script::Bonus_Shot_Count(bool hit) { Mode->Shot_Count(*this, hit); }

// Broken_Arrow_Button_Event and Recover_Button_Event are in support_strikes.cpp.

// --- wave advance and clear ---------------------------------------------------------------------

void GAMEPLAY_Script::GameClear_Check() {
  if (GamePlay_State_Now == GAMEPLAY_STATE::GAME_PLAY) Mode->Clear_Check(*this);
}

// The boss is the zombie with make id 0. Both outputs are set to 0 first, so a caller that ignores
// the return value still reads defined numbers. An entry whose component is gone counts as no
// boss, and negative hit points are given as 0, so an overkill to -40 reads as 0.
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
  if (auto* m = Scenario_Mode()) m->Additional_Motion_Prepare(*this);
}

void GAMEPLAY_Script::Additional_Motion_Check() {
  if (auto* m = Scenario_Mode()) m->Additional_Motion_Check(*this);
}

// --- clear, game over and result ------------------------------------------------------------------

double GAMEPLAY_Script::HeadShot_Percent_Of(int head_shot_kills, int zombies_made) {
  if (zombies_made <= 0) return 0.0;
  // Multiplied before the division: 1 of 10 is exactly 10 %.
  return 100.0 * static_cast<double>(head_shot_kills) / static_cast<double>(zombies_made);
}

bool GAMEPLAY_Script::HeadShot_Star_Check(int head_shot_kills, int zombies_made) {
  // The limit itself earns the star. The check uses the double-precision figure instead of the
  // float HeadShot_Percent, whose division comes first and may round an exact percentage to just
  // below the limit.
  return HeadShot_Percent_Of(head_shot_kills, zombies_made) >=
         static_cast<double>(GameConst::Scenario_Total_HeadShot_Percent);
}

int GAMEPLAY_Script::Scenario_Basic_Reward(bool first_clear, int stage, int difficulty_add) {
  // With stage 5 and a difficulty add of 20, a first clear gives 100 x 25 = 2500 coins and a
  // repeat 50 x 25 = 1250.
  return (first_clear ? 100 : 50) * (stage + difficulty_add);
}

int GAMEPLAY_Script::Scenario_Exp_Reward(int stage, int difficulty_add, int star_count) {
  // Stars multiply only the stage part. With stage 5, an add of 20 and 3 stars this gives 1800 +
  // 450 + 1000 = 3250; without stars it gives 2800.
  return difficulty_add * 90 + stage * star_count * 30 + 1000;
}

void GAMEPLAY_Script::GameClear_Init() {
  core::Link_Script& hub = core::Link_Script::i();
  hub.Scene_Img_Count += 1;
  Clear_Ani_State = CLEAR_ANI_STATE::CLEAR_START_INIT;
  Mode->Clear_Init(*this);
}

void GAMEPLAY_Script::Scenario_Clear_Reward_Pay() {
  // Pays once per controller; later calls leave the amounts as they are. It must come after the
  // run's stars are stored and after Scenario_First_Clear_Progression, which sets Repeat_Check.
  // Despite its name, that flag is true on a first clear and selects the higher rate.
  if (Reward_Paid) return;
  auto& store = USER_SAVE_DATA_Script::i();
  Reward_Basic_Value = Scenario_Basic_Reward(Repeat_Check, Now_Stage_Index, Difficulty_Add);
  Reward_Total_Value = Reward_Basic_Value;
  for (int k = 0; k < 3; ++k) {
    // A star pays once: when this run brought it to the stage.
    const bool is_new = !Clear_Check[static_cast<size_t>(k)] &&
                        store.Stage_Clear_Star_Return(Now_Stage_Index, k, Current_Stage_Difficulty);
    // If star 0 was already held and this run brought stars 1 and 2, the values are 0, 100 and
    // 100, so a basic reward of 2500 becomes 2700.
    Reward_Star_Value[static_cast<size_t>(k)] = is_new ? 100 : 0;
    Reward_Total_Value += Reward_Star_Value[static_cast<size_t>(k)];
  }
  Reward_Exp_Value = Scenario_Exp_Reward(Now_Stage_Index, Difficulty_Add, Get_Star_Count);
  auto& r = store.Save_Game_Data;
  // Coins and experience change only the record in memory here. The caller has to write the save
  // afterwards for the payment to last.
  r.User_Coin = save::Add_Clamped(r.User_Coin, Reward_Total_Value);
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

// Steps through the end of a won stage: slow motion at 0.3 until the clock reaches 1.0, the clear
// banner until it reaches 0.6, then the result. The clock is zeroed at each change, so time beyond
// a limit is not carried over.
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
        // Called while the state is still GAME_CLEAR, and the line below then sets the state
        // whatever the mode did. Result_Init follows at the next update.
        Mode->Result_Open(*this);
        GamePlay_State_Now = GAMEPLAY_STATE::GAME_RESULT_INIT;
      }
      break;
    case CLEAR_ANI_STATE::CLEAR_PLAYER_MOVE:
    case CLEAR_ANI_STATE::CLEAR_END:
      break;
  }
}

void GAMEPLAY_Script::GameOver_Operation() {
  // A mode that returns true takes over the defeat for this update: the save, the slow motion and
  // the game-over screen below are all skipped.
  if (Mode->Game_Over_Step(*this)) return;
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
        Mode->Game_Over_Shown(*this);
        // Time stops before the screen is opened and stays stopped behind it, which is why the
        // failure branch below has to set the scale back to 1 itself.
        world().time().set_time_scale(0.0f);
        core::SoundManager::i().Sound_BG_ALL_Stop();
        core::SoundManager::i().Sound_SE_Play("Sound_Gameover");
        Result_Text = "game_over";
        engine::log::info("stage {} lost after {} zombies, wave {}", Scenario_Stage_Data_Index, Zombie_Make_ID,
                          Scenario() ? Scenario()->Wave_Now_Value + 1 : 0);
        if (!GameOver_UI_Panel()) {
          // Without its screen the stage would stay frozen: back to the lobby.
          engine::log::error("stage {}: the game-over screen could not be opened", Scenario_Stage_Data_Index);
          world().time().set_time_scale(1.0f);
          GamePlay_State_Now = GAMEPLAY_STATE::MAINMENU_MOVE_INIT;
        }
        Stage_Run_Settled = true;
        // Step 2 has no work, so the screen is opened only once. From here the stage waits for
        // GameOver_UI_Panel_Delegate, or goes to the lobby if the screen failed.
        GameOver_Ani_Step = 2;
      }
      break;
    default:
      break;
  }
}

// --- retry and the lobby ---------------------------------------------------------------------------

void GAMEPLAY_Script::Retry_Start_Event() {
  // A difficulty without digits gives a null pointer here, and no event is sent for it.
  if (const char* digits = Difficulty_Digits(Current_Stage_Difficulty))
    services::Analytics_Event(Event_Name("SCENARIO_Start_%s_%d", digits, Now_Stage_Index));
}

void GAMEPLAY_Script::Scene_Reload() {
  std::string name = Scene_Name;
  // The scene that is really active is preferred to the name in the stage row, which serves only
  // when there is no scene manager or no active name. If both are empty, the move is not requested
  // and Reloaded_Scene keeps its value.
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
  // Set before the mode is asked, so Retry_Init does not run again at the next update and a state
  // the mode chooses in Retry is kept.
  GamePlay_State_Now = GAMEPLAY_STATE::RETRY;
  Mode->Retry(*this);
}

bool GAMEPLAY_Script::Retry_Recharge_Open() {
  // Hit points of 7 offer the recharge and 8 do not. False also covers a popup that could not
  // open, so the result alone does not tell the caller which case it was.
  if (Game_Mode != core::GAME_MODE::SCENARIO || Record().User_HP >= 8) return false;
  return Recharge_Panel_Open();
}

bool GAMEPLAY_Script::Recharge_Panel_Open() {
  // The popup may answer after this controller is gone. The callback therefore holds a Ref and
  // tests it, where a raw pointer could dangle.
  engine::Ref<GAMEPLAY_Script> self(this);
  return core::Link_Script::i().HP_Recover_UI_Panel([self](bool start) {
    if (GAMEPLAY_Script* s = self.get()) s->Retry_Delegate(start);
  });
}

void GAMEPLAY_Script::Retry_Delegate(bool start) {
  // "No" leaves the screen underneath in charge, the stage still frozen.
  if (!start) {
    world().time().set_time_scale(0.0f);
    return;
  }
  // A yes reloads the scene directly without going back through the mode's Retry, so the hit-point
  // check is not made a second time.
  GamePlay_State_Now = GAMEPLAY_STATE::RETRY;
  Retry_Start_Event();
  Scene_Reload();
  world().time().set_time_scale(1.0f);
}

void GAMEPLAY_Script::MainMenu_Move_Init() {
  GamePlay_State_Now = GAMEPLAY_STATE::MAINMENU_MOVE;
  core::SoundManager::i().Sound_BG_ALL_Stop();
  world().time().set_time_scale(1.0f);
  core::Link_Script& hub = core::Link_Script::i();
  // The mode settles what the hub carries to the lobby before the scene move is requested, so the
  // lobby finds it in place.
  Mode->Lobby_Return(*this, hub);
  hub.Scene_Move("1_MainMenu_Scene");
}

// --- first-clear progression -------------------------------------------------------------------------

int GAMEPLAY_Script::Stage_Rows_From(int s) const {
  int rows = 0;
  // Counts table rows from stage s to the end of the current difficulty, both ends included. If a
  // difficulty had 20 stages and Difficulty_Add were 100, s = 19 would count keys 119 and 120, and
  // s = 21 none. The range follows the stage being played, not a difficulty passed to the callers.
  for (const auto& row : tables().Scenario_Data)
    if (row.Stage_Index >= s + Difficulty_Add && row.Stage_Index <= Difficulty_Add + data::kScenarioStagesPerDifficulty)
      ++rows;
  return rows;
}

int GAMEPLAY_Script::Next_Round_Begin(int s) const {
  // A stage without rows is still returned while it is below the loop count. Past the end the
  // number wraps to 1, under the same condition that raises the difficulty in
  // Next_Chapter_DifficultyCheck, so the two results belong together.
  return (Stage_Rows_From(s) > 0 || s < GameConst::Scenario_Data_Loop_Count) ? s : 1;
}

int GAMEPLAY_Script::Next_Chapter_Begin(int s) const {
  // Chapters are addressed by their last stage, so the wrap goes to the end of the first chapter
  // and not to 1. With ten stages per chapter, for instance, running past the end gives 10.
  return (Stage_Rows_From(s) > 0 || s < GameConst::Scenario_Data_Loop_Count) ? s : data::kScenarioStagesPerChapter;
}

STAGE_DIFFICULTY GAMEPLAY_Script::Next_Chapter_DifficultyCheck(int s, STAGE_DIFFICULTY d) const {
  // Moves up one difficulty only when the current one has no stages left from s on. HELL has
  // nothing above it and stays as it is.
  if (Stage_Rows_From(s) == 0 && s >= GameConst::Scenario_Data_Loop_Count && Is_Playable_Difficulty(d) &&
      d != STAGE_DIFFICULTY::HELL)
    d = static_cast<STAGE_DIFFICULTY>(static_cast<int>(d) + 1);
  // Although const, this writes to the save record once the hub's flag is up. The caller's order
  // of raising the flag and calling this therefore decides whether Last_Stage_Difficulty moves.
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
  // Stored before the calls below, which read the difficulty back from the record.
  r.Last_Stage_Difficulty = D;
  store.Stage_Clear_State_Chage(n, save::STAGE_CLEAR_STATE::CLEAR, r.Last_Stage_Difficulty);
  store.Pass_Clear_Change(n, r.Last_Stage_Difficulty, save::PASS_STATE::CLEAR);
  // The last stage of HELL has nothing after it to unlock.
  if (!(D == STAGE_DIFFICULTY::HELL && n == data::kScenarioStagesPerDifficulty)) {
    // The stage number first, then the difficulty, as the unlock reads them.
    const int next_stage = Next_Round_Begin(n + 1);
    const STAGE_DIFFICULTY next_difficulty = Next_Chapter_DifficultyCheck(n + 1, r.Last_Stage_Difficulty);
    store.Stage_Clear_State_Chage(next_stage, save::STAGE_CLEAR_STATE::UNLOCK, next_difficulty);
  }
  Repeat_Check = true;
  // Only a stage that closes a chapter gets past this test, and only while that chapter is marked
  // UNCOMPLETED, so a finished chapter is not completed twice.
  if (n % data::kScenarioStagesPerChapter == 0 &&
      store.Chapter_Clear_Return(n, r.Last_Stage_Difficulty) == save::CHAPTER_CLEAR_STATE::UNCOMPLETED) {
    // Must come before Next_Chapter_DifficultyCheck below, which stores the raised difficulty only
    // when this flag is set. The completed chapter is recorded in between, while
    // Last_Stage_Difficulty still names the difficulty just played.
    if (n == GameConst::Scenario_Data_Loop_Count && D != STAGE_DIFFICULTY::HELL) hub.Clear_Difficulty_Check = true;
    store.Chapter_Clear_Chage(n, r.Last_Stage_Difficulty, save::CHAPTER_CLEAR_STATE::COMPLETE);
    if (D != STAGE_DIFFICULTY::HELL) {
      const int next_chapter = Next_Chapter_Begin(n + data::kScenarioStagesPerChapter);
      const STAGE_DIFFICULTY next_difficulty =
          Next_Chapter_DifficultyCheck(n + data::kScenarioStagesPerChapter, r.Last_Stage_Difficulty);
      store.Chapter_Clear_Chage(next_chapter, next_difficulty, save::CHAPTER_CLEAR_STATE::UNCOMPLETED);
    }
    // Replaces the n + 1 set at the top: after a finished chapter the hub carries no next stage
    // number.
    hub.Scenario_Last_Play_Stage_Index = 0;
  }
}

// --- the modes' own operations, by their names ------------------------------------------------------

SCENARIO_Mode* GAMEPLAY_Script::Scenario_Mode() const { return dynamic_cast<SCENARIO_Mode*>(Mode.get()); }

SCENARIO_Stage_State* GAMEPLAY_Script::Scenario() const {
  SCENARIO_Mode* m = Scenario_Mode();
  // The state lives inside the mode that Mode owns. A pointer taken before First_Awake_Init
  // replaces the mode must not be used afterwards.
  return m ? &m->State : nullptr;
}

bool GAMEPLAY_Script::Waves_Wait_For_First_Hit() const {
  const SCENARIO_Stage_State* s = Scenario();
  // kWander_Hold is a marker compared for equality, so the waves count as held only while the
  // field contains exactly that value. Boss stages and other kinds of stage answer false.
  return s && !s->Boss_Stage_Check && s->Zombie_Wander_After_Time == SCENARIO_Stage_State::kWander_Hold;
}

bool GAMEPLAY_Script::Boss_Stage_Check_Return() const {
  const SCENARIO_Stage_State* s = Scenario();
  return s && s->Boss_Stage_Check;
}

void register_stage_components() {
  engine::ComponentRegistry::instance().add<GAMEPLAY_Script>("GAMEPLAY_Script");
}

}  // namespace combat
