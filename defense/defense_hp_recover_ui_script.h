// The Defense charge panel ("1_MainMenu_Prefab/DEFENSE_HPCharge_UI_Panel"):
// before a Defense run with fewer than 8 Defense points, from the Defense
// lobby's start button or from a stage's retry. The Scenario heart popup
// over the Defense pool: a full refill for a rewarded ad (ten a day) or two
// points for 500 second coins, then start anyway (with a point left) or
// cancel. Its callback answers true for "start the run".
#pragma once

#include "meta/hp_recover_ui_script.h"

namespace defense {

class DEFENSE_HP_RECOVER_UI_Script : public meta::HP_RECOVER_UI_Script {
 public:
  static constexpr const char* kPath = "1_MainMenu_Prefab/DEFENSE_HPCharge_UI_Panel";
  static constexpr const char* kAdEvent = "AD_Defense_Hp";
  static const HP_Pool kDefense_Pool;

  void awake() override;
};

// Opens the panel with its yes/no callback; nullptr when the template is
// missing. The hub's Defense_HP_Charge_UI_Panel opens it the same way.
DEFENSE_HP_RECOVER_UI_Script* Open_Defense_HP_Recover_Panel(core::Delegate_Bool on_close);

void register_defense_hp_recover_components();

}  // namespace defense
