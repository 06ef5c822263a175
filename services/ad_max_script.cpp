#include "services/ad_max_script.h"

#include <cmath>

#include "engine/log.h"
#include "engine/platform.h"
#include "services/analytics.h"

namespace services {

// First working body: every ad is granted at once, as on a development host.

void AD_MAX_Script::ADMAX_Init() {
  Interstitial_Load_State = INTERSTITIAL_LOAD_STATE::COMPLETE;
  Reward_Load_State = REWARD_LOAD_STATE::COMPLETE;
}

bool AD_MAX_Script::Network_Connect_Check() const { return engine::platform().network_reachable(); }

bool AD_MAX_Script::AD_IsLoad_Check(AD_KIND Ad_Kind) const {
  if (!Network_Connect_Check()) return false;
  return Ad_Kind == AD_KIND::REWARD ? Reward_Load_State == REWARD_LOAD_STATE::COMPLETE
                                    : Interstitial_Load_State == INTERSTITIAL_LOAD_STATE::COMPLETE;
}

void AD_MAX_Script::AD_Show(AD_KIND Ad_Kind, AD_ReceiveDelegate cb) {
  if (!cb) return;
  if (!Network_Connect_Check()) {
    cb(AD_RECEIVE_RESULT::ERROR);
    return;
  }
  if (Ad_Kind == AD_KIND::REWARD) cb(AD_RECEIVE_RESULT::REWORD);
  cb(AD_RECEIVE_RESULT::END);
}

void AD_MAX_Script::Set_Service(std::unique_ptr<Ad_Service> service) { service_ = std::move(service); }

double AD_MAX_Script::Retry_Delay(int failures) {
  return std::pow(2.0, std::min(6, std::max(0, failures)));
}

Reward_Ad_Flow::Reward_Ad_Flow() : alive_(std::make_shared<Reward_Ad_Flow*>(this)) {}
Reward_Ad_Flow::~Reward_Ad_Flow() { *alive_ = nullptr; }

bool Reward_Ad_Flow::Button_Visible(bool allowance_left) const {
  return allowance_left && AD_MAX_Script::i().AD_IsLoad_Check(AD_KIND::REWARD);
}

void Reward_Ad_Flow::Press() {
  if (Busy()) return;
  View_Start();
}

void Reward_Ad_Flow::View_Start() {
  watching_ = true;
  std::weak_ptr<Reward_Ad_Flow*> weak = alive_;
  AD_MAX_Script::i().AD_Show(AD_KIND::REWARD, [weak](AD_RECEIVE_RESULT r) {
    if (auto p = weak.lock(); p && *p) (*p)->Receive(r);
  });
}

void Reward_Ad_Flow::Receive(AD_RECEIVE_RESULT result) {
  if (result == AD_RECEIVE_RESULT::REWORD) {
    if (!Analytics_Event.empty()) services::Analytics_Event(Analytics_Event);
    reward = true;
  } else {
    AD_End = true;
  }
}

bool Reward_Ad_Flow::Update() {
  if (!AD_End) return false;
  bool pay = reward;
  AD_End = reward = false;
  watching_ = false;
  return pay;
}

void ADS_RESULT_UI_Script::awake() {}

void ADS_RESULT_UI_Script::UI_Init(int, int, int, core::Delegate_Void Del_Void) { UI_Exit_Void = std::move(Del_Void); }

void ADS_RESULT_UI_Script::Button_Up_Event(const std::string& Button_OJ_Name) {
  if (Button_OJ_Name != "OK_Button") return;
  if (UI_Exit_Void) UI_Exit_Void();
  UI_Exit_Void = nullptr;
  Panel_Close();
}

void register_ad_components() {}

}  // namespace services
