/*
 * Lets the ad flow decide each frame whether the watch button can be pressed, counts a reward and
 * opens the result popup when the flow reports one, and rewrites the status text when it changed.
 */
#include "services/ads_preview_script.h"

#include "engine/resources.h"

namespace services {

void ADS_PREVIEW_Script::update() {
  core::Panel_Script::update();
  if (engine::GameObject* button = object().find_descendant("Watch_Ad_Button")) {
    if (auto* b = button->get_component<engine::ui::Button>()) b->interactable = flow_.Button_Visible();
  }
  if (flow_.Update()) {
    ++paid_;
    core::Link_Script::i().Ads_Result_UI_Panel({{"Value_Coin", 500}, {"Value_Gold", 10}, {"Value_Coin2", 0}}, nullptr);
  }
  const bool ready = AD_MAX_Script::i().AD_IsLoad_Check(AD_KIND::REWARD);
  // Packs the count and readiness into one number to compare: 2 rewards with an ad ready give 5.
  // The initial -1 matches no such value, so the first update writes the text.
  const int status = (paid_ << 1) | (ready ? 1 : 0);
  if (status == shown_status_) return;
  shown_status_ = status;
  core::Show_Plain_Text(object().find_descendant("Ad_Status_Text"),
                        std::string(ready ? "rewarded ad ready" : "rewarded ad loading") +
                            " | rewards paid: " + std::to_string(paid_));
}

void ADS_PREVIEW_Script::Button_Up_Event(const std::string& name) {
  if (name == "Watch_Ad_Button") flow_.Press();
  if (name == "Interstitial_Button") {
    AD_MAX_Script& ads = AD_MAX_Script::i();
    if (ads.AD_IsLoad_Check(AD_KIND::INTERSTITIAL)) ads.AD_Show(AD_KIND::INTERSTITIAL, [](AD_RECEIVE_RESULT) {});
  }
}

}  // namespace services
