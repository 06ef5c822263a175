/*
 * Shows the play count and holds a single confirm callback until a button decides. UI_Init must
 * run before OK can do more than close the popup, since it supplies that callback.
 */
#include "bonus/bonus_popup_ui_script.h"

#include "core/object_sibling_script.h"
#include "save/user_save_data_script.h"

namespace bonus {

void BONUS_POPUP_UI_Script::awake() { Bonus_Text = core::Panel_Child(object(), "Bonus_Text"); }

void BONUS_POPUP_UI_Script::UI_Init(core::Delegate_Void confirm) {
  UI_Exit_Void = std::move(confirm);
  // With a Bonus_Count of 2 the label reads "2 / 3".
  const int count = save::USER_SAVE_DATA_Script::i().Save_Game_Data.Bonus_Count;
  core::Show_Plain_Text(Bonus_Text.get(), std::to_string(count) + " / " + std::to_string(kRuns_Per_Day));
  core::OBJECT_SIBLING_Script::i().OJ_View(object(), true);
}

void BONUS_POPUP_UI_Script::Button_Up_Event(const std::string& name) {
  // Once the popup is closed, further presses are dropped, so a double press on OK cannot confirm
  // twice.
  if (closed_) return;
  if (name == "OK_Button") {
    // The callback may change the scene: the popup closes first, then the ride starts.
    core::Delegate_Void confirm = std::move(UI_Exit_Void);
    Panel_Close(0);
    if (confirm) confirm();
  } else if (name == "CancelButton") {
    Panel_Close(0);
  }
}

}  // namespace bonus
