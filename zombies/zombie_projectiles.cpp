/*
 * Solves ballistic arcs and flies two kinds of projectile, one along such an arc and one in a
 * straight line. An Init call copies the launch data, places the object and sets flying_; until
 * then update and Damage_Init do nothing. Each update either moves the object, ends it at its life
 * limit without harm, or lands it and hurts the player. The target point is fixed at launch and
 * arrival tests no distance to the player, so stepping aside does not avoid the hit.
 */
#include "zombies/zombie_projectiles.h"

#include <algorithm>
#include <cmath>

#include "combat/player_types.h"
#include "engine/log.h"
#include "engine/world.h"

namespace zombies {

Curve_Solution Curve_Solve(const glm::vec3& s, const glm::vec3& t, float height_max, float g) {
  Curve_Solution out;
  // The negated comparison also catches NaN, which g <= 0 would let through.
  if (!(g > 0.0f) || !std::isfinite(g)) g = kCurve_Standard_Gravity;
  if (!std::isfinite(height_max) || height_max < 0.0f) height_max = 0.0f;
  const float rise = t.y - s.y;
  if (!std::isfinite(rise) || !std::isfinite(t.x - s.x) || !std::isfinite(t.z - s.z)) return out;
  // h is the climb from the start to the top of the arc, and vy is the speed that gravity uses up
  // over exactly that climb.
  const float h = t.y >= s.y ? rise + height_max : height_max;
  float vy = std::sqrt(std::max(0.0f, 2.0f * g * h));
  // Flight time (vy + sqrt(vy^2 - 2 g rise)) / g, written as (d - c) / (2 g).
  const float c = -2.0f * vy;
  // With rise 0, height_max 0.5 and g 9.8, vy is 3.13, c is -6.26, d is 6.26 and the flight takes
  // 12.52 / 19.6 = 0.64 s. The larger root is the way down, after the top.
  const float d = std::sqrt(std::max(0.0f, c * c - 8.0f * g * rise));
  float time = (d - c) / (2.0f * g);
  if (!(time >= kCurve_Min_Flight_Time)) {
    // Too short to be seen (a level hop without extra height): launch so the
    // arc lands on the target after the shortest flight, rise = vy t - g t^2 / 2.
    time = kCurve_Min_Flight_Time;
    // A level hop with h = 0 had vy = 0 and time = 0; it now gets 0.5 * 9.8 * 0.45 = 2.2 m/s.
    vy = (rise + 0.5f * g * time * time) / time;
  }
  out.total_time = time;
  out.dir.y = vy;
  out.dir.x = (t.x - s.x) / time;
  out.dir.z = (t.z - s.z) / time;
  return out;
}

// The arc meets the target at e = total_time only if g is the gravity the solution was made with.
glm::vec3 Curve_Point(const glm::vec3& s, const Curve_Solution& c, float g, float e) {
  return s + glm::vec3(c.dir.x * e, c.dir.y * e - 0.5f * g * e * e, c.dir.z * e);
}

void Projectile_Player_Damage(combat::PLAYER_Calls* player, int power) {
  if (!player || player->Player_HP_Now_Return() <= 0) return;
  player->Player_Damage_Operation(power, ZOMBIE_TYPE::SHOOT);
}

// --- Lobbed ---------------------------------------------------------------------------------

void ZOMBIE_THROW_OJ_Script::load_fields(const engine::Json& f) {
  Height_MAX = f.value("Height_MAX", Height_MAX);
  Move_Speed = f.value("Move_Speed", Move_Speed);
  Gravity = f.value("Gravity", Gravity);
}

void ZOMBIE_THROW_OJ_Script::Throw_Init(const ZOMBIE_THROW_OJ_INIT_DATA& data) {
  GamePlay_Script = data.GamePlay_Script;
  Target_Player_Script = data.Target_Player_Script;
  Start_Pos = data.Start_Pos;
  Target_Pos = data.Target_Pos;
  Atk_Power = data.Atk_Power;
  Throw_OJ_HP = data.Throw_OJ_HP;
  Destroy_OK = data.Destroy_OK;
  Elapsed_Time = 0.0f;
  object().set_world_position(Start_Pos);
  Curve_Solution c = Curve_Solve(Start_Pos, Target_Pos, Height_MAX, Gravity);
  Dir_X = c.dir.x;
  Dir_Y = c.dir.y;
  Dir_Z = c.dir.z;
  Move_Total_Time = c.total_time;
  Life_Now = 0.0f;
  flying_ = true;
}

void ZOMBIE_THROW_OJ_Script::update() {
  if (!flying_) return;
  const float dt = world().time().delta_time();
  // Without time the next point is the present one, which gives look_at no direction.
  if (dt == 0.0f) return;
  Life_Now += dt;
  // Life runs in game seconds, not curve seconds: at Move_Speed 0.8 an arc longer than 5 * 0.8 = 4
  // curve seconds is removed before it lands.
  if (Life_Now >= kLife_Time) {
    flying_ = false;
    object().destroy();
    return;
  }
  Elapsed_Time += dt * Move_Speed;
  Curve_Solution c{{Dir_X, Dir_Y, Dir_Z}, Move_Total_Time};
  glm::vec3 next = Curve_Point(Start_Pos, c, Gravity, Elapsed_Time);
  // Must come before the move, while next still lies ahead of the object.
  object().look_at(next);
  object().set_world_position(next);
  if (Elapsed_Time >= Move_Total_Time) {
    // Cleared before the damage, so a later update or Damage_Init call returns early and the hit
    // lands once.
    flying_ = false;
    Player_Damamge_Check();
    object().destroy();
  }
}

void ZOMBIE_THROW_OJ_Script::Damage_Init(float damage) {
  if (!Destroy_OK || !flying_) return;
  Throw_OJ_HP -= damage;
  if (Throw_OJ_HP <= 0.0f) {
    flying_ = false;
    object().destroy();
  }
}

void ZOMBIE_THROW_OJ_Script::Player_Damamge_Check() { Projectile_Player_Damage(Target_Player_Script, Atk_Power); }

// --- Straight -------------------------------------------------------------------------------

void ZOMBIE_DIRECT_OJ_Script::load_fields(const engine::Json& f) { Move_Speed = f.value("Move_Speed", Move_Speed); }

void ZOMBIE_DIRECT_OJ_Script::Direct_Init(const ZOMBIE_DIRECT_OJ_INIT_DATA& data) {
  GamePlay_Script = data.GamePlay_Script;
  Target_Player_Script = data.Target_Player_Script;
  Start_Pos = data.Start_Pos;
  Target_Pos = data.Target_Pos;
  Atk_Power = data.Atk_Power;
  Throw_OJ_HP = data.Throw_OJ_HP;
  Heart_Syetem_Check = data.Heart_Syetem_Check;
  Destroy_OK = data.Destroy_OK;
  object().set_world_position(Start_Pos);
  object().look_at(Target_Pos);
  Life_Now = 0.0f;
  flying_ = true;
}

void ZOMBIE_DIRECT_OJ_Script::update() {
  if (!flying_) return;
  const float dt = world().time().delta_time();
  if (dt == 0.0f) return;
  Life_Now += dt;
  if (Life_Now >= kLife_Time) {
    flying_ = false;
    object().destroy();
    return;
  }
  glm::vec3 pos = object().world_position();
  glm::vec3 to = Target_Pos - pos;
  const float step = Move_Speed * dt;
  const float dist = glm::length(to);
  // Landing when the rest fits into one step prevents overshoot, and it also takes the case dist =
  // 0 before the division below.
  if (dist <= step) {
    object().set_world_position(Target_Pos);
    flying_ = false;
    Player_Damamge_Check();
    object().destroy();
    return;
  }
  object().set_world_position(pos + to * (step / dist));
}

void ZOMBIE_DIRECT_OJ_Script::Damage_Init(float damage) {
  if (!Destroy_OK || !flying_) return;
  // In hit-counting mode a Throw_OJ_HP of 3 takes three hits, however strong each one is.
  Throw_OJ_HP -= Heart_Syetem_Check ? 1.0f : damage;
  if (Throw_OJ_HP <= 0.0f) {
    flying_ = false;
    object().destroy();
  }
}

void ZOMBIE_DIRECT_OJ_Script::Player_Damamge_Check() { Projectile_Player_Damage(Target_Player_Script, Atk_Power); }

}  // namespace zombies
