// What a shot looks like from behind the gun: a muzzle flash that glows for a
// few frames, a tracer from the muzzle to where the ray ended, and a spent
// shell thrown out to the right. Everything is pooled on the player rig and
// made once, so firing allocates nothing.
#pragma once

#include <glm/glm.hpp>

#include <array>

#include "engine/objects.h"

namespace combat {

class WEAPON_Script;

class Weapon_Effects : public engine::Component {
 public:
  static constexpr int kTracers = 12;
  static constexpr int kShells = 10;
  static constexpr float kTracer_Speed = 100.0f;   // [Units: m/s]
  static constexpr float kTracer_Length = 1.6f;    // [Units: m]
  static constexpr int kFlash_Frames = 3;
  static constexpr float kShell_Life = 0.8f;       // [Units: s]

  void awake() override;
  void update() override;

  void Tracer(const glm::vec3& from, const glm::vec3& to);
  void Muzzle_Flash(WEAPON_Script& weapon);
  void Shell_Drop(WEAPON_Script& weapon);
  int Tracers_Flying() const;
  bool Flash_Showing() const { return flash_frames_ > 0; }

 private:
  struct Tracer_Slot {
    engine::Ref<engine::GameObject> object;
    glm::vec3 from{0.0f}, dir{0.0f};
    float travelled = 0.0f, length = 0.0f;
  };
  struct Shell_Slot {
    engine::Ref<engine::GameObject> object;
    glm::vec3 velocity{0.0f};
    float life = 0.0f;
  };
  std::array<Tracer_Slot, kTracers> tracers_;
  std::array<Shell_Slot, kShells> shells_;
  engine::Ref<engine::GameObject> flash_;
  int flash_frames_ = 0;
  int next_tracer_ = 0, next_shell_ = 0, shells_since_sound_ = 0;
};

}  // namespace combat
