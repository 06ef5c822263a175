// Registration of the Bonus ride: its components and its stage mode.
#include "bonus/bonus_coin_script.h"
#include "bonus/bonus_hud_script.h"
#include "bonus/cutscene_to_bonus_script.h"
#include "bonus/bonus_mode.h"
#include "bonus/bonus_popup_ui_script.h"
#include "bonus/bonus_result_ui_script.h"
#include "bonus/helicopter_point_script.h"
#include "core/link_script.h"
#include "engine/objects.h"

namespace bonus {

// Ties each component class to its name in the registry, then hands over the stage mode's factory
// and the popup's opener.
void register_bonus_components() {
  auto& r = engine::ComponentRegistry::instance();
  r.add<HELICOPTER_POINT_Script>("HELICOPTER_POINT_Script");
  r.add<BONUS_COIN_Script>("BONUS_COIN_Script");
  r.add<BONUS_RESULT_UI_Script>("BONUS_RESULT_UI_Script");
  r.add<BONUS_POPUP_UI_Script>("BONUS_POPUP_UI_Script");
  r.add<BONUS_HUD_Script>("BONUS_HUD_Script");
  r.add<CUTSCENE_TO_BONUS_Script>("CUTSCENE_TO_BONUS_Script");
  // Each call builds a new BONUS_Mode, so its counters and its Paid_Check and Result_Opened flags
  // start fresh.
  combat::Register_Stage_Mode(core::GAME_MODE::BONUS, [] () -> std::unique_ptr<combat::STAGE_Mode> {
    return std::make_unique<BONUS_Mode>();
  });
  // The popup takes its confirm callback as the opener's close callback.
  core::Link_Script::Register_Panel(BONUS_POPUP_UI_Script::kPath,
                                    [](engine::GameObject& panel, const engine::Json&, std::function<void(int)> on_close) {
                                      auto* popup = panel.get_component<BONUS_POPUP_UI_Script>();
                                      // A panel without the script is left as it is, and its
                                      // on_close is not called from here.
                                      if (!popup) return;
                                      popup->UI_Init([on_close] {
                                        if (on_close) on_close(0);
                                      });
                                      // With Del_Close empty, Cancel has no close callback to run,
                                      // and OK reaches on_close through UI_Exit_Void alone.
                                      // Otherwise cancelling could count as confirming.
                                      popup->Del_Close = nullptr;
                                    });
}

}  // namespace bonus
