/*
 * Plays the part of an ad network: loads finish after a delay, a shown ad runs as a timed view,
 * and results go back through the handlers given to initialise. Loading and showing set up state
 * that update, stepped with real time, counts down and reports on. Touches arrive through the
 * overlay's component, which points back to the service and reads the current view at each step. A
 * scripted ending, a touch and the back key all meet in Finish_View, which takes the overlay down
 * before it reports. The script and the unattended flag are shared by all services, while each
 * service keeps its own load and show counts.
 */
#include "services/simulated_ad_service.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/link_script.h"
#include "core/localize.h"
#include "core/object_sibling_script.h"
#include "core/service.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scenes.h"
#include "engine/world.h"
#include "services/analytics.h"

namespace services {

namespace {

std::optional<engine::Json>& Script_Setting() {
  static std::optional<engine::Json> script;
  return script;
}
bool& Unattended_Setting() {
  static bool unattended = false;
  return unattended;
}
// Goes up with each Set_Script, which lets every service notice a new script and restart its
// counts.
int& Script_Generation() {
  static int generation = 0;
  return generation;
}

constexpr double kRewardCountdown = 10.0;       // [Units: s of real time]
constexpr double kInterstitialCountdown = 5.0;  // [Units: s of real time]
constexpr const char* kNetwork = "Simulated Network";

// A missing, non-numeric or non-finite value gives the fallback, unclamped; a load_seconds of 900
// becomes 600. The finite check comes first because clamping does not remove a NaN, and some
// callers cast the result to int.
double Number(const engine::Json& script, const char* key, double fallback, double lo, double hi) {
  auto it = script.find(key);
  if (it == script.end() || !it->is_number()) return fallback;
  double v = it->get<double>();
  if (!std::isfinite(v)) return fallback;
  return std::clamp(v, lo, hi);
}

}  // namespace

// Rounds up, so 0.8 s left shows as 1. The 1e-9 absorbs floating-point drift: 3.0000000001 s left
// shows 3, not 4.
int Simulated_Ad_Service::View::seconds_left() const {
  return std::max(0, static_cast<int>(std::ceil(countdown - elapsed - 1e-9)));
}

Simulated_Ad_Service::Simulated_Ad_Service() : random_(std::random_device{}()) {}

Simulated_Ad_Service::~Simulated_Ad_Service() {
  // Only when the world still stands: at shut-down it takes its objects along.
  if (core::has_world()) Close_Overlay();
}

void Simulated_Ad_Service::Set_Unattended(bool unattended) { Unattended_Setting() = unattended; }
bool Simulated_Ad_Service::Unattended() { return Unattended_Setting(); }

void Simulated_Ad_Service::Set_Script(std::optional<engine::Json> script) {
  Script_Setting() = std::move(script);
  ++Script_Generation();
}

engine::Json Simulated_Ad_Service::Script() const {
  // A script set in code wins even when it is not an object: it then counts as empty and the file
  // is not consulted.
  if (Script_Setting()) return Script_Setting()->is_object() ? *Script_Setting() : engine::Json::object();
  const std::string folder = Analytics_Folder();
  if (folder.empty()) return engine::Json::object();
  const std::filesystem::path file = std::filesystem::path(folder) / kScriptFileName;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return engine::Json::object();
  std::ifstream in(file, std::ios::binary);
  engine::Json script = engine::Json::parse(in, nullptr, false);
  if (script.is_discarded() || !script.is_object()) {
    engine::log::warn("ads: {} is not a JSON object; the ads run unscripted", file.string());
    return engine::Json::object();
  }
  return script;
}

void Simulated_Ad_Service::Sync_Script_Counts() {
  if (generation_ == Script_Generation()) return;
  generation_ = Script_Generation();
  loads_ = shows_ = 0;
}

// Chooses the entry for a call counted from 0 and stays on the last one: with ["ok", "fail"],
// calls 0, 1 and 2 give ok, fail, fail. An empty list or an entry that is not text gives the
// fallback.
std::string Simulated_Ad_Service::Pick(const engine::Json& script, const char* key, int call, const char* fallback) {
  auto it = script.find(key);
  if (it == script.end()) return fallback;
  const engine::Json* v = &*it;
  if (v->is_array()) {
    if (v->empty()) return fallback;
    v = &(*v)[std::min<size_t>(static_cast<size_t>(std::max(0, call)), v->size() - 1)];
  }
  return v->is_string() ? v->get<std::string>() : std::string(fallback);
}

void Simulated_Ad_Service::initialise(const std::string&, Handlers handlers) {
  // The key only identifies the app to a real mediation service; it is not logged.
  handlers_ = std::move(handlers);
  // Set before the handler runs, so that a load started from inside it is accepted.
  initialised_ = true;
  if (handlers_.initialised) handlers_.initialised();
}

// Starts a load that update finishes. A negative load_left_ means none is running, and 0 means the
// answer comes at the next step. The outcome is picked here, so a script changed during the load
// does not alter it.
void Simulated_Ad_Service::load(AD_KIND kind, const std::string&) {
  if (!initialised_) return;
  const int k = Index(kind);
  if (load_left_[k] >= 0.0) return;  // the running load answers
  if (ready_[k]) {
    // Asked again for an ad it holds (the gateway started over): say so at the next step.
    load_ok_[k] = true;
    load_left_[k] = 0.0;
    return;
  }
  Sync_Script_Counts();
  const engine::Json script = Script();
  const std::string outcome = Pick(script, "load", loads_++, "ok");
  load_ok_[k] = outcome != "fail";
  error_code_ = static_cast<int>(Number(script, "error_code", kNoFillError, -1e9, 1e9));
  std::uniform_real_distribution<double> moment(0.5, 1.5);
  load_left_[k] = Number(script, "load_seconds", moment(random_), 0.0, 600.0);
}

void Simulated_Ad_Service::show(AD_KIND kind, const std::string&) {
  const int k = Index(kind);
  if (!ready_[k] || view_.active) {
    // Reported from update rather than from inside show, so the handler does not run in the middle
    // of the caller's code.
    display_fail_in_ = k;
    error_code_ = kNotReadyError;
    return;
  }
  ready_[k] = false;  // an ad is shown once
  Sync_Script_Counts();
  const engine::Json script = Script();
  const bool unattended = Unattended();
  const std::string outcome = Pick(script, "view", shows_++, unattended ? "complete" : "player");
  if (outcome == "display_fail") {
    // The ad was already spent above, so a scripted display failure also needs a new load before
    // the next show.
    display_fail_in_ = k;
    error_code_ = static_cast<int>(Number(script, "error_code", kNotReadyError, -1e9, 1e9));
    return;
  }
  view_ = View{};
  view_.active = true;
  view_.kind = kind;
  // With no player the countdown defaults to 0, so an unscripted ad completes at the next update;
  // a scripted countdown_seconds still applies.
  const double countdown = unattended ? 0.0 : kind == AD_KIND::REWARD ? kRewardCountdown : kInterstitialCountdown;
  view_.countdown = Number(script, "countdown_seconds", countdown, 0.0, 120.0);
  // An unknown word in the script becomes "player", which ends only by a touch or the back key.
  view_.outcome = outcome == "complete" || outcome == "close_early" ? outcome : "player";
  view_.close_after = Number(script, "close_after_seconds", 1.0, 0.0, 120.0);
  Open_Overlay();
  if (handlers_.displayed) handlers_.displayed(kind);
  if (handlers_.revenue_paid) {
    double revenue = Number(script, "revenue", kind == AD_KIND::REWARD ? 0.012 : 0.004, 0.0, 1000.0);
    auto it = script.find("network");
    std::string network = it != script.end() && it->is_string() ? it->get<std::string>() : kNetwork;
    handlers_.revenue_paid(kind, revenue, network);
  }
}

void Simulated_Ad_Service::update(double dt) {
  if (display_fail_in_ >= 0) {
    const AD_KIND kind = display_fail_in_ == 1 ? AD_KIND::REWARD : AD_KIND::INTERSTITIAL;
    // Cleared before the handler, which may call show again and record a new failure.
    display_fail_in_ = -1;
    if (handlers_.display_failed) handlers_.display_failed(kind, error_code_);
  }
  for (int k = 0; k < 2; ++k) {
    if (load_left_[k] < 0.0) continue;
    load_left_[k] -= dt;
    if (load_left_[k] > 1e-9) continue;
    // Marked idle before the handler, so that it can start the next load of this kind; load would
    // otherwise take this one as still running.
    load_left_[k] = -1.0;
    const AD_KIND kind = k == 1 ? AD_KIND::REWARD : AD_KIND::INTERSTITIAL;
    if (load_ok_[k]) {
      ready_[k] = true;
      if (handlers_.loaded) handlers_.loaded(kind);
    } else if (handlers_.load_failed) {
      handlers_.load_failed(kind, error_code_);
    }
  }
  if (!view_.active) return;
  // The back key belongs to the ad while it covers the screen: the gateway
  // steps before any panel, so taking the press here keeps it from the
  // panel under the ad. It closes the ad like the skip button.
  if (engine::GameObject* overlay = overlay_.get()) {
    overlay->set_as_last_sibling();  // objects made since may have come after it
    if (core::OBJECT_SIBLING_Script::i().ESC_Key_Event(*overlay)) {
      Skip_Pressed();
      return;
    }
  }
  view_.elapsed += dt;
  if (view_.outcome == "complete" && view_.counted_down()) {
    Finish_View(true);
  } else if (view_.outcome == "close_early" && view_.elapsed >= view_.close_after && !view_.counted_down()) {
    // With close_after 1 and a countdown of 10, the view ends at about 1 s without a reward.
    Finish_View(false);
  } else if (view_.outcome == "close_early" && view_.counted_down()) {
    Finish_View(false);  // a countdown shorter than the close: still closed without watching
  }
}

void Simulated_Ad_Service::Close_Pressed() {
  if (!view_.active || !view_.counted_down()) return;
  Finish_View(true);
}

void Simulated_Ad_Service::Skip_Pressed() {
  if (!view_.active) return;
  // Skipping 4 s into a 10 s countdown closes without a reward; once the countdown is over, the
  // same press counts as watching to the end.
  Finish_View(view_.counted_down());
}

void Simulated_Ad_Service::Finish_View(bool completed) {
  if (!view_.active) return;
  const AD_KIND kind = view_.kind;
  // Made inactive first, so a handler that leads back here finds nothing to finish, and one that
  // calls show is not refused because of the old view.
  view_.active = false;
  Close_Overlay();
  if (completed && kind == AD_KIND::REWARD && handlers_.reward_received) handlers_.reward_received();
  if (handlers_.hidden) handlers_.hidden(kind);
}

void Simulated_Ad_Service::Open_Overlay() {
  if (!core::has_world()) return;
  engine::World& w = core::world();
  // The scale and the scene are noted before game time stops; Close_Overlay compares and restores
  // from them.
  saved_time_scale_ = w.time().time_scale();
  auto* scenes = engine::SceneManager::current();
  scene_at_open_ = scenes ? scenes->active_scene() : std::string();
  w.time().set_time_scale(0.0f);
  auto& resources = engine::Resources::instance();
  engine::TemplateHandle t = resources.load_template(kOverlayPath);
  engine::GameObject* o = t ? resources.instantiate(w, t, nullptr) : nullptr;
  if (!o) {
    // Without its picture the ad still runs its course on the clock.
    engine::log::warn("ads: the overlay '{}' is missing; the ad runs without a picture", kOverlayPath);
    return;
  }
  w.keep_across_scenes(o);
  overlay_ = o;
  if (auto* s = o->get_component<SIMULATED_AD_Script>()) s->Service = this;
  o->set_as_last_sibling();
}

void Simulated_Ad_Service::Close_Overlay() {
  if (engine::GameObject* o = overlay_.get()) {
    // Detached before destroy, so if the overlay is stepped once more it stops at its null check
    // and does not touch the service.
    if (auto* s = o->get_component<SIMULATED_AD_Script>()) s->Service = nullptr;
    o->destroy();
    // Game time goes on as it was, unless someone set it meanwhile; a scene
    // that came up under the ad starts running.
    if (core::has_world() && core::world().time().time_scale() == 0.0f) {
      auto* scenes = engine::SceneManager::current();
      const bool same_scene = !scenes || scenes->active_scene() == scene_at_open_;
      // A saved scale of 0.5 comes back as 0.5 in the same scene and as 1 in another; having no
      // scene manager counts as the same scene.
      core::world().time().set_time_scale(same_scene ? saved_time_scale_ : 1.0f);
    }
  }
  overlay_ = nullptr;
}

void Simulated_Ad_Service::show_debugger() {
  engine::log::info("ads debugger: interstitial {} rewarded {}; loading {} {}; view {}", ready_[0] ? "ready" : "empty",
                    ready_[1] ? "ready" : "empty", load_left_[0] >= 0.0, load_left_[1] >= 0.0,
                    view_.active ? view_.outcome : std::string("none"));
}

// =====================================================================================
// SIMULATED_AD_Script

void SIMULATED_AD_Script::update() {
  // The ad sits over everything: the back key belongs to the panels under it
  // only once it is gone, so the panel base's back-key step is not run here.
  Simulated_Ad_Service* s = Service;
  if (!s) return;
  const auto& view = s->Current_View();
  if (!view.active) return;
  const int left = view.seconds_left();
  // shown_seconds_ starts at -1, which seconds_left never returns, so the first step always gets
  // in; later ones do so only when the whole second changes.
  if (left != shown_seconds_) {
    shown_seconds_ = left;
    if (engine::GameObject* label = object().find_descendant("Countdown_Text")) {
      if (view.kind == AD_KIND::REWARD) {
        core::Show_Text_Key(label, left > 0 ? 1051 : 1052, {core::FormatArg(left)});
      } else if (left > 0) {
        core::Show_Text_Key(label, 1056, {core::FormatArg(left)});
      } else if (engine::GameObject* plate = object().find_descendant("Countdown")) {
        plate->set_active(false);  // the close button is all there is left to do
      }
    }
  }
  if (engine::GameObject* bar = object().find_descendant("Countdown_Fill")) {
    if (auto* img = bar->get_component<engine::ui::Image>()) {
      // A countdown of 0 shows a full bar instead of dividing by zero, and the clamp keeps the bar
      // full while elapsed runs on until the ad is closed.
      img->fill_amount = view.countdown > 0.0 ? static_cast<float>(std::clamp(view.elapsed / view.countdown, 0.0, 1.0)) : 1.0f;
    }
  }
  if (!close_shown_ && view.counted_down()) {
    close_shown_ = true;
    if (engine::GameObject* close = object().find_descendant("Close_Button")) close->set_active(true);
    if (engine::GameObject* skip = object().find_descendant("Skip_Button")) skip->set_active(false);
  }
}

// Presses are only forwarded; the service judges them by the countdown. After a forward the view
// may be over, with Service cleared and this object destroyed, so no code that uses them may
// follow.
void SIMULATED_AD_Script::Button_Up_Event(const std::string& name) {
  Simulated_Ad_Service* s = Service;
  if (!s) return;
  if (name == "Close_Button") {
    s->Close_Pressed();
  } else if (name == "Skip_Button") {
    s->Skip_Pressed();
  } else if (name == "Install_Button") {
    engine::log::info("ads: the simulated ad's install button was pressed");
  }
}

}  // namespace services
