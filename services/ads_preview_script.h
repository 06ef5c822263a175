// Development scene "Ads_Preview": one button that plays a rewarded ad
// through the same flow the paying panels use, and the reward popup after it.
#pragma once

#include "core/popups.h"
#include "services/ad_max_script.h"

namespace services {

class ADS_PREVIEW_Script : public core::Panel_Script {
 public:
  void update() override;
  void Button_Up_Event(const std::string& Button_OJ_Name) override;

 private:
  Reward_Ad_Flow flow_;
  int paid_ = 0;
  int shown_status_ = -1;
};

}  // namespace services
