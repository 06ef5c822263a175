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
#include <vector>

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
    std::function<void()> initialised;
    std::function<void(AD_KIND)> loaded;
    std::function<void(AD_KIND, int error_code)> load_failed;
    std::function<void(AD_KIND, int error_code)> display_failed;
    std::function<void(AD_KIND)> displayed;
    std::function<void(AD_KIND)> hidden;
    std::function<void(AD_KIND)> clicked;
    std::function<void()> reward_received;
    std::function<void(AD_KIND, double revenue_usd, const std::string& network)> revenue_paid;
  };
  virtual ~Ad_Service() = default;
  virtual void initialise(const std::string& sdk_key, Handlers handlers) = 0;
  virtual void load(AD_KIND kind, const std::string& unit_id) = 0;
  virtual bool ready(AD_KIND kind) const = 0;
  virtual void show(AD_KIND kind, const std::string& unit_id) = 0;
  // Every fixed step with the real seconds that passed (timed work of a
  // service that runs on the game thread).
  virtual void update(double real_seconds) {}
  // The mediation service's own debugging screen.
  virtual void show_debugger() {}
  // Name the revenue reports give as the ad platform.
  virtual std::string platform_name() const { return "AppLovin"; }
  // The service's source identifier in ad-revenue records for attribution.
  virtual std::string revenue_source() const { return "applovin_max_sdk"; }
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

  void awake() override;
  void update() override;

  void ADMAX_Init();
  bool AD_IsLoad_Check(AD_KIND Ad_Kind) const;
  void AD_Show(AD_KIND Ad_Kind, AD_ReceiveDelegate _AD_ReceiveDelegate);
  bool Network_Connect_Check() const;
  // Development aid: the button opens the mediation service's debugging screen.
  void Button_Adding(engine::GameObject& button);

  // The service the gateway talks to; the simulated one unless a test sets
  // another before ADMAX_Init.
  void Set_Service(std::unique_ptr<Ad_Service> service);
  Ad_Service* Service() const { return service_.get(); }
  // Seconds before the next load after `failures` failures in a row: 2^min(6, failures).
  static double Retry_Delay(int failures);
  // [Units: s of real time] until the retried load of that kind starts; < 0 when none is due.
  double Retry_Remaining(AD_KIND kind) const { return retry_in_[Index(kind)]; }
  // Whether an ad of that kind is on screen now.
  bool Showing(AD_KIND kind) const { return showing_[Index(kind)]; }
  // [Units: s of real time] how long a closed rewarded ad waits for a reward
  // report that a service may send after the close.
  static constexpr double kLateRewardGrace = 0.5;
  bool Initialised() const { return initialised_; }

 private:
  static int Index(AD_KIND kind) { return kind == AD_KIND::REWARD ? 1 : 0; }
  void On_Initialised();
  void LoadInterstitial();
  void LoadRewardedAd();
  void Load(AD_KIND kind);
  void ShowInterstitial();
  void ShowRewardedAd();
  void Show(AD_KIND kind);
  void On_Loaded(AD_KIND kind);
  void On_Load_Failed(AD_KIND kind, int error_code);
  void On_Display_Failed(AD_KIND kind, int error_code);
  void On_Displayed(AD_KIND kind);
  void On_Hidden(AD_KIND kind);
  void On_Reward_Received();
  void On_Revenue_Paid(AD_KIND kind, double revenue_usd, const std::string& network);
  void Set_State(AD_KIND kind, int state);
  int State(AD_KIND kind) const;
  const std::string& Unit(AD_KIND kind) const;
  AD_ReceiveDelegate& Waiting(AD_KIND kind);
  // Calls the waiting caller; END and ERROR drop it first.
  void Deliver(AD_KIND kind, AD_RECEIVE_RESULT result);
  void Finish_Reward_View();

  std::unique_ptr<Ad_Service> service_;
  bool initialised_ = false;
  double retry_in_[2] = {-1.0, -1.0};
  bool showing_[2] = {false, false};
  bool reward_earned_ = false;     // the rewarded view on screen has paid its REWORD
  double reward_end_in_ = -1.0;    // closed without a reward yet: END waits this long for one
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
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
  // [Units: s of real time] how long a press waits for an ad to load before
  // the flow gives up with the ad-failed popup.
  static constexpr double kLoadWaitLimit = 10.0;

 private:
  void View_Start();
  void Receive(int view, AD_RECEIVE_RESULT result);
  void Spinner(bool on);
  std::shared_ptr<Reward_Ad_Flow*> alive_;
  bool watching_ = false;
  bool spinner_ = false;   // this flow showed the loading spinner
  int view_ = 0;           // the view whose reports count; earlier ones are over
  double waited_ = 0.0;    // [Units: s of real time] spent waiting for a load
  double last_time_ = -1.0;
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
