// What spitting zombies and the flying boss fire at the player: a lobbed
// object that flies a ballistic arc ("6_Effect_Prefab/ZOMBIE_THROW_<n>_OJ",
// n < 2000) and a straight-flying one ("6_Effect_Prefab/ZOMBIE_DIRECT_<n>_OJ",
// n >= 2000). Both can be shot down (Damage_Init); one that arrives always
// hurts the player, there is no collision test.
#pragma once

#include <glm/glm.hpp>

#include "engine/objects.h"
#include "zombies/zombie_types.h"

namespace zombies {

struct ZOMBIE_THROW_OJ_INIT_DATA {
  glm::vec3 Start_Pos{0.0f};
  glm::vec3 Target_Pos{0.0f};
  int Atk_Power = 0;
  float Throw_OJ_HP = 0.0f;
  bool Destroy_OK = true;
  combat::GAMEPLAY_Script* GamePlay_Script = nullptr;
  combat::PLAYER_Calls* Target_Player_Script = nullptr;
};

struct ZOMBIE_DIRECT_OJ_INIT_DATA {
  glm::vec3 Start_Pos{0.0f};
  glm::vec3 Target_Pos{0.0f};
  int Atk_Power = 0;
  float Throw_OJ_HP = 0.0f;
  bool Heart_Syetem_Check = false;  // counts hits instead of damage (the boss's shot)
  bool Destroy_OK = true;
  combat::GAMEPLAY_Script* GamePlay_Script = nullptr;
  combat::PLAYER_Calls* Target_Player_Script = nullptr;
};

// The ballistic arc of a jump or a throw from `start` to `target`: launch
// speed per axis and flight time. The arc tops out `height_max` above the
// target when the target is not lower than the start, else `height_max`
// above the start.
//
// A flight never takes less than kCurve_Min_Flight_Time: a level jump with
// no extra height (the jumping zombies' constant is 0) would otherwise have
// no flight at all and the zombie would stand at its take-off point; the
// launch is raised just enough to stay in the air that long. A gravity that
// is not positive falls back to the standard one. Every result is finite.
inline constexpr float kCurve_Min_Flight_Time = 0.45f;  // [Units: s] of curve time
inline constexpr float kCurve_Standard_Gravity = 9.8f;  // [Units: m/s^2]
struct Curve_Solution {
  glm::vec3 dir{0.0f};  // [Units: m/s] x, y, z launch speeds
  float total_time = 0.0f;  // [Units: s] of curve time
};
Curve_Solution Curve_Solve(const glm::vec3& start, const glm::vec3& target, float height_max, float gravity);
// The point of the arc after `elapsed` curve seconds.
glm::vec3 Curve_Point(const glm::vec3& start, const Curve_Solution& s, float gravity, float elapsed);

class ZOMBIE_THROW_OJ_Script : public engine::Component {
 public:
  float Height_MAX = 0.5f;  // [Units: m]
  float Move_Speed = 0.8f;  // curve seconds per game second: the arc plays at 80 %
  float Gravity = 9.8f;     // [Units: m/s^2]
  static constexpr float kLife_Time = 5.0f;  // [Units: s]

  combat::GAMEPLAY_Script* GamePlay_Script = nullptr;
  combat::PLAYER_Calls* Target_Player_Script = nullptr;
  glm::vec3 Start_Pos{0.0f}, Target_Pos{0.0f};
  float Elapsed_Time = 0.0f, Move_Total_Time = 0.0f;
  float Dir_X = 0.0f, Dir_Y = 0.0f, Dir_Z = 0.0f;
  int Atk_Power = 0;
  float Throw_OJ_HP = 0.0f;
  bool Destroy_OK = false;

  void Throw_Init(const ZOMBIE_THROW_OJ_INIT_DATA& data);
  // The player's shot struck it.
  void Damage_Init(float damage);
  void Player_Damamge_Check();
  bool Flying() const { return flying_; }

  // JSON: "Height_MAX", "Move_Speed", "Gravity".
  void load_fields(const engine::Json& f) override;
  void update() override;

 private:
  bool flying_ = false;
  float Life_Now = 0.0f;
};

class ZOMBIE_DIRECT_OJ_Script : public engine::Component {
 public:
  float Move_Speed = 5.0f;  // [Units: m/s]
  static constexpr float kLife_Time = 30.0f;  // [Units: s]

  combat::GAMEPLAY_Script* GamePlay_Script = nullptr;
  combat::PLAYER_Calls* Target_Player_Script = nullptr;
  glm::vec3 Start_Pos{0.0f}, Target_Pos{0.0f};
  int Atk_Power = 0;
  float Throw_OJ_HP = 0.0f;
  bool Heart_Syetem_Check = false;
  bool Destroy_OK = false;

  void Direct_Init(const ZOMBIE_DIRECT_OJ_INIT_DATA& data);
  void Damage_Init(float damage);
  void Player_Damamge_Check();
  bool Flying() const { return flying_; }

  // JSON: "Move_Speed".
  void load_fields(const engine::Json& f) override;
  void update() override;

 private:
  bool flying_ = false;
  float Life_Now = 0.0f;
};

// Hurts the player with a projectile's power; nothing when there is no player
// or the player is already down. The one place projectiles reach the player.
void Projectile_Player_Damage(combat::PLAYER_Calls* player, int power);

}  // namespace zombies
