// The one gateway to advertising, and the rewarded-ad protocol every paying
// panel follows.
//
// AD_MAX_Script keeps one interstitial and one rewarded ad loaded, retries
// failed loads with a doubling back-off (2, 4, ... 64 s), shows an ad on
// request and reports the outcome to the one caller waiting for that kind.
// The ads themselves come from an Ad_Service; on this platform that is the
// simulated service (a full-screen ad the game draws, with a countdown and a
// close button), whose outcomes tests can script.
//
// Reward_Ad_Flow is what a panel owns to offer a rewarded ad: it shows the
// button only while an ad is ready, waits for a load when pressed early,
// and reports the reward exactly once, whatever order the service's reward
// and end reports arrive in. Its callbacks never reach a panel that has
// gone: the flow's destructor cuts them off.
//
// Index: enumerations; Ad_Service (the platform side); AD_MAX_Script;
// Reward_Ad_Flow; ADS_RESULT_UI_Script.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/link_script.h"
#include "core/popups.h"
#include "core/service.h"
#include "engine/objects.h"
#include "engine/routines.h"

namespace services {

enum class AD_KIND : int { INTERSTITIAL = 0, REWARD = 1 };
enum class AD_RECEIVE_RESULT : int { REWORD = 0, END = 1, ERROR = 2 };
using AD_ReceiveDelegate = std::function<void(AD_RECEIVE_RESULT Ad_Receive_Result)>;

// What the mediation service does for the gateway. Loads and shows answer
// later through the handlers (on the game thread).
class Ad_Service {
 public:
  struct Handlers {
    std::function<void(AD_KIND)> loaded;
    std::function<void(AD_KIND, int error_code)> load_failed;
    std::function<void(AD_KIND, int error_code)> display_failed;
    std::function<void(AD_KIND)> displayed;
    std::function<void(AD_KIND)> hidden;
    std::function<void()> reward_received;
    std::function<void(AD_KIND, double revenue_usd, const std::string& network)> revenue_paid;
  };
  virtual ~Ad_Service() = default;
  virtual void initialise(const std::string& sdk_key, Handlers handlers) = 0;
  virtual void load(AD_KIND kind, const std::string& unit_id) = 0;
  virtual bool ready(AD_KIND kind) const = 0;
  virtual void show(AD_KIND kind, const std::string& unit_id) = 0;
};

class AD_MAX_Script : public engine::Component, public core::Service<AD_MAX_Script> {
 public:
  static constexpr const char* kObjectName = "AD_MAX_Script";
  enum class INTERSTITIAL_LOAD_STATE : int { EMPTY = 0, LOADING = 1, COMPLETE = 2 };
  enum class REWARD_LOAD_STATE : int { EMPTY = 0, LOADING = 1, COMPLETE = 2 };

  // Settings supplied with the build (cmake/settings.cmake), not secrets in code.
  std::string MaxSdkKey, InterstitialAdUnitId, RewardedAdUnitId;
  int interstitialRetryAttempt = 0, rewardedRetryAttempt = 0;
  INTERSTITIAL_LOAD_STATE Interstitial_Load_State = INTERSTITIAL_LOAD_STATE::EMPTY;
  REWARD_LOAD_STATE Reward_Load_State = REWARD_LOAD_STATE::EMPTY;
  AD_ReceiveDelegate Interstitial_Receive_Delegate, Reward_Receive_Delegate;

  void ADMAX_Init();
  bool AD_IsLoad_Check(AD_KIND Ad_Kind) const;
  void AD_Show(AD_KIND Ad_Kind, AD_ReceiveDelegate _AD_ReceiveDelegate);
  bool Network_Connect_Check() const;

  // The service the gateway talks to; the simulated one unless a test sets
  // another before ADMAX_Init.
  void Set_Service(std::unique_ptr<Ad_Service> service);
  Ad_Service* Service() const { return service_.get(); }
  // Seconds before the next load after `failures` failures in a row: 2^min(6, failures).
  static double Retry_Delay(int failures);

 private:
  std::unique_ptr<Ad_Service> service_;
};

// The rewarded-ad protocol of a paying panel. The panel calls Update() every
// frame and grants its reward when it returns true.
class Reward_Ad_Flow {
 public:
  std::string Analytics_Event;  // logged when the viewer earned the reward
  std::string Music_Name;       // handed to the sound manager's ad hooks
  bool AD_Load_Operation_Check = false, AD_End = false, reward = false;

  Reward_Ad_Flow();
  ~Reward_Ad_Flow();
  Reward_Ad_Flow(const Reward_Ad_Flow&) = delete;
  Reward_Ad_Flow& operator=(const Reward_Ad_Flow&) = delete;

  // Whether the panel's ad button shows: an ad is ready (or the player has
  // the ad package) and the panel's allowance is not used up.
  bool Button_Visible(bool allowance_left = true) const;
  // The ad button was pressed: with the ad package the reward is granted at
  // once; with an ad ready the view starts; else the flow waits for a load.
  void Press();
  // Every frame. True exactly once per earned reward, after the ad ended.
  bool Update();
  bool Busy() const { return AD_Load_Operation_Check || watching_; }

 private:
  void View_Start();
  void Receive(AD_RECEIVE_RESULT result);
  std::shared_ptr<Reward_Ad_Flow*> alive_;
  bool watching_ = false;
};

// The popup that shows what a rewarded ad paid: up to three rows (coin,
// gold, second coin) of "x amount".
class ADS_RESULT_UI_Script : public core::Panel_Script {
 public:
  std::vector<engine::Ref<engine::GameObject>> Reward_OJ;
  std::vector<engine::Ref<engine::GameObject>> Get_Reward_Value_Text;
  core::Delegate_Void UI_Exit_Void;

  void awake() override;
  void UI_Init(int Value_Coin, int Value_Gold, int Value_Coin2, core::Delegate_Void Del_Void);
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void ESC_Key_Event() override { Button_Up_Event("OK_Button"); }
};

void register_ad_components();

}  // namespace services
