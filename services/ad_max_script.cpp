/*
 * Keeps a load state, a retry timer and one waiting callback per ad kind, and turns the ad
 * service's reports into at most one payment per rewarded view. A request goes down through
 * AD_Show, Show and the Ad_Service; the answer comes back through the On_ methods, which update
 * the shared state and call the waiting callback by Deliver. ADMAX_Init has to run first, because
 * Load does nothing until the service reports that it is initialised. Reward_Ad_Flow sits on top
 * for panels: Press starts or awaits a view, Receive records its results, and Update, polled by
 * the panel, hands over the payment.
 */
#include "services/ad_max_script.h"

#include "services/firebase_sdk_script.h"
#include "services/kvn_plugin_script.h"
#include "services/social_platforms_script.h"

#include <algorithm>
#include <cmath>

#include "core/object_sibling_script.h"
#include "core/sound_manager.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "services/ad_free_script.h"
#include "save/user_save_data_script.h"
#include "services/ads_preview_script.h"
#include "services/analytics.h"
#include "services/simulated_ad_service.h"

#ifndef HOLDOUT_ADS_SDK_KEY
#define HOLDOUT_ADS_SDK_KEY ""
#endif
#ifndef HOLDOUT_ADS_INTERSTITIAL_UNIT
#define HOLDOUT_ADS_INTERSTITIAL_UNIT ""
#endif
#ifndef HOLDOUT_ADS_REWARDED_UNIT
#define HOLDOUT_ADS_REWARDED_UNIT ""
#endif
#ifndef HOLDOUT_ATTRIBUTION_APP_TOKEN
#define HOLDOUT_ATTRIBUTION_APP_TOKEN ""
#endif

namespace services {

namespace {

const char* Kind_Name(AD_KIND kind) { return kind == AD_KIND::REWARD ? "Rewarded ad" : "Interstitial"; }
const char* Ad_Format(AD_KIND kind) { return kind == AD_KIND::REWARD ? "REWARDED" : "INTER"; }
// These equal the numeric values of both LOAD_STATE enums, which State and Set_State cast to and
// from. Renumbering either enum means changing them too.
constexpr int kEmpty = 0, kLoading = 1, kComplete = 2;

// False while no save service exists, so an early query treats the player as having no package.
bool Ad_Package() {
  return save::USER_SAVE_DATA_Script::exists() && save::USER_SAVE_DATA_Script::i().Save_Game_Data.AD_Package;
}

// Opens the service's debugging screen when its button is released.
class AD_DEBUGGER_BUTTON_Script : public engine::Component, public engine::ui::ButtonListener {
 public:
  // Service() is null until Set_Service or ADMAX_Init has supplied one.
  void on_button_up(engine::ui::Button&) override {
    if (Ad_Service* s = AD_MAX_Script::i().Service()) s->show_debugger();
  }
};

}  // namespace

// =====================================================================================
// AD_MAX_Script

void AD_MAX_Script::awake() {
  MaxSdkKey = HOLDOUT_ADS_SDK_KEY;
  InterstitialAdUnitId = HOLDOUT_ADS_INTERSTITIAL_UNIT;
  RewardedAdUnitId = HOLDOUT_ADS_REWARDED_UNIT;
}

// Clearing initialised_ blocks Load until the new service has reported ready, which needs another
// ADMAX_Init to give it the handlers. The previous service is destroyed here.
void AD_MAX_Script::Set_Service(std::unique_ptr<Ad_Service> service) {
  service_ = std::move(service);
  initialised_ = false;
}

// ldexp(1.0, n) is 2^n: one failure gives 2 s, three give 8 s, six or more give 64 s. The clamp
// also turns a negative count into 1 s.
double AD_MAX_Script::Retry_Delay(int failures) { return std::ldexp(1.0, std::clamp(failures, 0, 6)); }

bool AD_MAX_Script::Network_Connect_Check() const { return engine::platform().network_reachable(); }

int AD_MAX_Script::State(AD_KIND kind) const {
  return kind == AD_KIND::REWARD ? static_cast<int>(Reward_Load_State) : static_cast<int>(Interstitial_Load_State);
}

void AD_MAX_Script::Set_State(AD_KIND kind, int state) {
  if (kind == AD_KIND::REWARD) {
    Reward_Load_State = static_cast<REWARD_LOAD_STATE>(state);
  } else {
    Interstitial_Load_State = static_cast<INTERSTITIAL_LOAD_STATE>(state);
  }
}

const std::string& AD_MAX_Script::Unit(AD_KIND kind) const {
  return kind == AD_KIND::REWARD ? RewardedAdUnitId : InterstitialAdUnitId;
}

// Returns the slot itself, so callers can fill, move from or clear it in place.
AD_ReceiveDelegate& AD_MAX_Script::Waiting(AD_KIND kind) {
  return kind == AD_KIND::REWARD ? Reward_Receive_Delegate : Interstitial_Receive_Delegate;
}

void AD_MAX_Script::Deliver(AD_KIND kind, AD_RECEIVE_RESULT result) {
  AD_ReceiveDelegate& slot = Waiting(kind);
  if (!slot) return;
  if (result == AD_RECEIVE_RESULT::REWORD) {
    // REWORD leaves the slot filled because the END of the same view is still to come. Calling a
    // copy keeps the running function alive if the callback replaces the slot.
    AD_ReceiveDelegate copy = slot;  // the caller may show again from inside
    copy(result);
    return;
  }
  // The slot is emptied before the call, so a callback that asks for another ad can register
  // itself without being wiped afterwards. The explicit nullptr is needed because a moved-from
  // std::function is not guaranteed to be empty.
  AD_ReceiveDelegate taken = std::move(slot);
  slot = nullptr;
  taken(result);
}

void AD_MAX_Script::ADMAX_Init() {
  Interstitial_Load_State = INTERSTITIAL_LOAD_STATE::EMPTY;
  Reward_Load_State = REWARD_LOAD_STATE::EMPTY;
  interstitialRetryAttempt = rewardedRetryAttempt = 0;
  retry_in_[0] = retry_in_[1] = -1.0;
  showing_[0] = showing_[1] = false;
  reward_earned_ = false;
  reward_end_in_ = -1.0;
  initialised_ = false;
  // A service set beforehand is kept; the simulated one only fills the gap.
  if (!service_) service_ = std::make_unique<Simulated_Ad_Service>();

  // Every handler reaches this gateway only while it lives.
  std::weak_ptr<bool> alive = alive_;
  // Wraps a member function as a handler with whatever arguments it takes. The weak pointer
  // expires with the gateway, so a service that reports later calls nothing.
  auto guard = [alive, this](auto f) {
    return [alive, this, f](auto... a) {
      if (alive.lock()) (this->*f)(a...);
    };
  };
  Ad_Service::Handlers h;
  h.initialised = guard(&AD_MAX_Script::On_Initialised);
  h.loaded = guard(&AD_MAX_Script::On_Loaded);
  h.load_failed = guard(&AD_MAX_Script::On_Load_Failed);
  h.display_failed = guard(&AD_MAX_Script::On_Display_Failed);
  h.displayed = guard(&AD_MAX_Script::On_Displayed);
  h.hidden = guard(&AD_MAX_Script::On_Hidden);
  h.clicked = [alive](AD_KIND kind) {
    if (alive.lock()) engine::log::info("ads: {} clicked", Kind_Name(kind));
  };
  h.reward_received = guard(&AD_MAX_Script::On_Reward_Received);
  h.revenue_paid = [alive, this](AD_KIND kind, double revenue, const std::string& network) {
    if (alive.lock()) On_Revenue_Paid(kind, revenue, network);
  };
  engine::log::info("ads: the mediation service starts");
  // The state is reset above before this call, so a ready report made from inside it is not
  // undone.
  service_->initialise(MaxSdkKey, std::move(h));
}

void AD_MAX_Script::On_Initialised() {
  if (initialised_) return;
  // Has to be set before the two loads, since Load returns early while it is false.
  initialised_ = true;
  engine::log::info("ads: the mediation service is ready");
  LoadInterstitial();
  LoadRewardedAd();
  // The attribution service starts in its sandbox; its token never reaches a log.
  const bool has_token = std::string_view(HOLDOUT_ATTRIBUTION_APP_TOKEN).size() > 0;
  engine::log::info("ads: install attribution starts (sandbox){}", has_token ? "" : " without an app token");
}

void AD_MAX_Script::LoadInterstitial() { Load(AD_KIND::INTERSTITIAL); }
void AD_MAX_Script::LoadRewardedAd() { Load(AD_KIND::REWARD); }
void AD_MAX_Script::ShowInterstitial() { Show(AD_KIND::INTERSTITIAL); }
void AD_MAX_Script::ShowRewardedAd() { Show(AD_KIND::REWARD); }

void AD_MAX_Script::Load(AD_KIND kind) {
  // Only an EMPTY kind starts loading, so a retry, a closed ad and Show can all ask without
  // causing two requests at once.
  if (State(kind) != kEmpty || !service_ || !initialised_) return;
  // LOADING is set before the service is called, because On_Loaded ignores a report in any other
  // state.
  Set_State(kind, kLoading);
  retry_in_[Index(kind)] = -1.0;
  engine::log::info("ads: {} load starts", Kind_Name(kind));
  service_->load(kind, Unit(kind));
}

void AD_MAX_Script::Show(AD_KIND kind) {
  if (!service_) return;
  if (service_->ready(kind)) {
    // Set before the service is called, so reports made from inside show() already find the view
    // marked.
    showing_[Index(kind)] = true;
    if (kind == AD_KIND::REWARD) {
      // Clears what the previous view left: a stale reward_earned_ would make On_Reward_Received
      // refuse this view's reward, and a running grace timer would end this view early.
      reward_earned_ = false;
      reward_end_in_ = -1.0;
    }
    service_->show(kind, Unit(kind));
    return;
  }
  // Marked loaded but the service has nothing (it expired): load afresh.
  if (State(kind) == kComplete) Set_State(kind, kEmpty);
  Load(kind);
}

// Stricter than the state alone: a loaded ad still counts as unavailable while the network is
// down.
bool AD_MAX_Script::AD_IsLoad_Check(AD_KIND Ad_Kind) const {
  if (!Network_Connect_Check()) return false;
  return State(Ad_Kind) == kComplete;
}

void AD_MAX_Script::AD_Show(AD_KIND Ad_Kind, AD_ReceiveDelegate cb) {
  // The refusals here answer at once, before the waiting slot is touched. ERROR is kept for a
  // missing network, which Reward_Ad_Flow answers with the error panel; the others give a plain
  // END.
  if (!Network_Connect_Check()) {
    if (cb) cb(AD_RECEIVE_RESULT::ERROR);
    return;
  }
  if (Ad_Kind == AD_KIND::INTERSTITIAL && Ad_Package()) {
    if (cb) cb(AD_RECEIVE_RESULT::END);  // the ad package removes interstitials
    return;
  }
  // Refusing here leaves the callback of the ad on screen in its slot, so that view still reports
  // to its own caller.
  if (showing_[Index(Ad_Kind)]) {
    engine::log::warn("ads: {} asked for while one is on screen", Kind_Name(Ad_Kind));
    if (cb) cb(AD_RECEIVE_RESULT::END);
    return;
  }
  // A caller replaced while it still waits is told its wait is over rather
  // than left waiting for nothing.
  if (AD_ReceiveDelegate& slot = Waiting(Ad_Kind); slot) {
    AD_ReceiveDelegate old = std::move(slot);
    slot = nullptr;
    old(AD_RECEIVE_RESULT::END);
  }
  // Stored before Show, so a report made during the call finds its receiver.
  Waiting(Ad_Kind) = std::move(cb);
  Show(Ad_Kind);
}

void AD_MAX_Script::Button_Adding(engine::GameObject& button) {
  // Added once only, so calling this again for the same button does not open the screen twice per
  // press.
  if (!button.get_component<AD_DEBUGGER_BUTTON_Script>()) button.add_component<AD_DEBUGGER_BUTTON_Script>();
}

// --- Service reports --------------------------------------------------------------------

void AD_MAX_Script::On_Loaded(AD_KIND kind) {
  if (State(kind) != kLoading) {
    engine::log::warn("ads: {} loaded while none was loading", Kind_Name(kind));
    return;
  }
  // The failure count is cleared next, so the back-off after a later failure starts at 2 s again.
  Set_State(kind, kComplete);
  (kind == AD_KIND::REWARD ? rewardedRetryAttempt : interstitialRetryAttempt) = 0;
  engine::log::info("ads: {} loaded", Kind_Name(kind));
}

void AD_MAX_Script::On_Load_Failed(AD_KIND kind, int error_code) {
  int& attempts = kind == AD_KIND::REWARD ? rewardedRetryAttempt : interstitialRetryAttempt;
  // The cap keeps the counter from overflowing; the delay stops growing at six failures anyway.
  attempts = std::min(attempts + 1, 1 << 20);
  const double delay = Retry_Delay(attempts);
  // Delivered while the state is still LOADING: if the callback asks for another ad, Load refuses
  // it and the back-off is not bypassed.
  Deliver(kind, AD_RECEIVE_RESULT::END);
  Set_State(kind, kEmpty);
  engine::log::info("{} failed to load with error code: {}\nRetrying in {}s...",
                    kind == AD_KIND::REWARD ? "Rewarded ad" : "Interstitial", error_code, delay);
  // Counted down in update, which then calls Load.
  retry_in_[Index(kind)] = delay;
}

void AD_MAX_Script::On_Display_Failed(AD_KIND kind, int error_code) {
  engine::log::info("{} failed to display with error code: {}", Kind_Name(kind), error_code);
  // Cleared before Deliver, or a callback that asks again would be refused as if the ad were still
  // on screen.
  showing_[Index(kind)] = false;
  if (kind == AD_KIND::REWARD) reward_end_in_ = -1.0;
  Deliver(kind, AD_RECEIVE_RESULT::END);
  Set_State(kind, kEmpty);
  // Reloads without back-off, since the display failed and not the load.
  Load(kind);
}

void AD_MAX_Script::On_Displayed(AD_KIND kind) { engine::log::info("ads: {} displayed", Kind_Name(kind)); }

void AD_MAX_Script::On_Hidden(AD_KIND kind) {
  const bool was_showing = showing_[Index(kind)];
  showing_[Index(kind)] = false;
  Set_State(kind, kEmpty);
  if (kind == AD_KIND::REWARD) {
    // Some services report the reward just after the close: give it a
    // moment before the caller hears that the view is over.
    if (was_showing && !reward_earned_) {
      // With a grace of 0.5 s, a reward 0.3 s after the close is still paid and END follows it; if
      // none comes, update sends END alone.
      reward_end_in_ = kLateRewardGrace;
    } else {
      Finish_Reward_View();
    }
  } else {
    Deliver(kind, AD_RECEIVE_RESULT::END);
    if (core::Link_Script::exists() && core::Link_Script::i().Game_Mode == core::GAME_MODE::DEFENSE) {
      services::Analytics_Event("AD_Defense_Interstitial");
    }
  }
  // The next ad may load during the grace period, because load state and reward timer are
  // separate.
  Load(kind);
}

void AD_MAX_Script::Finish_Reward_View() {
  // Both are reset before Deliver, so a view started from inside the callback keeps its own
  // values.
  reward_end_in_ = -1.0;
  reward_earned_ = false;
  Deliver(AD_KIND::REWARD, AD_RECEIVE_RESULT::END);
}

void AD_MAX_Script::On_Reward_Received() {
  // A non-negative timer means the ad has closed and its caller is still waiting for END.
  const bool closed_waiting = reward_end_in_ >= 0.0;
  if ((!showing_[1] && !closed_waiting) || reward_earned_) {
    engine::log::warn("ads: a reward report without a rewarded view to pay; ignored");
    return;
  }
  // Set before the callback runs, so a repeated report for this view is refused above.
  reward_earned_ = true;
  Deliver(AD_KIND::REWARD, AD_RECEIVE_RESULT::REWORD);
  // The ad is already closed, so END follows at once instead of after the rest of the grace
  // period.
  if (closed_waiting) Finish_Reward_View();
}

void AD_MAX_Script::On_Revenue_Paid(AD_KIND kind, double revenue_usd, const std::string& network) {
  // NaN, infinite or negative revenue is reported as 0, so the impression is still counted without
  // spoiling sums.
  if (!std::isfinite(revenue_usd) || revenue_usd < 0.0) revenue_usd = 0.0;
  const std::string placement = kind == AD_KIND::REWARD ? "Rewarded" : "Interstitial";
  const std::string platform = service_ ? service_->platform_name() : std::string("AppLovin");
  const std::string source = service_ ? service_->revenue_source() : std::string("applovin_max_sdk");
  Attribution_Ad_Revenue(source, revenue_usd, "USD", network, Unit(kind), placement);
  Analytics_Event("ad_impression", {{"ad_platform", platform},
                                    {"ad_source", network},
                                    {"ad_unit_name", Unit(kind)},
                                    {"ad_format", Ad_Format(kind)},
                                    {"value", revenue_usd},
                                    {"currency", "USD"}});
}

void AD_MAX_Script::update() {
  // Unscaled time keeps retries and the grace period running when game time is slowed or paused.
  const double dt = world().time().unscaled_delta_time();
  if (service_) service_->update(dt);
  for (AD_KIND kind : {AD_KIND::INTERSTITIAL, AD_KIND::REWARD}) {
    double& left = retry_in_[Index(kind)];
    if (left < 0.0) continue;
    left -= dt;
    // The small tolerance stops rounding in the summed steps from costing an extra frame.
    if (left <= 1e-9) {
      // Cleared even if Load then refuses, so an expired timer does not fire every frame.
      left = -1.0;
      Load(kind);
    }
  }
  if (reward_end_in_ >= 0.0) {
    reward_end_in_ -= dt;
    if (reward_end_in_ <= 1e-9) Finish_Reward_View();
  }
}

// =====================================================================================
// Reward_Ad_Flow

Reward_Ad_Flow::Reward_Ad_Flow() : alive_(std::make_shared<Reward_Ad_Flow*>(this)) {}

// The gateway may still hold this flow's callback, which finds nothing to call once alive_ is
// gone. The world and Link_Script are checked because they may be torn down first.
Reward_Ad_Flow::~Reward_Ad_Flow() {
  *alive_ = nullptr;
  // A panel closed mid-view leaves no spinner behind.
  if (spinner_ && core::has_world() && core::Link_Script::exists()) core::Link_Script::i().Loading_Rotate(false);
}

void Reward_Ad_Flow::Spinner(bool on) {
  // Acts on changes only, so this flow never stops a spinner it did not start.
  if (spinner_ == on) return;
  spinner_ = on;
  core::Link_Script::i().Loading_Rotate(on);
}

bool Reward_Ad_Flow::Button_Visible(bool allowance_left) const {
  if (!allowance_left || Busy()) return false;
  if (Ad_Package()) return true;
  return AD_MAX_Script::i().AD_IsLoad_Check(AD_KIND::REWARD);
}

void Reward_Ad_Flow::Press() {
  // AD_End also blocks a press: the finished view has not been collected by Update yet.
  if (Busy() || AD_End) return;
  if (Ad_Package()) {
    // The ad package pays as if the ad had been watched, without one.
    ++view_;
    // These are the flags a watched ad leaves behind, so the next Update pays by the usual path.
    // No analytics event is logged, as no ad was seen.
    reward = true;
    AD_End = true;
    return;
  }
  if (AD_MAX_Script::i().AD_IsLoad_Check(AD_KIND::REWARD)) {
    View_Start();
    return;
  }
  AD_Load_Operation_Check = true;
  waited_ = 0.0;
  // Starts the clock at the press, so the first Update counts only the time since then.
  last_time_ = core::world().time().unscaled_time();
  Spinner(true);
}

void Reward_Ad_Flow::View_Start() {
  AD_Load_Operation_Check = false;
  // Set before AD_Show, which may answer during the call; Receive drops results while this is
  // false.
  watching_ = true;
  const int view = ++view_;
  core::SoundManager::i().AD_BG_Sound_Stop();
  Spinner(true);
  // A development host shows no ad but sends the same REWORD and END through Receive, so the
  // payment path stays the same.
  if (core::DEFINE_Script::Define_DEVICE == core::DEFINE_DEVICE::DEVELOPMENT_HOST) {
    Receive(view, AD_RECEIVE_RESULT::REWORD);
    Receive(view, AD_RECEIVE_RESULT::END);
    return;
  }
  // The callback holds a weak pointer and its view number, so it can neither reach a destroyed
  // flow nor pay for a newer view.
  std::weak_ptr<Reward_Ad_Flow*> weak = alive_;
  AD_MAX_Script::i().AD_Show(AD_KIND::REWARD, [weak, view](AD_RECEIVE_RESULT r) {
    if (auto p = weak.lock(); p && *p) (*p)->Receive(view, r);
  });
}

void Reward_Ad_Flow::Receive(int view, AD_RECEIVE_RESULT result) {
  // Reports of a view that is over, or of an earlier one, change nothing:
  // one view pays at most one reward.
  if (view != view_ || !watching_) return;
  switch (result) {
    case AD_RECEIVE_RESULT::ERROR:
      // AD_End stays false, so Update pays nothing; the spinner must therefore be stopped here.
      watching_ = false;
      core::Link_Script::i().Network_Error_Panel(false);
      core::SoundManager::i().AD_BG_Sound_Play(0, Music_Name);
      Spinner(false);
      break;
    case AD_RECEIVE_RESULT::END:
      watching_ = false;
      core::SoundManager::i().AD_BG_Sound_Play(0, Music_Name);
      // The spinner runs on until Update sees this flag.
      AD_End = true;
      break;
    case AD_RECEIVE_RESULT::REWORD:
      if (reward) break;
      // The services:: prefix is needed because the string member of the same name hides the
      // function.
      if (!Analytics_Event.empty()) services::Analytics_Event(Analytics_Event);
      // Only noted here; Update pays once END has set AD_End.
      reward = true;
      break;
  }
}

bool Reward_Ad_Flow::Update() {
  if (AD_Load_Operation_Check) {
    const double now = core::world().time().unscaled_time();
    // Sums real time between calls: pressed at 100.0 s and still without an ad at 110.0 s, the
    // wait reaches the 10 s limit. The max ignores a clock that steps back.
    if (last_time_ >= 0.0) waited_ += std::max(0.0, now - last_time_);
    last_time_ = now;
    AD_MAX_Script& ads = AD_MAX_Script::i();
    // A lost network ends the wait first. The load check precedes the time limit, so an ad that is
    // ready on the last frame is still shown.
    if (!ads.Network_Connect_Check()) {
      AD_Load_Operation_Check = false;
      core::Link_Script::i().Network_Error_Panel(false);
      Spinner(false);
    } else if (ads.AD_IsLoad_Check(AD_KIND::REWARD)) {
      View_Start();
    } else if (waited_ >= kLoadWaitLimit) {
      engine::log::info("ads: no rewarded ad loaded after {}s; the press is dropped", kLoadWaitLimit);
      AD_Load_Operation_Check = false;
      core::Link_Script::i().Network_Error_Panel(false);
      Spinner(false);
    }
  }
  if (!AD_End) return false;
  Spinner(false);
  // Read before the flags are cleared, so the next call returns false. A view closed without a
  // reward also ends here, returning false.
  const bool pay = reward;
  AD_End = false;
  reward = false;
  return pay;
}

// =====================================================================================
// ADS_RESULT_UI_Script

void ADS_RESULT_UI_Script::awake() {
  static const char* kRows[] = {"Reward_Coin", "Reward_Gold", "Reward_Coin2"};
  if (Reward_OJ.empty()) {
    for (const char* row : kRows) {
      engine::GameObject* r = object().find_descendant(row);
      // A missing row is stored as an empty reference, so the indexes still match the values in
      // UI_Init.
      Reward_OJ.emplace_back(r);
      Get_Reward_Value_Text.emplace_back(r ? r->find_descendant("Value_Text") : nullptr);
    }
  }
}

void ADS_RESULT_UI_Script::UI_Init(int Value_Coin, int Value_Gold, int Value_Coin2, core::Delegate_Void Del_Void) {
  UI_Exit_Void = std::move(Del_Void);
  const int values[] = {Value_Coin, Value_Gold, Value_Coin2};
  for (size_t i = 0; i < Reward_OJ.size(); ++i) {
    if (engine::GameObject* row = Reward_OJ[i].get()) row->set_active(false);
  }
  int shown = 0;
  for (int v : values) shown += v > 0 ? 1 : 0;
  // The rows shown sit together in the middle of the list.
  const float row_step = 90.0f, middle = 135.0f;
  // Centres the visible rows on 135: one row sits at 135, two at 90 and 180, three at 45, 135 and
  // 225.
  float y = middle - (static_cast<float>(std::max(shown, 1)) - 1.0f) * row_step * 0.5f;
  for (size_t i = 0; i < 3 && i < Reward_OJ.size(); ++i) {
    if (values[i] <= 0) continue;
    if (engine::GameObject* row = Reward_OJ[i].get()) {
      row->set_active(true);
      if (auto* rt = row->get_component<engine::ui::RectTransform>()) rt->anchored_position.y = y;
    }
    y += row_step;
    core::Show_Plain_Text(i < Get_Reward_Value_Text.size() ? Get_Reward_Value_Text[i].get() : nullptr,
                          "x " + core::Link_Script::String_Format(core::STRING_FORMAT::INTEGER_COMMA, values[i]));
  }
  core::OBJECT_SIBLING_Script::i().OJ_View(object(), true);
}

void ADS_RESULT_UI_Script::Button_Up_Event(const std::string& Button_OJ_Name) {
  if (Button_OJ_Name != "OK_Button" || closed_) return;
  // Moved to a local first, so the callback no longer depends on this object after Panel_Close.
  core::Delegate_Void exit = std::move(UI_Exit_Void);
  UI_Exit_Void = nullptr;
  Panel_Close();
  if (exit) exit();
}

// =====================================================================================

void register_ad_components() {
  auto& r = engine::ComponentRegistry::instance();
  // The other platform services' panels come with the ads'.
  register_firebase_components();
  register_kvn_components();
  register_social_components();
  r.add<ADS_RESULT_UI_Script>("ADS_RESULT_UI_Script");
  r.add<SIMULATED_AD_Script>("SIMULATED_AD_Script");
  r.add<ADS_PREVIEW_Script>("ADS_PREVIEW_Script");
  register_ad_free_components();
  core::Link_Script::Register_Panel(
      "1_MainMenu_Prefab/ADS_RESULT_UI_Panel", [](engine::GameObject& panel, const engine::Json& args, auto close) {
        auto* script = panel.get_component<ADS_RESULT_UI_Script>();
        if (!script) {
          engine::log::error("panel 'ADS_RESULT_UI_Panel' has no ADS_RESULT_UI_Script");
          return;
        }
        auto value = [&](const char* key) {
          auto it = args.find(key);
          // A missing or non-integer argument becomes 0, which hides its row. Others are limited
          // to 0..INT32_MAX so the casts below lose nothing: -5 gives 0 and 3000000000 gives
          // 2147483647.
          return it != args.end() && it->is_number_integer() ? std::max<int64_t>(0, std::min<int64_t>(it->get<int64_t>(), INT32_MAX))
                                                            : int64_t{0};
        };
        core::Delegate_Void exit;
        if (close) exit = [close] { close(0); };
        script->UI_Init(static_cast<int>(value("Value_Coin")), static_cast<int>(value("Value_Gold")),
                        static_cast<int>(value("Value_Coin2")), std::move(exit));
      });
}

}  // namespace services
