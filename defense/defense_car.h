// The pieces of the Defense battle that sit on the car and the road:
//   DEFENSE_MAP_Script     one road look of the "Defense_Mode" scene: scrolls
//                          its ground ("GROUND_ANI") at the car's speed, turns
//                          the car's hit points into that speed and repairs
//                          the car as it drives;
//   DEFENSE_CAR_Script     the armoured car: its drive and bomb-jolt clips
//                          ("vehicle_Ani", "Vehicle_BombZombie") and its two
//                          flame throwers with their clips;
//   TURRET_Script          the roof turret: scans for a zombie in its ring
//                          and cone and fires a missile, then reloads;
//   TURRET_BULLET_Script   the missile: flies straight, bursts on the ground
//                          or a zombie and hurts every zombie in its blast;
//   FLAME_THROWER_Script   one flame's damage volume for a burst; a zombie is
//                          burnt once per flame thrower and stage.
// Each reads the controller and the Defense mode it was linked with; a piece
// that was never linked does nothing.
#pragma once

#include <array>
#include <string>
#include <unordered_set>
#include <vector>

#include "combat/gameplay_script.h"
#include "data/records.h"
#include "engine/objects.h"

namespace engine {
class Animator;
class MeshRenderer;
}

namespace defense {

class DEFENSE_Mode;

// The controller and its Defense mode, or nullptrs.
struct Defense_Link {
  engine::Ref<engine::Component> GamePlay;
  combat::GAMEPLAY_Script* gameplay() const { return static_cast<combat::GAMEPLAY_Script*>(GamePlay.get()); }
  DEFENSE_Mode* mode() const;
};

class DEFENSE_MAP_Script : public engine::Component {
 public:
  std::string Ani_Move_Name = "GROUND_ANI";  // the child that scrolls
  float Ani_Start_Speed = 0.0f;              // the car's speed now [Units: scroll speed, 1.2 = full]
  float Map_Speed = 0.0f;                    // the speed the car heads for
  float Recovery_Time_Now = 0.0f;            // [Units: s]
  bool Operation_Check = false;
  // JSON: "Tile_Length" (m, the road repeats every so far), "Metres_Per_Speed"
  // (how far the road moves a second at speed 1).
  float Tile_Length = 40.0f;        // [Units: m] [Limit: > 0]
  float Metres_Per_Speed = 20.0f;   // [Units: m/s per speed unit]
  float Scroll_Offset = 0.0f;       // [Units: m] how far the ground has moved, wrapped

  void load_fields(const engine::Json& fields) override;
  void start() override;
  void update() override;
  void Map_Init(combat::GAMEPLAY_Script* gameplay);
  void Map_Ani_Start();
  int Map_Speed_Km() const;
  float Map_Speed_Gauge() const;

 private:
  Defense_Link link_;
  engine::Ref<engine::GameObject> ground_;
};

class FLAME_THROWER_Script;

class DEFENSE_CAR_Script : public engine::Component {
 public:
  static constexpr const char* kFlame_Clip[2] = {"Flame_L_Shot", "Flame_R_Shot"};
  std::array<engine::Ref<engine::GameObject>, 2> Flame_Thrower_OJ;       // "Flame_Thrower_L", "Flame_Thrower_R"
  std::array<FLAME_THROWER_Script*, 2> Flame_Thrower_Script{nullptr, nullptr};
  // The car's animation player ("Animation/Defense_Car"): "vehicle_Ani", the
  // body riding the road's bumps at the car's speed, and "Vehicle_BombZombie",
  // the jolt of a blast. Each flame thrower has its own ("Animation/Defense_Flame").
  engine::Ref<engine::Animator> Animation_Component;
  std::array<engine::Ref<engine::Animator>, 2> Flame_Thrower_Animation;

  void awake() override;
  void update() override;
  void Vehicle_Ani_Play(const char* clip);
  // [Limit: 0..1] how fast "vehicle_Ani" plays: 0 at a standstill.
  void Vehicle_Ani_Speed_Set(float speed);
  void Flame_Thrower_Ani_Start();
  // The car's clip now ("" without an animation player).
  const std::string& Clip_Now() const;
  // The flame thrower's burst clip is playing.
  bool Flame_Clip_Playing(int side) const;

 private:
  std::array<engine::Ref<engine::GameObject>, 2> flame_fire_;  // each flame thrower's "Flame_Fire"
};

class TURRET_Script : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Bullet_Start_Pos_OJ;  // "Bullet_Start_Pos": the muzzle
  data::cCarWeapon_Upgrade Use_Car_Turret_Data;
  float Atk_CoolTime_Max = 0.0f, Atk_CoolTime_Now = 0.0f;  // [Units: s]
  bool Atk_Shoot_Check = false;
  float Target_Check_Time = 0.0f;  // [Units: s]
  bool Init_Check = false, Operation_Check = false;
  static constexpr float kTarget_Check_Step = 0.2f;  // [Units: s] between two scans
  static constexpr const char* kBullet_Path = "2_GamePlay_Prefab/Turret_Bullet_OJ";
  int Shots_Fired = 0;  // for tests and the run log

  void awake() override;
  void update() override;
  void Turret_Init(combat::GAMEPLAY_Script* gameplay, const data::cCarWeapon_Upgrade& row);
  void Turret_Start();
  // Whether a zombie at `zombie_pos` is a target for a turret at the player's
  // `player_pos` looking along `forward`: inside the ring, inside the cone and
  // not still dropping from above.
  static bool Target_Qualifies(const data::cCarWeapon_Upgrade& row, const glm::vec3& player_pos,
                               const glm::vec3& forward, const glm::vec3& zombie_pos, int hp,
                               zombies::ZOMBIE_ACTION_STATE state);

 private:
  Defense_Link link_;
};

class TURRET_BULLET_Script : public engine::Component {
 public:
  data::cCarWeapon_Upgrade Use_Car_Turret_Data;
  bool Operation_Check = false;
  float Life_Time = 0.0f;  // [Units: s]
  static constexpr float kLife_Time_Max = 10.0f;   // [Units: s] an unexploded missile goes
  static constexpr float kTouch_Radius = 1.0f;     // [Units: m] the missile touches a zombie's body

  void update() override;
  void Turret_Bullet_Init(combat::GAMEPLAY_Script* gameplay, const data::cCarWeapon_Upgrade& row);
  // Every live zombie within the blast takes one hit; the number hit.
  int Explosion();

 private:
  Defense_Link link_;
};

struct FLAME_THROWER_INIT_DATA {
  float ATK_Max_Distance = 0.0f;  // [Units: m] flame length
  float ATK_Max_Range = 0.0f;     // [Units: m] flame width
  int ATK_Power = 0;
  combat::GAMEPLAY_Script* GamePlay_Script = nullptr;
  combat::PLAYER_Calls* Player_Script = nullptr;
};

class FLAME_THROWER_Script : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Size_OJ;  // "Size_OJ": stretched to the flame's length
  FLAME_THROWER_INIT_DATA Flame_Thrower_Data;
  bool Operation_Check = false;
  std::unordered_set<std::string> One_Check;  // zombies this flame thrower has burnt
  int Burn_Count = 0;

  void awake() override;
  void update() override;
  void Flame_Thrower_Init(const FLAME_THROWER_INIT_DATA& data);
  void Set_MeshRenderer(bool visible);
  // Whether a point lies inside the volume (in the flame's own frame: from
  // the nozzle along +Z for the length, the width across).
  bool Inside(const glm::vec3& world_pos) const;

 private:
  std::vector<engine::MeshRenderer*> volume_meshes_;  // reused by Set_MeshRenderer
};

}  // namespace defense
