#pragma once
// A player that holds its post and does nothing: every call zombies, strikes and stages make on the
// player is answered without effect, so a test or a bench can put zombies to work without a rig.
// It counts the blows it takes and keeps 8 hit points; a fixture that needs more overrides
// `Player_Damage_Operation` and `Player_HP_Now_Return`.

#include <glm/vec3.hpp>

#include "combat/player_types.h"
#include "engine/objects.h"

namespace test_support {

class Stand_In_Player : public engine::Component, public combat::PLAYER_Calls {
 public:
  int blows = 0;
  void Player_Damage_Operation(int, data::ZOMBIE_TYPE) override { ++blows; }
  void Camera_Shake_Start(float, float) override {}
  void Knock_Back_Start() override {}
  void Die_Start() override {}
  void Char_Rotation_Speed_Init() override {}
  void Touch_Init() override {}
  void Player_Char_OJ_Center_Move() override {}
  void Set_Operation(bool) override {}
  bool Operation() const override { return true; }
  int Player_HP_Now_Return() const override { return 8; }
  int Player_HP_Max_Return() const override { return 8; }
  int Player_HP_Begin_Return() const override { return 8; }
  combat::WEAPON_Script* Use_Weapon_Script() const override { return nullptr; }
  void Weapon_Change_Start() override {}
  void Reload_Start() override {}
  void Shot_Button_Set(bool) override {}
  bool First_Zombie_Shot_Check_Return() const override { return false; }
  glm::vec3 Shot_Start_Pos() const override { return object().world_position(); }
};

}  // namespace test_support
