// The aim circle of one weapon style: a centre dot, a radius mark and four
// arms that spread with each shot and settle back at the weapon's rate.
// Shots go through a random point of the circle, its distance from the
// centre uniform, so they gather towards the middle.
#pragma once

#include <glm/glm.hpp>

#include "engine/objects.h"

namespace combat {

enum class AIM_HIT_CHECK : int { NO_HIT = 0, NORMAL_HIT = 1, WEAKPOINT_HIT = 2 };

struct AIM_INIT_DATA {
  float Aim_Normal_Size = 30.0f;  // [Units: canvas units] rest distance of the arms
  float Aim_Max_Size = 100.0f;
  float Aim_Minus_Value = 4.0f;   // [Units: 1/s] recovery factor
  float Aim_Plus_Value = 9.0f;    // growth per shot
  int Game_Mode = 0;              // core::GAME_MODE
};

class AIM_UI_Script : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Spot_OJ, Radius_OJ, UP_OJ, DOWN_OJ, LEFT_OJ, RIGHT_OJ;
  AIM_INIT_DATA Aim_Init_Data;
  glm::vec4 White_Color{1.0f, 1.0f, 1.0f, 1.0f};
  glm::vec4 Red_Color{1.0f, 0.0f, 0.0f, 1.0f};
  float Aim_Now_Size = 30.0f;
  bool Operation_Check = false;

  void awake() override;
  void update() override;

  void Aim_Init(const AIM_INIT_DATA& init);
  void Aim_Plus();
  // Window pixels: a random point of the circle (the centre in Bonus mode).
  glm::vec2 Aim_Radius_Pos() const;
  glm::vec2 Spot_Pos() const;
  void Color_Change(bool on_zombie);
  void Aim_View_Check(bool view);
  // One frame of the settling, also used by tests.
  void Aim_Operation(float dt);
};

}  // namespace combat
