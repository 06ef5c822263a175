/*
 * Runs a scenario stage as one of two kinds, chosen once in Mode_Init: a wave stage fought in up
 * to five waves, or a boss stage where one boss is followed by juniors. Stage_Init has to come
 * first, because the table key it builds selects the rows read here. Play_Step then advances the
 * clocks and spawns zombies, Kill_Count feeds the kill counter, and Clear_Check compares it with
 * the wave's target to start the next wave or the clear. Clear_Init settles stars, missions and
 * pay in one save before the result screen. The mode's own counters live in State, while kill
 * targets and display counts live in the controller g, so a zombie added anywhere must also raise
 * the target there.
 */
#include "combat/scenario_mode.h"

#include "combat/gameplay_script.h"
#include "combat/spawn.h"
#include "combat/stage_helpers.h"
#include "core/sound_manager.h"
#include "data/game_const.h"
#include "data/stage_layout.h"
#include "engine/log.h"
#include "engine/world.h"
#include "save/save_game_data.h"
#include "services/analytics.h"
#include "services/social_platforms_script.h"

namespace combat {

using stage::Reached;
using stage::Record;

// --- set-up -------------------------------------------------------------------------------------

void SCENARIO_Mode::Stage_Init(GAMEPLAY_Script& g, const core::Link_Script& hub) {
  g.Current_Stage_Difficulty = hub.Current_Stage_Difficulty;
  if (!stage::Is_Playable_Difficulty(g.Current_Stage_Difficulty)) {
    engine::log::warn("GAMEPLAY_Script: no difficulty chosen; playing EASY");
    g.Current_Stage_Difficulty = STAGE_DIFFICULTY::EASY;
  }
  // Rows of the difficulties follow one another in the tables, so the offset is the difficulty's
  // number times the stages per difficulty. With N stages each, stage 3 of the difficulty numbered
  // 1 has key N + 3.
  g.Difficulty_Add = data::kScenarioStagesPerDifficulty * static_cast<int>(g.Current_Stage_Difficulty);
  // Zero or a negative index quietly becomes stage 1; an index past the last stage does too, but
  // with a warning. This keeps the key below inside the chosen difficulty's block.
  g.Now_Stage_Index = hub.Now_Stage_Index <= 0 ? 1 : hub.Now_Stage_Index;
  if (g.Now_Stage_Index > data::kScenarioStagesPerDifficulty) {
    engine::log::warn("GAMEPLAY_Script: stage {} is past the last stage; playing stage 1", g.Now_Stage_Index);
    g.Now_Stage_Index = 1;
  }
  g.Scenario_Stage_Data_Index = g.Now_Stage_Index + g.Difficulty_Add;
  const data::cScenario_Data* row = g.tables().Find_Scenario_Data(g.Scenario_Stage_Data_Index);
  if (!row) {
    engine::log::error("GAMEPLAY_Script: no scenario stage row {}", g.Scenario_Stage_Data_Index);
    // Stops Zombie_Make_Operation and Clear_Check, so the stage neither sends waves nor counts as
    // cleared.
    g.Stage_Data_Missing = true;
  } else {
    g.Scene_Name = row->Scene_Name;
    g.Night_Vision = row->Night_Vision;
    g.Gas_Probablity = row->Gas_Probablity;
  }
  g.Night_Vision_Apply(g.Night_Vision);
  g.Barrel_Set_Init();
}

// Works out the kind of stage first, since the spawners, Kill_Count and Clear_Check all branch on
// it.
void SCENARIO_Mode::Mode_Init(GAMEPLAY_Script& g) {
  State.Boss_Stage_Check = GAMEPLAY_Script::Is_Boss_Stage_Key(g.Scenario_Stage_Data_Index);
  // The hit points at the start are kept for Clear_Init, which compares the final ones with them
  // for the second star.
  g.Player_HP_Begin = Record().User_HP;
  if (!State.Boss_Stage_Check) {
    Wave_Init(g);
    // Must follow Wave_Init, which sets the target. The display starts full and both numbers are
    // the same.
    g.UI_Zombie_Count_Now = g.UI_Zombie_Count_Max = g.Wave_Kill_Max;
    if (g.GamePlay_UI_Script) g.GamePlay_UI_Script->Zombie_Count_Set(g.UI_Zombie_Count_Now, g.UI_Zombie_Count_Max);
    Zombie_First_Make(g);
    core::SoundManager::i().Sound_BG_Play(0, "BGM_STAGE");
  } else {
    Zombie_Boss_Make(g);
    if (g.GamePlay_UI_Script) g.GamePlay_UI_Script->Boss_HP_Bar_View(true);
    core::SoundManager::i().Sound_BG_Play(0, "BGM_BOSS");
  }
}

void SCENARIO_Mode::Clear_Star_Init(GAMEPLAY_Script& g) { g.Stage_Clear_Star_Load(); }

// --- play step ----------------------------------------------------------------------------------

void SCENARIO_Mode::Play_Step(GAMEPLAY_Script& g) {
  // The clock moves before the cut-scene check, which reads it in the same frame. Both spawners
  // are called on every stage, and each returns at once on the kind it does not serve.
  State.Wave_Flow_Time += g.world().time().delta_time();
  Additional_Motion_Check(g);
  Zombie_Make_Operation(g);
  Zombie_Junior_Make_Operation(g);
}

// --- waves --------------------------------------------------------------------------------------

void SCENARIO_Mode::Wave_Init(GAMEPLAY_Script& g) {
  const auto& t = g.tables();
  const data::cScenario_Wave_Data* wave = t.Find_Scenario_Wave(g.Scenario_Stage_Data_Index);
  if (!wave) {
    engine::log::error("no wave row for stage {}", g.Scenario_Stage_Data_Index);
    g.Stage_Data_Missing = true;
    return;
  }
  State.Zombie_First_Make_Index = wave->First_Make_Index;
  State.Zombie_First_Count = wave->First_Zombie_Count;
  for (int w = 0; w < 5; ++w) {
    State.Zombie_Wave_Make_Index[static_cast<size_t>(w)] = wave->Wave_Make_Index(w);
    State.Zombie_Wave_Count_Max[static_cast<size_t>(w)] = wave->Wave_Count_Max(w);
    State.Zombie_Make_Range_Time[static_cast<size_t>(w)] = wave->Make_Range_Time(w);
  }
  // Cleared first because the screamer row is optional. Without one, slot 0 stays 0, which
  // switches the screamers off; the rushers below work the same way.
  State.Scramer_Index = State.Scramer_Make_Point = State.Scramer_Make_Index = State.Scramer_Make_Count = {};
  if (const data::cScenario_Scramer_Data* s = t.Find_Scenario_Scramer(g.Scenario_Stage_Data_Index)) {
    State.Scramer_Index = {s->Scramer_Index_1, s->Scramer_Index_2, s->Scramer_Index_3};
    State.Scramer_Make_Point = {s->Make_Point_1, s->Make_Point_2, s->Make_Point_3};
    State.Scramer_Make_Index = {s->Make_Index_1, s->Make_Index_2, s->Make_Index_3};
    State.Scramer_Make_Count = {s->Make_Count_1, s->Make_Count_2, s->Make_Count_3};
  }
  State.Rush_Index = State.Rush_Make_Point = {};
  if (const data::cScenario_Rush_Data* r = t.Find_Scenario_Rush(g.Scenario_Stage_Data_Index)) {
    State.Rush_Index = {r->Rush_Index_1, r->Rush_Index_2, r->Rush_Index_3};
    State.Rush_Make_Point = {r->Make_Point_1, r->Make_Point_2, r->Make_Point_3};
  }
  State.Scramer_Make_Order = State.Scramer_Make_Point_Count = State.Rush_Make_Point_Count = 0;
  State.Wave_Now_Value = State.Wave_Make_Count = State.Wave_Make_Order = g.Wave_Kill_Now = 0;
  State.Wave_Wait_Time = State.Wave_Flow_Time = State.Zombie_Make_Time = 0.0f;
  // The first wave's target also covers the zombies that stand there from the start: 4 of them and
  // a wave of 10 need 14 kills. Later waves take only their own count.
  g.Wave_Kill_Max = State.Zombie_First_Count + State.Zombie_Wave_Count_Max[0];
}

void SCENARIO_Mode::Zombie_First_Make(GAMEPLAY_Script& g) {
  // kWander_Hold is a marker, not a duration: wave spawning stands still while the field equals
  // it, and Zombie_Make_Operation does not count it down. With no first zombies there is nothing
  // to wait for, so the field starts at 0.
  State.Zombie_Wander_After_Time = State.Zombie_First_Count > 0 ? SCENARIO_Stage_State::kWander_Hold : 0.0f;
  int rows = 0;
  for (int i = 0; i < State.Zombie_First_Count; ++i) {
    const data::cScenario_Zombie_Data* row = Make_Group_Row(g.tables(), State.Zombie_First_Make_Index, i, true, &rows);
    if (!row) {
      engine::log::error("first-zombie group {} has no NORMAL rows", State.Zombie_First_Make_Index);
      return;
    }
    // The first zombies are made as WANDER whatever make type their row gives.
    g.Zombie_Make(row->Zombi_Index, data::ZOMBIE_MAKE_TYPE::WANDER);
  }
}

// Makes at most one regular wave zombie a frame, after three gates in order: the pause between
// waves, the wander hold and the delay after it. Each gate returns, so the spawn clock does not
// run behind them.
void SCENARIO_Mode::Zombie_Make_Operation(GAMEPLAY_Script& g) {
  if (State.Boss_Stage_Check || g.Stage_Data_Missing) return;
  const float dt = g.world().time().delta_time();
  if (State.Wave_Wait_Time > 0.0f) {
    // A remainder within kClockSlack counts as zero, so a rounding leftover does not cost another
    // frame.
    State.Wave_Wait_Time = State.Wave_Wait_Time - dt > stage::kClockSlack ? State.Wave_Wait_Time - dt : 0.0f;
    return;
  }
  if (State.Zombie_Wander_After_Time == SCENARIO_Stage_State::kWander_Hold) return;
  if (State.Zombie_Wander_After_Time > 0.0f) {
    State.Zombie_Wander_After_Time =
        State.Zombie_Wander_After_Time - dt > stage::kClockSlack ? State.Zombie_Wander_After_Time - dt : 0.0f;
    return;
  }
  const size_t w = static_cast<size_t>(State.Wave_Now_Value);
  // The test of w comes first and keeps the array lookups within five waves. Once the wave's count
  // is made, spawning rests until Clear_Check moves to the next wave.
  if (w >= 5 || State.Wave_Make_Count >= State.Zombie_Wave_Count_Max[w]) return;
  State.Zombie_Make_Time += dt;
  const float interval = State.Zombie_Make_Range_Time[w];
  if (!Reached(State.Zombie_Make_Time, interval)) return;
  // The overshoot is carried over so that frame length does not stretch the spacing: with an
  // interval of 2.0 s and a clock at 2.03 s, 0.03 s already counts toward the next zombie.
  State.Zombie_Make_Time = State.Zombie_Make_Time - interval > 0.0f ? State.Zombie_Make_Time - interval : 0.0f;
  int rows = 0;
  const data::cScenario_Zombie_Data* row =
      Make_Group_Row(g.tables(), State.Zombie_Wave_Make_Index[w], State.Wave_Make_Order, false, &rows);
  if (!row) {
    engine::log::error("wave group {} has no rows", State.Zombie_Wave_Make_Index[w]);
    State.Wave_Make_Count += 1;  // the target still counts it, so log and move on
    return;
  }
  g.Zombie_Make(row->Zombi_Index, row->Zombie_Make_Type);
  State.Wave_Make_Count += 1;
  // The group's rows are used in a circle: with 4 rows the order runs 0, 1, 2, 3, 0, so a wave can
  // be larger than its group.
  State.Wave_Make_Order = State.Wave_Make_Order + 1 >= rows ? 0 : State.Wave_Make_Order + 1;
  // Called only after a regular wave zombie, because the screamers' and rushers' points are
  // counted in those.
  Scramer_Zombie_Make_Operation(g);
  Rush_Zombie_Make_Operation(g);
}

// --- screamers and rushers ----------------------------------------------------------------------

void SCENARIO_Mode::Scramer_Zombie_Make_Operation(GAMEPLAY_Script& g) {
  if (State.Scramer_Index[0] == 0) return;
  // Clear_Check does not reset this count, so a point is a number of wave zombies since the stage
  // began, first zombies left out. With 10 in the first wave, point 12 falls on the second zombie
  // of the second wave. Slots that share a point all fire together.
  State.Scramer_Make_Point_Count += 1;
  for (size_t k = 0; k < 3; ++k) {
    if (State.Scramer_Make_Point[k] != State.Scramer_Make_Point_Count || State.Scramer_Index[k] == 0) continue;
    g.Zombie_Make(State.Scramer_Index[k], data::ZOMBIE_MAKE_TYPE::SCREAMER);
    // Raised after the call, so during Zombie_Make it still holds the zero-based number of this
    // screamer.
    State.Scramer_Make_Order += 1;
    // The screamer's death raises Wave_Kill_Now like any other, so the target must grow too;
    // otherwise the wave would end with one zombie still alive. Wave_Make_Count stays as it is, so
    // the regular zombies all still come.
    g.Wave_Kill_Max += 1;
    g.UI_Zombie_Count_Now += 1;
    g.UI_Zombie_Count_Max = g.Wave_Kill_Max;
    if (g.GamePlay_UI_Script) {
      g.GamePlay_UI_Script->Zombie_Count_Set(g.UI_Zombie_Count_Now, g.UI_Zombie_Count_Max);
      g.GamePlay_UI_Script->Scramer_Warning_Start();
    }
  }
}

// Follows the screamers' scheme with a point count of its own, but shows no warning and keeps no
// order number.
void SCENARIO_Mode::Rush_Zombie_Make_Operation(GAMEPLAY_Script& g) {
  if (State.Rush_Index[0] == 0) return;
  State.Rush_Make_Point_Count += 1;
  for (size_t k = 0; k < 3; ++k) {
    if (State.Rush_Make_Point[k] != State.Rush_Make_Point_Count || State.Rush_Index[k] == 0) continue;
    g.Zombie_Make(State.Rush_Index[k], data::ZOMBIE_MAKE_TYPE::RUSH);
    g.Wave_Kill_Max += 1;
    g.UI_Zombie_Count_Now += 1;
    g.UI_Zombie_Count_Max = g.Wave_Kill_Max;
    if (g.GamePlay_UI_Script) g.GamePlay_UI_Script->Zombie_Count_Set(g.UI_Zombie_Count_Now, g.UI_Zombie_Count_Max);
  }
}

// Brings in the group that belongs to one screamer slot, 0 to 2. Any other number is logged and
// summons nobody.
void SCENARIO_Mode::Scramer_Zombie_Call_Make(GAMEPLAY_Script& g, int scramer_make_order) {
  if (scramer_make_order < 0 || scramer_make_order >= 3) {
    engine::log::warn("screamer {} has no summon group", scramer_make_order);
    return;
  }
  const size_t s = static_cast<size_t>(scramer_make_order);
  const int group = State.Scramer_Make_Index[s];
  for (int i = 0; i < State.Scramer_Make_Count[s]; ++i) {
    const data::cScenario_Zombie_Data* row = Make_Group_Row(g.tables(), group, i);
    if (!row) {
      engine::log::error("screamer group {} has no rows", group);
      return;
    }
    // The zombies arrive one step apart: the first has delay 0, the third two steps. The routine
    // takes the index and make type by value and so needs no table row after its wait.
    g.world().routines().start(g.object(), Scramer_Call_Routine(g, row->Zombi_Index, row->Zombie_Make_Type,
                                                                static_cast<float>(i) * SCENARIO_Stage_State::kScramer_Call_Step));
    // The target rises now, not when the zombie appears, so the wave cannot be cleared while
    // called zombies are still on their way.
    g.Wave_Kill_Max += 1;
    g.UI_Zombie_Count_Now += 1;
    g.UI_Zombie_Count_Max = g.Wave_Kill_Max;
  }
  if (g.GamePlay_UI_Script) g.GamePlay_UI_Script->Zombie_Count_Set(g.UI_Zombie_Count_Now, g.UI_Zombie_Count_Max);
}

engine::Routine SCENARIO_Mode::Scramer_Call_Routine(GAMEPLAY_Script& g, int zombie_index,
                                                    data::ZOMBIE_MAKE_TYPE make_type, float delay) {
  co_await engine::wait_seconds(delay);
  g.Zombie_Make(zombie_index, make_type);
}

// --- boss stage ---------------------------------------------------------------------------------

void SCENARIO_Mode::Zombie_Boss_Make(GAMEPLAY_Script& g) {
  const data::cScenario_Boss_Data* boss = g.tables().Find_Scenario_Boss(g.Scenario_Stage_Data_Index);
  if (!boss) {
    engine::log::error("no boss row for stage {}", g.Scenario_Stage_Data_Index);
    // Clear_Check returns early on this flag, so a stage without its boss is not taken for a win.
    g.Stage_Data_Missing = true;
    return;
  }
  State.Boss_Zombie_Index = boss->Zombie_Index;
  State.Boss_Zombie_Junior_Make_Index = boss->Make_Index;
  for (int b = 0; b < 5; ++b) State.Boss_Zombie_Junior_Make_Range_Time[static_cast<size_t>(b)] = boss->Make_Time(b);
  State.Boss_Zombie_Junior_Make_Order = 0;
  State.Boss_Zombie_Junior_Make_Range_Time_Index = 0;
  State.Boss_Zombie_Junior_Make_Time = 0.0f;
  // A negative result from Zombie_Make means that no boss was made.
  if (g.Zombie_Make(State.Boss_Zombie_Index, Boss_Make_Type(g.tables(), State.Boss_Zombie_Index)) < 0) {
    engine::log::error("the boss {} of stage {} could not be made", State.Boss_Zombie_Index, g.Scenario_Stage_Data_Index);
    g.Stage_Data_Missing = true;
  }
}

// Sends one junior each time the current interval runs out, for as long as Zombie_Script has an
// entry under key 0.
void SCENARIO_Mode::Zombie_Junior_Make_Operation(GAMEPLAY_Script& g) {
  if (!State.Boss_Stage_Check) return;
  if (g.Zombie_Script.find(0) == g.Zombie_Script.end()) return;
  State.Boss_Zombie_Junior_Make_Time += g.world().time().delta_time();
  const float interval =
      State.Boss_Zombie_Junior_Make_Range_Time[static_cast<size_t>(State.Boss_Zombie_Junior_Make_Range_Time_Index)];
  if (!Reached(State.Boss_Zombie_Junior_Make_Time, interval)) return;
  // Subtracts the interval that has just run out, before the band below can change it.
  State.Boss_Zombie_Junior_Make_Time =
      State.Boss_Zombie_Junior_Make_Time - interval > 0.0f ? State.Boss_Zombie_Junior_Make_Time - interval : 0.0f;
  // The boss's hit points pick the interval only when a junior falls due, so damage in between
  // changes the pace from the next junior on. If there is no boss to ask, the last band stays.
  if (zombies::ZOMBIE_Calls* boss = g.Boss_Zombie())
    State.Boss_Zombie_Junior_Make_Range_Time_Index =
        Boss_Junior_Band(boss->Zombie_HP_NOW_Return(), boss->Zombie_HP_MAX_Return());
  int rows = 0;
  const data::cScenario_Zombie_Data* row =
      Make_Group_Row(g.tables(), State.Boss_Zombie_Junior_Make_Index, State.Boss_Zombie_Junior_Make_Order, false, &rows);
  if (!row) {
    engine::log::error("boss junior group {} has no rows", State.Boss_Zombie_Junior_Make_Index);
    return;
  }
  g.Zombie_Make(row->Zombi_Index, row->Zombie_Make_Type);
  State.Boss_Zombie_Junior_Make_Order = State.Boss_Zombie_Junior_Make_Order + 1 >= rows ? 0 : State.Boss_Zombie_Junior_Make_Order + 1;
}

// --- cut-scenes ---------------------------------------------------------------------------------

void SCENARIO_Mode::Additional_Motion_Prepare(GAMEPLAY_Script& g) {
  // Once the object is found, repeated calls leave it and the Additional_Motion flag alone.
  if (g.Boss_Motion_OJ) return;
  const char* name = nullptr;
  // The key includes Difficulty_Add, so the same stage number under a difficulty with another
  // offset does not match these cases.
  switch (g.Scenario_Stage_Data_Index) {
    case 6: name = "TimeLine_06"; break;
    case 13: name = "TimeLine_13"; break;
    case 20: name = "TimeLine_20"; break;
    default: break;
  }
  State.Additional_Motion = false;
  if (!name) return;
  if (engine::GameObject* o = g.world().find(name)) {
    State.Additional_Motion = true;
    g.Boss_Motion_OJ = o;
    // Hidden until Additional_Motion_Routine shows it.
    o->set_active(false);
  } else if (g.Logged_Once_.insert(name).second) {
    // Looked for every frame of the count-down; said once.
    engine::log::warn("stage {}: cut-scene object '{}' is missing; the stage plays on without it",
                      g.Scenario_Stage_Data_Index, name);
  }
}

// Starts the cut-scene during the second wave only (Wave_Now_Value counts from 0). Clear_Check
// sets the clock to 0 when that wave begins, so the delay includes the pause before its first
// zombie. If the wave is cleared sooner, the cut-scene does not play.
void SCENARIO_Mode::Additional_Motion_Check(GAMEPLAY_Script& g) {
  if (!State.Additional_Motion || State.Wave_Now_Value != 1) return;
  const bool six = g.Scenario_Stage_Data_Index == 6;
  if (State.Wave_Flow_Time <= (six ? 10.0f : 15.0f)) return;
  // Dropped before the routine starts, so the next frame does not start it again.
  State.Additional_Motion = false;
  // Stage 6 waits 10 s and shows the scene for 18 s; stage 13 waits 15 s and shows it for 10 s;
  // stage 20 uses 15 s for both.
  const float hold = six ? 18.0f : (g.Scenario_Stage_Data_Index == 13 ? 10.0f : 15.0f);
  g.world().routines().start(g.object(), Additional_Motion_Routine(g, hold));
}

engine::Routine SCENARIO_Mode::Additional_Motion_Routine(GAMEPLAY_Script& g, float hold) {
  if (engine::GameObject* o = g.Boss_Motion_OJ.get()) o->set_active(true);
  co_await engine::wait_seconds(hold);
  // The reference is read again after the wait, since the object may have gone in the meantime.
  if (engine::GameObject* o = g.Boss_Motion_OJ.get()) o->set_active(false);
}

// --- kills and the clear ------------------------------------------------------------------------

void SCENARIO_Mode::Kill_Count(GAMEPLAY_Script& g, bool head_shot, data::WEAPON_TYPE weapon, data::ZOMBIE_TYPE type) {
  // Screamers, rushers and called zombies count here as well, matching the raised target. A boss
  // stage needs no count, as its clear depends on the boss's hit points.
  if (!State.Boss_Stage_Check) g.Wave_Kill_Now += 1;
  // Kills by BROKEN_ARROW are not reported to the head-shot count, neither as hits nor as misses.
  if (weapon != data::WEAPON_TYPE::BROKEN_ARROW) g.Head_Shot_Count(head_shot);
  // These two advance with each kill; the special types below add one more mission on top.
  for (int m : {1003, 2004}) g.Mission_Plus(m);
  if (type == data::ZOMBIE_TYPE::DOG) g.Mission_Plus(2005);
  if (type == data::ZOMBIE_TYPE::BOSS_1 || type == data::ZOMBIE_TYPE::BOSS_2) g.Mission_Plus(2006);
  if (type == data::ZOMBIE_TYPE::SCREAMER) g.Mission_Plus(2007);
  if (type == data::ZOMBIE_TYPE::RUSH) g.Mission_Plus(2008);
}

// --- support tools ------------------------------------------------------------------------------

float SCENARIO_Mode::Broken_Arrow_Cool_Time() const { return data::GameConst::Broken_Arrow_Cool_Time_MAX; }
// Hands out the address of the saved hit points, so a write through it changes the record itself.
int* SCENARIO_Mode::Recover_HP_Record(save::SAVE_GAME_DATA& record) const { return &record.User_HP; }
STAGE_Mode::Reload_Wallet SCENARIO_Mode::Coin_Shortage_Wallet() const {
  // A pointer to member names the field, not one record's value; this mode draws on User_Coin.
  return {&save::SAVE_GAME_DATA::User_Coin, 0};
}
float SCENARIO_Mode::Recover_Cool_Time() const { return data::GameConst::Recovery_Cool_Time_MAX; }

// Decides whether the fight goes on, and only switches the state; Clear_Init does the settling.
void SCENARIO_Mode::Clear_Check(GAMEPLAY_Script& g) {
  // With its rows missing, a stage could have a target of 0, which zero kills would already meet.
  if (g.Stage_Data_Missing) return;
  if (!State.Boss_Stage_Check) {
    if (g.Wave_Kill_Now < g.Wave_Kill_Max) return;
    State.Wave_Flow_Time = 0.0f;
    State.Wave_Now_Value += 1;
    // The bound is tested before the array is read. A wave with count 0 ends the stage even if
    // later ones are filled: counts of 10, 12, 0, 8, 0 give two waves.
    if (State.Wave_Now_Value <= 4 && State.Zombie_Wave_Count_Max[static_cast<size_t>(State.Wave_Now_Value)] != 0) {
      State.Wave_Make_Order = 0;
      g.Wave_Kill_Now = 0;
      State.Wave_Make_Count = 0;
      // Holds back the new wave's first zombie; Zombie_Make_Operation counts this down.
      State.Wave_Wait_Time = SCENARIO_Stage_State::kWave_Wait_Time;
      // Replaces the old target, including what screamers and rushers had added to it; new ones
      // add to this number again.
      g.Wave_Kill_Max = State.Zombie_Wave_Count_Max[static_cast<size_t>(State.Wave_Now_Value)];
      g.UI_Zombie_Count_Now = g.UI_Zombie_Count_Max = g.Wave_Kill_Max;
      core::SoundManager::i().Sound_SE_Play("Sound_Wave");
      if (g.GamePlay_UI_Script) {
        g.GamePlay_UI_Script->Zombie_Count_Set(g.UI_Zombie_Count_Now, g.UI_Zombie_Count_Max);
        g.GamePlay_UI_Script->Wave_Banner_Start(State.Wave_Now_Value);
      }
      engine::log::info("wave {} of stage {}: {} zombies", State.Wave_Now_Value + 1, g.Scenario_Stage_Data_Index,
                        g.Wave_Kill_Max);
    } else {
      g.GamePlay_State_Now = GAMEPLAY_STATE::GAME_CLEAR_INIT;
    }
    return;
  }
  // Only the boss matters here: juniors still alive do not delay the clear.
  if (zombies::ZOMBIE_Calls* boss = g.Boss_Zombie(); boss && boss->Zombie_HP_NOW_Return() <= 0)
    g.GamePlay_State_Now = GAMEPLAY_STATE::GAME_CLEAR_INIT;
}

// Settles the run in a fixed order: first-clear progress, stars, missions, pay, then the save. The
// steps that ask what was stored before must run ahead of those that overwrite it.
void SCENARIO_Mode::Clear_Init(GAMEPLAY_Script& g) {
  auto& store = save::USER_SAVE_DATA_Script::i();
  const int n = g.Now_Stage_Index;
  const STAGE_DIFFICULTY d = g.Current_Stage_Difficulty;
  // Only a stage still in the UNLOCK state gets the progress, the leaderboard record and mission
  // 1002; repeated clears go straight to the stars.
  if (store.Stage_Clear_State_Return(n, d) == save::STAGE_CLEAR_STATE::UNLOCK) {
    g.Scenario_First_Clear_Progression();
    if (d == STAGE_DIFFICULTY::EASY && n >= 3 && n <= 11) {
      const int c = n / data::kScenarioStagesPerChapter + 1, s = n % data::kScenarioStagesPerChapter;
      services::Analytics_Event(stage::Event_Name("Heart_%02d_%02d_%02d", c, s, Record().User_HP));
    }
    // The factor of 1000 ranks difficulty above stage number: stage 12 at the difficulty numbered
    // 2 scores 2012, ahead of stage 30 at number 1 with 1030.
    services::SOCIAL_PLATFORMS_Script::LeaderBoard_Record(services::LEADER_BOARD_ID::Scenario_Progress,
                                                          n + static_cast<int64_t>(d) * 1000);
    g.Mission_Plus(1002);
  }
  // Stars: one for the clear, one for losing no hit point, one for head shots.
  g.Get_Star_Check = {true, false, false};
  g.Get_Star_Count = 1;
  // The live player's hit points are preferred; the saved ones stand in when there is no player
  // script.
  const int hp_now = g.Player_Script ? g.Player_Script->Player_HP_Now_Return() : Record().User_HP;
  // Only the start and the end are compared, so hit points lost and healed again before the clear
  // still earn this star.
  if (hp_now >= g.Player_HP_Begin) {
    g.Get_Star_Check[1] = true;
    g.Get_Star_Count += 1;
  }
  g.HeadShot_Percent = static_cast<float>(GAMEPLAY_Script::HeadShot_Percent_Of(g.Head_Shot_Total_Count, g.Zombie_Make_ID));
  if (GAMEPLAY_Script::HeadShot_Star_Check(g.Head_Shot_Total_Count, g.Zombie_Make_ID)) {
    g.Get_Star_Check[2] = true;
    g.Get_Star_Count += 1;
  }
  // Asked before the loop below stores the stars; afterwards the third star would be found already
  // set and mission 1000 would not advance.
  if (g.Get_Star_Count == 3 && !store.Stage_Clear_Star_Return(n, 2, d)) g.Mission_Plus(1000);
  g.Mission_Plus(1001);
  g.Mission_Plus(2003);
  // Stars are only ever switched on here, so a weaker repeat run does not take away those won
  // earlier.
  for (int k = 0; k < 3; ++k)
    if (g.Get_Star_Check[static_cast<size_t>(k)]) store.Stage_Clear_Star_True(n, k, d);
  if (const char* digits = stage::Difficulty_Digits(d))
    services::Analytics_Event(stage::Event_Name("SCENARIO_Clear_%s_%02d_Clear", digits, n));
  // The coins and experience go into the same write as the stars and the
  // unlock: a player who leaves during the result screen keeps them all.
  g.Scenario_Clear_Reward_Pay();
  store.Save_Data();
}

// --- result, retry and the lobby ----------------------------------------------------------------

void SCENARIO_Mode::Result_Open(GAMEPLAY_Script& g) {
  // Nothing more to do when the panel opened; the lines below handle its failure.
  if (g.Scenario_Result_UI_Panel()) return;
  // Everything was paid already; without the screen the stage just waits.
  engine::log::error("stage {}: the result screen could not be opened", g.Scenario_Stage_Data_Index);
  g.Stage_Run_Settled = true;
}

// Looks at the saved hit points: 8 is enough to restart, while 7 opens the recharge popup and
// leaves the stage where it is.
void SCENARIO_Mode::Retry(GAMEPLAY_Script& g) {
  if (Record().User_HP >= 8) {
    g.Retry_Start_Event();
    g.Scene_Reload();
  } else if (!g.Recharge_Panel_Open()) {
    // Never restart without the hit points: without the popup the lobby offers the refill.
    engine::log::error("stage {}: the hit-point recharge could not be opened; back to the lobby",
                       g.Scenario_Stage_Data_Index);
    g.GamePlay_State_Now = GAMEPLAY_STATE::MAINMENU_MOVE_INIT;
  }
}

// Picks the screen the lobby opens with. Both conditions must hold for the main menu: stage 5 at
// any other tutorial step still returns to the scenario screen.
void SCENARIO_Mode::Lobby_Return(GAMEPLAY_Script& g, core::Link_Script& hub) {
  hub.MainMenu_Open_Type = (g.Now_Stage_Index == 5 && Record().Tutorial_Index == 10)
                               ? core::MAIN_MENU_OPEN_TYPE::MAIN_MENU_UI
                               : core::MAIN_MENU_OPEN_TYPE::SCENARIO_UI;
}

}  // namespace combat
