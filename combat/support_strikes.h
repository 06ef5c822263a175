// Support strikes and area hazards: the air strike the player calls from the
// HUD ("BROKEN_ARROW": a chain of explosions over the zombies' ground, hits
// spread over about a second to every zombie standing in the strike zone),
// the recover kit, the explosive barrel a Scenario map may hold, and the
// scenery that shakes when a zombie brushes it.
//
// Area damage is decided by flags the trigger zones set on each zombie
// (Grenade_Area_Script, Barrel_Area_Script): a zombie counts as inside while
// at least one of its colliders on the zombie layer is in the zone.
//
// Scene objects (all optional; a map without them plays on):
//   "BROKEN_ARROW"  BROKEN_ARROW_Script; its "Effect_OJ" lists the explosion
//                   objects in firing order (each hides itself when played,
//                   see Effect_Hide); a child trigger with Grenade_Area_Script
//                   covers the ground the strike hits.
//   "BARREL_SET"    BARREL_SET_Script; "Barrels" lists the barrel objects. A
//                   barrel holds a collider tagged "Barrel_OJ" (the player
//                   shoots it) and a trigger with Barrel_Area_Script.
//   any object      OJ_SHAKE_Script with a trigger collider: a fence, a car,
//                   a sign that wobbles when a zombie walks into it.
//
// The controller's Broken_Arrow_Button_Event and Recover_Button_Event and the
// player's Broken_Arrow_Damage_Init and Barrel_Explosion are defined in
// support_strikes.cpp beside the pieces they drive.
//
// Index: pure rules; BROKEN_ARROW_Script; zones; barrels; shaking scenery;
// Effect_Hide; registration.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

#include "engine/objects.h"
#include "engine/physics.h"
#include "zombies/zombie_types.h"

namespace combat {

class PLAYER_Calls;

// --- Pure rules ----------------------------------------------------------------------------

// [Units: s] when the strike hit of the `order`-th scheduled zombie (0-based)
// falls due: order / map_entries, so the hits spread over about a second
// whatever the number of live zombies. 0 for an empty map.
float Strike_Hit_Delay(int order, int map_entries);
// One area hit (air strike, barrel, explosion) on a zombie standing at `pos`:
// it comes from the zombie itself and lands a metre up, is never a head shot
// nor a critical, and shows as a BROKEN_ARROW number.
zombies::ZOMBIE_HIT_DATA Area_Hit_Build(const glm::vec3& pos, int damage, PLAYER_Calls* player);
// [Limit: 500..999] damage of one strike hit, from the game's random source.
int Strike_Hit_Damage();
// Hit points after one recover kit: two more, at most the four hearts' 8.
int Recover_HP_After(int hp_now);
inline constexpr int kPlayer_HP_Max = 8;       // four hearts
inline constexpr int kRecover_HP_Step = 2;     // one kit
inline constexpr int kBarrel_Damage = 99999;   // a barrel blast kills whatever it catches
inline constexpr float kRecover_Effect_Time = 5.0f;  // [Units: s] the kit's glow
inline constexpr float kStrike_Shake_Time = 1.5f;    // [Units: s]
inline constexpr float kStrike_Shake_Size = 1.5f;    // [Units: degrees]
inline constexpr float kStrike_Vibration = 1.5f;     // [Units: s]
inline constexpr const char* kGasExplosionPath = "6_Effect_Prefab/GasExplosion";
inline constexpr const char* kExplosionSound = "Sound_Explosion";
inline constexpr const char* kHealKitSound = "Effect_HealKit";
inline constexpr const char* kBarrelTag = "Barrel_OJ";
inline constexpr const char* kBarrelSetObjectName = "BARREL_SET";

// --- The air strike's explosion chain -----------------------------------------------------

class BROKEN_ARROW_Script : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> Effect_OJ;  // in firing order
  std::vector<std::string> Effect_OJ_Names;                // as the scene names them
  float Explosion_Speed = 0.1f;  // [Units: s] between two explosions [Limit: > 0]
  float Explosion_Time = 0.0f;   // [Units: s] since the last explosion
  int Explosion_Count = 0;       // explosions fired so far
  bool Operation_Check = false;  // the chain is running

  // JSON: "Effect_OJ" (object names, looked up below this object, then in the
  // scene), "Explosion_Speed".
  void load_fields(const engine::Json& f) override;
  void start() override;
  void update() override;
  // (Re)starts the chain from its first explosion.
  void Explosion_Start();

 private:
  void Resolve();
  bool resolved_ = false;
};

// --- Trigger zones ---------------------------------------------------------------------------

// Sets a zombie's zone flag while any of its zombie-layer colliders is inside.
class Area_Zone : public engine::Component, public engine::TriggerListener {
 public:
  void on_trigger_enter(engine::Collider& other) override;
  void on_trigger_exit(engine::Collider& other) override;
  // Zombies inside now (by collider count), for tests and the bench.
  int Zombies_Inside() const;

 protected:
  virtual void Flag_Set(zombies::ZOMBIE_Calls& zombie, bool inside) = 0;

 private:
  struct Inside {
    engine::Ref<engine::Component> zombie;
    zombies::ZOMBIE_Calls* calls = nullptr;
    int colliders = 0;
  };
  std::vector<Inside> inside_;
};

class Grenade_Area_Script : public Area_Zone {
 protected:
  void Flag_Set(zombies::ZOMBIE_Calls& zombie, bool inside) override { zombie.Grenade_Area_Set(inside); }
};

class Barrel_Area_Script : public Area_Zone {
 protected:
  void Flag_Set(zombies::ZOMBIE_Calls& zombie, bool inside) override { zombie.Barrel_Area_Set(inside); }
};

// --- Barrels ------------------------------------------------------------------------------------

class BARREL_SET_Script : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> Barrels;
  std::vector<std::string> Barrel_Names;

  // JSON: "Barrels" (object names, below this object or in the scene).
  void load_fields(const engine::Json& f) override;
  void awake() override;
  // Hides every barrel.
  void Barrel_Init();
  // Shows one barrel chosen uniformly at random.
  void Barrel_Set();
  // The barrel shown now, or nullptr.
  engine::GameObject* Armed_Barrel() const;
};

// --- Shaking scenery -----------------------------------------------------------------------------

// A wobble about the object's up axis, strongest at once and dying out over
// Shake_Time, when a zombie-layer collider enters the object's trigger while
// no wobble is playing. JSON: "Shake_Time", "Shake_Angle", "Target" (name of
// the object that wobbles; this object by default).
class OJ_SHAKE_Script : public engine::Component, public engine::TriggerListener {
 public:
  float Shake_Time = 0.7f;    // [Units: s]
  float Shake_Angle = 4.0f;   // [Units: degrees] first swing
  std::string Target_Name;
  engine::Ref<engine::GameObject> Animation_Component;  // what wobbles

  void load_fields(const engine::Json& f) override;
  void awake() override;
  void update() override;
  void on_trigger_enter(engine::Collider& other) override;
  bool Playing() const { return playing_; }
  int Plays() const { return plays_; }

 private:
  glm::quat rest_{1, 0, 0, 0};
  float age_ = 0.0f;
  bool playing_ = false;
  int plays_ = 0;
};

// --- Effect objects that play once and hide ----------------------------------------------------

// Hides its object `Life` seconds after it was shown, so a scene's explosion
// objects can be fired again by the next strike. A "Fireball" child grows
// from Grow_From to its own scale meanwhile. JSON: "Life", "Grow_From".
class Effect_Hide : public engine::Component {
 public:
  float Life = 0.9f;       // [Units: s]
  float Grow_From = 0.3f;  // fraction of the fireball's scale at the start

  void load_fields(const engine::Json& f) override;
  void awake() override;
  void on_enable() override;
  void update() override;

 private:
  engine::Ref<engine::GameObject> fireball_;
  glm::vec3 fireball_scale_{1.0f};
  float age_ = 0.0f;
};

// Adds the components above to the registry. Safe to call more than once.
void register_strike_components();

}  // namespace combat
