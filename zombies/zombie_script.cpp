// ZOMBIE_Script's common half: creation from the tables, the frame and its
// state table (the states themselves are in zombie_moves.cpp and
// zombie_bosses.cpp), damage and death, the calls others make, the hit-point
// bar, movement, facing, animation, sound and routines.
//
// Index: Creation; Frame (the state table); Damage; Other calls; Hit-point
// bar; Movement; Facing; Animation, sound, routines.
#include "zombies/zombie_script.h"


#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <typeinfo>
#include <unordered_map>

#include "combat/player_types.h"
#include "core/link_script.h"
#include "core/sound_manager.h"
#include "data/data_tables.h"
#include "data/game_const.h"
#include "engine/animation.h"
#include "engine/log.h"
#include "engine/navigation.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"
#include "zombies/zombie_helpers.h"
#include "zombies/zombie_points.h"
#include "zombies/zombie_projectiles.h"

namespace zombies {

namespace {

// Hit points grown by a stage's extra share, in a range an int holds however
// large the table's value: a huge row makes a tough zombie, not an overflow.
int Grown_HP(int base, float extra) {
  // The extra share is truncated toward zero before the sum, so base 100 with extra 14.9 gives
  // 114. The sum is made in double, which holds any int exactly, and a negative total ends at 0.
  const double total = static_cast<double>(base) + std::trunc(static_cast<double>(extra));
  return static_cast<int>(std::clamp(total, 0.0, static_cast<double>(INT_MAX)));
}

using core::GAME_MODE;
using data::GameConst;

constexpr float kCrossFade = 0.1f;  // [Units: s] blend of the cross-faded animations
using detail::Game_Mode;
using detail::kTutorial_Screamer_Step;
using detail::Look_Rotation;
using detail::Rand_Int;
using detail::Tutorial_Index;

// The rotation reduced to its turn about the vertical axis.
glm::quat Yaw_Only(const glm::quat& q) {
  // Forward is +Z here. atan2(f.x, f.z) measures the turn from +Z toward +X, so a rotation whose
  // forward points along +X yields 90 degrees.
  glm::vec3 f = q * glm::vec3(0, 0, 1);
  // Looking straight up or down leaves no horizontal direction to measure, so the answer is no
  // turn at all.
  if (f.x * f.x + f.z * f.z < 1e-12f) return glm::quat(1, 0, 0, 0);
  return glm::angleAxis(std::atan2(f.x, f.z), glm::vec3(0, 1, 0));
}

bool Is_Any(ZOMBIE_ACTION_STATE s, std::initializer_list<ZOMBIE_ACTION_STATE> list) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

// Maps an attack animation to the delay before its hit. Zombie_Init calls it once Ani_Atk_Index
// has its last value, so bosses, bats and dogs, which are forced to index 1, get 0.65. An index
// without a case is logged and gets 0.
float ZOMBIE_Script::Zombie_ATK_Trigger_Time_MAX(int ani_atk_index) {
  switch (ani_atk_index) {
    case 1: return 0.65f;
    case 2: return 0.7f;
    case 3: return 0.8f;
    case 10: return 0.6f;
    case 100: return 3.0f;
    default:
      engine::log::warn("attack animation {} has no hit delay; the swing lands at once", ani_atk_index);
      return 0.0f;
  }
}

// --- Creation -------------------------------------------------------------------------------

void ZOMBIE_Script::load_fields(const engine::Json& fields) {
  // "Attach" is an object of part name to bone name. The pairs are only collected here, and
  // Parts_Attach looks the objects up later. Without the field, or with a value of another kind,
  // there is nothing to attach; an entry whose value is not a string is skipped.
  auto it = fields.find("Attach");
  if (it == fields.end() || !it->is_object()) return;
  for (auto a = it->begin(); a != it->end(); ++a) {
    if (a.value().is_string()) Attach_Parts.emplace_back(a.key(), a.value().get<std::string>());
  }
}

// Runs its work once per object, although Zombie_Init calls it each time. The flag goes up before
// the loop, so a part or bone that could not be found is warned about once and not tried again.
void ZOMBIE_Script::Parts_Attach() {
  if (Parts_Attached) return;
  Parts_Attached = true;
  for (const auto& [part_name, bone_name] : Attach_Parts) {
    engine::GameObject* part = object().find_descendant(part_name);
    engine::GameObject* bone = object().find_descendant(bone_name);
    if (!part || !bone) {
      engine::log::warn("zombie template '{}': cannot put '{}' on bone '{}'", object().name(), part_name, bone_name);
      continue;
    }
    // The part sits where the bone's own shape sits, so a head collider
    // covers the head box whatever the figure's proportions.
    glm::vec3 at{0.0f};
    // The shape is looked up by name, so a bone called "Head" needs a child "Head_Mesh". Without
    // one the part sits at the bone's origin.
    if (engine::GameObject* mesh = bone->find_child(bone_name + "_Mesh")) at = mesh->transform().position;
    // The parent changes first, so that the position and rotation written next are relative to the
    // bone and not to the old parent.
    part->set_parent(bone);
    part->transform().position = at;
    part->transform().rotation = glm::quat(1, 0, 0, 0);
  }
}

// Gathers the parts of the figure by name. A template need not have them all: a missing one leaves
// an empty reference, which is why the rest of the code tests each before use.
void ZOMBIE_Script::awake() {
  engine::GameObject& root = object();
  Animator_Component = root.get_component_in_children<engine::Animator>(true);
  Navi_Agent_Component = root.get_component<engine::NavAgent>();
  auto part = [&](const char* name) { return engine::Ref<engine::GameObject>(root.find_descendant(name)); };
  Throw_Start_OJ = part("Throw_Start_OJ");
  Zombie_HP_UI_OJ = part("Zombie_HP_UI_OJ");
  Zombie_HP_Gauge_Img = part("Zombie_HP_Gauge_Img");
  Screamer_UI_Img_OJ = part("Screamer_UI_Img_OJ");
  Ragdoll_Root_OJ = part("Ragdoll_Root");
  // Keeps the position the part has before any fall moves it.
  if (Ragdoll_Root_OJ) Ragdoll_Root_Rest_Pos = Ragdoll_Root_OJ->transform().position;
  // The first boss's weak-spot arms are the colliders tagged for them; their
  // glow effects are named after the side.
  std::vector<engine::Collider*> colliders;
  // Several colliders may carry the same arm tag, so each side is a list. Boss_1_Arms_Show later
  // switches whole lists.
  root.get_components_in_children(colliders, true);
  for (engine::Collider* c : colliders) {
    if (c->object().tag() == kLeftArmTag) Boss_1_Left_Arm_OJ.emplace_back(&c->object());
    if (c->object().tag() == kRightArmTag) Boss_1_Right_Arm_OJ.emplace_back(&c->object());
  }
  if (auto* e = root.find_descendant("L_Arm_Effect")) Boss_1_Left_Effect_OJ.emplace_back(e);
  if (auto* e = root.find_descendant("R_Arm_Effect")) Boss_1_Right_Effect_OJ.emplace_back(e);
}

// Resets the object completely, so it can be called again on a zombie that has already lived. The
// order matters: the row decides the type, the type decides the animation numbers, the numbers
// decide the names, and Placement needs the target. Operation_Check is set last, so no frame runs
// on half-filled data.
void ZOMBIE_Script::Zombie_Init(const ZOMBIE_INIT_DATA& init_data) {
  Parts_Attach();
  // 1. The record.
  Zombie_Init_Data = init_data;
  Zombie_Make_ID = init_data.Zombie_Make_ID;
  Zombie_Index = init_data.Zombie_Index;
  // Until a row supplies hit points both values are 0, and Zombie_Damage_Operation ignores hits on
  // such a zombie. Clearing Kill_Report_Count lets this new life report its own death.
  Zombie_HP_MAX = 0;
  Zombie_HP_NOW = 0;
  Kill_Report_Count = 0;
  Zombie_Action_State = STATE::IDLE;

  // 2. Statistics from the attribute row of the mode.
  const data::cData_CSVTable& tables = data::DataTables::instance().Data_CSVTable();
  core::Link_Script& hub = core::Link_Script::i();
  const GAME_MODE mode = hub.Game_Mode;
  const data::cZombie_Attribute* row = nullptr;
  // Declared outside the branch because row may point at it for the rest of the method.
  data::cZombie_Attribute defense_row;
  if (mode == GAME_MODE::DEFENSE || mode == GAME_MODE::TEST) {
    const int diff = static_cast<int>(hub.Current_Defense_Difficulty);
    // Each difficulty is worth 25 steps of growth, so difficulty 2 gives 50. A value outside 0 to
    // 3 adds nothing.
    Difficulty_Add = diff >= 0 && diff <= 3 ? diff * 25 : 0;
    if (const auto* d = tables.Find_Defense_Zombie_Attribute(Zombie_Index)) {
      // The defence row is copied into the common record so that everything below reads one type.
      // The values are given by position, so their order must follow the fields of
      // cZombie_Attribute.
      defense_row = {d->Index, d->Zombie_Type, d->Name, d->HP, d->Power, d->Speed, d->Move_Ani_Index,
                     d->Akt_Ani_Index, d->Akt_Distance, d->Atk_Delay, d->Atk_Throw_Index};
      row = &defense_row;
    }
  } else {
    // Indexed by the stage difficulty, so the order Easy, Normal, Hard, Hell must match the
    // numbers of that enumeration.
    static constexpr int kAdd[4] = {GameConst::ScenarioMode_difficulty_Easy_value,
                                    GameConst::ScenarioMode_difficulty_Normal_value,
                                    GameConst::ScenarioMode_difficulty_Hard_value,
                                    GameConst::ScenarioMode_difficulty_Hell_value};
    const int diff = static_cast<int>(hub.Current_Stage_Difficulty);
    Difficulty_Add = diff >= 0 && diff <= 3 ? kAdd[diff] : 0;
    row = tables.Find_Zombie_Attribute(Zombie_Index);
  }
  if (!row) {
    // The tables must hold every index a schedule names; a gap leaves a
    // harmless one-hit zombie standing still rather than a crash.
    engine::log::error("zombie {} has no attribute row; it stands idle with 1 hit point", Zombie_Index);
    // The return below skips every later step, including placement and the target, so the object
    // stays where it was. With Operation_Check false, update does nothing for it.
    Zombie_HP_MAX = Zombie_HP_NOW = 1;
    Operation_Check = false;
    return;
  }
  Zombie_Type = row->Zombie_Type;
  const bool boss = Zombie_Type == ZOMBIE_TYPE::BOSS_1 || Zombie_Type == ZOMBIE_TYPE::BOSS_2;
  if (mode == GAME_MODE::DEFENSE || mode == GAME_MODE::TEST) {
    // One step per defence index and per difficulty point, counted from zero. Index 11 with no
    // difficulty share is 10 steps: a base of 120 gains 172.8, cut to 172, for 292 hit points.
    // Bosses grow in this branch too.
    const float steps = static_cast<float>(hub.Now_Defense_Index + Difficulty_Add - 1);
    Zombie_HP_MAX = Grown_HP(row->HP, steps * 0.144f * static_cast<float>(row->HP));
    // The row's Move_Ani_Index is not consulted in these modes; the walk is one of 101 to 105,
    // both ends included.
    Ani_Walk_Index = Rand_Int(101, 105);
  } else {
    if (mode == GAME_MODE::BONUS) {
      // Bonus mode ignores the row's hit points and uses one fixed value, doubled for the heavy
      // type.
      Zombie_HP_MAX = GameConst::Bonus_Mode_Zombie_HP * (Zombie_Type == ZOMBIE_TYPE::HEAVY ? 2 : 1);
    } else {
      Zombie_HP_MAX = row->HP;
      // A boss keeps the row's value as it stands. Others grow by 0.15 of the base per step: 5
      // steps on a base of 130 add 97.5, cut to 97, for 227.
      if (!boss) {
        const float steps = static_cast<float>(hub.Now_Stage_Index + Difficulty_Add - 1);
        Zombie_HP_MAX = Grown_HP(Zombie_HP_MAX, steps * 0.15f * static_cast<float>(row->HP));
      }
    }
    // The values 200, 100 and 0 stand for a group to draw from; any other number is the walk
    // animation itself. So 0 may become any of 1 to 12, while 7 stays 7.
    switch (row->Move_Ani_Index) {
      case 200: Ani_Walk_Index = Rand_Int(201, 204); break;
      case 100: Ani_Walk_Index = Rand_Int(101, 105); break;
      case 0: Ani_Walk_Index = Rand_Int(1, 12); break;
      default: Ani_Walk_Index = row->Move_Ani_Index; break;
    }
  }
  Zombie_HP_NOW = Zombie_HP_MAX;
  Zombie_Atk_Power = row->Power;
  Zombie_Move_Speed = row->Speed;
  Zombie_Atk_Distance = row->Akt_Distance;
  Zombie_Atk_Delay = row->Atk_Delay;
  Zombie_Throw_Index = row->Atk_Throw_Index;

  // 3. Animation variants.
  Ani_Atk_Index = row->Akt_Ani_Index == 0 ? Rand_Int(1, 3) : row->Akt_Ani_Index;
  // Both death variants are drawn now, because Ani_Names_Resolve builds the names once for the
  // whole life of the zombie.
  Ani_Die_Index = Rand_Int(1, 6);
  Ani_Head_Death_Index = Rand_Int(1, 4);
  // These two types use number 1 throughout, which replaces the draws above. It has to stand after
  // them and before the hit delay and the names are derived.
  if (Zombie_Type == ZOMBIE_TYPE::BAT || Zombie_Type == ZOMBIE_TYPE::DOG) Ani_Walk_Index = Ani_Atk_Index = Ani_Die_Index = 1;
  Ani_Jump_Start_Index = Rand_Int(0, 2);
  Ani_Climb_Index = 1;
  Boss_Type_Check = boss;
  if (boss) {
    Boss_1_Damage_Wait_Point = Boss_1_Wait_Time = Boss_1_Howl_Time = Boss_1_Atk_Time = 0.0f;
    Boss_1_Atk_Dir_Right = false;
    // As with bats and dogs, the numbers from the row and the draws are replaced by 1.
    Ani_Walk_Index = Ani_Atk_Index = Ani_Die_Index = 1;
  }
  Boss_1_Arms_Show(false, false);

  // 4. Attack timers.
  Zombie_Atk_First_Time = Zombie_Atk_Time = 0.0f;
  // Read after the last change to Ani_Atk_Index, otherwise the delay would belong to a different
  // swing from the one played.
  Zombie_ATK_Trigger_Time = Zombie_ATK_Trigger_Time_MAX(Ani_Atk_Index);
  Zombie_Rush_Time = Damage_Wait_Point = Zombie_Wait_Time = 0.0f;
  Zombie_Rush_Atk_Step = 0;

  // 5. Animation names, speed parameter, agent, target.
  Ani_Names_Resolve();
  // Die_Start switches the animator off for a ragdoll, so a reused zombie needs it switched on
  // again; Animator_Play does nothing while it is off.
  if (Animator_Component) {
    Animator_Component->set_enabled(true);
    Animator_Component->set_float(engine::Animator::kSpeedParameter, Zombie_Ani_Speed);
  }
  // The speed is stored and the agent then switched off. Placement switches it on again only for
  // the kinds that start out walking.
  Navi_Speed_Set(Zombie_Move_Speed);
  Navi_Move_All_Stop();
  // The cached target must be dropped first, because Atk_Target_OJ_Return keeps an existing one
  // and would hand back the target of the previous life.
  Atk_Target_OJ = nullptr;
  Atk_Target_OJ_Return();

  // 6. Route bookkeeping.
  Path_Point_Move_Check = false;
  Path_Point_Index = Jump_Point_Index = Jump_Ani_Count = Climb_Point_Index = 0;
  Scramer_Point_Index = Scramer_Move_Step = 0;
  Jump_Ani_Time = Climb_Ani_Time = 0.0f;
  Boss_2_Move_Target_Index = Boss_2_Special_Move_Count = 0;
  Boss_2_Atk_Time = 0.0f;
  Boss_2_Move_Target_OJ = nullptr;

  // 7. Placement and first state.
  Placement();

  // 8. Bar, overlay, ragdoll.
  if (Zombie_HP_UI_OJ) Zombie_HP_UI_OJ->set_active(false);
  // Undoes the shrinking HP_Operation applied during an earlier life.
  if (Zombie_HP_Gauge_Img) Zombie_HP_Gauge_Img->transform().scale.x = 1.0f;
  if (Screamer_UI_Img_OJ) Screamer_UI_Img_OJ->set_active(false);
  Ragdoll_Start_Check = false;
  Ragdoll_Start_Pos = Ragdoll_Hit_Pos = glm::vec3(0.0f);
  Ragdoll_Hit_OJ = nullptr;
  Ragdoll_Weapon_Type = WEAPON_TYPE::BROKEN_ARROW;
  // Collected afresh on each call. Kinematic bodies are not moved by forces or gravity, so they
  // stay with the figure until Ragdoll_Start releases them.
  Ragdoll_Rigidbody.clear();
  object().get_components_in_children(Ragdoll_Rigidbody, true);
  for (engine::RigidBody* b : Ragdoll_Rigidbody) b->set_kinematic(true);
  Ragdoll_Fall_Time = 0.0f;
  Ragdoll_Scripted = false;
  Destroy_Time = 0.0f;
  // Takes back the layer for the dead that Die_Start puts on the root and its colliders.
  Body_Layer_Set(core::layers::NameToLayer(kZombieLayerName));

  // 9. Running.
  Operation_Check = true;
}

// Puts the zombie at the start point for its kind and sets the first state. If the record has no
// point script of that kind, the zombie stays where it is but still enters the state.
void ZOMBIE_Script::Placement() {
  const ZOMBIE_INIT_DATA& d = Zombie_Init_Data;
  ZOMBIE_STAGE_Link* link = Link();
  // Asks the stage for the next place in a list through the counter passed in. With no stage link
  // each index is 0, so zombies of one kind share the first point.
  auto index = [&](int (ZOMBIE_STAGE_Link::*counter)()) { return link ? (link->*counter)() : 0; };
  engine::GameObject* target = Atk_Target_OJ.get();
  switch (d.Make_Type) {
    case ZOMBIE_MAKE_TYPE::NORMAL:
      if (d.Normal_Point_Script) {
        Warp_To(Point_At(d.Normal_Point_Script->Normal_Point_OJ, index(&ZOMBIE_STAGE_Link::Normal_Zombie_Pos_Retrun),
                         "Normal_Point_OJ"), true);
      }
      // Comes after the warp, because the direction is measured from the new position; it replaces
      // the marker's rotation.
      if (target) Face_Yaw_Only(target->world_position());
      Navi_Move_Resume();
      Zombie_Action_State = STATE::IDLE;
      break;
    case ZOMBIE_MAKE_TYPE::JUMP:
      // The index is kept in a member as well as used for the start. Navigation is not resumed in
      // this case, so the agent stays off as Zombie_Init left it.
      Jump_Point_Index = index(&ZOMBIE_STAGE_Link::Jump_Zombie_Pos_Retrun);
      if (d.Jump_Point_Script) Warp_To(Point_At(d.Jump_Point_Script->Start_OJ, Jump_Point_Index, "Jump Start_OJ"), true);
      Zombie_Action_State = STATE::JUMP_START;
      break;
    case ZOMBIE_MAKE_TYPE::CLIMB:
      // Same pattern as the jump, except that the agent is switched on, so this zombie can walk
      // from its start.
      Climb_Point_Index = index(&ZOMBIE_STAGE_Link::Climb_Zombie_Pos_Retrun);
      if (d.Climb_Point_Script) Warp_To(Point_At(d.Climb_Point_Script->Start_OJ, Climb_Point_Index, "Climb Start_OJ"), true);
      Navi_Move_Resume();
      Zombie_Action_State = STATE::CLIMB_START;
      break;
    case ZOMBIE_MAKE_TYPE::WANDER: {
      const int c = index(&ZOMBIE_STAGE_Link::First_Zombie_Pos_Retrun);
      // The marker's rotation is not taken, since a random heading follows on the next line.
      if (d.First_Point_Script) Warp_To(Point_At(d.First_Point_Script->First_Point_OJ, c, "First_Point_OJ"), false);
      object().set_world_rotation(glm::angleAxis(glm::radians(engine::random().range(0.0f, 360.0f)), glm::vec3(0, 1, 0)));
      Navi_Move_Resume();
      // Only the zombie that drew place 0 makes the idle sound, so a group placed together does
      // not all groan at once. Without a stage link the place is always 0, and each one does.
      if (c == 0) Zombie_Sound_Start(ZOMBIE_SOUND_KIND::IDLE);
      Zombie_Action_State = STATE::WANDER_INIT;
      break;
    }
    case ZOMBIE_MAKE_TYPE::SCREAMER:
      // Navigation stays off here too, as for the jump.
      Scramer_Point_Index = index(&ZOMBIE_STAGE_Link::Scramer_Zombie_Pos_Retrun);
      if (d.Screamer_Point_Script) {
        Warp_To(Point_At(d.Screamer_Point_Script->Start_OJ, Scramer_Point_Index, "Screamer Start_OJ"), true);
      }
      Zombie_Action_State = STATE::SCREAMER_START;
      break;
    case ZOMBIE_MAKE_TYPE::PATH:
    case ZOMBIE_MAKE_TYPE::RUSH: {
      const bool rush = d.Make_Type == ZOMBIE_MAKE_TYPE::RUSH;
      // Path and rush zombies differ only in the counter and the point script, so both are chosen
      // here and the rest is shared.
      Path_Point_Index = index(rush ? &ZOMBIE_STAGE_Link::Rush_Zombie_Pos_Retrun : &ZOMBIE_STAGE_Link::Path_Zombie_Pos_Retrun);
      const Point_List* starts = rush ? (d.Rush_Point_Script ? &d.Rush_Point_Script->Start_OJ : nullptr)
                                      : (d.Path_Point_Script ? &d.Path_Point_Script->Start_OJ : nullptr);
      const Point_List* paths = rush ? (d.Rush_Point_Script ? &d.Rush_Point_Script->Path_OJ : nullptr)
                                     : (d.Path_Point_Script ? &d.Path_Point_Script->Path_OJ : nullptr);
      if (starts) Warp_To(Point_At(*starts, Path_Point_Index, "Path Start_OJ"), true);
      // True only if the record holds the point script, so the states do not try to follow a path
      // that is not there.
      Path_Point_Move_Check = paths != nullptr;
      if (paths) {
        // Turns toward the path point with the same index as the start, in place of the start
        // marker's rotation.
        if (auto* p = Point_At(*paths, Path_Point_Index, "Path_OJ")) Face_Yaw_Only(p->world_position());
      }
      Navi_Move_Resume();
      Zombie_Action_State = STATE::IDLE;
      break;
    }
    case ZOMBIE_MAKE_TYPE::BOSS_1:
      if (d.Boss_1_Point_Script) Warp_To(d.Boss_1_Point_Script->Boss_1_Start_OJ.get(), true);
      Navi_Move_Resume();
      Zombie_Action_State = STATE::BOSS_1_MOVE_INIT;
      break;
    case ZOMBIE_MAKE_TYPE::BOSS_2:
      if (d.Boss_2_Point_Script && !d.Boss_2_Point_Script->Path_1_OJ.empty()) {
        // This boss draws its start at random instead of asking a counter. The test for an empty
        // list above keeps the upper bound from becoming -1.
        Boss_2_Move_Target_Index = Rand_Int(0, static_cast<int>(d.Boss_2_Point_Script->Path_1_OJ.size()) - 1);
        Warp_To(Point_At(d.Boss_2_Point_Script->Path_1_OJ, Boss_2_Move_Target_Index, "Path_1_OJ"), true);
      }
      Navi_Move_All_Stop();
      // Replaces the speed read from the attribute row, so the table's value has no effect on
      // Zombie_Move_Speed for this kind.
      Zombie_Move_Speed = GameConst::Boss_2_Move_Speed;
      Zombie_Action_State = STATE::BOSS_2_MOVE_INIT;
      break;
    case ZOMBIE_MAKE_TYPE::RunNew:
      // The Defense car's chasers (zombie_defense.cpp).
      Defense_Placement();
      break;
  }
}

const char* Zombie_Action_State_Name(ZOMBIE_ACTION_STATE state) {
  // The position in the list is the number of the state, so a new state needs its name at the same
  // place. The array has a fixed size: a name too few compiles and leaves a null pointer at the
  // end.
  static constexpr const char* kNames[kZombieActionStateCount] = {
      "IDLE",
      "WANDER_INIT",
      "WANDER_WAIT",
      "WANDER",
      "JUMP_START",
      "JUMPING",
      "JUMP_END",
      "CLIMB_START",
      "CLIMB_MOVE",
      "CLIMB",
      "SCREAMER_START",
      "SCREAMER_MOVE",
      "BOSS_1_MOVE_INIT",
      "BOSS_1_MOVE",
      "BOSS_1_HOWL",
      "BOSS_1_ATK_WAIT",
      "BOSS_1_ATK",
      "BOSS_1_ATK_END",
      "BOSS_1_WAIT",
      "BOSS_2_MOVE_INIT",
      "BOSS_2_MOVE",
      "BOSS_2_ATK_TURN",
      "BOSS_2_ATK",
      "BOSS_2_SPECIAL_MOVE",
      "DEFENSE_RUN_START",
      "DEFENSE_RUN_MOVE",
      "DEFENSE_JUMPING",
      "DEFENSE_FALL_START",
      "DEFENSE_FALL",
      "DEFENSE_FALL_END",
      "DEFENSE_CLIMB_START",
      "DEFENSE_ATK_MOVE",
      "DEFENSE_ATK",
      "DEFENSE_RUSH_MOVE",
      "DEFENSE_RUSH_ATK",
      "MOVE_INIT",
      "MOVE",
      "ATK",
      "RUSH_ATK",
      "WAIT",
      "DIE_ANI_INIT",
      "DIE_ANI"};
  const int i = static_cast<int>(state);
  // Numbers outside the list give "?", so a corrupt state can still be logged.
  return i >= 0 && i < kZombieActionStateCount ? kNames[i] : "?";
}

// --- Frame ------------------------------------------------------------------------------------

void ZOMBIE_Script::update() {
  const float dt = world().time().delta_time();
  // A delta of 0 means that no game time passes, as in a pause. Skipping the frame keeps handlers
  // from acting again and again on frozen time.
  if (!Operation_Check || dt == 0.0f) return;
  Zombie_Operation(dt);
  // Runs after the state handler, so a zombie that starts dying in this frame already has its bar
  // hidden.
  HP_Operation();
  if (Boss_Type_Check) Boss_State_Log();
}

void ZOMBIE_Script::Boss_State_Log() {
  // Writes one line per change of state, not one per frame. The flag covers the first call, when
  // no earlier state exists to compare with.
  if (Boss_State_Logged && Boss_Logged_State == Zombie_Action_State) return;
  Boss_State_Logged = true;
  Boss_Logged_State = Zombie_Action_State;
  engine::log::info("boss {} ({}): {} at {}/{} hit points", Zombie_Make_ID, Zombie_Index,
                    Zombie_Action_State_Name(Zombie_Action_State), Zombie_HP_NOW, Zombie_HP_MAX);
}

// One handler per state; the table is indexed by the state's number and
// checked when this file compiles, so a state added to the list without a
// handler does not build. The ordinary moves are in zombie_moves.cpp, the
// bosses in zombie_bosses.cpp.
constexpr ZOMBIE_Script::State_Table ZOMBIE_Script::Make_State_Table() {
  // Starts out all empty. The separate handled flags record which entries were filled, and
  // Zombie_Operation checks them for a gap when the program is built.
  State_Table t{};
  auto set = [&t](STATE s, State_Handler h) {
    t.handlers[static_cast<size_t>(s)] = h;
    t.handled[static_cast<size_t>(s)] = true;
  };
  set(STATE::IDLE, &ZOMBIE_Script::On_IDLE);
  set(STATE::WANDER_INIT, &ZOMBIE_Script::On_WANDER_INIT);
  set(STATE::WANDER_WAIT, &ZOMBIE_Script::On_WANDER_WAIT);
  set(STATE::WANDER, &ZOMBIE_Script::On_WANDER);
  set(STATE::JUMP_START, &ZOMBIE_Script::On_JUMP_START);
  set(STATE::JUMPING, &ZOMBIE_Script::On_JUMPING);
  set(STATE::JUMP_END, &ZOMBIE_Script::On_JUMP_END);
  set(STATE::CLIMB_START, &ZOMBIE_Script::On_CLIMB_START);
  set(STATE::CLIMB_MOVE, &ZOMBIE_Script::On_CLIMB_MOVE);
  set(STATE::CLIMB, &ZOMBIE_Script::On_CLIMB);
  set(STATE::SCREAMER_START, &ZOMBIE_Script::On_SCREAMER_START);
  set(STATE::SCREAMER_MOVE, &ZOMBIE_Script::On_SCREAMER_MOVE);
  set(STATE::BOSS_1_MOVE_INIT, &ZOMBIE_Script::On_BOSS_1_MOVE_INIT);
  set(STATE::BOSS_1_MOVE, &ZOMBIE_Script::On_BOSS_1_MOVE);
  set(STATE::BOSS_1_HOWL, &ZOMBIE_Script::On_BOSS_1_HOWL);
  set(STATE::BOSS_1_ATK_WAIT, &ZOMBIE_Script::On_BOSS_1_ATK_WAIT);
  set(STATE::BOSS_1_ATK, &ZOMBIE_Script::On_BOSS_1_ATK);
  set(STATE::BOSS_1_ATK_END, &ZOMBIE_Script::On_BOSS_1_ATK_END);
  set(STATE::BOSS_1_WAIT, &ZOMBIE_Script::On_BOSS_1_WAIT);
  set(STATE::BOSS_2_MOVE_INIT, &ZOMBIE_Script::On_BOSS_2_MOVE_INIT);
  set(STATE::BOSS_2_MOVE, &ZOMBIE_Script::On_BOSS_2_MOVE);
  set(STATE::BOSS_2_ATK_TURN, &ZOMBIE_Script::On_BOSS_2_ATK_TURN);
  set(STATE::BOSS_2_ATK, &ZOMBIE_Script::On_BOSS_2_ATK);
  set(STATE::BOSS_2_SPECIAL_MOVE, &ZOMBIE_Script::On_BOSS_2_SPECIAL_MOVE);
  set(STATE::DEFENSE_RUN_START, &ZOMBIE_Script::On_DEFENSE_RUN_START);
  set(STATE::DEFENSE_RUN_MOVE, &ZOMBIE_Script::On_DEFENSE_RUN_MOVE);
  set(STATE::DEFENSE_JUMPING, &ZOMBIE_Script::On_DEFENSE_JUMPING);
  set(STATE::DEFENSE_FALL_START, &ZOMBIE_Script::On_DEFENSE_FALL_START);
  set(STATE::DEFENSE_FALL, &ZOMBIE_Script::On_DEFENSE_FALL);
  set(STATE::DEFENSE_FALL_END, &ZOMBIE_Script::On_DEFENSE_FALL_END);
  set(STATE::DEFENSE_CLIMB_START, &ZOMBIE_Script::On_DEFENSE_CLIMB_START);
  set(STATE::DEFENSE_ATK_MOVE, &ZOMBIE_Script::On_DEFENSE_ATK_MOVE);
  set(STATE::DEFENSE_ATK, &ZOMBIE_Script::On_DEFENSE_ATK);
  set(STATE::DEFENSE_RUSH_MOVE, &ZOMBIE_Script::On_DEFENSE_RUSH_MOVE);
  set(STATE::DEFENSE_RUSH_ATK, &ZOMBIE_Script::On_DEFENSE_RUSH_ATK);
  set(STATE::MOVE_INIT, &ZOMBIE_Script::On_MOVE_INIT);
  set(STATE::MOVE, &ZOMBIE_Script::On_MOVE);
  set(STATE::ATK, &ZOMBIE_Script::On_ATK);
  set(STATE::RUSH_ATK, &ZOMBIE_Script::On_RUSH_ATK);
  set(STATE::WAIT, &ZOMBIE_Script::On_WAIT);
  set(STATE::DIE_ANI_INIT, &ZOMBIE_Script::On_DIE_ANI_INIT);
  set(STATE::DIE_ANI, &ZOMBIE_Script::On_DIE_ANI);
  return t;
}

void ZOMBIE_Script::Zombie_Operation(float dt) {
  // Built once at compile time and shared by all zombies, so a frame costs a single indexed call.
  static constexpr State_Table kStates = Make_State_Table();
  static_assert(static_cast<int>(STATE::DIE_ANI) + 1 == kZombieActionStateCount, "the table covers every state");
  // The assertion above catches a count that no longer ends at DIE_ANI; this one catches a state
  // inside the range that no set call filled.
  static_assert(std::find(kStates.handled.begin(), kStates.handled.end(), false) == kStates.handled.end(),
                "every state has a handler");

  engine::GameObject* target = Atk_Target_OJ_Return();
  const glm::vec3 pos = object().world_position();
  // With no target the zombie's own position stands in, so handlers see a distance of 0 rather
  // than a bad pointer. They must still test the target before using it.
  const Frame frame{dt, target, pos, target ? target->world_position() : pos};
  const auto state = static_cast<size_t>(Zombie_Action_State);
  // Guards the table access. A negative state becomes a huge number in the cast to size_t and is
  // caught by this one comparison as well.
  if (state >= kStates.handlers.size()) {
    Zombie_Action_State = STATE::MOVE_INIT;  // not a state of this list: walk at the target
    return;
  }
  (this->*kStates.handlers[state])(frame);
}

// --- Damage -----------------------------------------------------------------------------------------

void ZOMBIE_Script::Zombie_Damage_Operation(const ZOMBIE_HIT_DATA& hit) {
  // Callers skip the dead, but a hit that still arrives (two pellets of one
  // shotgun blast, a strike and a shot in the same frame) must neither count
  // the kill twice nor restart the death.
  if (Zombie_HP_MAX <= 0 || Zombie_HP_NOW <= 0) return;
  // Boss_Type_Check was set from the row's type in Zombie_Init. The two paths subtract different
  // amounts, so a hit must go through exactly one of them.
  if (Boss_Type_Check) {
    Boss_Zombie_Damage(hit);
  } else {
    Normal_Zombie_Damage(hit);
  }
}

void ZOMBIE_Script::Normal_Zombie_Damage(const ZOMBIE_HIT_DATA& hit) {
  // During this tutorial step the screamer cannot be hurt. Returning here also means that no
  // damage number appears.
  if (Zombie_Type == ZOMBIE_TYPE::SCREAMER && Tutorial_Index() == kTutorial_Screamer_Step) return;
  Zombie_HP_NOW -= hit.Damage_Value;
  if (Zombie_HP_NOW <= 0) {
    // Chooses between falling as a physics body and playing a death animation. A zombie in the air
    // or on a wall has no ground to play the animation on, bats and dogs always fall, and the
    // broken arrow throws its victims.
    const bool ragdoll = hit.Weapon_Type == WEAPON_TYPE::BROKEN_ARROW || Zombie_Type == ZOMBIE_TYPE::BAT ||
                         Zombie_Type == ZOMBIE_TYPE::DOG ||
                         Is_Any(Zombie_Action_State, {STATE::JUMP_START, STATE::JUMPING, STATE::CLIMB}) ||
                         Defense_Die_State == DEFENSE_DIE_STATE::RAGDOLL;
    Die_Start(hit, ragdoll);
    Zombie_Sound_Start(ZOMBIE_SOUND_KIND::DEAD);
  } else if (Zombie_Type != ZOMBIE_TYPE::RUSH &&
             !Is_Any(Zombie_Action_State,
                     {STATE::JUMP_START, STATE::JUMPING, STATE::CLIMB_START, STATE::CLIMB_MOVE, STATE::CLIMB,
                      STATE::SCREAMER_START, STATE::SCREAMER_MOVE, STATE::DEFENSE_JUMPING, STATE::DEFENSE_FALL,
                      STATE::DEFENSE_RUSH_MOVE, STATE::DEFENSE_RUSH_ATK})) {
    // Damage adds up over several hits until it reaches a share of the full hit points, and only
    // then does the zombie flinch. If the share were 0.3, a zombie with 200 points would flinch at
    // 60. Anything above the limit is dropped with the reset. Rush zombies and the states listed
    // above never get here.
    Damage_Wait_Point += static_cast<float>(hit.Damage_Value);
    if (Damage_Wait_Point >= Damage_Ani_Percent * static_cast<float>(Zombie_HP_MAX)) {
      Damage_Wait_Point = 0.0f;
      // In Defense the reaction only plays and starts a timer, and the state goes on. In other
      // modes the zombie really stops and waits.
      if (Game_Mode() == GAME_MODE::DEFENSE) {
        Defense_Damage_Ani_Time = 2.0f;
        Animator_Play(ZOMBIE_ANI_INDEX::ANI_DEFENSE_DAMAGE);
      } else {
        Zombie_Wait_Time = 0.0f;
        // Cancels a strike that is already counting down; otherwise the flinching zombie would
        // still hit when the delay ran out.
        Atk_Routine_Stop();
        Animator_Play(ZOMBIE_ANI_INDEX::ANI_DAMAGE);
        Zombie_Action_State = STATE::WAIT;
      }
    }
  }
  // Reached by survivors and the dead alike, and only after the subtraction, because the bonus
  // coin depends on the hit points left.
  Damage_Number_UI_OJ_Make(hit);
}

void ZOMBIE_Script::Boss_Zombie_Damage(const ZOMBIE_HIT_DATA& hit) {
  // Bosses count hits, not weapon damage.
  const int a = hit.Weapon_Type == WEAPON_TYPE::BROKEN_ARROW
                    ? static_cast<int>(GameConst::Boss_BrokenArrow_Damage_Percent * static_cast<float>(Zombie_HP_MAX))
                    : (hit.Head_Shot_Check ? 2 : 1);
  // The broken arrow takes a share of the full hit points, cut to a whole number: a share of 0.25
  // on 30 points would take 7. Any other hit takes 2 on the head and 1 elsewhere, whatever its
  // Damage_Value.
  Zombie_HP_NOW -= a;
  if (Zombie_HP_NOW <= 0) {
    // The second boss always falls as a ragdoll; the first dies by animation, even from a broken
    // arrow.
    Die_Start(hit, Zombie_Type == ZOMBIE_TYPE::BOSS_2);
  } else if (hit.Weapon_Type != WEAPON_TYPE::BROKEN_ARROW && Zombie_Type == ZOMBIE_TYPE::BOSS_1 &&
             Zombie_Action_State == STATE::BOSS_1_ATK &&
             hit.Tag_Name == (Boss_1_Atk_Dir_Right ? kRightArmTag : kLeftArmTag)) {
    // Only hits on the arm now attacking count toward the stagger. Hits elsewhere, or outside
    // BOSS_1_ATK, still cost hit points but do not interrupt the attack.
    Boss_1_Damage_Wait_Point += static_cast<float>(a);
    if (GameConst::Boss_1_Damage_Ani_Percent * static_cast<float>(Zombie_HP_MAX) <= Boss_1_Damage_Wait_Point) {
      Boss_1_Damage_Wait_Point = 0.0f;
      Boss_1_Wait_Time = 0.0f;
      // Hides both arms and their glow before the state changes, so that the weak spot does not
      // stay open while the boss recovers.
      Boss_1_Arms_Show(false, false);
      Animator_Play(ZOMBIE_ANI_INDEX::ANI_BOSS_DAMAGE);
      Sound_Play("Sound_Boss_Behit_1");
      Zombie_Action_State = STATE::BOSS_1_WAIT;
    }
  }
  Damage_Number_UI_OJ_Make(hit);
}

void ZOMBIE_Script::Die_Start(const ZOMBIE_HIT_DATA& hit, bool ragdoll) {
  // An overkill would leave a negative number; 0 keeps the bar and the log sensible and still
  // makes Zombie_Damage_Operation refuse further hits.
  Zombie_HP_NOW = 0;
  Head_Shot_Check = hit.Head_Shot_Check;
  Body_Layer_Set(core::layers::NameToLayer(kZombieDieLayerName));
  Ragdoll_Start_Check = ragdoll;
  if (ragdoll) {
    // Only stored here. Ragdoll_Start uses the shot's path, the struck object and the weapon later
    // to work out the push.
    Ragdoll_Start_Pos = hit.Shot_Start_Pos;
    Ragdoll_Hit_Pos = hit.Shot_Hit_Pos;
    Ragdoll_Hit_OJ = hit.Ragdoll_Hit_OJ;
    Ragdoll_Weapon_Type = hit.Weapon_Type;
    // A running animator would go on posing the bones against the physics. Switched off, it also
    // makes later Animator_Play calls do nothing but record the index.
    if (Animator_Component) Animator_Component->set_enabled(false);
  }
  // One report per life. The count is raised before the call, so the stage cannot cause a second
  // report from inside it.
  if (Kill_Report_Count == 0) {
    Kill_Report_Count = 1;
    if (auto* l = Link()) l->Zombie_Kill_Count_Init(hit.Head_Shot_Check, hit.Weapon_Type, *this, hit.Hit_Player_Script);
  }
  // Set after the report, so the stage still sees the state in which the zombie was killed.
  Zombie_Action_State = STATE::DIE_ANI_INIT;
}

void ZOMBIE_Script::Damage_Number_UI_OJ_Make(const ZOMBIE_HIT_DATA& hit) {
  ZOMBIE_STAGE_Link* l = Link();
  if (!l) return;
  switch (Game_Mode()) {
    case GAME_MODE::SCENARIO:
    case GAME_MODE::DEFENSE: {
      DAMAGE_NUM_KIND kind = DAMAGE_NUM_KIND::NORMAL;
      // The first match wins, so a critical head shot shows as a head shot, and the weapon only
      // matters for hits that are neither.
      if (hit.Head_Shot_Check) {
        kind = DAMAGE_NUM_KIND::HEADSHOT;
      } else if (hit.Critical_Check) {
        kind = DAMAGE_NUM_KIND::CRITICAL;
      } else if (hit.Weapon_Type == WEAPON_TYPE::BROKEN_ARROW) {
        kind = DAMAGE_NUM_KIND::BROKEN_ARROW;
      } else if (hit.Weapon_Type == WEAPON_TYPE::Missile_Turret) {
        kind = DAMAGE_NUM_KIND::TURRET_BULLET;
      } else if (hit.Weapon_Type == WEAPON_TYPE::Flame_Thrower) {
        kind = DAMAGE_NUM_KIND::FLAME_THROWER;
      }
      // Shows the weapon's damage. For a boss this is not what was subtracted, as
      // Boss_Zombie_Damage counts hits instead.
      l->Damage_Number_Show(kind, hit.Damage_Value, hit.Damage_View, hit.Shot_Hit_Pos);
      break;
    }
    case GAME_MODE::BONUS:
      // A coin appears only for the killing blow and only while play is running. Hits that leave
      // the zombie alive show nothing in this mode.
      if (l->GamePlay_Running() && Zombie_HP_NOW <= 0) {
        const bool heavy = Zombie_Type == ZOMBIE_TYPE::HEAVY;
        l->Bonus_Coin_Show(heavy ? GameConst::Bonus_Heavy_Zombie_Get_Coin : GameConst::Bonus_Normal_Shot_Get_Coin, heavy,
                           hit.Shot_Hit_Pos);
      }
      break;
    case GAME_MODE::TEST:
      break;
  }
}

void ZOMBIE_Script::Ragdoll_Start() {
  if (Ragdoll_Rigidbody.empty() || !engine::PhysicsWorld::of(world())) {
    // Without bodies or a physics world nothing would fall, so the flag marks this death as one to
    // be moved by script.
    Ragdoll_Scripted = true;
    return;
  }
  // Bodies must be released before the pushes below, because a kinematic body does not react to
  // forces.
  for (engine::RigidBody* b : Ragdoll_Rigidbody) b->set_kinematic(false);
  // Parts riding on bones (head, arms) are not part of the falling body and
  // would shove it from inside; the dead need no hit boxes.
  Colliders_Scratch.clear();
  object().get_components_in_children(Colliders_Scratch, true);
  for (engine::Collider* c : Colliders_Scratch) {
    if (!c->object().get_component<engine::RigidBody>()) c->set_enabled(false);
  }
  // The struck part's body: the one on the struck object or the nearest above it.
  engine::RigidBody* struck = nullptr;
  // Starts at the struck object itself and climbs through its parents. Without a struck object, or
  // with no body above it, struck stays null and the single-body pushes are left out.
  for (engine::GameObject* o = Ragdoll_Hit_OJ.get(); o && !struck; o = o->parent()) {
    struck = o->get_component<engine::RigidBody>();
  }
  glm::vec3 dir = Ragdoll_Hit_Pos - Ragdoll_Start_Pos;
  // Start and hit at the same point give a zero vector, which normalize would turn into NaN. The
  // ragdoll then simply drops.
  dir = glm::dot(dir, dir) > 1e-12f ? glm::normalize(dir) : glm::vec3(0.0f);
  // The order decides when several cases apply: the second boss gets its own push even from a
  // broken arrow.
  if (Zombie_Type == ZOMBIE_TYPE::BOSS_2) {
    if (struck) struck->add_force(1000.0f * dir, engine::ForceMode::impulse);
  } else if (Ragdoll_Weapon_Type == WEAPON_TYPE::BROKEN_ARROW) {
    for (engine::RigidBody* b : Ragdoll_Rigidbody) {
      // The blast is centred on the start of the shot and acts on all bodies, so no struck part is
      // needed.
      b->add_explosion_force(15.0f, Ragdoll_Start_Pos, 5.0f, 0.2f, engine::ForceMode::impulse);
    }
  } else if (Game_Mode() == GAME_MODE::DEFENSE) {
    // Mode force acts over one physics step and impulse acts at once. With a step of 0.02 seconds,
    // 1000 here amounts to an impulse of 20 on each body, less than the 100 given to the struck
    // part below.
    for (engine::RigidBody* b : Ragdoll_Rigidbody) b->add_force(1000.0f * dir, engine::ForceMode::force);
  } else if (struck) {
    struck->add_force(100.0f * dir, engine::ForceMode::impulse);
  }
  if (Zombie_Type == ZOMBIE_TYPE::DOG) {
    // The dog's body is one long box on four drawn legs: a push alone slides
    // it along standing. Roll it about its back onto the side away from the
    // shot, so it lies on its flank with its legs out.
    const glm::vec3 forward = object().forward();
    // A shot travelling toward the dog's right gives -1, any other +1. Mode velocity_change
    // ignores mass, so 7 is the change in turning speed whatever the body weighs.
    const float side = glm::dot(dir, object().right()) > 0.0f ? -1.0f : 1.0f;
    for (engine::RigidBody* b : Ragdoll_Rigidbody) b->add_torque(side * 7.0f * forward, engine::ForceMode::velocity_change);
  }
}

// --- Other calls ----------------------------------------------------------------------------------------

void ZOMBIE_Script::Wander_State_Change() {
  // Only a wandering zombie responds. In any other state the call changes nothing, so a dying or
  // climbing zombie is not pulled out of what it is doing.
  if (Is_Any(Zombie_Action_State, {STATE::WANDER_INIT, STATE::WANDER_WAIT, STATE::WANDER})) {
    Zombie_Action_State = STATE::MOVE_INIT;
  }
}

engine::GameObject* ZOMBIE_Script::Atk_Target_OJ_Return() {
  // The search below runs only while no target is cached, so calling this every frame is cheap.
  if (Atk_Target_OJ) return Atk_Target_OJ.get();
  if (core::Link_Script::exists() && Game_Mode() == GAME_MODE::BONUS) {
    // In bonus mode zombies go for a point on the helicopter and not for the player.
    if (auto* heli = world().find("HELICOPTER_POINT")) Atk_Target_OJ = heli->find_descendant("LookAt_OJ");
  } else if (auto* c = dynamic_cast<engine::Component*>(Zombie_Init_Data.Target_Player_Script)) {
    // The record holds only the player's calling interface, so a cast finds the component and
    // through it the object.
    Atk_Target_OJ = &c->object();
  }
  // Last resort for every mode, also when the helicopter or the player interface is missing. If
  // this search fails too, the result is null and callers must allow for it.
  if (!Atk_Target_OJ) Atk_Target_OJ = world().find(combat::kPlayerObjectName);
  return Atk_Target_OJ.get();
}

void ZOMBIE_Script::Zombie_Atk_Start() {
  // The zombie may have died during the delay in Atk_Routine, and a dead one must not strike.
  if (Zombie_HP_NOW <= 0) return;
  // The type decides what an attack is: a projectile, a call for more zombies, or direct damage to
  // the player. Distance is not tested here, so whoever starts the attack has to judge the range.
  if (Zombie_Type == ZOMBIE_TYPE::SHOOT || Zombie_Type == ZOMBIE_TYPE::BOSS_2) {
    Throw_OJ_Make(Zombie_Throw_Index);
  } else if (Zombie_Type == ZOMBIE_TYPE::SCREAMER) {
    if (auto* l = Link()) l->Scramer_Zombie_Call_Make(Zombie_Init_Data.Scramer_Make_Order);
  } else if (combat::PLAYER_Calls* p = Zombie_Init_Data.Target_Player_Script) {
    p->Player_Damage_Operation(Zombie_Atk_Power, Zombie_Type);
  }
}

engine::GameObject* ZOMBIE_Script::Throw_OJ_Make(int n) {
  engine::GameObject* target = Atk_Target_OJ_Return();
  // A figure without a throwing point shoots from 1.5 units above its own position.
  const glm::vec3 s = Throw_Start_OJ ? Throw_Start_OJ->world_position() : object().world_position() + glm::vec3(0, 1.5f, 0);
  const glm::vec3 t = target ? target->world_position() : s;
  auto& res = engine::Resources::instance();
  // Numbers below 2000 are thrown, the rest fly directly. So 1001 loads
  // "6_Effect_Prefab/ZOMBIE_THROW_1001_OJ", and 2001 the ZOMBIE_DIRECT template of that number.
  const std::string path = std::string(n < 2000 ? "6_Effect_Prefab/ZOMBIE_THROW_" : "6_Effect_Prefab/ZOMBIE_DIRECT_") +
                           std::to_string(n) + "_OJ";
  engine::GameObject* shot = res.instantiate(world(), res.load_template(path));
  if (!shot) return nullptr;
  if (n < 2000) {
    auto* p = shot->get_component<ZOMBIE_THROW_OJ_Script>();
    // A template without the script still works, because the script is added here before it is
    // started.
    if (!p) p = &shot->add_component<ZOMBIE_THROW_OJ_Script>();
    ZOMBIE_THROW_OJ_INIT_DATA data;
    data.Start_Pos = s;
    // Aims at a point ahead of the target along its facing. A target at z 10 that faces toward z 0
    // is aimed at around z 9.
    data.Target_Pos = t + (target ? target->forward() : glm::vec3(0.0f));
    data.Atk_Power = Zombie_Atk_Power;
    // The projectile's own hit points are a fifth of the thrower's full value, so a zombie with
    // 500 throws one with 100. Tougher zombies thus throw tougher projectiles.
    data.Throw_OJ_HP = 0.2f * static_cast<float>(Zombie_HP_MAX);
    data.Destroy_OK = true;
    data.GamePlay_Script = Zombie_Init_Data.GamePlay_Script;
    data.Target_Player_Script = Zombie_Init_Data.Target_Player_Script;
    p->Throw_Init(data);
  } else {
    auto* p = shot->get_component<ZOMBIE_DIRECT_OJ_Script>();
    if (!p) p = &shot->add_component<ZOMBIE_DIRECT_OJ_Script>();
    ZOMBIE_DIRECT_OJ_INIT_DATA data;
    data.Start_Pos = s;
    data.Target_Pos = t;
    data.Atk_Power = Zombie_Atk_Power;
    const bool boss = Zombie_Type == ZOMBIE_TYPE::BOSS_2;
    // Only the second boss uses its own share here; other shooters keep the fifth used for thrown
    // ones.
    data.Throw_OJ_HP = (boss ? GameConst::Boss_2_Direct_HP_Percent : 0.2f) * static_cast<float>(Zombie_HP_MAX);
    data.Heart_Syetem_Check = boss;
    data.Destroy_OK = true;
    data.GamePlay_Script = Zombie_Init_Data.GamePlay_Script;
    data.Target_Player_Script = Zombie_Init_Data.Target_Player_Script;
    p->Direct_Init(data);
  }
  return shot;
}

// --- Hit-point bar ------------------------------------------------------------------------------------

void ZOMBIE_Script::HP_Operation() {
  if (!Zombie_HP_UI_OJ || Game_Mode() == GAME_MODE::BONUS) {
    HP_Bar_View_Check = false;
    return;
  }
  // Hidden first and shown again only if every test below passes, so no path can leave an old bar
  // on screen.
  Zombie_HP_UI_OJ->set_active(false);
  engine::GameObject* target = Atk_Target_OJ.get();
  if (target && !Is_Any(Zombie_Action_State, {STATE::DIE_ANI_INIT, STATE::DIE_ANI})) {
    Zombie_HP_UI_OJ->look_at(target->world_position());
    const float distance = glm::distance(Zombie_HP_UI_OJ->world_position(), target->world_position());
    // Shown within 5 units, or farther away when HP_Bar_View_Check was set since the last frame.
    // The flag is cleared at the end, so whoever wants the bar kept must set it every frame.
    if (distance <= 5.0f || HP_Bar_View_Check) {
      Zombie_HP_UI_OJ->set_active(true);
      if (Zombie_HP_Gauge_Img && Zombie_HP_MAX > 0) {
        // The gauge shrinks along x by the share left: 30 of 120 hit points gives 0.25.
        Zombie_HP_Gauge_Img->transform().scale.x =
            static_cast<float>(Zombie_HP_NOW) / static_cast<float>(Zombie_HP_MAX);
      }
      // Beyond 5 units the bar grows with distance, which keeps its size on screen about the same:
      // at 20 units the scale is 2. Nearer than that it stays at 0.5.
      const float s = std::max(distance * 0.1f, 0.5f);
      Zombie_HP_UI_OJ->transform().scale = glm::vec3(s, s, 1.0f);
    }
  }
  HP_Bar_View_Check = false;
}

// --- Movement ---------------------------------------------------------------------------------------

void ZOMBIE_Script::Navi_Move_Resume() {
  // Kept apart from the agent's own switch, so a zombie without an agent can still be told to walk
  // and to stop.
  Navi_On = true;
  if (Navi_Agent_Component) {
    Navi_Agent_Component->set_enabled(true);
    Navi_Agent_Component->set_stopped(false);
    Navi_Agent_Component->speed = Navi_Speed;
  }
  // A goal impossibly far away, so that the next Navi_Move_To sees a changed goal and sends it to
  // the agent again.
  Navi_Sent_Destination = glm::vec3(1e9f);
}

void ZOMBIE_Script::Navi_Move_Stop() {
  // The obstacle half of this switch is left out on purpose: toggling a
  // navigation obstacle rebuilds the stage's whole mesh, and the crowd keeps
  // zombies apart by itself.
  Navi_Move_All_Stop();
}

void ZOMBIE_Script::Navi_Move_All_Stop() {
  Navi_On = false;
  if (Navi_Agent_Component) Navi_Agent_Component->set_enabled(false);
}

void ZOMBIE_Script::Navi_Speed_Set(float speed) {
  Navi_Speed = speed;
  if (Navi_Agent_Component) Navi_Agent_Component->speed = speed;
}

void ZOMBIE_Script::Navi_Move_To(const glm::vec3& target, float dt) {
  // States may call this every frame; while navigation is stopped it does nothing.
  if (!Navi_On) return;
  engine::NavAgent* agent = Navi_Agent_Component;
  if (agent && agent->active_and_enabled() && agent->on_navmesh()) {
    // Ask the crowd only when the goal has moved, not every frame.
    if (glm::distance(target, Navi_Sent_Destination) > 0.25f && agent->set_destination(target)) {
      // Remembered only when the agent accepted the goal. A refused one counts as not sent and is
      // tried again on the next call.
      Navi_Sent_Destination = target;
    }
    return;
  }
  // From here on there is no usable agent or mesh, and the zombie walks in a straight line,
  // without avoiding anything.
  if (Navi_Speed <= 0.0f) return;
  const glm::vec3 pos = object().world_position();
  // Height is left out of both the turn and the step, so the zombie neither tilts nor climbs
  // toward a higher target.
  glm::vec3 flat{target.x - pos.x, 0.0f, target.z - pos.z};
  if (glm::dot(flat, flat) > 1e-8f) object().set_world_rotation(Look_Rotation(flat));
  Move_Straight_Toward(glm::vec3(target.x, pos.y, target.z), Navi_Speed, dt);
}

bool ZOMBIE_Script::Move_Straight_Toward(const glm::vec3& target, float speed, float dt) {
  const glm::vec3 pos = object().world_position();
  const glm::vec3 to = target - pos;
  const float dist = glm::length(to);
  const float step = speed * dt;
  // Lands exactly on the target when one step would reach or pass it: speed 2 over 0.1 seconds
  // covers 0.2, so a gap of 0.15 is closed at once. The second test prevents a division by zero
  // below when the step is 0.
  if (dist <= step || dist < 1e-5f) {
    object().set_world_position(target);
    return true;
  }
  object().set_world_position(pos + to * (step / dist));
  return false;
}

void ZOMBIE_Script::Warp_To(engine::GameObject* marker, bool with_rotation) {
  // Accepting null lets callers pass a marker lookup straight in; the zombie then stays put.
  if (!marker) return;
  object().set_world_position(marker->world_position());
  if (with_rotation) object().set_world_rotation(marker->world_rotation());
  // An active agent keeps a position of its own and has to be moved along with the object. A
  // disabled one is left alone.
  if (Navi_Agent_Component && Navi_Agent_Component->active_and_enabled()) Navi_Agent_Component->warp(marker->world_position());
}

// --- Facing -------------------------------------------------------------------------------------------

glm::quat ZOMBIE_Script::SmoothLookAk(const glm::vec3& target, float rate, float dt) const {
  const glm::vec3 dir = target - object().world_position();
  const glm::quat from = object().world_rotation();
  if (glm::dot(dir, dir) < 1e-12f) return from;
  // Turns by a share of the remaining angle: rate 5 over 0.02 seconds closes a tenth of it. The
  // clamp keeps a long frame from turning past the target.
  return glm::slerp(from, Look_Rotation(dir), std::clamp(dt * rate, 0.0f, 1.0f));
}

void ZOMBIE_Script::LookAt_Object(const glm::vec3& target, float dt, float rate) {
  // The tilt is removed after the blend, so a target above or below turns the zombie without
  // leaning it.
  object().set_world_rotation(Yaw_Only(SmoothLookAk(target, rate, dt)));
}

void ZOMBIE_Script::Target_LookAt(float dt, float rate) {
  if (engine::GameObject* t = Atk_Target_OJ.get()) LookAt_Object(t->world_position(), dt, rate);
}

void ZOMBIE_Script::Face_Yaw_Only(const glm::vec3& target) {
  // Turns at once, unlike LookAt_Object, which takes several frames. It suits placement, where no
  // earlier facing should show.
  object().set_world_rotation(Yaw_Only(Look_Rotation(target - object().world_position())));
}

// --- Animation, sound, routines --------------------------------------------------------------------

void ZOMBIE_Script::Ani_Names_Resolve() {
  using A = ZOMBIE_ANI_INDEX;
  // Fills the table that Animator_Play reads by index. Names hold the numbers drawn in
  // Zombie_Init, for example "WALK_103", so a number changed later has no effect until this runs
  // again.
  auto set = [&](A i, std::string name) { Ani_Names[static_cast<size_t>(i)] = std::move(name); };
  set(A::ANI_IDLE, Zombie_Type == ZOMBIE_TYPE::RUSH ? "RUSH_IDLE" : "IDLE");
  set(A::ANI_MOVE, "WALK_" + std::to_string(Ani_Walk_Index));
  set(A::ANI_WANDER, "WANDER");
  set(A::ANI_RUSH, "RUSH");
  set(A::ANI_JUMP_START, "JUMP_START_" + std::to_string(Ani_Jump_Start_Index));
  set(A::ANI_JUMP_END, "JUMP_END");
  set(A::ANI_CLIMB, "CLIMB_" + std::to_string(Ani_Climb_Index));
  set(A::ANI_DEFENSE_RUN_JUMP, "DEFENSE_RUN_JUMP_START");
  set(A::ANI_DEFENSE_CLIMB, "DEFENSE_CLIMB");
  set(A::ANI_ATK, "ATTACK_" + std::to_string(Ani_Atk_Index));
  set(A::ANI_BOSS_1_ATK_Left, "ATTACK_LEFT");
  set(A::ANI_BOSS_1_ATK_Right, "ATTACK_RIGHT");
  set(A::ANI_BOSS_2_FLY, "FLY");
  set(A::ANI_BOSS_2_ATK, "ATTACK");
  set(A::ANI_DAMAGE, "BEHIT");
  set(A::ANI_DEFENSE_DAMAGE, "DEFENSE_BEHIT");
  set(A::ANI_BOSS_DAMAGE, "BOSS_BEHIT");
  set(A::ANI_RUSH_HOWL, "RUSH_HOWL");
  set(A::ANI_BOSS_HOWL, "BOSS_HOWL");
  set(A::ANI_BACK_STEP, "BACK_STEP");
  set(A::ANI_DIE, "DEATH_" + std::to_string(Ani_Die_Index));
  set(A::ANI_HEADSHOT, "HEAD_DEATH_" + std::to_string(Ani_Head_Death_Index));
}

void ZOMBIE_Script::Animator_Play(ZOMBIE_ANI_INDEX index) {
  using A = ZOMBIE_ANI_INDEX;
  // Recorded even when no animator is running, so the index tells what was asked for, not what is
  // visible.
  Ani_Index_Now = index;
  // Stands before the animator test, so the bark is heard even if no animation can play.
  if (index == A::ANI_ATK && Zombie_Type == ZOMBIE_TYPE::DOG) {
    const std::string name = "Sound_Dog_Attack_0" + std::to_string(Rand_Int(1, 2));
    Sound_Play(name.c_str());
  }
  if (!Animator_Component || !Animator_Component->enabled()) return;
  const std::string& name = Ani_Names[static_cast<size_t>(index)];
  switch (index) {
    case A::ANI_JUMP_START:
    case A::ANI_DEFENSE_RUN_JUMP:
    case A::ANI_DEFENSE_CLIMB:
    case A::ANI_DAMAGE:
    case A::ANI_DEFENSE_DAMAGE:
    case A::ANI_RUSH_HOWL:
    case A::ANI_BACK_STEP:
    case A::ANI_DIE:
    case A::ANI_HEADSHOT:
      // The cases above start at once, because a blend would soften the first moment of a jump,
      // hit or death. Everything else fades in over kCrossFade.
      Animator_Component->play(name);
      break;
    default:
      Animator_Component->cross_fade(name, kCrossFade);
      break;
  }
}

void ZOMBIE_Script::Zombie_Sound_Start(ZOMBIE_SOUND_KIND kind) {
  // Whole names, so a strike's sixty deaths build no strings. One draw of 1..2 picks the variant.
  static constexpr const char* kIdle[] = {"Sound_Zombie_Idle_1", "Sound_Zombie_Idle_2"};
  static constexpr const char* kDog_Die[] = {"Sound_Dog_Die_01", "Sound_Dog_Die_02"};
  static constexpr const char* kDead[] = {"Sound_Zombie_Dead_1", "Sound_Zombie_Dead_2"};
  // The kind is tested first, so a dog's idle sound is the ordinary zombie one; only its death
  // sound differs.
  const char* const* names = kind == ZOMBIE_SOUND_KIND::IDLE       ? kIdle
                             : Zombie_Type == ZOMBIE_TYPE::DOG ? kDog_Die
                                                               : kDead;
  // The clamp protects the array access below: the index is 0 or 1 whatever the draw returns.
  const int variant = std::clamp(Rand_Int(1, 2), 1, 2);
  Sound_Play(names[variant - 1]);
}

void ZOMBIE_Script::Sound_Play(const char* name) { core::SoundManager::i().Sound_SE_Play(name); }

void ZOMBIE_Script::Atk_Routine_Start(float wait) {
  // Drops a strike still waiting, so a zombie never has two pending at once.
  Atk_Routine_Handle.cancel();
  Atk_Routine_Handle = world().routines().start(object(), Atk_Routine(wait));
}

void ZOMBIE_Script::Atk_Routine_Stop() { Atk_Routine_Handle.cancel(); }

engine::Routine ZOMBIE_Script::Atk_Routine(float wait) {
  co_await engine::wait_seconds(wait);
  // Runs only if nothing cancelled the wait; Zombie_Atk_Start then checks again that the zombie is
  // alive.
  Zombie_Atk_Start();
}

void ZOMBIE_Script::Curve_Move_Init(const glm::vec3& start, const glm::vec3& target) {
  Curve_Height_MAX = GameConst::Jump_Zombie_Height_MAX;
  Curve_Move_Speed = GameConst::Jump_Zombie_Move_Speed;
  Curve_Gravity = GameConst::Jump_Zombie_Gravity;
  Curve_Elapsed_Time = 0.0f;
  Curve_Start_Pos = start;
  Curve_Target_Pos = target;
  // The jump begins exactly at the given start, even if the zombie stood slightly off it, so the
  // solved arc fits.
  object().set_world_position(start);
  const Curve_Solution c = Curve_Solve(start, target, Curve_Height_MAX, Curve_Gravity);
  Curve_Dir_X = c.dir.x;
  Curve_Dir_Y = c.dir.y;
  Curve_Dir_Z = c.dir.z;
  Curve_Move_Total_Time = c.total_time;
  // Raised before the routine starts and lowered when it lands, so other code can tell from it
  // whether the flight is still going on.
  Curve_Moving = true;
  // Two flights at once would both write the position each frame, so an earlier one is stopped
  // first.
  Curve_Move_Handle.cancel();
  Curve_Move_Handle = world().routines().start(object(), Curve_Move_Routine());
}

engine::Routine ZOMBIE_Script::Curve_Move_Routine() {
  const Curve_Solution c{{Curve_Dir_X, Curve_Dir_Y, Curve_Dir_Z}, Curve_Move_Total_Time};
  while (true) {
    co_await engine::next_frame();
    // Curve_Move_Speed scales time and not distance, so the arc keeps its shape: a total time of 2
    // at speed 4 is flown in half a second.
    Curve_Elapsed_Time += world().time().delta_time() * Curve_Move_Speed;
    if (Curve_Elapsed_Time >= Curve_Move_Total_Time) break;
    object().set_world_position(Curve_Point(Curve_Start_Pos, c, Curve_Gravity, Curve_Elapsed_Time));
  }
  // Past the flight time the arc runs on below the landing; a long frame
  // would leave the zombie under the ground it jumped onto. It lands on it.
  Curve_Elapsed_Time = Curve_Move_Total_Time;
  object().set_world_position(Curve_Target_Pos);
  Curve_Moving = false;
}

void ZOMBIE_Script::Boss_1_Arms_Show(bool left, bool right) {
  // The tagged objects carry the colliders, so hiding an arm also takes away the weak spot that
  // can be hit. Arms and glow of a side always switch together.
  for (auto& a : Boss_1_Left_Arm_OJ) if (a) a->set_active(left);
  for (auto& a : Boss_1_Left_Effect_OJ) if (a) a->set_active(left);
  for (auto& a : Boss_1_Right_Arm_OJ) if (a) a->set_active(right);
  for (auto& a : Boss_1_Right_Effect_OJ) if (a) a->set_active(right);
}

void ZOMBIE_Script::Body_Layer_Set(int layer) {
  // A negative number, the usual answer for an unknown layer name, leaves the layers as they are.
  if (layer < 0) return;
  object().set_layer(layer);
  Colliders_Scratch.clear();
  object().get_components_in_children(Colliders_Scratch, true);
  // Besides the root only objects with a collider change, since hits are told apart by the layer
  // of what they strike.
  for (engine::Collider* c : Colliders_Scratch) c->object().set_layer(layer);
}

ZOMBIE_STAGE_Link* ZOMBIE_Script::Link() {
  if (Stage_Link_Override) return Stage_Link_Override;
  // The conversion is made in zombie_register.cpp, where the controller's full class is known;
  // here its pointer is only passed on. A null controller stays null.
  ZOMBIE_STAGE_Link* link = Stage_Link_Of(Zombie_Init_Data.GamePlay_Script);
  if (!link && !Link_Missing_Logged) {
    // Callers ask for the link often, so the warning is written once per zombie and then kept
    // quiet.
    Link_Missing_Logged = true;
    engine::log::warn("zombie {} has no stage controller; kills and calls for help go nowhere", Zombie_Make_ID);
  }
  return link;
}

ZOMBIE_Calls* Find_Zombie(engine::GameObject* object) {
  // A hit usually lands on a child such as a head or an arm, so the search climbs from the struck
  // object to the one that holds the script.
  for (engine::GameObject* o = object; o; o = o->parent()) {
    if (auto* z = o->get_component<ZOMBIE_Script>()) return z;
  }
  return nullptr;
}

ZOMBIE_Calls* As_Zombie(engine::Component& component) {
  // Applied to a reference, typeid gives the real class of the component, not the base class it is
  // passed as.
  const std::type_info* type = &typeid(component);
  // The stage's own zombies: their exact class makes the cast a fixed step.
  if (type == &typeid(ZOMBIE_Script)) return static_cast<ZOMBIE_Script*>(&component);
  // Any other class: whether it is a zombie never changes, so only zombie
  // classes pay for the cross-cast.
  thread_local std::unordered_map<const std::type_info*, bool> known;
  auto it = known.find(type);
  if (it == known.end()) it = known.emplace(type, dynamic_cast<ZOMBIE_Calls*>(&component) != nullptr).first;
  return it->second ? dynamic_cast<ZOMBIE_Calls*>(&component) : nullptr;
}

ZOMBIE_Calls* Zombie_On(const engine::GameObject& object) {
  // Looks only at this object and not at its parents, unlike Find_Zombie, and accepts any class
  // that implements ZOMBIE_Calls.
  for (const auto& c : object.components()) {
    if (ZOMBIE_Calls* z = As_Zombie(*c)) return z;
  }
  return nullptr;
}

void ZOMBIE_Script::Scream_Overlay_Show() {
  if (ZOMBIE_STAGE_Link* l = Link()) l->Scream_Overlay_View();
}

void SCREAMER_UI_IMG_Script::on_enable() {
  // The part is hidden in the template; only a scream shows it, and the stage
  // puts the overlay over its HUD.
  for (engine::GameObject* o = &object(); o; o = o->parent()) {
    if (auto* z = o->get_component<ZOMBIE_Script>()) {
      z->Scream_Overlay_Show();
      return;
    }
  }
}

void ZOMBIE_GALLERY_Script::load_fields(const engine::Json& f) {
  // A missing or non-integer "Index" leaves the default in place.
  if (auto it = f.find("Index"); it != f.end() && it->is_number_integer()) Index = it->get<int>();
}

void ZOMBIE_GALLERY_Script::start() {
  auto* z = object().get_component<ZOMBIE_Script>();
  if (!z) {
    engine::log::warn("gallery object '{}' holds no zombie", object().name());
    return;
  }
  ZOMBIE_INIT_DATA init;
  init.Zombie_Index = Index;
  init.Zombie_Make_ID = Index;
  // From 51 on the numbers are bosses, odd for the first and even for the second: 51 is BOSS_1, 52
  // is BOSS_2. Lower numbers are placed as normal zombies.
  init.Make_Type = Index >= 51 ? (Index % 2 == 0 ? ZOMBIE_MAKE_TYPE::BOSS_2 : ZOMBIE_MAKE_TYPE::BOSS_1)
                               : ZOMBIE_MAKE_TYPE::NORMAL;
  // Zombie_Init may turn the zombie toward a target or move it, so its place in the gallery is
  // remembered and put back afterwards.
  const glm::vec3 at = object().world_position();
  const glm::quat facing = object().world_rotation();
  z->Zombie_Init(init);
  object().set_world_position(at);
  object().set_world_rotation(facing);
}

}  // namespace zombies
