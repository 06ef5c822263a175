// BONUS_HUD_Script: the ride's group of the combat HUD
// ("2_GamePlay_Prefab/BONUS_UI_OJ", put on the stage's canvas by the Bonus
// mode): the car's hit-point bar and the time left as mm:ss:cc, red in the
// last ten seconds and pulsing once at each of 10, 9, ..., 0 seconds left;
// the bar shakes when a zombie strikes the car.
#pragma once

#include <string>

#include "engine/objects.h"
#include "engine/tween.h"

namespace bonus {

inline constexpr const char* kBonusHudPath = "2_GamePlay_Prefab/BONUS_UI_OJ";

// "mm:ss:cc" of a time left: whole minutes, whole seconds of the rest, hundredths.
std::string Bonus_Time_Text(float seconds);

class BONUS_HUD_Script : public engine::Component {
 public:
  engine::Ref<engine::GameObject> CAR_HP_UI_OJ, Bonus_Car_HP_Img, Bonus_Car_HP_Text, Bonus_Limit_Time_Text;
  int Tweener_Bonus_Limit_Time_Count = 10;  // the next second to pulse

  void awake() override;
  void update() override;
  // The car was struck: its bar shakes, unless a shake is running.
  void Bonus_Mode_Car_Damage_Effect();

 private:
  engine::Tweener* tweener_ = nullptr;
  engine::Tweener::Handle pulse_ = 0, shake_ = 0;
  int last_hp_ = -1;
};

}  // namespace bonus
