// The combat HUD's Defense group ("Defense_UI_OJ" in the HUD template): the
// distance still to drive as a bar, the time left, the car's hit points as a
// bar and a number, the flame throwers' button with its cool-down, and the
// flash of a turret shot. The Defense mode shows it and feeds it each frame;
// in other modes it stays hidden.
#pragma once

#include "engine/objects.h"
#include "engine/ui.h"

namespace defense {

class DEFENSE_HUD_Script : public engine::Component {
 public:
  static constexpr const char* kObjectName = "Defense_UI_OJ";
  engine::Ref<engine::ui::Image> Distance_Gauge_Img, Car_HP_Gauge_Img, Flame_Gauge_Img;
  engine::Ref<engine::ui::Text> Time_Text, Car_HP_Text, Distance_Text;
  engine::Ref<engine::GameObject> Turret_Effect_OJ, Flame_Thrower_Button_OJ;
  float Turret_Effect_Time = 0.0f;  // [Units: s] left of the flash
  static constexpr float kTurret_Effect_Show = 0.4f;  // [Units: s]

  void awake() override;
  void update() override;
  // The run's numbers; texts change only when their shown value does.
  void Status_Set(int car_hp_now, int car_hp_max, float distance_now, float distance_max, float time_now);
  void Defense_Turret_Effect_View();
  // The flame button: shown when a flame thrower is fitted; its fill is the
  // cool-down left.
  void Flame_Set(bool fitted, float cool_share);

 private:
  int shown_seconds_ = -1, shown_hp_ = -1, shown_distance_ = -1;
};

}  // namespace defense
