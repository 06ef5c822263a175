// What a shot looks like from behind the gun: a muzzle flash that glows for a
// few frames, a tracer from the muzzle to where the ray ended, and a spent
// shell thrown out to the right. Everything is pooled on the player rig and
// made once, so firing allocates nothing.
#pragma once

#include <glm/glm.hpp>

#include <array>
#include <string>

#include "engine/objects.h"

namespace engine {
class MeshRenderer;
class World;
}

namespace combat {

class WEAPON_Script;

// A shot's tracer: a thin glowing line from the muzzle to where the ray
// ended. Its near end leaves the muzzle and runs to the far end at Speed, so
// the line shrinks towards the target and is gone on arrival (it hides: the
// player rig's Weapon_Effects keeps a pool of them and restarts one per ray).
class SHOT_LASER_EFFECT_Script : public engine::Component {
 public:
  static constexpr float kWidth = 0.025f;  // [Units: m]
  std::array<glm::vec3, 2> LineRenderer_Pos{};  // start and end, world space
  engine::Ref<engine::GameObject> Start_Transform;  // the muzzle, when the gun has one
  float Speed = 100.0f;  // [Units: m/s]
  bool First_Setting_Check = false;
  bool Operation_Check = false;

  // Starts the line from `from` (the muzzle's position) to `to`.
  void Laser_Shot_Init(const glm::vec3& from, const glm::vec3& to, engine::GameObject* muzzle = nullptr);
  void update() override;
  float Length() const { return glm::length(LineRenderer_Pos[1] - LineRenderer_Pos[0]); }

 private:
  void Draw();
};

class Weapon_Effects : public engine::Component {
 public:
  static constexpr int kTracers = 12;
  static constexpr int kShells = 10;
  static constexpr float kTracer_Speed = 100.0f;   // [Units: m/s]
  static constexpr int kFlash_Frames = 3;
  static constexpr float kShell_Life = 0.8f;       // [Units: s]

  void awake() override;
  void update() override;

  // Restarts the oldest tracer of the pool from `from` to `to`.
  void Tracer(const glm::vec3& from, const glm::vec3& to, engine::GameObject* muzzle = nullptr);
  void Muzzle_Flash(WEAPON_Script& weapon);
  void Shell_Drop(WEAPON_Script& weapon);
  int Tracers_Flying() const;
  bool Flash_Showing() const { return flash_frames_ > 0; }

 private:
  struct Shell_Slot {
    engine::Ref<engine::GameObject> object;
    glm::vec3 velocity{0.0f};
    float life = 0.0f;
  };
  std::array<engine::Ref<engine::Component>, kTracers> tracers_;  // each a SHOT_LASER_EFFECT_Script
  std::array<Shell_Slot, kShells> shells_;
  engine::Ref<engine::GameObject> flash_;
  int flash_frames_ = 0;
  int next_tracer_ = 0, next_shell_ = 0, shells_since_sound_ = 0;
};

// --- Camera looks --------------------------------------------------------------------------------
// The stage's whole-screen looks: night vision on dark stages, the grey look
// of a lost stage. Profiles are data ("6_Effect_Prefab/PostprocessingProfile_
// Nightvision", "..._Black_White"); a missing or broken file gives the
// built-in look. Applies to every camera of the world (a play scene's cameras
// are the player's).
enum class CAMERA_LOOK : int { OFF = 0, NIGHT_VISION = 1, BLACK_WHITE = 2 };
void Camera_Look_Set(engine::World& world, CAMERA_LOOK look);

// --- Hit effects ("6_Effect_Prefab/..." templates) ------------------------------------------
// Each effect object is made where a shot lands and removes itself; its
// particles are made once when it is made, so its frames allocate nothing.

// A burst of small meshes thrown out along the object's up axis (a cone of
// `Spread` degrees), falling, shrinking and fading over `Life`.
// JSON: "Count", "Mesh" ("sphere" | "box"), "Color", "Emissive", "Size",
// "Speed", "Spread", "Gravity", "Life".
class Effect_Burst : public engine::Component {
 public:
  static constexpr int kMax_Particles = 16;
  int Count = 8;
  std::string Mesh = "sphere";
  glm::vec4 Color{0.6f, 0.0f, 0.0f, 1.0f};
  bool Emissive = false;
  float Size = 0.06f;     // [Units: m]
  float Speed = 2.5f;     // [Units: m/s]
  float Spread = 50.0f;   // [Units: degrees] half-angle of the cone
  float Gravity = 9.8f;   // [Units: m/s^2]
  float Life = 0.5f;      // [Units: s]

  void load_fields(const engine::Json& f) override;
  void awake() override;
  void on_enable() override;
  void update() override;
  int Particles_Showing() const;

 private:
  struct Particle {
    engine::Ref<engine::GameObject> object;
    glm::vec3 velocity{0.0f};  // in the effect's own space
  };
  std::array<Particle, kMax_Particles> particles_;
  glm::vec3 down_{0.0f, -1.0f, 0.0f};  // gravity's direction in the effect's own space
  float age_ = 0.0f;
  bool made_ = false, aimed_ = false;
};

// Keeps its object for `Life` seconds, fading every mesh on it and below it
// during the last `Fade` seconds, then destroys it. JSON: "Life", "Fade".
class Effect_Fade : public engine::Component {
 public:
  float Life = 4.0f;  // [Units: s]
  float Fade = 1.0f;  // [Units: s]

  void load_fields(const engine::Json& f) override;
  void start() override;
  void update() override;
  float Age() const { return age_; }

 private:
  static constexpr int kMax_Meshes = 24;
  std::array<engine::Ref<engine::MeshRenderer>, kMax_Meshes> meshes_;
  std::array<float, kMax_Meshes> alpha_{};
  int mesh_count_ = 0;
  float age_ = 0.0f;
};

// The hit-blood effect's colour switch: shows the green or the red variant
// (children "GreenBlood" and "RedBlood") and hides the other. With no call
// before its first frame it follows the save's Blood_Type.
class BLOOD_OPTION_Script : public engine::Component {
 public:
  engine::Ref<engine::GameObject> GreenBlood, RedBlood;

  void awake() override;
  void start() override;
  void Effect_Initialize_Green();
  void Effect_Initialize_Red();

 private:
  bool chosen_ = false;
};

}  // namespace combat
