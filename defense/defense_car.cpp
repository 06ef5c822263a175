/*
 * Runs the Defense car: the road scrolling beneath it, its animation clips, a turret that fires
 * missiles, and flame throwers. The car's HP sets the speed the road works toward, and the road
 * script repairs that HP at intervals. The road, the weapons and the missile stay idle until their
 * init or start calls have set Operation_Check. The turret picks a zombie and launches a missile,
 * which flies on its own and explodes. Missiles and flames both walk the gameplay's Zombie_Script
 * list and deal damage through a hit record built by one shared helper.
 */
#include "defense/defense_car.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "core/sound_manager.h"
#include "data/game_const.h"
#include "defense/defense_hud.h"
#include "defense/defense_mode.h"
#include "defense/defense_rules.h"
#include "engine/animation.h"
#include "engine/log.h"
#include "engine/render_components.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace defense {

using data::GameConst;

// Null without a gameplay, and also when the running mode is not DEFENSE_Mode, since the cast then
// fails. Callers must test the result.
DEFENSE_Mode* Defense_Link::mode() const {
  combat::GAMEPLAY_Script* g = gameplay();
  return g ? dynamic_cast<DEFENSE_Mode*>(g->Mode.get()) : nullptr;
}

namespace {

// The damage dealt and the damage shown are the same figure, and a car weapon scores no head shot
// or critical. The shot line is synthetic: a zombie at (2, 0, 5) gets start (2, 0, 5) and hit
// point (2, 1, 5).
zombies::ZOMBIE_HIT_DATA Car_Weapon_Hit(int power, const glm::vec3& zombie_pos, data::WEAPON_TYPE type,
                                        combat::PLAYER_Calls* player) {
  zombies::ZOMBIE_HIT_DATA hit;
  hit.Damage_Value = hit.Damage_View = power;
  hit.Shot_Start_Pos = zombie_pos;
  hit.Shot_Hit_Pos = zombie_pos + glm::vec3(0.0f, 1.0f, 0.0f);
  hit.Head_Shot_Check = hit.Critical_Check = false;
  hit.Weapon_Type = type;
  hit.Hit_Player_Script = player;
  return hit;
}

// The body's middle, where a flame or a blast finds a zombie.
constexpr float kBody_Middle = 1.0f;  // [Units: m] above the zombie's feet

}  // namespace

// --- the road ---------------------------------------------------------------------------------

void DEFENSE_MAP_Script::load_fields(const engine::Json& f) {
  Ani_Move_Name = f.value("Ani_Move_Name", Ani_Move_Name);
  // The length is the fmod divisor in update(), so it is held at 1 or more; a zero would make the
  // offset NaN.
  Tile_Length = std::max(1.0f, f.value("Tile_Length", Tile_Length));
  Metres_Per_Speed = f.value("Metres_Per_Speed", Metres_Per_Speed);
}

void DEFENSE_MAP_Script::start() {
  // The stage's own road shows from the first frame, so a fly-in that plays
  // before the stage starts looks at it and not at every map at once.
  Defense_Map_Show_For_Hub(world());
}

// Looks the ground up by Ani_Move_Name, so the fields must be loaded first. Without that object
// the speed and the repairs still run, only nothing slides.
void DEFENSE_MAP_Script::Map_Init(combat::GAMEPLAY_Script* gameplay) {
  link_.GamePlay = gameplay;
  ground_ = object().find_descendant(Ani_Move_Name);
  if (!ground_) engine::log::warn("Defense map '{}' has no '{}' to scroll", object().name(), Ani_Move_Name);
}

void DEFENSE_MAP_Script::Map_Ani_Start() {
  Ani_Start_Speed = 0.0f;
  Operation_Check = true;
}

int DEFENSE_MAP_Script::Map_Speed_Km() const { return Car_Speed_Km(Ani_Start_Speed); }

// Reads 0 as soon as the target speed is 0, even while the road is still rolling. Otherwise it is
// the share of the full scroll speed: half that speed gives 0.5.
float DEFENSE_MAP_Script::Map_Speed_Gauge() const {
  if (Map_Speed <= 0.0f) return 0.0f;
  return std::clamp(Ani_Start_Speed / GameConst::defense_background_scroll_movement_speed, 0.0f, 1.0f);
}

void DEFENSE_MAP_Script::update() {
  if (!Operation_Check) return;
  const float dt = world().time().delta_time();
  if (dt <= 0.0f) return;
  DEFENSE_Mode* m = link_.mode();
  // Without a Defense mode there is no HP to read, so the road is given a target speed of 0.
  Map_Speed = m ? Car_Target_Speed(m->Defense_Car_HP_Now, m->Defense_Car_HP_Max) : 0.0f;
  Ani_Start_Speed = Car_Speed_Step(Ani_Start_Speed, Map_Speed, dt);
  // "GROUND_ANI": the road and its verges slide back under the car and repeat.
  Scroll_Offset = std::fmod(Scroll_Offset + Ani_Start_Speed * Metres_Per_Speed * dt, Tile_Length);
  // The offset wraps by whole tiles: with a Tile_Length of 10, 9.5 plus a step of 1 becomes 0.5.
  // The ground must therefore repeat every Tile_Length for the jump to stay unseen.
  if (engine::GameObject* ground = ground_.get()) ground->transform().position.z = Scroll_Offset;
  if (!m) return;
  Recovery_Time_Now += dt;
  if (Recovery_Time_Now >= static_cast<float>(GameConst::defense_car_recovery_time_sec)) {
    // Restarting from zero drops any overshoot, so a long frame gives one repair at most.
    Recovery_Time_Now = 0.0f;
    const int repair = Car_Repair_Per_Tick(m->Defense_Goal_Distance_Now, m->Defense_Goal_Distance_Max);
    m->Defense_Car_HP_Now = std::min(m->Defense_Car_HP_Now + repair, m->Defense_Car_HP_Max);
  }
}

// --- the car ---------------------------------------------------------------------------------------

void DEFENSE_CAR_Script::awake() {
  Animation_Component = object().get_component<engine::Animator>();
  if (!Animation_Component) engine::log::warn("Defense car '{}' has no animation player", object().name());
  const char* names[2] = {"Flame_Thrower_L", "Flame_Thrower_R"};
  // Index 0 is the left thrower and 1 the right, and kFlame_Clip is read with the same index.
  // Parts that are not found stay null, and later uses test for that.
  for (size_t i = 0; i < 2; ++i) {
    Flame_Thrower_OJ[i] = object().find_descendant(names[i]);
    if (engine::GameObject* f = Flame_Thrower_OJ[i].get()) {
      Flame_Thrower_Script[i] = f->get_component<FLAME_THROWER_Script>();
      Flame_Thrower_Animation[i] = f->get_component<engine::Animator>();
      flame_fire_[i] = f->find_child("Flame_Fire");
    }
  }
}

void DEFENSE_CAR_Script::Vehicle_Ani_Play(const char* clip) {
  if (engine::Animator* a = Animation_Component.get()) a->play(clip);
}

void DEFENSE_CAR_Script::Vehicle_Ani_Speed_Set(float speed) {
  if (engine::Animator* a = Animation_Component.get()) a->set_float(engine::Animator::kSpeedParameter, speed);
}

void DEFENSE_CAR_Script::Flame_Thrower_Ani_Start() {
  for (size_t i = 0; i < 2; ++i) {
    if (engine::Animator* a = Flame_Thrower_Animation[i].get()) a->play(kFlame_Clip[i]);
  }
}

const std::string& DEFENSE_CAR_Script::Clip_Now() const {
  // The result is a reference, so the empty fallback has to outlive the call.
  static const std::string kNone;
  const engine::Animator* a = Animation_Component.get();
  return a ? a->current_state() : kNone;
}

bool DEFENSE_CAR_Script::Flame_Clip_Playing(int side) const {
  if (side < 0 || side > 1) return false;
  const engine::Animator* a = Flame_Thrower_Animation[static_cast<size_t>(side)].get();
  return a && a->is_playing(kFlame_Clip[side]);
}

void DEFENSE_CAR_Script::update() {
  // The fire shows while its flame thrower's burst clip plays.
  for (size_t i = 0; i < 2; ++i) {
    if (engine::GameObject* fire = flame_fire_[i].get()) {
      const bool on = Flame_Clip_Playing(static_cast<int>(i));
      if (fire->active_self() != on) fire->set_active(on);
    }
  }
}

// --- the turret -----------------------------------------------------------------------------------

void TURRET_Script::awake() { Bullet_Start_Pos_OJ = object().find_descendant("Bullet_Start_Pos"); }

// Copies the row, so the turret keeps its own figures. It starts loaded with no search delay, so
// the first target found is fired at without a cooldown. A repeated init also halts the turret
// until Turret_Start.
void TURRET_Script::Turret_Init(combat::GAMEPLAY_Script* gameplay, const data::cCarWeapon_Upgrade& row) {
  link_.GamePlay = gameplay;
  Use_Car_Turret_Data = row;
  Atk_CoolTime_Max = row.CoolTime;
  Atk_CoolTime_Now = 0.0f;
  Atk_Shoot_Check = true;
  Target_Check_Time = 0.0f;
  Init_Check = true;
  Operation_Check = false;
}

void TURRET_Script::Turret_Start() {
  if (Init_Check) Operation_Check = true;
}

// Tests HP, state, distance and then angle. The player's height is dropped for the distance but
// the zombie's is kept: player (0, 3, 0) and zombie (3, 0, 4) are 5 apart. ATK_Angle is measured
// to either side of forward, so 30 covers a cone 60 degrees wide.
bool TURRET_Script::Target_Qualifies(const data::cCarWeapon_Upgrade& row, const glm::vec3& player_pos,
                                     const glm::vec3& forward, const glm::vec3& zombie_pos, int hp,
                                     zombies::ZOMBIE_ACTION_STATE state) {
  if (hp <= 0) return false;
  if (state == zombies::ZOMBIE_ACTION_STATE::DEFENSE_FALL_START || state == zombies::ZOMBIE_ACTION_STATE::DEFENSE_FALL)
    return false;
  const glm::vec3 p{player_pos.x, 0.0f, player_pos.z};
  const float d = glm::distance(p, zombie_pos);
  if (d < row.ATK_Min_Distance || d > row.ATK_Max_Distance) return false;
  const glm::vec2 to{zombie_pos.x - player_pos.x, zombie_pos.z - player_pos.z};
  const glm::vec2 fw{forward.x, forward.z};
  if (glm::length(to) < 1e-5f || glm::length(fw) < 1e-5f) return true;  // straight above: inside any cone
  // Rounding can push the dot product just past 1, where acos gives NaN and a zombie dead ahead
  // would be refused.
  const float c = std::clamp(glm::dot(glm::normalize(to), glm::normalize(fw)), -1.0f, 1.0f);
  return glm::degrees(std::acos(c)) <= row.ATK_Angle;
}

void TURRET_Script::update() {
  if (!Operation_Check) return;
  combat::GAMEPLAY_Script* g = link_.gameplay();
  if (!g || g->GamePlay_State_Now != combat::GAMEPLAY_STATE::GAME_PLAY) return;
  const float dt = world().time().delta_time();
  // While reloading, the search timer below stands still. A shot leaves it at kTarget_Check_Step,
  // so the next search comes after the cooldown plus that step. Neither timer runs outside
  // GAME_PLAY.
  if (!Atk_Shoot_Check) {
    Atk_CoolTime_Now += dt;
    if (Atk_CoolTime_Now >= Atk_CoolTime_Max) {
      Atk_CoolTime_Now = 0.0f;
      Atk_Shoot_Check = true;
    }
    return;
  }
  Target_Check_Time -= dt;
  if (Target_Check_Time > 0.0f) return;
  Target_Check_Time = kTarget_Check_Step;
  engine::GameObject* player = g->Player_OJ.get();
  if (!player) return;
  // Range and cone are measured from the player, not from the turret.
  const glm::vec3 player_pos = player->world_position();
  const glm::vec3 forward = player->forward();
  // The first zombie in list order that qualifies is shot at, which need not be the nearest.
  for (auto& [id, entry] : g->Zombie_Script) {
    zombies::ZOMBIE_Calls* z = entry.live();
    engine::GameObject* zo = entry.object.get();
    if (!z || !zo) continue;
    const glm::vec3 zp = zo->world_position();
    if (!Target_Qualifies(Use_Car_Turret_Data, player_pos, forward, zp, z->Zombie_HP_NOW_Return(),
                          z->Zombie_Action_State_Return()))
      continue;
    // The turret must turn before the missile is made, because the missile copies the muzzle's
    // rotation and is not steered afterwards.
    object().look_at(zp + glm::vec3(0.0f, kBody_Middle, 0.0f));
    auto& res = engine::Resources::instance();
    engine::GameObject* missile = res.instantiate(world(), res.load_template(kBullet_Path));
    if (missile) {
      engine::GameObject* muzzle = Bullet_Start_Pos_OJ ? Bullet_Start_Pos_OJ.get() : &object();
      missile->set_world_position(muzzle->world_position());
      missile->set_world_rotation(muzzle->world_rotation());
      auto* bullet = missile->get_component<TURRET_BULLET_Script>();
      if (!bullet) bullet = &missile->add_component<TURRET_BULLET_Script>();
      bullet->Turret_Bullet_Init(g, Use_Car_Turret_Data);
    }
    if (DEFENSE_Mode* m = link_.mode()) {
      if (DEFENSE_HUD_Script* hud = m->Defense_HUD()) hud->Defense_Turret_Effect_View();
    }
    // Starts the cooldown.
    Atk_Shoot_Check = false;
    Shots_Fired += 1;
    core::SoundManager::i().Sound_SE_Play("missile_launch");
    break;
  }
}

// --- the missile -----------------------------------------------------------------------------------

void TURRET_BULLET_Script::Turret_Bullet_Init(combat::GAMEPLAY_Script* gameplay, const data::cCarWeapon_Upgrade& row) {
  link_.GamePlay = gameplay;
  Use_Car_Turret_Data = row;
  Operation_Check = true;
  Life_Time = 0.0f;
}

// Flies straight along its own forward axis until it reaches the ground (y of 0 or less) or comes
// within kTouch_Radius of a living zombie's middle. A missile that outlives kLife_Time_Max is
// removed without a blast.
void TURRET_BULLET_Script::update() {
  if (!Operation_Check) return;
  const float dt = world().time().delta_time();
  if (dt <= 0.0f) return;
  Life_Time += dt;
  if (Life_Time >= kLife_Time_Max) {
    Operation_Check = false;
    object().destroy();
    return;
  }
  const glm::vec3 pos = object().world_position() + object().forward() * (GameConst::defense_turret_missile_speed * dt);
  object().set_world_position(pos);
  bool touch = pos.y <= 0.0f;
  if (!touch) {
    if (combat::GAMEPLAY_Script* g = link_.gameplay()) {
      for (auto& [id, entry] : g->Zombie_Script) {
        zombies::ZOMBIE_Calls* z = entry.live();
        engine::GameObject* zo = entry.object.get();
        if (!z || !zo || z->Zombie_HP_NOW_Return() <= 0) continue;
        if (glm::distance(zo->world_position() + glm::vec3(0.0f, kBody_Middle, 0.0f), pos) <= kTouch_Radius) {
          touch = true;
          break;
        }
      }
    }
  }
  if (touch) Explosion();
}

// Gives every living zombie in range the full Power, with no falloff, and returns how many were
// hit. Operation_Check is cleared first so that a later update cannot set the missile off again.
int TURRET_BULLET_Script::Explosion() {
  Operation_Check = false;
  const glm::vec3 pos = object().world_position();
  int hits = 0;
  if (combat::GAMEPLAY_Script* g = link_.gameplay()) {
    for (auto& [id, entry] : g->Zombie_Script) {
      zombies::ZOMBIE_Calls* z = entry.live();
      engine::GameObject* zo = entry.object.get();
      if (!z || !zo || z->Zombie_HP_NOW_Return() <= 0) continue;
      const glm::vec3 zp = zo->world_position();
      // For the turret ATK_Max_Range is the blast radius, measured to the zombie's position and
      // not its middle.
      if (glm::distance(zp, pos) > Use_Car_Turret_Data.ATK_Max_Range) continue;
      z->Zombie_Damage_Operation(Car_Weapon_Hit(Use_Car_Turret_Data.Power, zp, data::WEAPON_TYPE::Missile_Turret,
                                                g->Player_Script));
      hits += 1;
    }
  }
  auto& res = engine::Resources::instance();
  if (engine::GameObject* fx = res.instantiate(world(), res.load_template("6_Effect_Prefab/Explosion_Turret"))) {
    // A missile that dipped below the ground shows its effect at height 0.
    fx->set_world_position(glm::vec3(pos.x, std::max(pos.y, 0.0f), pos.z));
  }
  core::SoundManager::i().Sound_SE_Play("missile_explosion");
  object().destroy();
  return hits;
}

// --- the flame throwers ---------------------------------------------------------------------------

void FLAME_THROWER_Script::awake() { Size_OJ = object().find_descendant("Size_OJ"); }

void FLAME_THROWER_Script::Flame_Thrower_Init(const FLAME_THROWER_INIT_DATA& data) {
  Flame_Thrower_Data = data;
  // Stretches the visible volume to the same depth that Inside() tests.
  if (engine::GameObject* size = Size_OJ.get()) size->transform().scale = glm::vec3(1.0f, 1.0f, data.ATK_Max_Distance);
  Operation_Check = true;
}

void FLAME_THROWER_Script::Set_MeshRenderer(bool visible) {
  // The volume's meshes sit on Size_OJ's children as well as on it; hidden,
  // the burst shows its fire and not the box it burns in.
  engine::GameObject* size = Size_OJ.get();
  if (!size) return;
  size->get_components_in_children(volume_meshes_, true);
  for (engine::MeshRenderer* mesh : volume_meshes_) mesh->set_enabled(visible);
  // Drops the raw pointers, so none is kept past this call.
  volume_meshes_.clear();
}

// Turns the point into the thrower's own frame and tests a box ahead of it. Here ATK_Max_Range is
// the full width and height: with 4 and a distance of 10, local (1.5, 0, 9) is inside and (2.5, 0,
// 9) is outside.
bool FLAME_THROWER_Script::Inside(const glm::vec3& world_pos) const {
  const glm::vec3 local = glm::inverse(object().world_rotation()) * (world_pos - object().world_position());
  const float half = 0.5f * Flame_Thrower_Data.ATK_Max_Range;
  return local.z >= 0.0f && local.z <= Flame_Thrower_Data.ATK_Max_Distance && std::abs(local.x) <= half &&
         std::abs(local.y) <= half;
}

void FLAME_THROWER_Script::update() {
  if (!Operation_Check) return;
  combat::GAMEPLAY_Script* g = Flame_Thrower_Data.GamePlay_Script;
  if (!g) return;
  for (auto& [id, entry] : g->Zombie_Script) {
    zombies::ZOMBIE_Calls* z = entry.live();
    engine::GameObject* zo = entry.object.get();
    if (!z || !zo || z->Zombie_HP_NOW_Return() <= 0) continue;
    const glm::vec3 zp = zo->world_position();
    if (!Inside(zp + glm::vec3(0.0f, kBody_Middle, 0.0f))) continue;
    // Keyed by object name, so zombies need distinct names. The name is entered only once the
    // zombie is inside, so one that walks in later still burns, and it takes ATK_Power once rather
    // than every frame.
    if (!One_Check.insert(zo->name()).second) continue;  // burnt by this flame thrower already
    Burn_Count += 1;
    z->Zombie_Damage_Operation(
        Car_Weapon_Hit(Flame_Thrower_Data.ATK_Power, zp, data::WEAPON_TYPE::Flame_Thrower, Flame_Thrower_Data.Player_Script));
  }
}

}  // namespace defense
