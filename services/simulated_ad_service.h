// The ad service of this platform: a full-screen ad the game draws itself.
//
// Loads take a moment of real time and can fail; a shown ad covers
// everything with a made-up product, a countdown and, once the countdown is
// over, a close button. Closing a rewarded ad early (its small skip button)
// reports only the close; watching it to the end reports the reward, then
// the close. While an ad is on screen game time stands still, as it does on
// a phone while the ad's own screen is in front.
//
// Outcomes can be scripted, for tests and for unattended runs, through
// Set_Script or the file <data folder>/ads.json (read at every load and
// show; Set_Script wins over the file):
//   {"load": "ok" | "fail",                 or a list, one entry per load, the last repeating
//    "load_seconds": 1.0,                    else 0.5 to 1.5 s
//    "view": "player" | "complete" | "close_early" | "display_fail",   or a list per show
//    "countdown_seconds": 10,                else 10 s rewarded, 5 s interstitial
//    "close_after_seconds": 1.0,             when "close_early" closes
//    "error_code": 204, "revenue": 0.012, "network": "Simulated Network"}
// "player" waits for the player's touch; "complete" closes itself when the
// countdown ends, so a run without a player still comes to an end. In an
// unattended run (headless) an unscripted ad is watched to its end at once,
// so nothing waits on a touch that never comes.
#pragma once

#include <optional>
#include <random>
#include <string>

#include "core/popups.h"
#include "engine/json.h"
#include "engine/objects.h"
#include "services/ad_max_script.h"

namespace services {

class Simulated_Ad_Service final : public Ad_Service {
 public:
  static constexpr const char* kOverlayPath = "90_Common_Prefab/SIMULATED_AD_Panel";
  static constexpr const char* kScriptFileName = "ads.json";
  static constexpr int kNoFillError = 204;
  static constexpr int kNotReadyError = -24;

  Simulated_Ad_Service();
  ~Simulated_Ad_Service() override;

  void initialise(const std::string& sdk_key, Handlers handlers) override;
  void load(AD_KIND kind, const std::string& unit_id) override;
  bool ready(AD_KIND kind) const override { return ready_[Index(kind)]; }
  void show(AD_KIND kind, const std::string& unit_id) override;
  void update(double real_seconds) override;
  void show_debugger() override;
  std::string platform_name() const override { return "Simulated Mediation"; }
  std::string revenue_source() const override { return "simulated_mediation"; }

  // The scripted outcomes for every service (tests); nullopt: the file, or
  // the defaults. Also forgets how many loads and shows were counted.
  static void Set_Script(std::optional<engine::Json> script);
  // No player is there to close ads (headless runs).
  static void Set_Unattended(bool unattended);
  static bool Unattended();

  // The view on screen, for the overlay and tests.
  struct View {
    bool active = false;
    AD_KIND kind = AD_KIND::REWARD;
    double elapsed = 0.0;    // [Units: s of real time]
    double countdown = 0.0;  // [Units: s of real time]
    std::string outcome;     // "player", "complete" or "close_early"
    double close_after = 1.0;
    bool counted_down() const { return elapsed >= countdown; }
    int seconds_left() const;
  };
  const View& Current_View() const { return view_; }
  // The player's touches on the overlay.
  void Close_Pressed();
  void Skip_Pressed();

 private:
  static int Index(AD_KIND kind) { return kind == AD_KIND::REWARD ? 1 : 0; }
  engine::Json Script() const;
  void Sync_Script_Counts();
  static std::string Pick(const engine::Json& script, const char* key, int call, const char* fallback);
  void Finish_View(bool completed);
  void Open_Overlay();
  void Close_Overlay();

  Handlers handlers_;
  bool initialised_ = false;
  bool ready_[2] = {false, false};
  double load_left_[2] = {-1.0, -1.0};
  bool load_ok_[2] = {true, true};
  int error_code_ = kNoFillError;
  int display_fail_in_ = -1;  // kind index whose display failure is reported next step
  int loads_ = 0, shows_ = 0;
  int generation_ = -1;
  View view_;
  engine::Ref<engine::GameObject> overlay_;
  float saved_time_scale_ = 1.0f;
  std::string scene_at_open_;
  std::mt19937 random_;
};

// The overlay's component: shows the countdown and hears the buttons.
class SIMULATED_AD_Script : public core::Panel_Script {
 public:
  Simulated_Ad_Service* Service = nullptr;  // cleared by the service when the view ends
  void update() override;
  void Button_Up_Event(const std::string& Button_OJ_Name) override;

 private:
  int shown_seconds_ = -1;
  bool close_shown_ = false;
};

}  // namespace services
