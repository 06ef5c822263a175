/*
 * Cycles through six Defense panels with sample arguments. Each frame it looks up the open panel
 * by object name and waits while that object lives; once it is gone, the next panel opens. The
 * panels get no callback, so a close is noticed only by the object vanishing, and the stored name
 * must match the panel's object name exactly.
 */
#include "defense/defense_preview_script.h"

#include "core/link_script.h"
#include "defense/defense_ui_script.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/world.h"

namespace defense {

void DEFENSE_PANELS_Preview_Script::update() {
  if (!open_name_.empty()) {
    engine::GameObject* panel = world().find(open_name_);
    if (panel && !panel->destroyed()) return;
  }
  Open_Next();
}

void DEFENSE_PANELS_Preview_Script::Open_Next() {
  core::Link_Script& hub = core::Link_Script::i();
  hub.Canvas_Transform_Init();
  // A first clear of stage 1 with its first star, as a stage would hand it over; the preview pays nothing.
  static const engine::Json kSample = {{"Stage", 1}, {"Difficulty", 0}, {"First_Clear", true}, {"Basic", 820},
                                       {"Star", {100, 0, 0}}, {"Star_Earned", {true, false, false}}, {"Total", 920},
                                       {"Exp", 1020}};
  constexpr int kPanels = 6;
  // next_ is wrapped only here: a count of 6 gives 0, the lobby again. It advances before the
  // open, so a panel that fails waits a full round for another try.
  const int which = next_ % kPanels;
  ++next_;
  switch (which) {
    case 0:
      Open_Defense_UI_Panel({}, nullptr);
      open_name_ = "DEFENSE_UI_Panel";
      break;
    case 1:
      hub.Defense_HP_Charge_UI_Panel(nullptr);
      open_name_ = "DEFENSE_HPCharge_UI_Panel";
      break;
    case 2:
      hub.Defense_Car_UI_Panel(nullptr, nullptr);
      open_name_ = "DEFENSE_CAR_UPGRADE_UI_Panel";
      break;
    case 3:
      hub.Defense_Car_Detail_Panel(6);
      open_name_ = "DEFENSE_CARHP_INFO_UI_Panel";
      break;
    case 4:
      hub.Defense_Result_UI_Panel(kSample, nullptr);
      open_name_ = "DEFENSE_RESULT_UI_Panel";
      break;
    default:
      // 1840 is twice the sample's Total of 920, the extra that makes three times the total.
      hub.Defense_Ads_Result_UI_Panel(1840, nullptr);
      open_name_ = "DEFENSE_ADS_RESULT_UI_Panel";
      break;
  }
  if (!world().find(open_name_)) {
    // A panel that cannot open is skipped, once; the preview does not spin on it.
    engine::log::warn("defense preview: {} did not open", open_name_);
    open_name_.clear();
  }
}

void register_defense_preview_components() {
  engine::ComponentRegistry::instance().add<DEFENSE_PANELS_Preview_Script>("DEFENSE_PANELS_Preview_Script");
}

}  // namespace defense
