// The ordinary moves of ZOMBIE_Script, one handler per state: walking at the
// target and attacking (swipe, charge), waiting, wandering before the stage
// is disturbed, jumping an obstacle, climbing a wall, the screamer's walk and
// scream, and death (the animation or the fall, then the body goes).
//
// Index: tuning; common; wander; jump; climb; screamer; death.
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

#include "core/link_script.h"
#include "data/game_const.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "zombies/zombie_helpers.h"
#include "zombies/zombie_points.h"
#include "zombies/zombie_script.h"

namespace zombies {

namespace {

using core::GAME_MODE;
using data::GameConst;
using detail::Game_Mode;
using detail::kTutorial_Screamer_Step;
using detail::Rand_Int;
using detail::Tutorial_Index;

// --- tuning -------------------------------------------------------------------------------------
constexpr float kPath_Point_Reach = 1.0f;              // [Units: m] a path point counts as reached
constexpr float kRush_Howl_Time = 1.5f;                // [Units: s] the charger howls before it charges
constexpr float kRush_Charge_Speed = 5.0f;             // [Units: m/s]
constexpr float kRush_Overshoot = 2.0f;                // [Units: m] the charge runs this far past its target
constexpr float kRush_Reach = 1.0f;                    // [Units: m] the charge's or back step's end counts as reached
constexpr float kRush_Recover_Time = 0.5f;             // [Units: s] standing after the charge's hit
constexpr float kRush_Back_Step_Speed = 2.0f;          // [Units: m/s]
constexpr float kWait_Time = 1.5f;                     // [Units: s] a waiting zombie stands before it walks on
constexpr float kWander_Wait_Max = 1.5f;               // [Units: s] longest pause between two wander legs
constexpr float kWander_Speed = 0.4f;                  // [Units: m/s]
constexpr float kWander_Reach = 0.2f;                  // [Units: m] a wander point counts as reached
constexpr float kJump_Run_Up_Speed = 2.0f;             // [Units: m/s] to the take-off point
constexpr float kJump_Run_Up_Speed_Runner = 4.0f;      // [Units: m/s]
constexpr float kJump_Landing_Scatter = 2.0f;          // [Units: m] the landing falls up to this far past its point
constexpr float kJump_Turn_Rate = 2.0f;                // [Units: 1/s] share of the turn to the take-off heading
constexpr float kJump_Land_Time = 2.0f;                // [Units: s] the landing animation
constexpr float kClimb_Foot_Reach = 2.0f;              // [Units: m] the agent walks to within this of the wall
constexpr float kClimb_Approach_Speed = 1.0f;          // [Units: m/s] the last steps to the wall's foot
constexpr float kClimb_Approach_Speed_Runner = 3.0f;   // [Units: m/s]
constexpr float kClimb_Speed = 1.0f;                   // [Units: m/s] up and over the wall
constexpr float kClimb_Time = 2.5f;                    // [Units: s]
constexpr float kScreamer_Walk_Speed = 2.0f;           // [Units: m/s] to its centre and end points
constexpr float kDie_Destroy_Time = 2.0f;              // [Units: s] a body stays this long before it goes
constexpr float kDie_Bonus_Destroy_Time = 1.0f;        // [Units: s] on the Bonus ride
constexpr float kDie_Boss_Destroy_Time = 10.0f;        // [Units: s]
constexpr float kDie_Defense_Back_Speed = 6.0f;        // [Units: m/s] a body the moving car leaves behind (0.1 a frame at 60 fps)
constexpr float kDie_Fall_Time = 0.5f;                 // [Units: s] the scripted fall of a stage without physics

}  // namespace

// --- common -------------------------------------------------------------------------------------

void ZOMBIE_Script::On_IDLE(const Frame&) {
  Zombie_Action_State = STATE::MOVE_INIT;
}

void ZOMBIE_Script::On_MOVE_INIT(const Frame&) {
  Atk_Routine_Stop();
  Navi_Move_Resume();
  Navi_Speed_Set(Zombie_Move_Speed);
  Animator_Play(ZOMBIE_ANI_INDEX::ANI_MOVE);
  Zombie_Action_State = STATE::MOVE;
}

void ZOMBIE_Script::On_MOVE(const Frame& frame) {
  const ZOMBIE_INIT_DATA& d = Zombie_Init_Data;
  const float dt = frame.dt;
  const glm::vec3& pos = frame.pos;
  const glm::vec3& target_pos = frame.target_pos;
  if (Path_Point_Move_Check) {
    const Point_List* paths = nullptr;
    if (Zombie_Type == ZOMBIE_TYPE::RUSH && d.Rush_Point_Script) paths = &d.Rush_Point_Script->Path_OJ;
    if (Zombie_Type != ZOMBIE_TYPE::RUSH && d.Path_Point_Script) paths = &d.Path_Point_Script->Path_OJ;
    engine::GameObject* way = paths ? Point_At(*paths, Path_Point_Index, "Path_OJ") : nullptr;
    if (!way || glm::distance(pos, way->world_position()) <= kPath_Point_Reach) {
      Path_Point_Move_Check = false;
    } else {
      Navi_Move_To(way->world_position(), dt);
    }
    return;
  }
  Navi_Move_To(target_pos, dt);
  if (glm::distance(object().world_position(), target_pos) <= Zombie_Atk_Distance) {
    Navi_Move_Stop();
    Animator_Play(ZOMBIE_ANI_INDEX::ANI_IDLE);
    if (Zombie_Type == ZOMBIE_TYPE::RUSH) {
      Zombie_Rush_Atk_Step = 0;
      Zombie_Rush_Time = 0.0f;
      Zombie_Action_State = STATE::RUSH_ATK;
    } else {
      Zombie_Atk_First_Time = Zombie_Atk_Time = 0.0f;
      Zombie_Action_State = STATE::ATK;
    }
  }
}

void ZOMBIE_Script::On_ATK(const Frame& frame) {
  const float dt = frame.dt;
  Target_LookAt(dt);
  Zombie_Atk_First_Time += dt;
  if (Zombie_Atk_First_Time >= GameConst::Zombie_Atk_First_Time_MAX) {
    Zombie_Atk_Time -= dt;
    if (Zombie_Atk_Time <= 0.0f) {
      Zombie_Atk_Time = Zombie_Atk_Delay;
      Atk_Routine_Start(Zombie_ATK_Trigger_Time);
      Animator_Play(ZOMBIE_ANI_INDEX::ANI_ATK);
    }
  }
}

void ZOMBIE_Script::On_RUSH_ATK(const Frame& frame) {
  const float dt = frame.dt;
  engine::GameObject* target = frame.target;
  const glm::vec3& pos = frame.pos;
  const glm::vec3& target_pos = frame.target_pos;
  Target_LookAt(dt);
  const glm::vec3 fwd = target ? target->forward() : glm::vec3(0, 0, 1);
  switch (Zombie_Rush_Atk_Step) {
    case 0:
      Zombie_Rush_Time += dt;
      if (Zombie_Rush_Time >= Zombie_Atk_Delay) {
        Zombie_Rush_Atk_Step = 1;
        Zombie_Rush_Time = 0.0f;
        Animator_Play(ZOMBIE_ANI_INDEX::ANI_RUSH_HOWL);
      }
      break;
    case 1:
      Zombie_Rush_Time += dt;
      if (Zombie_Rush_Time >= kRush_Howl_Time) {
        Zombie_Rush_Atk_Step = 2;
        Zombie_Rush_Time = 0.0f;
        Sound_Play("Sound_Tanker");
        Animator_Play(ZOMBIE_ANI_INDEX::ANI_RUSH);
      }
      break;
    case 2: {
      // The charge runs through the target to kRush_Overshoot beyond it.
      const glm::vec3 end{target_pos.x + kRush_Overshoot * fwd.x, pos.y, target_pos.z + kRush_Overshoot * fwd.z};
      Move_Straight_Toward(end, kRush_Charge_Speed, dt);
      if (glm::distance(object().world_position(), end) <= kRush_Reach) {
        Zombie_Rush_Atk_Step = 3;
        Zombie_Rush_Time = 0.0f;
        Zombie_Atk_Start();
        Animator_Play(ZOMBIE_ANI_INDEX::ANI_IDLE);
      }
      break;
    }
    case 3:
      Zombie_Rush_Time += dt;
      if (Zombie_Rush_Time >= kRush_Recover_Time) {
        Zombie_Rush_Atk_Step = 4;
        Zombie_Rush_Time = 0.0f;
        Animator_Play(ZOMBIE_ANI_INDEX::ANI_BACK_STEP);
      }
      break;
    default: {
      const glm::vec3 back{target_pos.x + fwd.x * Zombie_Atk_Distance, pos.y,
                           target_pos.z + fwd.z * Zombie_Atk_Distance};
      Move_Straight_Toward(back, kRush_Back_Step_Speed, dt);
      if (glm::distance(object().world_position(), back) <= kRush_Reach) {
        Zombie_Rush_Atk_Step = 0;
        Zombie_Rush_Time = 0.0f;
        Animator_Play(ZOMBIE_ANI_INDEX::ANI_IDLE);
      }
      break;
    }
  }
}

void ZOMBIE_Script::On_WAIT(const Frame& frame) {
  const float dt = frame.dt;
  Navi_Move_Stop();
  Zombie_Wait_Time += dt;
  if (Zombie_Wait_Time >= kWait_Time) {
    Zombie_Atk_First_Time = Zombie_Atk_Time = Zombie_Wait_Time = 0.0f;
    Zombie_Action_State = STATE::MOVE_INIT;
  }
}

// --- wander ------------------------------------------------------------------------------------

void ZOMBIE_Script::On_WANDER_INIT(const Frame& frame) {
  const ZOMBIE_INIT_DATA& d = Zombie_Init_Data;
  const glm::vec3& pos = frame.pos;
  const Point_List* points = d.First_Point_Script ? &d.First_Point_Script->First_Point_OJ : nullptr;
  if (points && !points->empty()) {
    if (auto* p = Point_At(*points, Rand_Int(0, static_cast<int>(points->size()) - 1), "First_Point_OJ")) {
      Wander_Target_Pos = p->world_position();
    }
  } else {
    Wander_Target_Pos = pos;
  }
  Wander_Wait_Time_Now = 0.0f;
  Wander_Wait_Time_Max = engine::random().range(0.0f, kWander_Wait_Max);
  Zombie_Action_State = STATE::WANDER_WAIT;
}

void ZOMBIE_Script::On_WANDER_WAIT(const Frame& frame) {
  const float dt = frame.dt;
  Wander_Wait_Time_Now += dt;
  if (Wander_Wait_Time_Now >= Wander_Wait_Time_Max) {
    Wander_Wait_Time_Now = 0.0f;
    Wander_Wait_Time_Max = engine::random().range(0.0f, kWander_Wait_Max);
    Navi_Move_Resume();
    Navi_Speed_Set(kWander_Speed);
    Animator_Play(ZOMBIE_ANI_INDEX::ANI_WANDER);
    Zombie_Action_State = STATE::WANDER;
  }
}

void ZOMBIE_Script::On_WANDER(const Frame& frame) {
  const float dt = frame.dt;
  const glm::vec3& pos = frame.pos;
  if (glm::distance(pos, Wander_Target_Pos) <= kWander_Reach) {
    Navi_Speed_Set(0.0f);
    Wander_Wait_Time_Now += dt;
    if (Wander_Wait_Time_Now >= Wander_Wait_Time_Max) {
      Zombie_Sound_Start(ZOMBIE_SOUND_KIND::IDLE);
      Zombie_Action_State = STATE::WANDER_INIT;
    }
  } else {
    Navi_Move_To(Wander_Target_Pos, dt);
  }
}

// --- jump --------------------------------------------------------------------------------------

void ZOMBIE_Script::On_JUMP_START(const Frame& frame) {
  const ZOMBIE_INIT_DATA& d = Zombie_Init_Data;
  const float dt = frame.dt;
  if (Jump_Ani_Count == 0) {
    Jump_Ani_Count = 1;
    Animator_Play(ZOMBIE_ANI_INDEX::ANI_MOVE);
  }
  engine::GameObject* take_off =
      d.Jump_Point_Script ? Point_At(d.Jump_Point_Script->Jump_OJ, Jump_Point_Index, "Jump_OJ") : nullptr;
  engine::GameObject* landing =
      d.Jump_Point_Script ? Point_At(d.Jump_Point_Script->End_OJ, Jump_Point_Index, "Jump End_OJ") : nullptr;
  if (!take_off || !landing) {
    Zombie_Action_State = STATE::MOVE_INIT;  // no route: walk at the player instead
    return;
  }
  const float speed = Zombie_Type == ZOMBIE_TYPE::RUN ? kJump_Run_Up_Speed_Runner : kJump_Run_Up_Speed;
  if (Move_Straight_Toward(take_off->world_position(), speed, dt)) {
    Jump_Ani_Count = 0;
    Jump_Ani_Time = 0.0f;
    const glm::vec3 land = landing->world_position() + object().forward() * engine::random().range(0.0f, kJump_Landing_Scatter);
    Curve_Move_Init(object().world_position(), land);
    Animator_Play(ZOMBIE_ANI_INDEX::ANI_JUMP_START);
    Zombie_Action_State = STATE::JUMPING;
  }
}

void ZOMBIE_Script::On_JUMPING(const Frame& frame) {
  const ZOMBIE_INIT_DATA& d = Zombie_Init_Data;
  const float dt = frame.dt;
  engine::GameObject* take_off =
      d.Jump_Point_Script ? Point_At(d.Jump_Point_Script->Jump_OJ, Jump_Point_Index, "Jump_OJ") : nullptr;
  if (take_off) {
    object().set_world_rotation(
        glm::slerp(object().world_rotation(), take_off->world_rotation(), std::clamp(kJump_Turn_Rate * dt, 0.0f, 1.0f)));
  }
  if (!Curve_Moving) {
    Jump_Ani_Count = 0;
    Jump_Ani_Time = 0.0f;
    Animator_Play(ZOMBIE_ANI_INDEX::ANI_JUMP_END);
    Zombie_Action_State = STATE::JUMP_END;
  }
}

void ZOMBIE_Script::On_JUMP_END(const Frame& frame) {
  const float dt = frame.dt;
  Jump_Ani_Time += dt;
  if (Jump_Ani_Time >= kJump_Land_Time) Zombie_Action_State = STATE::MOVE_INIT;
}

// --- climb -------------------------------------------------------------------------------------

void ZOMBIE_Script::On_CLIMB_START(const Frame&) {
  Atk_Routine_Stop();
  Navi_Move_Resume();
  Navi_Speed_Set(Zombie_Move_Speed);
  Animator_Play(ZOMBIE_ANI_INDEX::ANI_MOVE);
  Zombie_Action_State = STATE::CLIMB_MOVE;
}

void ZOMBIE_Script::On_CLIMB_MOVE(const Frame& frame) {
  const ZOMBIE_INIT_DATA& d = Zombie_Init_Data;
  const float dt = frame.dt;
  const glm::vec3& pos = frame.pos;
  engine::GameObject* wall =
      d.Climb_Point_Script ? Point_At(d.Climb_Point_Script->Climb_OJ, Climb_Point_Index, "Climb_OJ") : nullptr;
  if (!wall) {
    Zombie_Action_State = STATE::MOVE_INIT;
    return;
  }
  const glm::vec3 foot = wall->world_position();
  if (glm::distance(pos, foot) > kClimb_Foot_Reach) {
    Navi_Move_To(foot, dt);
  } else {
    Navi_Move_Stop();
    const float speed = Zombie_Type == ZOMBIE_TYPE::RUN ? kClimb_Approach_Speed_Runner : kClimb_Approach_Speed;
    if (Move_Straight_Toward(foot, speed, dt)) {
      Climb_Ani_Time = 0.0f;
      Animator_Play(ZOMBIE_ANI_INDEX::ANI_CLIMB);
      Zombie_Action_State = STATE::CLIMB;
    }
  }
}

void ZOMBIE_Script::On_CLIMB(const Frame& frame) {
  const float dt = frame.dt;
  Target_LookAt(dt);
  object().set_world_position(object().world_position() + object().forward() * (kClimb_Speed * dt));
  Climb_Ani_Time += dt;
  if (Climb_Ani_Time >= kClimb_Time) {
    Climb_Ani_Time = 0.0f;
    Zombie_Action_State = STATE::MOVE_INIT;
  }
}

// --- screamer ----------------------------------------------------------------------------------

void ZOMBIE_Script::On_SCREAMER_START(const Frame&) {
  Scramer_Move_Step = 0;
  Animator_Play(ZOMBIE_ANI_INDEX::ANI_MOVE);
  Zombie_Action_State = STATE::SCREAMER_MOVE;
}

void ZOMBIE_Script::On_SCREAMER_MOVE(const Frame& frame) {
  const ZOMBIE_INIT_DATA& d = Zombie_Init_Data;
  const float dt = frame.dt;
  const ZOMBIE_SCREAMER_POINT_Script* sp = d.Screamer_Point_Script;
  if (Scramer_Move_Step == 0) {
    engine::GameObject* centre = sp ? Point_At(sp->Center_OJ, Scramer_Point_Index, "Center_OJ") : nullptr;
    if (centre) LookAt_Object(centre->world_position(), dt);
    if (!centre || Move_Straight_Toward(centre->world_position(), kScreamer_Walk_Speed, dt)) Scramer_Move_Step = 1;
  }
  if (Scramer_Move_Step == 1) {
    engine::GameObject* end = sp ? Point_At(sp->End_OJ, Scramer_Point_Index, "Screamer End_OJ") : nullptr;
    if (end) LookAt_Object(end->world_position(), dt);
    if (!end || Move_Straight_Toward(end->world_position(), kScreamer_Walk_Speed, dt)) {
      Scramer_Move_Step = 2;
      Zombie_Atk_Time = 0.0f;
      Animator_Play(ZOMBIE_ANI_INDEX::ANI_IDLE);
    }
  }
  if (Scramer_Move_Step == 2) {
    Target_LookAt(dt);
    Zombie_Atk_Time -= dt;
    if (Zombie_Atk_Time <= 0.0f) {
      Zombie_Atk_Time = Zombie_Atk_Delay;
      if (Screamer_UI_Img_OJ) {
        Screamer_UI_Img_OJ->set_active(false);
        Screamer_UI_Img_OJ->set_active(true);
      }
      if (Tutorial_Index() == kTutorial_Screamer_Step) core::Link_Script::i().Tutorial_Panel(kTutorial_Screamer_Step);
      Atk_Routine_Start(Zombie_ATK_Trigger_Time);
      Animator_Play(ZOMBIE_ANI_INDEX::ANI_ATK);
      Sound_Play("Sound_Scream");
    }
  }
}

// --- death -------------------------------------------------------------------------------------

void ZOMBIE_Script::On_DIE_ANI_INIT(const Frame& frame) {
  const glm::vec3& pos = frame.pos;
  if (auto* l = Link()) l->Zombie_Count_Minus();
  Atk_Routine_Stop();
  if (Zombie_Type == ZOMBIE_TYPE::BOSS_1) Boss_1_Arms_Show(false, false);
  Navi_Move_All_Stop();
  if (Zombie_Type == ZOMBIE_TYPE::GAS && !Head_Shot_Check) {
    auto& res = engine::Resources::instance();
    if (auto* smoke = res.instantiate(world(), res.load_template("6_Effect_Prefab/SMOKE_EFFECT"))) {
      smoke->set_world_position(pos + glm::vec3(0, 1, 0));
    }
  }
  if (Ragdoll_Start_Check) {
    Ragdoll_Start();
  } else if (!Head_Shot_Check || Zombie_Type == ZOMBIE_TYPE::BAT || Zombie_Type == ZOMBIE_TYPE::DOG ||
             Zombie_Type == ZOMBIE_TYPE::BOSS_1) {
    Animator_Play(ZOMBIE_ANI_INDEX::ANI_DIE);
  } else {
    Animator_Play(ZOMBIE_ANI_INDEX::ANI_HEADSHOT);
  }
  Destroy_Time = Boss_Type_Check ? kDie_Boss_Destroy_Time
                               : (Game_Mode() == GAME_MODE::BONUS ? kDie_Bonus_Destroy_Time : kDie_Destroy_Time);
  Zombie_Action_State = STATE::DIE_ANI;
}

void ZOMBIE_Script::On_DIE_ANI(const Frame& frame) {
  const float dt = frame.dt;
  if (Game_Mode() == GAME_MODE::DEFENSE && Defense_Die_State == DEFENSE_DIE_STATE::BACK_MOVE) {
    object().set_world_position(object().world_position() + glm::vec3(0, 0, 1) * (kDie_Defense_Back_Speed * dt));
  }
  if (Ragdoll_Scripted && Ragdoll_Root_OJ) {
    // No physics on this stage: the body tips over backwards in half a
    // second; a dog rolls onto its side, its flank on the ground.
    Ragdoll_Fall_Time = std::min(Ragdoll_Fall_Time + dt, kDie_Fall_Time);
    const float f = Ragdoll_Fall_Time / kDie_Fall_Time;
    if (Zombie_Type == ZOMBIE_TYPE::DOG) {
      // The body turns about its middle and settles half its width above the ground.
      float half_width = 0.5f * Ragdoll_Root_Rest_Pos.y;
      if (const auto* c = Ragdoll_Root_OJ->get_component<engine::Collider>()) {
        half_width = c->shape == engine::Collider::Shape::box ? 0.5f * c->size.x : c->radius;
      }
      Ragdoll_Root_OJ->transform().rotation = glm::angleAxis(glm::radians(90.0f * f), glm::vec3(0, 0, 1));
      Ragdoll_Root_OJ->transform().position =
          glm::mix(Ragdoll_Root_Rest_Pos, glm::vec3(Ragdoll_Root_Rest_Pos.x, half_width, Ragdoll_Root_Rest_Pos.z), f);
    } else {
      Ragdoll_Root_OJ->transform().rotation = glm::angleAxis(glm::radians(-90.0f * f), glm::vec3(1, 0, 0));
      // A bat flies above its feet: the body drops out of the air onto the ground.
      if (Zombie_Type == ZOMBIE_TYPE::BAT) {
        Ragdoll_Root_OJ->transform().position =
            glm::mix(Ragdoll_Root_Rest_Pos, glm::vec3(Ragdoll_Root_Rest_Pos.x, 0.0f, Ragdoll_Root_Rest_Pos.z), f * f);
      }
    }
  }
  Destroy_Time -= dt;
  if (Destroy_Time <= 0.0f) {
    if (auto* l = Link()) l->Zombie_Dictionary_Remove(Zombie_Make_ID);
    Operation_Check = false;
    object().destroy();
  }
}

}  // namespace zombies
