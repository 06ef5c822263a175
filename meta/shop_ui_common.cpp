#include "meta/shop_ui_common.h"

#include "engine/platform.h"
#include "meta/hp_recover_ui_script.h"
#include "meta/mainmenu_script.h"

namespace meta::shop {

std::optional<std::string> AD_Free_Timer_Text() {
  if (AD_Free_Time_Link::Remain_Seconds) {
    const std::optional<int64_t> left = AD_Free_Time_Link::Remain_Seconds();
    if (!left) return std::nullopt;
    return Timer_Text(*left);
  }
  return HP_RECOVER_UI_Script::Midnight_Timer_Text(engine::platform().local_now());
}

void Open_AD_Free_Panel(core::AD_MAINMENU_OPEN_TAP tap) {
  core::Link_Script::i().AD_Tap = tap;
  // The lobby's controller owns the opener (and says when the panel is not in the game yet).
  if (engine::GameObject* o = core::world().find(MAINMENU_Script::kObjectName)) {
    if (auto* lobby = o->get_component<MAINMENU_Script>()) return lobby->AD_Free_UI_Panel();
  }
  core::Link_Script::i().AD_Free_UI_Panel(nullptr);
}

}  // namespace meta::shop
