// What the rest of the game sees of a zombie: the set-up record the spawner
// hands over (ZOMBIE_INIT_DATA), one hit from any damage source
// (ZOMBIE_HIT_DATA), the zombie's state numbers, the calls the stage
// controller, the player's shot and the strikes make on a zombie
// (ZOMBIE_Calls, implemented by ZOMBIE_Script), the calls a zombie makes on
// its stage (ZOMBIE_STAGE_Link), and the point-set components of the maps.
//
// Point sets in a scene (one object per set, found by the controller by the
// object name in the first column; the component type is the second):
//   "ZOMBIE_FIRST_POINT"    ZOMBIE_FIRST_POINT_Script    "First_Point_OJ"
//   "ZOMBIE_NORMAL_POINT"   ZOMBIE_NORMAL_POINT_Script   "Normal_Point_OJ"
//   "ZOMBIE_PATH_POINT"     ZOMBIE_PATH_POINT_Script     "Start_OJ", "Path_OJ"
//   "ZOMBIE_RUSH_POINT"     ZOMBIE_RUSH_POINT_Script     "Start_OJ", "Path_OJ"
//   "ZOMBIE_JUMP_POINT"     ZOMBIE_JUMP_POINT_Script     "Start_OJ", "Jump_OJ", "End_OJ"
//   "ZOMBIE_CLIMB_POINT"    ZOMBIE_CLIMB_POINT_Script    "Start_OJ", "Climb_OJ"
//   "ZOMBIE_SCREAMER_POINT" ZOMBIE_SCREAMER_POINT_Script "Start_OJ", "Center_OJ", "End_OJ"
//   "ZOMBIE_BOSS_1_POINT"   ZOMBIE_BOSS_1_POINT_Script   "Boss_1_Start_OJ" (one name)
//   "ZOMBIE_BOSS_2_POINT"   ZOMBIE_BOSS_2_POINT_Script   "Path_1_OJ", "Path_2_OJ"
// Each field is a list of marker object names (the boss-1 field a single
// name). A name is looked up first among the set object's descendants, then
// in the whole scene; only the markers' world positions and rotations are
// used. Lists named together are parallel: element i of each is one route.
//   {"name": "ZOMBIE_JUMP_POINT",
//    "components": [{"type": "ZOMBIE_JUMP_POINT_Script",
//                    "Start_OJ": ["JS_0"], "Jump_OJ": ["JJ_0"], "End_OJ": ["JE_0"]}],
//    "children": [{"name": "JS_0", "position": [0, 0, 30]}, ...]}
// The classes themselves are in zombies/zombie_points.h.
//
// Zombie templates: "4_Zombie_Prefab/Zombie_<Index>" (Index of the zombie
// attribute row); the root object is on "ZOMBIE_Layer" and holds
// ZOMBIE_Script; a body collider and a head collider tagged "Head_OJ" sit on
// children; the first boss's arm colliders are tagged "L_Arm_OJ"/"R_Arm_OJ".
#pragma once

#include <glm/glm.hpp>

#include <string>

#include "data/enums.h"
#include "engine/objects.h"

namespace combat {
class GAMEPLAY_Script;
class GAMEPLAY_UI_Script;
class PLAYER_Calls;
}  // namespace combat

namespace zombies {

using data::WEAPON_TYPE;
using data::ZOMBIE_MAKE_TYPE;
using data::ZOMBIE_TYPE;

class ZOMBIE_Script;
class ZOMBIE_FIRST_POINT_Script;
class ZOMBIE_NORMAL_POINT_Script;
class ZOMBIE_PATH_POINT_Script;
class ZOMBIE_JUMP_POINT_Script;
class ZOMBIE_CLIMB_POINT_Script;
class ZOMBIE_SCREAMER_POINT_Script;
class ZOMBIE_RUSH_POINT_Script;
class ZOMBIE_BOSS_1_POINT_Script;
class ZOMBIE_BOSS_2_POINT_Script;
class ZOMBIE_DEFENSE_POINT_Script;

// Tags and layer names the zombie templates use.
inline constexpr const char* kHeadTag = "Head_OJ";
inline constexpr const char* kLeftArmTag = "L_Arm_OJ";
inline constexpr const char* kRightArmTag = "R_Arm_OJ";
inline constexpr const char* kZombieLayerName = "ZOMBIE_Layer";
inline constexpr const char* kZombieDieLayerName = "ZOMBIE_DIE_Layer";

// Every zombie's state. A state whose name ends in INIT does its one-off work
// and moves on.
enum class ZOMBIE_ACTION_STATE : int {
  IDLE = 0,
  WANDER_INIT = 1,
  WANDER_WAIT = 2,
  WANDER = 3,
  JUMP_START = 4,
  JUMPING = 5,
  JUMP_END = 6,
  CLIMB_START = 7,
  CLIMB_MOVE = 8,
  CLIMB = 9,
  SCREAMER_START = 10,
  SCREAMER_MOVE = 11,
  BOSS_1_MOVE_INIT = 12,
  BOSS_1_MOVE = 13,
  BOSS_1_HOWL = 14,
  BOSS_1_ATK_WAIT = 15,
  BOSS_1_ATK = 16,
  BOSS_1_ATK_END = 17,
  BOSS_1_WAIT = 18,
  BOSS_2_MOVE_INIT = 19,
  BOSS_2_MOVE = 20,
  BOSS_2_ATK_TURN = 21,
  BOSS_2_ATK = 22,
  BOSS_2_SPECIAL_MOVE = 23,
  DEFENSE_RUN_START = 24,
  DEFENSE_RUN_MOVE = 25,
  DEFENSE_JUMPING = 26,
  DEFENSE_FALL_START = 27,
  DEFENSE_FALL = 28,
  DEFENSE_FALL_END = 29,
  DEFENSE_CLIMB_START = 30,
  DEFENSE_ATK_MOVE = 31,
  DEFENSE_ATK = 32,
  DEFENSE_RUSH_MOVE = 33,
  DEFENSE_RUSH_ATK = 34,
  MOVE_INIT = 35,
  MOVE = 36,
  ATK = 37,
  RUSH_ATK = 38,
  WAIT = 39,
  DIE_ANI_INIT = 40,
  DIE_ANI = 41,
};
inline constexpr int kZombieActionStateCount = 42;
// The state's name as written above ("BOSS_1_ATK"), for log lines.
const char* Zombie_Action_State_Name(ZOMBIE_ACTION_STATE state);

// How a dead zombie leaves the moving defense car.
enum class DEFENSE_DIE_STATE : int { BACK_MOVE = 0, ANI_DIE_PLAY = 1, RAGDOLL = 2 };

// Kind of the floating damage label a hit leaves.
enum class DAMAGE_NUM_KIND : int {
  NORMAL = 0, CRITICAL = 1, HEADSHOT = 2, BROKEN_ARROW = 3, MISS = 4, HEAVY = 5, FLAME_THROWER = 6, TURRET_BULLET = 7
};

// The spawner's set-up record, passed to Zombie_Init. The zombie keeps a copy
// for its whole life. Point sets may be null when the stage has none.
struct ZOMBIE_INIT_DATA {
  int Zombie_Make_ID = 0;      // key in the controller's live-zombie map
  int Zombie_Index = 0;        // Index of the zombie attribute row
  int Scramer_Make_Order = 0;  // the controller's screamer-call counter at making
  ZOMBIE_MAKE_TYPE Make_Type = ZOMBIE_MAKE_TYPE::NORMAL;
  ZOMBIE_FIRST_POINT_Script* First_Point_Script = nullptr;
  ZOMBIE_NORMAL_POINT_Script* Normal_Point_Script = nullptr;
  ZOMBIE_PATH_POINT_Script* Path_Point_Script = nullptr;
  ZOMBIE_JUMP_POINT_Script* Jump_Point_Script = nullptr;
  ZOMBIE_CLIMB_POINT_Script* Climb_Point_Script = nullptr;
  ZOMBIE_SCREAMER_POINT_Script* Screamer_Point_Script = nullptr;
  ZOMBIE_RUSH_POINT_Script* Rush_Point_Script = nullptr;
  ZOMBIE_BOSS_1_POINT_Script* Boss_1_Point_Script = nullptr;
  ZOMBIE_BOSS_2_POINT_Script* Boss_2_Point_Script = nullptr;
  int Defense_Make_Point_Index = 0;  // 1-based; 0 when the kind needs none
  ZOMBIE_DEFENSE_POINT_Script* Defense_Point_Script = nullptr;
  combat::GAMEPLAY_Script* GamePlay_Script = nullptr;
  combat::GAMEPLAY_UI_Script* GamePlay_UI_Script = nullptr;
  combat::PLAYER_Calls* Target_Player_Script = nullptr;
};

// One hit from any damage source: the player's shot, barrels, the air strike,
// explosions, the car's turret and flame throwers.
struct ZOMBIE_HIT_DATA {
  int Damage_Value = 0;  // hit points removed, head shot and critical already applied
  int Damage_View = 0;   // the number the floating label shows
  glm::vec3 Shot_Start_Pos{0.0f};  // where the shot came from; origin of the ragdoll push
  glm::vec3 Shot_Hit_Pos{0.0f};    // where it struck
  engine::GameObject* Ragdoll_Hit_OJ = nullptr;  // struck body part that takes the death push, or none
  bool Head_Shot_Check = false;  // the collider tagged "Head_OJ" was struck
  bool Critical_Check = false;
  std::string Tag_Name;  // tag of the struck collider ("L_Arm_OJ", "R_Arm_OJ" on the first boss)
  WEAPON_TYPE Weapon_Type = WEAPON_TYPE::RIFLE;  // BROKEN_ARROW: the air strike and every explosion
  combat::PLAYER_Calls* Hit_Player_Script = nullptr;  // the player credited with the hit
};

// The calls a zombie makes on its stage (controller, HUD, damage labels).
// Stage_Link_Of() gives the one of a GAMEPLAY_Script; a test or a tool may
// give a zombie its own with ZOMBIE_Script::Stage_Link_Set.
class ZOMBIE_STAGE_Link {
 public:
  virtual ~ZOMBIE_STAGE_Link() = default;
  // Spawn-index counters, each cycling over its point list.
  virtual int First_Zombie_Pos_Retrun() = 0;
  virtual int Normal_Zombie_Pos_Retrun() = 0;
  virtual int Jump_Zombie_Pos_Retrun() = 0;
  virtual int Climb_Zombie_Pos_Retrun() = 0;
  virtual int Scramer_Zombie_Pos_Retrun() = 0;
  virtual int Path_Zombie_Pos_Retrun() = 0;
  virtual int Rush_Zombie_Pos_Retrun() = 0;
  // A screamer's scream lands: make its reinforcements.
  virtual void Scramer_Zombie_Call_Make(int scramer_make_order) = 0;
  // Every death by damage, once per zombie.
  virtual void Zombie_Kill_Count_Init(bool head_shot, WEAPON_TYPE weapon, ZOMBIE_Script& zombie,
                                      combat::PLAYER_Calls* player) = 0;
  // The corpse time is over: the zombie leaves the live map.
  virtual void Zombie_Dictionary_Remove(int zombie_make_id) = 0;
  // The stage is in play (its controller's GAME_PLAY), not counting down,
  // paused or over.
  virtual bool GamePlay_Running() const = 0;
  // HUD: one fewer zombie on the counter; the boss attack warning.
  virtual void Zombie_Count_Minus() = 0;
  virtual void Boss_Atk_UI_View() = 0;
  // HUD: a screamer's scream throbs over the screen.
  virtual void Scream_Overlay_View() = 0;
  // The floating damage label ("6_Effect_Prefab/DAMAGE_NUM") or, in Bonus
  // mode, the coin ("6_Effect_Prefab/BONUS_COIN").
  virtual void Damage_Number_Show(DAMAGE_NUM_KIND kind, int damage_value, int damage_view,
                                  const glm::vec3& hit_pos) = 0;
  virtual void Bonus_Coin_Show(int coin_value, bool heavy, const glm::vec3& hit_pos) = 0;
  // The Defense car: a strike on it, an exploder's blast beside it, one of
  // its clips (0 drive, 1 the bomb's jolt, 2 the flames), and how fast it
  // drives now (0 standing .. 1 full speed). Outside Defense they do nothing.
  virtual void Defense_Car_HP_Minus() {}
  virtual void Defense_Explosion_Check(const glm::vec3& pos) {}
  virtual void Defense_Mode_Ani_Play(int clip) {}
  virtual float Defense_Map_Speed_Gauge() const { return 1.0f; }
};

// The stage link of a controller; nullptr when there is none (the zombie then
// answers every call with a neutral value).
ZOMBIE_STAGE_Link* Stage_Link_Of(combat::GAMEPLAY_Script* gameplay);

// The calls other systems make on a zombie (ZOMBIE_Script implements them).
class ZOMBIE_Calls {
 public:
  virtual ~ZOMBIE_Calls() = default;
  virtual void Zombie_Init(const ZOMBIE_INIT_DATA& init_data) = 0;
  // Damage, flinch, death. Callers skip zombies that are already dead; a hit
  // that arrives anyway is ignored.
  virtual void Zombie_Damage_Operation(const ZOMBIE_HIT_DATA& hit) = 0;
  // Hit points now; 0 from the moment of death.
  virtual int Zombie_HP_NOW_Return() const = 0;
  virtual int Zombie_HP_MAX_Return() const = 0;
  virtual bool Zombie_Dead_Check() const = 0;
  virtual ZOMBIE_TYPE Zombie_Type_Return() const = 0;
  virtual ZOMBIE_ACTION_STATE Zombie_Action_State_Return() const = 0;
  // First disturbance of the stage: wandering zombies start walking.
  virtual void Wander_State_Change() = 0;
  // The controller freezes and resumes every zombie with it.
  virtual void Operation_Set(bool on) = 0;
  virtual void Navi_Move_Stop() = 0;
  // The player's aim keeps the bar shown while this zombie is under it.
  virtual void HP_Bar_View_Set() = 0;
  // The air-strike and barrel volumes mark zombies inside them.
  virtual void Grenade_Area_Set(bool inside) = 0;
  virtual void Barrel_Area_Set(bool inside) = 0;
  // Inside the air-strike or the barrel zone now; a zombie that keeps no
  // flags is never inside.
  virtual bool Grenade_Area_Return() const { return false; }
  virtual bool Barrel_Area_Return() const { return false; }
  virtual engine::GameObject* Atk_Target_OJ_Return() = 0;
};

// The zombie owning `object` (a struck collider's object or any object under
// the zombie's root), or nullptr.
ZOMBIE_Calls* Find_Zombie(engine::GameObject* object);
// `component` as a zombie (any class with ZOMBIE_Calls), or nullptr. The
// answer for each class is learned once: the stage's scans look at every
// root's components each frame, and a cross-cast that fails walks the whole
// class tree.
ZOMBIE_Calls* As_Zombie(engine::Component& component);
// The first of `object`'s own components that is a zombie, or nullptr.
ZOMBIE_Calls* Zombie_On(const engine::GameObject& object);

// Adds ZOMBIE_Script, the point sets and the projectiles to the component
// registry. Safe to call more than once.
void register_zombie_components();
// The zombie figure kinds ("walker", "brute", "hound", ...) as data, handed to
// the engine's figures; register_zombie_components loads them. False (and a
// log line) when the file is missing or malformed.
inline constexpr const char* kFigure_Presets_Path = "4_Zombie_Prefab/Figure_Presets.json";
bool Load_Figure_Presets();

}  // namespace zombies
