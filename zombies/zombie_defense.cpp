// The Defense car's chasers, one handler per state: they run after the
// moving car (faster the slower it drives), leap, drop or climb onto it and
// then go for the player on it; exploders blow up beside it and chargers
// ram it, fall back and ram again. Their deaths (slide back off the road,
// play the death on the car, fall as a ragdoll from the air) follow the
// Defense_Die_State each state sets (zombie_moves.cpp, On_DIE_ANI).
//
// Index: tuning; placement and helpers; run; leap, drop, climb; on the car;
// charge.
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

#include "core/link_script.h"
#include "data/game_const.h"
#include "engine/animation.h"
#include "engine/log.h"
#include "engine/world.h"
#include "zombies/zombie_helpers.h"
#include "zombies/zombie_points.h"
#include "zombies/zombie_script.h"

namespace zombies {

namespace {

using data::GameConst;
using detail::Rand_Int;

// --- tuning -------------------------------------------------------------------------------------
constexpr float kClimb_Start_Distance = 2.5f;    // [Units: m] a runner this near its end point climbs on
constexpr float kLeap_Ani_Speed = 0.6f;          // the leap plays slower than the run
constexpr float kApproach_Rate = 2.0f;           // [Units: 1/s] share of the way to the end point a second
constexpr float kLeap_Reach = 0.05f;             // [Units: m] a leap has landed
constexpr float kClimb_Reach = 0.1f;             // [Units: m] a climb is over
constexpr float kFall_Speed = 10.0f;             // [Units: m/s] a dropper falls onto the car
constexpr float kFall_Land_Time = 2.0f;          // [Units: s] the landing before it walks
constexpr float kBoard_Walk_Speed = 1.0f;        // [Units: m/s] on the car, at the player
constexpr float kTurn_Rate_On_Car = 1.0f;        // [Units: 1/s]
constexpr float kRush_Start_Distance = 7.0f;     // [Units: m] from the car's first end point
constexpr float kCar_Rush_Charge_Speed = 3.0f;   // [Units: m/s] a charger at the car (slower than on foot)
constexpr float kRush_Strike_Distance = 1.0f;    // [Units: m]
constexpr float kRush_Drift_Speed = 4.2f;        // [Units: m/s] falling back after a strike (0.07 a frame at 60 fps)
constexpr float kCar_Rush_Recover_Time = 5.0f;   // [Units: s] falling back before it charges again
constexpr float kExplosion_Sink = 100.0f;        // [Units: m] an exploded body leaves the view straight down
constexpr int kRush_Walk_Variant = 102;          // chargers run with one fixed gait
constexpr int kBoard_Walk_Variants = 12;

float Flat_Distance(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec2 d{a.x - b.x, a.z - b.z};
  return glm::length(d);
}

}  // namespace

// --- placement and helpers -------------------------------------------------------------------------

bool ZOMBIE_Script::Defense_Placement() {
  const ZOMBIE_INIT_DATA& d = Zombie_Init_Data;
  const ZOMBIE_DEFENSE_POINT_Script* set = d.Defense_Point_Script;
  Defense_End_OJ = nullptr;
  Defense_End_OJ_Change_Time = 0.0f;
  Defense_End_OJ_Index = 0;
  Defense_Die_State = DEFENSE_DIE_STATE::BACK_MOVE;
  if (!set) {
    engine::log::error("Defense zombie {}: the stage has no ZOMBIE_DEFENSE_POINT", Zombie_Make_ID);
    Zombie_Action_State = STATE::IDLE;
    return false;
  }
  const Point_List* starts = nullptr;
  const char* what = "";
  bool by_schedule = true;  // the schedule names the start point (1-based)
  switch (Zombie_Type) {
    case ZOMBIE_TYPE::RunJump: starts = &set->RunJump_Start_OJ; what = "RunJump_Start_OJ"; break;
    case ZOMBIE_TYPE::Fall: starts = &set->Fall_Start_OJ; what = "Fall_Start_OJ"; break;
    case ZOMBIE_TYPE::Explosion: starts = &set->Explosion_Start_OJ; what = "Explosion_Start_OJ"; break;
    case ZOMBIE_TYPE::RushNew:
      starts = &set->Rush_Start_OJ;
      what = "Rush_Start_OJ";
      Ani_Walk_Index = kRush_Walk_Variant;
      Ani_Names_Resolve();
      break;
    case ZOMBIE_TYPE::RunNew: starts = &set->RunNew_Start_OJ; what = "RunNew_Start_OJ"; by_schedule = false; break;
    default: break;
  }
  if (starts) {
    int index = 0;
    if (by_schedule) {
      index = d.Defense_Make_Point_Index - 1;
    } else {
      // The early stages send runners only from the first starts.
      const core::Link_Script& hub = core::Link_Script::i();
      const int n = static_cast<int>(starts->size());
      const bool late = hub.Now_Defense_Index + Difficulty_Add > GameConst::Defensemode_difficulty_increase_stage;
      const int count = late ? n : std::min(n, ZOMBIE_DEFENSE_POINT_Script::kRunNew_Early_Count);
      index = count > 0 ? Rand_Int(0, count - 1) : 0;
    }
    Warp_To(Point_At(*starts, index, what), true);  // an index outside the list is logged and leaves it standing
  }
  const int ends = static_cast<int>(set->End_OJ.size());
  if (ends <= ZOMBIE_DEFENSE_POINT_Script::kBeside_Car_Count) {
    engine::log::error("Defense zombie {}: ZOMBIE_DEFENSE_POINT has {} end points, fewer than {}", Zombie_Make_ID, ends,
                       ZOMBIE_DEFENSE_POINT_Script::kBeside_Car_Count + 1);
    Zombie_Action_State = STATE::IDLE;
    return false;
  }
  Defense_End_OJ = &set->End_OJ;
  Defense_End_OJ_Index = Zombie_Type == ZOMBIE_TYPE::Explosion
                             ? Rand_Int(0, ZOMBIE_DEFENSE_POINT_Script::kExploder_Target_Count - 1)
                             : Defense_End_Index_Draw();
  if (engine::GameObject* t = Atk_Target_OJ.get()) Face_Yaw_Only(t->world_position());
  switch (Zombie_Type) {
    case ZOMBIE_TYPE::RunJump:
    case ZOMBIE_TYPE::Explosion:
    case ZOMBIE_TYPE::RushNew:
    case ZOMBIE_TYPE::RunNew:
      Navi_Move_Resume();
      Zombie_Action_State = STATE::DEFENSE_RUN_START;
      break;
    case ZOMBIE_TYPE::Fall:
      Zombie_Action_State = STATE::DEFENSE_FALL_START;
      break;
    default:
      Zombie_Action_State = STATE::IDLE;
      break;
  }
  return true;
}

int ZOMBIE_Script::Defense_End_Index_Draw() const {
  const int ends = Defense_End_OJ ? static_cast<int>(Defense_End_OJ->size()) : 0;
  if (Zombie_Type == ZOMBIE_TYPE::RunJump && ends > ZOMBIE_DEFENSE_POINT_Script::kBeside_Car_Count)
    return Rand_Int(ZOMBIE_DEFENSE_POINT_Script::kBeside_Car_Count, ends - 1);
  return Rand_Int(0, ZOMBIE_DEFENSE_POINT_Script::kBeside_Car_Count - 1);
}

glm::vec3 ZOMBIE_Script::Defense_End_Pos() const {
  if (Defense_End_OJ && Defense_End_OJ_Index >= 0 && Defense_End_OJ_Index < static_cast<int>(Defense_End_OJ->size())) {
    if (engine::GameObject* e = (*Defense_End_OJ)[static_cast<size_t>(Defense_End_OJ_Index)].get())
      return e->world_position();
  }
  return object().world_position();
}

float ZOMBIE_Script::Defense_Run_Speed() const {
  const ZOMBIE_STAGE_Link* link = Stage_Link_Override ? Stage_Link_Override : Stage_Link_Of(Zombie_Init_Data.GamePlay_Script);
  const float gauge = std::clamp(link ? link->Defense_Map_Speed_Gauge() : 1.0f, 0.0f, 1.0f);
  return Zombie_Move_Speed + Zombie_Move_Speed * 0.5f * (1.0f - gauge);
}

bool ZOMBIE_Script::Defense_Approach(float dt, float reach) {
  const glm::vec3 e = Defense_End_Pos();
  const glm::vec3 pos = object().world_position();
  object().set_world_position(pos + (e - pos) * std::min(1.0f, kApproach_Rate * dt));
  return glm::distance(object().world_position(), e) <= reach;
}

void ZOMBIE_Script::Defense_Board() {
  Ani_Walk_Index = Rand_Int(1, kBoard_Walk_Variants);
  Ani_Names_Resolve();
  Animator_Play(ZOMBIE_ANI_INDEX::ANI_MOVE);
  Zombie_Action_State = STATE::DEFENSE_ATK_MOVE;
}

// --- run ------------------------------------------------------------------------------------------

void ZOMBIE_Script::On_DEFENSE_RUN_START(const Frame&) {
  Defense_Die_State = DEFENSE_DIE_STATE::BACK_MOVE;
  Animator_Play(ZOMBIE_ANI_INDEX::ANI_MOVE);
  if (Zombie_Type == ZOMBIE_TYPE::RushNew) {
    Zombie_Rush_Atk_Step = 0;
    Zombie_Rush_Time = 0.0f;
    Zombie_Action_State = STATE::DEFENSE_RUSH_MOVE;
  } else {
    Zombie_Action_State = STATE::DEFENSE_RUN_MOVE;
  }
}

void ZOMBIE_Script::On_DEFENSE_RUN_MOVE(const Frame& frame) {
  const float dt = frame.dt;
  Defense_Die_State = DEFENSE_DIE_STATE::BACK_MOVE;
  if (Defense_Damage_Ani_Time > 0.0f) {
    Defense_Damage_Ani_Time -= dt;
    if (Defense_Damage_Ani_Time <= 0.0f) {
      Defense_Damage_Ani_Time = 0.0f;
      Animator_Play(ZOMBIE_ANI_INDEX::ANI_MOVE);
    }
  }
  Defense_End_OJ_Change_Time += dt;
  if (Defense_End_OJ_Change_Time >= GameConst::defense_zombie_point_change_sec) {
    Defense_End_OJ_Change_Time = 0.0f;
    if (Zombie_Type != ZOMBIE_TYPE::Explosion) Defense_End_OJ_Index = Defense_End_Index_Draw();
  }
  const glm::vec3 e = Defense_End_Pos();
  Navi_Speed_Set(Defense_Run_Speed());
  Navi_Move_To(e, dt);
  const float d = Flat_Distance(object().world_position(), e);
  switch (Zombie_Type) {
    case ZOMBIE_TYPE::RunNew:
      if (d <= kClimb_Start_Distance) {
        Defense_Die_State = DEFENSE_DIE_STATE::RAGDOLL;
        Navi_Move_All_Stop();
        Animator_Play(ZOMBIE_ANI_INDEX::ANI_DEFENSE_CLIMB);
        Zombie_Action_State = STATE::DEFENSE_CLIMB_START;
      }
      break;
    case ZOMBIE_TYPE::Explosion:
      if (d <= GameConst::defense_explosionZombie_distence) {
        Defense_Die_State = DEFENSE_DIE_STATE::BACK_MOVE;
        Navi_Move_All_Stop();
        Zombie_HP_NOW = 0;  // gone in its own blast: no kill to count
        const glm::vec3 at = object().world_position();
        if (ZOMBIE_STAGE_Link* l = Link()) {
          l->Defense_Explosion_Check(at);
          l->Defense_Mode_Ani_Play(1);
          l->Defense_Car_HP_Minus();
        }
        object().set_world_position(at - glm::vec3(0.0f, kExplosion_Sink, 0.0f));
        Zombie_Action_State = STATE::DIE_ANI_INIT;
      }
      break;
    case ZOMBIE_TYPE::RunJump:
      if (d <= GameConst::defense_jumpZombie_distance) {
        Defense_Die_State = DEFENSE_DIE_STATE::RAGDOLL;
        Navi_Move_All_Stop();
        if (Animator_Component) Animator_Component->set_float(engine::Animator::kSpeedParameter, kLeap_Ani_Speed);
        Animator_Play(ZOMBIE_ANI_INDEX::ANI_DEFENSE_RUN_JUMP);
        Zombie_Action_State = STATE::DEFENSE_JUMPING;
      }
      break;
    default:
      break;
  }
}

// --- leap, drop, climb ---------------------------------------------------------------------------------

void ZOMBIE_Script::On_DEFENSE_JUMPING(const Frame& frame) {
  Defense_Die_State = DEFENSE_DIE_STATE::RAGDOLL;
  if (Defense_Approach(frame.dt, kLeap_Reach)) {
    Defense_Die_State = DEFENSE_DIE_STATE::ANI_DIE_PLAY;
    if (Animator_Component) Animator_Component->set_float(engine::Animator::kSpeedParameter, Zombie_Ani_Speed);
    Defense_Board();
  }
}

void ZOMBIE_Script::On_DEFENSE_FALL_START(const Frame&) {
  Defense_Die_State = DEFENSE_DIE_STATE::RAGDOLL;
  Animator_Play(ZOMBIE_ANI_INDEX::ANI_JUMP_START);
  Zombie_Action_State = STATE::DEFENSE_FALL;
}

void ZOMBIE_Script::On_DEFENSE_FALL(const Frame& frame) {
  Defense_Die_State = DEFENSE_DIE_STATE::RAGDOLL;
  glm::vec3 pos = object().world_position();
  pos.y -= kFall_Speed * frame.dt;
  float deck = pos.y;
  if (Defense_End_OJ && !Defense_End_OJ->empty()) {
    if (engine::GameObject* e0 = (*Defense_End_OJ)[0].get()) deck = e0->world_position().y;
  }
  if (pos.y <= deck) {
    pos.y = deck;
    object().set_world_position(pos);
    Jump_Ani_Time = 0.0f;
    Animator_Play(ZOMBIE_ANI_INDEX::ANI_JUMP_END);
    Zombie_Action_State = STATE::DEFENSE_FALL_END;
    return;
  }
  object().set_world_position(pos);
}

void ZOMBIE_Script::On_DEFENSE_FALL_END(const Frame& frame) {
  Defense_Die_State = DEFENSE_DIE_STATE::ANI_DIE_PLAY;
  Jump_Ani_Time += frame.dt;
  if (Jump_Ani_Time >= kFall_Land_Time) {
    if (Animator_Component) Animator_Component->set_float(engine::Animator::kSpeedParameter, Zombie_Ani_Speed);
    Defense_Board();
  }
}

void ZOMBIE_Script::On_DEFENSE_CLIMB_START(const Frame& frame) {
  Target_LookAt(frame.dt, kTurn_Rate_On_Car);
  Defense_Die_State = DEFENSE_DIE_STATE::RAGDOLL;
  if (Defense_Approach(frame.dt, kClimb_Reach)) {
    Defense_Die_State = DEFENSE_DIE_STATE::ANI_DIE_PLAY;
    Defense_Board();
  }
}

// --- on the car ---------------------------------------------------------------------------------------

void ZOMBIE_Script::On_DEFENSE_ATK_MOVE(const Frame& frame) {
  Defense_Die_State = DEFENSE_DIE_STATE::ANI_DIE_PLAY;
  Target_LookAt(frame.dt, kTurn_Rate_On_Car);
  const float deck = Defense_End_Pos().y;
  if (frame.target) {
    const glm::vec3 goal{frame.target_pos.x, deck, frame.target_pos.z};
    Move_Straight_Toward(goal, kBoard_Walk_Speed, frame.dt);
    if (Flat_Distance(object().world_position(), frame.target_pos) <= Zombie_Atk_Distance) {
      Animator_Play(ZOMBIE_ANI_INDEX::ANI_IDLE);
      Zombie_Atk_First_Time = Zombie_Atk_Time = 0.0f;
      Zombie_Action_State = STATE::DEFENSE_ATK;
    }
  }
  glm::vec3 pos = object().world_position();
  pos.y = deck;
  object().set_world_position(pos);
}

void ZOMBIE_Script::On_DEFENSE_ATK(const Frame& frame) {
  Defense_Die_State = DEFENSE_DIE_STATE::ANI_DIE_PLAY;
  On_ATK(frame);
}

// --- charge ---------------------------------------------------------------------------------------------

void ZOMBIE_Script::On_DEFENSE_RUSH_MOVE(const Frame& frame) {
  const float dt = frame.dt;
  Defense_Die_State = DEFENSE_DIE_STATE::BACK_MOVE;
  glm::vec3 p0 = object().world_position();
  if (Defense_End_OJ && !Defense_End_OJ->empty()) {
    if (engine::GameObject* e0 = (*Defense_End_OJ)[0].get()) p0 = e0->world_position();
  }
  Target_LookAt(dt);
  const glm::vec3 pos = object().world_position();
  switch (Zombie_Rush_Atk_Step) {
    case 0:
      // Only the run-up follows the agent: the charge and the fall back
      // move the body themselves.
      Navi_Move_Resume();
      Navi_Speed_Set(Defense_Run_Speed());
      Navi_Move_To(p0, dt);
      if (Flat_Distance(pos, p0) <= kRush_Start_Distance) {
        Navi_Move_All_Stop();
        Zombie_Rush_Atk_Step = 1;
        Sound_Play("Sound_Tanker");
        Animator_Play(ZOMBIE_ANI_INDEX::ANI_RUSH);
      }
      break;
    case 1:
      Move_Straight_Toward(glm::vec3(p0.x, pos.y, p0.z), kCar_Rush_Charge_Speed, dt);
      if (Flat_Distance(object().world_position(), p0) <= kRush_Strike_Distance) {
        Zombie_Rush_Atk_Step = 2;
        Zombie_Rush_Time = 0.0f;
        Zombie_Atk_Start();
        if (ZOMBIE_STAGE_Link* l = Link()) l->Defense_Car_HP_Minus();
        Animator_Play(ZOMBIE_ANI_INDEX::ANI_BACK_STEP);
      }
      break;
    default:
      object().set_world_position(pos + glm::vec3(0.0f, 0.0f, 1.0f) * (kRush_Drift_Speed * dt));
      Zombie_Rush_Time += dt;
      if (Zombie_Rush_Time >= kCar_Rush_Recover_Time) {
        Zombie_Rush_Atk_Step = 0;
        Zombie_Rush_Time = 0.0f;
        Animator_Play(ZOMBIE_ANI_INDEX::ANI_MOVE);
      }
      break;
  }
}

void ZOMBIE_Script::On_DEFENSE_RUSH_ATK(const Frame&) {
  // Nothing enters this state; a zombie found in it charges again.
  Zombie_Action_State = STATE::DEFENSE_RUSH_MOVE;
}

}  // namespace zombies
