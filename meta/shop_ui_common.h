// Small pieces the shop panels share: finding their objects, switching
// them, writing texts and colours, and the prices every shop shows.
//
// Index: object helpers; prices; the ad-views count; the ad-free hook.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "core/link_script.h"
#include "core/popups.h"
#include "core/scene_helpers.h"
#include "data/game_const.h"
#include "engine/objects.h"
#include "engine/ui.h"
#include "save/user_save_data_script.h"

namespace meta::shop {

using core::helpers::child;
using core::helpers::record;
using core::helpers::set_sprite;
using core::helpers::set_text_color;
using core::helpers::show;
using core::helpers::shown;
using core::helpers::store;

inline void set_text(const engine::Ref<engine::GameObject>& o, const std::string& s) { core::Show_Plain_Text(o.get(), s); }
inline engine::ui::Image* image_of(const engine::Ref<engine::GameObject>& o) {
  engine::GameObject* g = o.get();
  return g ? g->get_component<engine::ui::Image>() : nullptr;
}

inline const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline const glm::vec4 kShortRed{1.0f, 0.3f, 0.28f, 1.0f};
// The "Lv." label of a weapon's level.
inline constexpr int kLevelKey = 30;
// The label of a tab that is not the chosen one: RGB 122, 229, 160.
inline const glm::vec4 kInactiveTab{122.0f / 255.0f, 229.0f / 255.0f, 160.0f / 255.0f, 1.0f};

// "12,000" in white, or in red when the player holds less than the price.
inline void Show_Price(const engine::Ref<engine::GameObject>& label, int price, int held) {
  set_text(label, core::Link_Script::String_Format(core::STRING_FORMAT::INTEGER_COMMA, price));
  set_text_color(label, held < price ? kShortRed : kWhite);
}

// Ad views for currency left, 0 to AD_FREE_Coin whatever the stored count
// says (a count from an older build, or one edited by hand, never shows
// "-3 / 5" or "9 / 5"); 0 while the ad-free cool-down runs.
int AD_Views_Left();
inline std::string AD_Views_Text(int left) {
  return std::to_string(left) + " / " + std::to_string(data::GameConst::AD_FREE_Coin);
}

// Where the ad-free time plugs into the shops' ad blocks. While no views
// are left a block shows a count-down: Remain_Seconds answers how long
// until the ad-free cool-down completes (nullopt once it has). Left empty,
// the ad-free timer (services::AD_FREE_TIME_Script) answers; tests put a
// timer of their own here.
struct AD_Free_Time_Link {
  static inline std::function<std::optional<int64_t>()> Remain_Seconds;
};
// The count-down a block shows now; nullopt when the timer has completed.
std::optional<std::string> AD_Free_Timer_Text();

// Opens the ad-free panel the way the lobby does, with the hub's AD_Tap set
// to where it was asked from.
void Open_AD_Free_Panel(core::AD_MAINMENU_OPEN_TAP tap);

}  // namespace meta::shop
