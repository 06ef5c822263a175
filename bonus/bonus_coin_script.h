// BONUS_COIN_Script: the floating coin label of a Bonus kill
// ("6_Effect_Prefab/BONUS_COIN" on the overlay canvas). It stays over the
// kill point as the helicopter moves (the point is projected every frame),
// rises, fades out in two thirds of a second and is gone after its life.
// Display only: the run's coins are figured from the kill counters.
#pragma once

#include <glm/glm.hpp>

#include "engine/objects.h"
#include "zombies/zombie_types.h"

namespace engine {
class Camera;
}

namespace combat {
class GAMEPLAY_Script;
}

namespace bonus {

struct BONUS_COIN_INIT_DATA {
  int Coin_Value = 0;
  glm::vec3 Hit_Pos{0.0f};  // world position of the killing hit
  engine::Camera* Camera_Component = nullptr;
  zombies::DAMAGE_NUM_KIND Damage_Num_Kind = zombies::DAMAGE_NUM_KIND::NORMAL;  // NORMAL or HEAVY
  combat::GAMEPLAY_Script* GamePlay_Script = nullptr;
};

class BONUS_COIN_Script : public engine::Component {
 public:
  static constexpr const char* kPath = "6_Effect_Prefab/BONUS_COIN";

  float Normal_Move_Speed = 100.0f;   // [Units: canvas units/s] rise
  float Normal_Alpha_Speed = 1.5f;    // [Units: 1/s] opacity lost
  float Normal_Destroy_Time = 1.5f;   // [Units: s] life
  glm::vec4 Normal_Color{0, 1, 0, 1};
  glm::vec4 Head_Color{1, 0, 0, 1};
  engine::Ref<engine::GameObject> Coin_Img, Coin_Value_Text;

  BONUS_COIN_INIT_DATA Coin_Init_Data;
  bool Operation_Check = false;
  glm::vec3 Move_Dir{0.0f};  // accumulated rise, canvas units, y up
  float Move_Speed = 100.0f, Alpha_Speed = 1.5f, Destroy_Time = 1.5f;
  float Color_Alpha = 1.0f;
  glm::vec2 Screen_Pos{0.0f};  // [Units: px] where the label is drawn now, y down

  void load_fields(const engine::Json& f) override;
  void awake() override;
  void update() override;

  void Bonus_Coin_Init(const BONUS_COIN_INIT_DATA& init);
  // One frame of rise and fade; also used by tests.
  void Bonus_Coin_Operation(float dt);

 private:
  float life_ = 0.0f;
  void Apply();
};

}  // namespace bonus
