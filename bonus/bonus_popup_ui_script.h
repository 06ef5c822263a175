// BONUS_POPUP_UI_Script: the popup that asks before a Bonus ride
// ("1_MainMenu_Prefab/Bonus_Popup_Panel", opened through the hub's
// Bonus_Popup_UI_Panel from the stage map's Bonus button). It shows the
// day's plays left; OK calls the opener's confirm callback (the lobby's
// Bonus start, which still checks the unlock and the plays) and closes;
// Cancel and the back key only close.
#pragma once

#include <string>

#include "core/link_script.h"
#include "core/popups.h"
#include "engine/objects.h"

namespace bonus {

class BONUS_POPUP_UI_Script : public core::Panel_Script {
 public:
  static constexpr const char* kPath = "1_MainMenu_Prefab/Bonus_Popup_Panel";
  static constexpr int kRuns_Per_Day = 3;

  engine::Ref<engine::GameObject> Bonus_Text;
  core::Delegate_Void UI_Exit_Void;

  void awake() override;
  void UI_Init(core::Delegate_Void confirm);
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void ESC_Key_Event() override { Button_Up_Event("CancelButton"); }
};

}  // namespace bonus
