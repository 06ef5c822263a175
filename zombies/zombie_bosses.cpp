// The two bosses of ZOMBIE_Script, one handler per state. The first walks up,
// howls, and swings an arm the player must shoot down in time; the second
// flies a patrol, turns onto the player and fires, and after a few attacks
// flies its special route.
//
// Index: tuning; first boss; second boss.
#include <glm/gtc/quaternion.hpp>

#include "data/game_const.h"
#include "zombies/zombie_helpers.h"
#include "zombies/zombie_points.h"
#include "zombies/zombie_script.h"

namespace zombies {

namespace {

using data::GameConst;
using detail::Angle_Between;
using detail::Look_Rotation;
using detail::Rand_Int;

// --- tuning -------------------------------------------------------------------------------------
constexpr float kBoss_1_Howl_Time = 2.0f;         // [Units: s] the howl before the first attack wait
// Rolls 51 to 99 pick the right arm and 0 to 50 the left, so the odds are 49 to 51.
constexpr int kBoss_1_Right_Arm_Roll = 50;        // a roll of 0..99 above this swings the right arm
constexpr float kBoss_1_Wait_Time = 2.0f;         // [Units: s] standing after a flinch
constexpr float kBoss_Warning_Repeat = 2.0f;      // [Units: s] the warning sound repeats while an attack runs
constexpr float kBoss_2_Patrol_Time = 10.0f;      // [Units: s] longest flight towards one patrol point
constexpr float kBoss_2_Patrol_Reach = 5.0f;      // [Units: m] a patrol point counts as reached
constexpr float kBoss_2_Turn_Wide_Angle = 30.0f;  // [Units: degrees] beyond it the boss flies on as it turns
constexpr float kBoss_2_Aim_Speed_Share = 0.8f;   // of its speed while it turns onto its target
constexpr float kBoss_2_Aim_Angle = 5.0f;         // [Units: degrees] within it the boss fires
constexpr float kBoss_2_Special_Boost = 2.0f;     // speed and turn factor past the special route's first point

}  // namespace

// --- first boss ---------------------------------------------------------------------------------

void ZOMBIE_Script::On_BOSS_1_MOVE_INIT(const Frame&) {
  Navi_Move_Resume();
  Navi_Speed_Set(Zombie_Move_Speed);
  Animator_Play(ZOMBIE_ANI_INDEX::ANI_MOVE);
  Zombie_Action_State = STATE::BOSS_1_MOVE;
}

// Moves first and then measures from the new position. The distance is three-dimensional, so a
// height difference counts towards Zombie_Atk_Distance too. The states that follow (howl, wait,
// attack, end) do not measure it again, so the boss keeps attacking from where it stopped.
void ZOMBIE_Script::On_BOSS_1_MOVE(const Frame& frame) {
  const float dt = frame.dt;
  const glm::vec3& target_pos = frame.target_pos;
  Navi_Move_To(target_pos, dt);
  if (glm::distance(object().world_position(), target_pos) <= Zombie_Atk_Distance) {
    Boss_1_Howl_Time = 0.0f;
    Navi_Move_All_Stop();
    Animator_Play(ZOMBIE_ANI_INDEX::ANI_BOSS_HOWL);
    Zombie_Action_State = STATE::BOSS_1_HOWL;
  }
}

void ZOMBIE_Script::On_BOSS_1_HOWL(const Frame& frame) {
  const float dt = frame.dt;
  Boss_1_Howl_Time += dt;
  if (Boss_1_Howl_Time >= kBoss_1_Howl_Time) {
    Sound_Play("Sound_Boss_Anger");
    // Boss_1_Atk_Time must be zero here because On_BOSS_1_ATK_WAIT only adds to it; a leftover
    // would shorten the first wait.
    Boss_1_Howl_Time = Boss_1_Atk_Time = 0.0f;
    Zombie_Action_State = STATE::BOSS_1_ATK_WAIT;
  }
}

// The wait, the attack and its end share Boss_1_Atk_Time. Each handler zeroes it on leaving, so
// the next one measures its own length from zero; a new exit from any of them has to do the same.
void ZOMBIE_Script::On_BOSS_1_ATK_WAIT(const Frame& frame) {
  const float dt = frame.dt;
  Boss_1_Atk_Time += dt;
  if (Boss_1_Atk_Time >= GameConst::Boss_1_Atk_Wait_Time) {
    Boss_1_Atk_Time = 0.0f;
    // Cleared for each swing, so that nothing gathered during an earlier one carries over.
    Boss_1_Damage_Wait_Point = 0.0f;
    Boss_1_Atk_Dir_Right = Rand_Int(0, 99) > kBoss_1_Right_Arm_Roll;
    // Exactly one of the two flags is true during a swing: a roll of 70 passes (false, true), a
    // roll of 50 passes (true, false). On_BOSS_1_ATK clears both when the swing runs out.
    Boss_1_Arms_Show(!Boss_1_Atk_Dir_Right, Boss_1_Atk_Dir_Right);
    Animator_Play(Boss_1_Atk_Dir_Right ? ZOMBIE_ANI_INDEX::ANI_BOSS_1_ATK_Right : ZOMBIE_ANI_INDEX::ANI_BOSS_1_ATK_Left);
    if (auto* l = Link()) l->Boss_Atk_UI_View();
    Sound_Play("Sound_Effect_Warning");
    // The warning has just sounded, so the repeat timer starts from zero and the next one follows
    // kBoss_Warning_Repeat later.
    countdown = 0.0f;
    Zombie_Action_State = STATE::BOSS_1_ATK;
  }
}

// Runs two clocks: Boss_1_Atk_Time measures the whole attack, countdown only the gap between
// warnings. Running out of time always starts the attack routine, so stopping the swing takes a
// state change from outside this handler before then.
void ZOMBIE_Script::On_BOSS_1_ATK(const Frame& frame) {
  const float dt = frame.dt;
  Boss_1_Atk_Time += dt;
  countdown += dt;
  if (countdown >= kBoss_Warning_Repeat) {
    countdown = 0.0f;
    Sound_Play("Sound_Effect_Warning");
  }
  if (Boss_1_Atk_Time >= GameConst::Boss_1_Atk_Time) {
    Boss_1_Atk_Time = 0.0f;
    Atk_Routine_Start(0.0f);
    Boss_1_Arms_Show(false, false);
    Zombie_Action_State = STATE::BOSS_1_ATK_END;
  }
}

void ZOMBIE_Script::On_BOSS_1_ATK_END(const Frame& frame) {
  const float dt = frame.dt;
  Boss_1_Atk_Time += dt;
  if (Boss_1_Atk_Time >= GameConst::Boss_1_Atk_End_Time) {
    Boss_1_Atk_Time = 0.0f;
    Zombie_Action_State = STATE::BOSS_1_ATK_WAIT;
  }
}

// A flinch can cut into an attack with Boss_1_Atk_Time partly run, so that timer is cleared along
// with this state's own; otherwise the next attack wait would end early.
void ZOMBIE_Script::On_BOSS_1_WAIT(const Frame& frame) {
  const float dt = frame.dt;
  Navi_Move_All_Stop();
  Boss_1_Wait_Time += dt;
  if (Boss_1_Wait_Time >= kBoss_1_Wait_Time) {
    Boss_1_Wait_Time = 0.0f;
    Boss_1_Atk_Time = 0.0f;
    Zombie_Action_State = STATE::BOSS_1_ATK_WAIT;
  }
}

// --- second boss -------------------------------------------------------------------------------

void ZOMBIE_Script::On_BOSS_2_MOVE_INIT(const Frame&) {
  const ZOMBIE_INIT_DATA& d = Zombie_Init_Data;
  const Point_List* patrol = d.Boss_2_Point_Script ? &d.Boss_2_Point_Script->Path_1_OJ : nullptr;
  if (!patrol || patrol->empty()) {
    Zombie_Action_State = STATE::BOSS_2_ATK_TURN;  // no route: hover and fire
    return;
  }
  const int count = static_cast<int>(patrol->size());
  int c = Rand_Int(0, count - 1);
  // A draw equal to the stored index moves on one place and wraps: with 4 points, a repeated 3
  // becomes (3 + 1) % 4 = 0. With a single point the result stays 0.
  if (c == Boss_2_Move_Target_Index) c = (c + 1) % count;
  Boss_2_Move_Target_Index = c;
  Boss_2_Move_Target_OJ = Point_At(*patrol, c, "Path_1_OJ");
  Boss_2_Atk_Time = 0.0f;
  Animator_Play(ZOMBIE_ANI_INDEX::ANI_BOSS_2_FLY);
  Zombie_Action_State = STATE::BOSS_2_MOVE;
}

void ZOMBIE_Script::On_BOSS_2_MOVE(const Frame& frame) {
  const float dt = frame.dt;
  const glm::vec3& pos = frame.pos;
  const float v = Zombie_Move_Speed;
  // Without a target object the goal is the boss's own position, so the reach test below passes
  // after one step, unless that step is longer than kBoss_2_Patrol_Reach.
  const glm::vec3 goal = Boss_2_Move_Target_OJ ? Boss_2_Move_Target_OJ->world_position() : pos;
  object().set_world_rotation(SmoothLookAk(goal, GameConst::Boss_2_Turn_Speed, dt));
  // Flies along its new forward, not straight at the goal, so it follows a curve and may circle a
  // point it cannot turn tightly enough to reach. The time limit below ends such a flight.
  object().set_world_position(pos + object().forward() * (v * dt));
  Boss_2_Atk_Time += dt;
  if (Boss_2_Atk_Time >= kBoss_2_Patrol_Time || glm::distance(object().world_position(), goal) <= kBoss_2_Patrol_Reach) {
    Boss_2_Atk_Time = 0.0f;
    Zombie_Action_State = STATE::BOSS_2_ATK_TURN;
  }
}

void ZOMBIE_Script::On_BOSS_2_ATK_TURN(const Frame& frame) {
  const float dt = frame.dt;
  const glm::vec3& pos = frame.pos;
  const glm::vec3& target_pos = frame.target_pos;
  const float v = Zombie_Move_Speed;
  const float t = GameConst::Boss_2_Turn_Speed;
  // Taken from the position at the start of the frame and used for both angle tests. Angle_Between
  // compares whole rotations, so roll counts as well as heading.
  const glm::quat q = Look_Rotation(target_pos - pos);
  // At 40 degrees off the target the boss still steers for its patrol point at full speed; at 20
  // degrees it turns onto the target at 0.8 of that speed. With no patrol point, both cases steer
  // for the target.
  if (Angle_Between(object().world_rotation(), q) > kBoss_2_Turn_Wide_Angle) {
    const glm::vec3 goal = Boss_2_Move_Target_OJ ? Boss_2_Move_Target_OJ->world_position() : target_pos;
    object().set_world_rotation(SmoothLookAk(goal, t, dt));
    object().set_world_position(pos + object().forward() * (v * dt));
  } else {
    object().set_world_rotation(SmoothLookAk(target_pos, t, dt));
    object().set_world_position(pos + object().forward() * (kBoss_2_Aim_Speed_Share * v * dt));
  }
  if (Angle_Between(object().world_rotation(), q) <= kBoss_2_Aim_Angle) {
    Boss_2_Atk_Time = 0.0f;
    Atk_Routine_Start(GameConst::Boss_2_ATK_Trigger_Time);
    Animator_Play(ZOMBIE_ANI_INDEX::ANI_BOSS_2_ATK);
    if (auto* l = Link()) l->Boss_Atk_UI_View();
    // No warning sounds on entry here, unlike the first boss's attack, so the first comes only
    // after kBoss_Warning_Repeat.
    countdown = 0.0f;
    Zombie_Action_State = STATE::BOSS_2_ATK;
  }
}

void ZOMBIE_Script::On_BOSS_2_ATK(const Frame& frame) {
  const float dt = frame.dt;
  Boss_2_Atk_Time += dt;
  countdown += dt;
  if (countdown >= kBoss_Warning_Repeat) {
    countdown = 0.0f;
    Sound_Play("Sound_Effect_Warning");
  }
  if (Boss_2_Atk_Time >= GameConst::Boss_2_ATK_End_Time) {
    Boss_2_Atk_Time = 0.0f;
    // The patrol and the special route share this index, and the special route has to begin at its
    // point 0.
    Boss_2_Move_Target_Index = 0;
    Boss_2_Special_Move_Count += 1;
    // With a maximum of 3, the first two attacks lead back to the patrol; the third starts the
    // special route and resets the count.
    if (Boss_2_Special_Move_Count < GameConst::Boss_2_Special_Move_Count_MAX) {
      Zombie_Action_State = STATE::BOSS_2_MOVE_INIT;
    } else {
      Boss_2_Special_Move_Count = 0;
      Zombie_Action_State = STATE::BOSS_2_SPECIAL_MOVE;
    }
  }
}

void ZOMBIE_Script::On_BOSS_2_SPECIAL_MOVE(const Frame& frame) {
  const ZOMBIE_INIT_DATA& d = Zombie_Init_Data;
  const float dt = frame.dt;
  const Point_List* route = d.Boss_2_Point_Script ? &d.Boss_2_Point_Script->Path_2_OJ : nullptr;
  // Covers a missing script, an empty route and an index past the end, so the lookup below gets an
  // index inside the list.
  if (!route || Boss_2_Move_Target_Index >= static_cast<int>(route->size())) {
    Zombie_Action_State = STATE::BOSS_2_MOVE_INIT;
    return;
  }
  engine::GameObject* goal = Point_At(*route, Boss_2_Move_Target_Index, "Path_2_OJ");
  // A point that cannot be resolved ends the whole route instead of being skipped.
  if (!goal) {
    Zombie_Action_State = STATE::BOSS_2_MOVE_INIT;
    return;
  }
  const float boost = Boss_2_Move_Target_Index == 0 ? 1.0f : kBoss_2_Special_Boost;
  object().set_world_rotation(SmoothLookAk(goal->world_position(), GameConst::Boss_2_Turn_Speed * boost, dt));
  // Moves towards the point itself, whatever way the body faces, so the turn above does not steer
  // the flight as it does on patrol. At most one point is passed per frame.
  if (Move_Straight_Toward(goal->world_position(), Zombie_Move_Speed * boost, dt)) {
    Boss_2_Move_Target_Index += 1;
    if (Boss_2_Move_Target_Index >= static_cast<int>(route->size())) Zombie_Action_State = STATE::BOSS_2_MOVE_INIT;
  }
}

}  // namespace zombies
