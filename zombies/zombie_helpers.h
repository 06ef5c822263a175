// Small pieces the zombie behaviour's files share: the random integer, the
// hub's mode, the tutorial step, and rotation helpers. Internal to zombies/.
#pragma once

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "core/link_script.h"
#include "engine/random.h"
#include "save/user_save_data_script.h"

namespace zombies::detail {

// The tutorial step that shows the screamer's panel at its first scream.
inline constexpr int kTutorial_Screamer_Step = 9;

// Random integer in [a, b], both ends included.
inline int Rand_Int(int a, int b) { return engine::random().range(a, b + 1); }

inline core::GAME_MODE Game_Mode() { return core::Link_Script::i().Game_Mode; }

inline int Tutorial_Index() { return save::USER_SAVE_DATA_Script::i().Save_Game_Data.Tutorial_Index; }

// Rotation whose forward (+Z) looks along `dir`.
inline glm::quat Look_Rotation(const glm::vec3& dir) {
  if (glm::dot(dir, dir) < 1e-12f) return glm::quat(1, 0, 0, 0);
  glm::vec3 d = glm::normalize(dir);
  glm::vec3 up = std::abs(d.y) > 0.9999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  return glm::quatLookAtLH(d, up);
}

// 2 acos(|dot|) in degrees; 0 for rotations equal within float tolerance.
inline float Angle_Between(const glm::quat& a, const glm::quat& b) {
  float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
  if (d > 1.0f - 1e-6f) return 0.0f;
  return glm::degrees(2.0f * std::acos(d));
}

}  // namespace zombies::detail
