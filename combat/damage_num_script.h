// A floating damage number: placed at the hit's screen position, it drifts
// away from the aim centre (or straight up for flame and turret hits), fades
// and is gone after its life. Made by the zombie from "6_Effect_Prefab/DAMAGE_NUM".
#pragma once

#include <glm/glm.hpp>

#include "engine/objects.h"
#include "zombies/zombie_types.h"

namespace engine {
class Camera;
}

namespace combat {

class GAMEPLAY_Script;
using zombies::DAMAGE_NUM_KIND;

struct DAMAGE_NUM_INIT_DATA {
  int Damage_Value = 0;
  int Damage_View = 0;
  glm::vec2 Start_Pos{0.0f};  // [Units: px] the aim centre on screen
  glm::vec3 Hit_Pos{0.0f};    // world hit point
  engine::Camera* Camera_Component = nullptr;
  DAMAGE_NUM_KIND Damage_Num_Kind = DAMAGE_NUM_KIND::NORMAL;
  GAMEPLAY_Script* GamePlay_Script = nullptr;
};

class DAMAGE_NUM_Script : public engine::Component {
 public:
  struct Kind_Settings {
    float Move_Speed = 100.0f;  // [Units: px/s]
    float Alpha_Speed = 1.5f;   // [Units: 1/s] opacity lost
    float Destroy_Time = 1.5f;  // [Units: s]
    float Font_Size = 40.0f;
    glm::vec4 Color{1.0f};
  };
  Kind_Settings Normal_{100, 1.5f, 1.5f, 30, {1, 1, 1, 1}};
  Kind_Settings Critical_{100, 1.5f, 1.5f, 40, {1, 0.92f, 0.016f, 1}};
  Kind_Settings HeadShot_{100, 1.5f, 1.5f, 40, {1, 0, 0, 1}};
  Kind_Settings BrokenArrow_{100, 1.5f, 1.5f, 40, {1, 0, 0, 1}};
  Kind_Settings Miss_{100, 1.5f, 1.5f, 30, {1, 0, 0, 1}};

  glm::vec2 Move_Dir{0.0f, -1.0f};  // window pixels, y down
  float Move_Speed = 100.0f, Alpha_Speed = 1.5f, Destroy_Time = 1.5f;
  glm::vec4 Front_Color{1.0f};
  float Color_Alpha = 1.0f;
  bool Operation_Check = false;
  glm::vec2 Screen_Pos{0.0f};  // [Units: px]
  // A number of the stage's pool hides at the end of its life and waits for
  // the next hit; any other goes.
  bool Pooled = false;

  void Damage_Num_Init(const DAMAGE_NUM_INIT_DATA& init);
  void update() override;
  // One frame of drift and fade; also used by tests.
  void Damage_Num_Operation(float dt);

 private:
  float life_ = 0.0f;
  void Apply();
};

}  // namespace combat
