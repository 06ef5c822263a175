/*
 * Answers what the shops' ad blocks ask: how many views are left, what count-down to show, and how
 * to open the ad-free panel. A filled Remain_Seconds hook replaces the ad-free timer in both the
 * view count and the count-down text, so the two can't disagree.
 */
#include "meta/shop_ui_common.h"

#include "meta/mainmenu_script.h"
#include "services/ad_free_script.h"

namespace meta::shop {

int AD_Views_Left() {
  const bool cooling_down = AD_Free_Time_Link::Remain_Seconds ? AD_Free_Time_Link::Remain_Seconds().has_value()
                                                              : !services::AD_FREE_TIME_Script::i().AD_Free_Time_Complete;
  if (cooling_down) return 0;
  // With a limit of 5, a stored count of 8 gives -3 and shows 0, and a count of -4 gives 9 and
  // shows 5.
  return std::clamp(data::GameConst::AD_FREE_Coin - record().AD_Shop_Count, 0, data::GameConst::AD_FREE_Coin);
}

std::optional<std::string> AD_Free_Timer_Text() {
  if (AD_Free_Time_Link::Remain_Seconds) {
    const std::optional<int64_t> left = AD_Free_Time_Link::Remain_Seconds();
    if (!left) return std::nullopt;
    return Timer_Text(*left);
  }
  const services::AD_FREE_TIME_Script& timer = services::AD_FREE_TIME_Script::i();
  if (timer.AD_Free_Time_Complete) return std::nullopt;
  return timer.Remain_Date();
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
