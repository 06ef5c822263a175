// ZOMBIE_Script: the component on every zombie. The spawner instantiates the
// zombie's template ("4_Zombie_Prefab/Zombie_<Index>") and calls Zombie_Init
// once; from then on the zombie runs its own per-frame state machine
// (Zombie_Operation, one handler per state called through a table checked at
// compile time; the ordinary moves are in zombie_moves.cpp, the bosses in
// zombie_bosses.cpp): it walks, wanders, jumps obstacles, climbs walls,
// screams for help, charges, throws and swipes at its target, takes hits
// (Zombie_Damage_Operation), and when killed plays its death or falls as a
// ragdoll, reports the kill once and removes itself.
//
// Index: animation indices; ZOMBIE_Script (calls, template parts, fields by
// group, the state machine and its helpers).
//
// Movement goes through the template's NavAgent while the stage has a
// navigation mesh; without one (or without an agent) the zombie walks
// straight at the agent speed, so a map with no mesh still plays. Animation
// goes through the Animator on the root, the body and head colliders and the
// ragdoll body sit below it (see zombies/zombie_types.h for the tags).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/objects.h"
#include "engine/routines.h"
#include "zombies/zombie_types.h"

namespace engine {
class Animator;
class NavAgent;
class Collider;
class RigidBody;
}  // namespace engine

namespace zombies {

enum class ZOMBIE_ANI_INDEX : int {
  ANI_IDLE = 0, ANI_MOVE = 1, ANI_WANDER = 2, ANI_RUSH = 3, ANI_JUMP_START = 4, ANI_JUMP_END = 5, ANI_CLIMB = 6,
  ANI_DEFENSE_RUN_JUMP = 7, ANI_DEFENSE_CLIMB = 8, ANI_ATK = 9, ANI_BOSS_1_ATK_Left = 10, ANI_BOSS_1_ATK_Right = 11,
  ANI_BOSS_2_FLY = 12, ANI_BOSS_2_ATK = 13, ANI_DAMAGE = 14, ANI_DEFENSE_DAMAGE = 15, ANI_BOSS_DAMAGE = 16,
  ANI_RUSH_HOWL = 17, ANI_BOSS_HOWL = 18, ANI_BACK_STEP = 19, ANI_DIE = 20, ANI_HEADSHOT = 21,
};
inline constexpr int kZombieAniCount = 22;

class ZOMBIE_Script : public engine::Component, public ZOMBIE_Calls {
 public:
  enum class ZOMBIE_SOUND_KIND : int { IDLE = 0, DEAD = 1 };
  using STATE = ZOMBIE_ACTION_STATE;

  // --- Calls from other systems (ZOMBIE_Calls) ----------------------------------------
  void Zombie_Init(const ZOMBIE_INIT_DATA& init_data) override;
  void Zombie_Damage_Operation(const ZOMBIE_HIT_DATA& hit) override;
  int Zombie_HP_NOW_Return() const override { return Zombie_HP_NOW; }
  int Zombie_HP_MAX_Return() const override { return Zombie_HP_MAX; }
  bool Zombie_Dead_Check() const override { return Zombie_HP_NOW <= 0 && Zombie_HP_MAX > 0; }
  ZOMBIE_TYPE Zombie_Type_Return() const override { return Zombie_Type; }
  ZOMBIE_ACTION_STATE Zombie_Action_State_Return() const override { return Zombie_Action_State; }
  void Wander_State_Change() override;
  void Operation_Set(bool on) override { Operation_Check = on; }
  void Navi_Move_Stop() override;
  void HP_Bar_View_Set() override { HP_Bar_View_Check = true; }
  void Grenade_Area_Set(bool inside) override { Grenade_Area = inside; }
  void Barrel_Area_Set(bool inside) override { Barrel_Area = inside; }
  bool Grenade_Area_Return() const override { return Grenade_Area; }
  bool Barrel_Area_Return() const override { return Barrel_Area; }
  engine::GameObject* Atk_Target_OJ_Return() override;
  // Delivers one attack (the attack routine calls it when the swing lands).
  void Zombie_Atk_Start();
  // Creates one projectile of kind `index` aimed at the attack target.
  engine::GameObject* Throw_OJ_Make(int index);

  // Tests and tools may give the zombie its own stage link; otherwise the
  // init record's controller is asked (Stage_Link_Of).
  void Stage_Link_Set(ZOMBIE_STAGE_Link* link) { Stage_Link_Override = link; }
  // The scream's overlay over the HUD, through the stage link.
  void Scream_Overlay_Show();

  // --- Lifecycle ------------------------------------------------------------------------
  // JSON: "Attach" {"<part object name>": "<figure bone name>", ...}: parts
  // (the head collider, the boss's arms) that ride on a bone of the figure.
  void load_fields(const engine::Json& fields) override;
  void awake() override;
  void start() override { Parts_Attach(); }
  void update() override;

  // --- Template parts (found by object name below the root at creation) ---------------
  engine::Ref<engine::GameObject> Throw_Start_OJ;        // "Throw_Start_OJ"
  engine::Ref<engine::GameObject> Zombie_HP_UI_OJ;       // "Zombie_HP_UI_OJ"
  engine::Ref<engine::GameObject> Zombie_HP_Gauge_Img;   // "Zombie_HP_Gauge_Img": its x scale is the fill
  engine::Ref<engine::GameObject> Screamer_UI_Img_OJ;    // "Screamer_UI_Img_OJ"
  engine::Ref<engine::GameObject> Ragdoll_Root_OJ;       // "Ragdoll_Root": the body that falls
  std::vector<engine::Ref<engine::GameObject>> Boss_1_Left_Arm_OJ, Boss_1_Right_Arm_OJ;      // tagged arms
  std::vector<engine::Ref<engine::GameObject>> Boss_1_Left_Effect_OJ, Boss_1_Right_Effect_OJ;  // "L_Arm_Effect", "R_Arm_Effect"

  engine::Animator* Animator_Component = nullptr;
  engine::NavAgent* Navi_Agent_Component = nullptr;

  // --- Identity and statistics ------------------------------------------------------------
  int Zombie_Make_ID = 0, Zombie_Index = 0;
  ZOMBIE_TYPE Zombie_Type = ZOMBIE_TYPE::NORMAL;
  int Zombie_HP_MAX = 0, Zombie_HP_NOW = 0;
  int Zombie_Atk_Power = 0;
  float Zombie_Move_Speed = 0.0f;    // [Units: m/s]
  float Zombie_Atk_Distance = 0.0f;  // [Units: m]
  float Zombie_Atk_Delay = 0.0f;     // [Units: s] between attacks
  int Zombie_Throw_Index = 0;
  int Ani_Walk_Index = 0, Ani_Atk_Index = 0, Ani_Die_Index = 0, Ani_Climb_Index = 0, Ani_Head_Death_Index = 0,
      Ani_Jump_Start_Index = 0;
  int Difficulty_Add = 0;  // virtual stages added for the difficulty
  bool Boss_Type_Check = false;

  // --- Timers (seconds of scaled game time) -------------------------------------------------
  float Zombie_Atk_First_Time = 0.0f, Zombie_Atk_Time = 0.0f, Zombie_ATK_Trigger_Time = 0.0f, Zombie_Wait_Time = 0.0f;
  int Zombie_Rush_Atk_Step = 0;
  float Zombie_Rush_Time = 0.0f;
  float Damage_Wait_Point = 0.0f;
  float Damage_Ani_Percent = 0.4f;
  float Defense_Damage_Ani_Time = 0.0f;
  float Zombie_Ani_Speed = 1.0f;

  ZOMBIE_ACTION_STATE Zombie_Action_State = STATE::IDLE;
  engine::Ref<engine::GameObject> Atk_Target_OJ;
  ZOMBIE_INIT_DATA Zombie_Init_Data;

  // --- Routes ------------------------------------------------------------------------------------
  bool Path_Point_Move_Check = false;
  int Path_Point_Index = 0;
  int Jump_Point_Index = 0, Jump_Ani_Count = 0;
  float Jump_Ani_Time = 0.0f;
  int Climb_Point_Index = 0;
  float Climb_Ani_Time = 0.0f;
  float Climb_Ground_Y = 0.0f, Climb_Top_Y = 0.0f;  // [Units: m] where a climb starts and how high it goes
  int Scramer_Point_Index = 0, Scramer_Move_Step = 0;
  glm::vec3 Wander_Target_Pos{0.0f};
  float Wander_Wait_Time_Now = 0.0f, Wander_Wait_Time_Max = 0.0f;

  // --- Bosses ----------------------------------------------------------------------------------------
  int Boss_2_Move_Target_Index = 0;
  engine::Ref<engine::GameObject> Boss_2_Move_Target_OJ;
  float Boss_2_Atk_Time = 0.0f;
  int Boss_2_Special_Move_Count = 0;
  float Boss_1_Howl_Time = 0.0f, Boss_1_Atk_Time = 0.0f;
  bool Boss_1_Atk_Dir_Right = false;
  float Boss_1_Damage_Wait_Point = 0.0f, Boss_1_Wait_Time = 0.0f;
  float countdown = 0.0f;  // warning-sound repeat timer

  // --- Death -------------------------------------------------------------------------------------------
  bool Ragdoll_Start_Check = false;
  glm::vec3 Ragdoll_Start_Pos{0.0f}, Ragdoll_Hit_Pos{0.0f};
  engine::Ref<engine::GameObject> Ragdoll_Hit_OJ;
  WEAPON_TYPE Ragdoll_Weapon_Type = WEAPON_TYPE::BROKEN_ARROW;
  std::vector<engine::RigidBody*> Ragdoll_Rigidbody;
  std::vector<engine::Collider*> Colliders_Scratch;  // reused by a death's collider walks: no allocation per kill
  bool Head_Shot_Check = false;
  float Destroy_Time = 0.0f;
  DEFENSE_DIE_STATE Defense_Die_State = DEFENSE_DIE_STATE::BACK_MOVE;

  // --- The Defense car (zombie_defense.cpp) --------------------------------------------------------
  const std::vector<engine::Ref<engine::GameObject>>* Defense_End_OJ = nullptr;  // the point set's End_OJ
  int Defense_End_OJ_Index = 0;
  float Defense_End_OJ_Change_Time = 0.0f;  // [Units: s]

  // --- Flags set by others -------------------------------------------------------------------------------
  bool Grenade_Area = false, Barrel_Area = false;
  bool Operation_Check = false;
  bool HP_Bar_View_Check = false;

  // --- Ballistic jump ------------------------------------------------------------------------------------
  float Curve_Height_MAX = 1.0f, Curve_Move_Speed = 1.0f, Curve_Gravity = 9.8f;
  glm::vec3 Curve_Start_Pos{0.0f}, Curve_Target_Pos{0.0f};
  float Curve_Elapsed_Time = 0.0f, Curve_Move_Total_Time = 0.0f;
  float Curve_Dir_X = 0.0f, Curve_Dir_Y = 0.0f, Curve_Dir_Z = 0.0f;
  bool Curve_Moving = false;

  // Seen by tests and tools: the last animation started, how many kills were
  // reported (never more than one).
  ZOMBIE_ANI_INDEX Ani_Index_Now = ZOMBIE_ANI_INDEX::ANI_IDLE;
  int Kill_Report_Count = 0;
  bool Navi_Agent_On() const { return Navi_On; }

  // Hit delay per attack animation variant [Units: s].
  static float Zombie_ATK_Trigger_Time_MAX(int ani_atk_index);

 private:
  // The state machine, one state per frame (a table call), then the bar.
  void Zombie_Operation(float dt);
  // What every state's handler reads of the frame.
  struct Frame {
    float dt;                    // [Units: s] scaled step time
    engine::GameObject* target;  // the attack target, or nullptr
    glm::vec3 pos;               // the zombie's position as the frame began
    glm::vec3 target_pos;        // the target's, or pos without one
  };
  using State_Handler = void (ZOMBIE_Script::*)(const Frame&);
  struct State_Table {
    std::array<State_Handler, kZombieActionStateCount> handlers{};
    std::array<bool, kZombieActionStateCount> handled{};  // checked when the table compiles
  };
  static constexpr State_Table Make_State_Table();
  // Ordinary moves, wander, jump, climb, screamer and death (zombie_moves.cpp).
  void On_IDLE(const Frame& frame);
  void On_MOVE_INIT(const Frame& frame);
  void On_MOVE(const Frame& frame);
  void On_ATK(const Frame& frame);
  void On_RUSH_ATK(const Frame& frame);
  void On_WAIT(const Frame& frame);
  void On_WANDER_INIT(const Frame& frame);
  void On_WANDER_WAIT(const Frame& frame);
  void On_WANDER(const Frame& frame);
  void On_JUMP_START(const Frame& frame);
  void On_JUMPING(const Frame& frame);
  void On_JUMP_END(const Frame& frame);
  void On_CLIMB_START(const Frame& frame);
  void On_CLIMB_MOVE(const Frame& frame);
  void On_CLIMB(const Frame& frame);
  void On_SCREAMER_START(const Frame& frame);
  void On_SCREAMER_MOVE(const Frame& frame);
  void On_DIE_ANI_INIT(const Frame& frame);
  void On_DIE_ANI(const Frame& frame);
  // The two bosses (zombie_bosses.cpp).
  void On_BOSS_1_MOVE_INIT(const Frame& frame);
  void On_BOSS_1_MOVE(const Frame& frame);
  void On_BOSS_1_HOWL(const Frame& frame);
  void On_BOSS_1_ATK_WAIT(const Frame& frame);
  void On_BOSS_1_ATK(const Frame& frame);
  void On_BOSS_1_ATK_END(const Frame& frame);
  void On_BOSS_1_WAIT(const Frame& frame);
  void On_BOSS_2_MOVE_INIT(const Frame& frame);
  void On_BOSS_2_MOVE(const Frame& frame);
  void On_BOSS_2_ATK_TURN(const Frame& frame);
  void On_BOSS_2_ATK(const Frame& frame);
  void On_BOSS_2_SPECIAL_MOVE(const Frame& frame);
  // The Defense car's chasers (zombie_defense.cpp).
  void On_DEFENSE_RUN_START(const Frame& frame);
  void On_DEFENSE_RUN_MOVE(const Frame& frame);
  void On_DEFENSE_JUMPING(const Frame& frame);
  void On_DEFENSE_FALL_START(const Frame& frame);
  void On_DEFENSE_FALL(const Frame& frame);
  void On_DEFENSE_FALL_END(const Frame& frame);
  void On_DEFENSE_CLIMB_START(const Frame& frame);
  void On_DEFENSE_ATK_MOVE(const Frame& frame);
  void On_DEFENSE_ATK(const Frame& frame);
  void On_DEFENSE_RUSH_MOVE(const Frame& frame);
  void On_DEFENSE_RUSH_ATK(const Frame& frame);
  // Where a chaser starts and what it aims at; false (and a log line) when
  // the stage's points cannot place it.
  bool Defense_Placement();
  // The end point the zombie runs at now, or its own position without one.
  glm::vec3 Defense_End_Pos() const;
  int Defense_End_Index_Draw() const;
  // Agent speed: up to 1.5 times the table speed as the car slows.
  float Defense_Run_Speed() const;
  // Jumpers, droppers and climbers are on the car: they walk at the player.
  void Defense_Board();
  // The approach of a leap or a climb: true within `reach` of the end point.
  bool Defense_Approach(float dt, float reach);
  void HP_Operation();
  void Normal_Zombie_Damage(const ZOMBIE_HIT_DATA& hit);
  void Boss_Zombie_Damage(const ZOMBIE_HIT_DATA& hit);
  void Damage_Number_UI_OJ_Make(const ZOMBIE_HIT_DATA& hit);
  void Die_Start(const ZOMBIE_HIT_DATA& hit, bool ragdoll);
  void Ragdoll_Take_Hit(const ZOMBIE_HIT_DATA& hit);
  void Ragdoll_Start();
  void Placement();

  // Movement: the agent while it has a mesh, else a straight walk.
  void Navi_Move_Resume();
  void Navi_Move_All_Stop();
  void Navi_Speed_Set(float speed);
  void Navi_Move_To(const glm::vec3& target, float dt);
  bool Move_Straight_Toward(const glm::vec3& target, float speed, float dt);  // true on arrival
  void Warp_To(engine::GameObject* marker, bool with_rotation);

  // Facing.
  void Target_LookAt(float dt, float rate = 2.0f);
  void LookAt_Object(const glm::vec3& target, float dt, float rate = 2.0f);
  glm::quat SmoothLookAk(const glm::vec3& target, float rate, float dt) const;
  void Face_Yaw_Only(const glm::vec3& target);

  // Animation, sound, routines.
  void Animator_Play(ZOMBIE_ANI_INDEX index);
  void Ani_Names_Resolve();
  void Zombie_Sound_Start(ZOMBIE_SOUND_KIND kind);
  void Sound_Play(const char* name);
  void Atk_Routine_Start(float wait);
  void Atk_Routine_Stop();
  engine::Routine Atk_Routine(float wait);
  void Curve_Move_Init(const glm::vec3& start, const glm::vec3& target);
  engine::Routine Curve_Move_Routine();
  void Boss_1_Arms_Show(bool left, bool right);
  void Body_Layer_Set(int layer);
  void Parts_Attach();
  ZOMBIE_STAGE_Link* Link();

  ZOMBIE_STAGE_Link* Stage_Link_Override = nullptr;
  engine::RoutineHandle Atk_Routine_Handle, Curve_Move_Handle;
  std::array<std::string, kZombieAniCount> Ani_Names;
  bool Navi_On = false;
  float Navi_Speed = 0.0f;
  glm::vec3 Navi_Sent_Destination{1e9f};
  float Ragdoll_Fall_Time = 0.0f;  // scripted fall when the stage has no physics
  glm::vec3 Ragdoll_Root_Rest_Pos{0.0f};  // where the body sits on the zombie when it stands
  bool Ragdoll_Scripted = false;
  bool Link_Missing_Logged = false;
  // A boss's sequence is logged once per change of state, not every frame.
  ZOMBIE_ACTION_STATE Boss_Logged_State = ZOMBIE_ACTION_STATE::IDLE;
  bool Boss_State_Logged = false;
  void Boss_State_Log();
  std::vector<std::pair<std::string, std::string>> Attach_Parts;  // part object name, bone name
  bool Parts_Attached = false;
};

// The screamer's "Screamer_UI_Img_OJ" part: each time the screamer shows it
// (it hides and shows it again on every scream) the HUD's scream overlay runs.
class SCREAMER_UI_IMG_Script : public engine::Component {
 public:
  void on_enable() override;
};

// Development galleries ("Zombie_Gallery", "Boss_Gallery" scenes): starts the
// zombie on its object as a spawned one of attribute row "Index", so it
// stands and moves as it does in a stage. JSON: "Index".
class ZOMBIE_GALLERY_Script : public engine::Component {
 public:
  int Index = 1;
  void load_fields(const engine::Json& fields) override;
  void start() override;
};

}  // namespace zombies
