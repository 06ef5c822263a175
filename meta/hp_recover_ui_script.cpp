/*
 * Runs a popup that refills one pool of hearts, by ad or by coins, and answers its opener with
 * true for start and false for cancel. The hearts, the currency and the ad count are reached
 * through pool_, whose member pointers select fields of the saved record, so the same code can
 * serve another pool. update() polls that record and redraws what has changed, while the two
 * refill paths write to it and save. UI_Init must follow awake, because it needs the child
 * references and loads the callback and AD_Count.
 */
#include "meta/hp_recover_ui_script.h"

#include <algorithm>
#include <cstdio>

#include "combat/gameplay_script.h"
#include "core/scene_helpers.h"
#include "data/game_const.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "meta/scenario_ui_script.h"
#include "save/user_save_data_script.h"

namespace meta {
namespace {

using save::USER_SAVE_DATA_Script;
constexpr int kHpMax = save::SAVE_GAME_DATA::kHpMax;
constexpr int kShortageCoinTab = 0;  // UPGRADE_UI_TYPE COIN_TAP
constexpr int kSecondsPerDay = 24 * 60 * 60;

using core::helpers::record;
using core::helpers::show;

}  // namespace

// The values follow the field order of HP_Pool. The first four are pointers to members, so they
// name a field of the record without holding a record, and each use applies them to the current
// one.
const HP_RECOVER_UI_Script::HP_Pool HP_RECOVER_UI_Script::kScenario_Pool = {
    &save::SAVE_GAME_DATA::User_HP, &save::SAVE_GAME_DATA::HP_Recover_Time, &save::SAVE_GAME_DATA::AD_Health_Count,
    &save::SAVE_GAME_DATA::User_Coin, data::GameConst::AD_FREE_Recover, kShortageCoinTab, HP_RECOVER_UI_Script::kAdEvent};

void HP_RECOVER_UI_Script::awake() {
  using Field = engine::Ref<engine::GameObject> HP_RECOVER_UI_Script::*;
  // Member pointers belong to the class and not to one popup, so a single static table serves each
  // instance. A new child needs a row here as well as its field.
  static const std::pair<const char*, Field> kFields[] = {
      {"AD_Button_OJ", &HP_RECOVER_UI_Script::AD_Button_OJ}, {"Count_Button_OJ", &HP_RECOVER_UI_Script::Count_Button_OJ},
      {"AD_Info", &HP_RECOVER_UI_Script::AD_Info}, {"AD_Timer", &HP_RECOVER_UI_Script::AD_Timer},
      {"HP_Refill_OJ", &HP_RECOVER_UI_Script::HP_Refill_OJ}, {"HP_Refill_Count_Text", &HP_RECOVER_UI_Script::HP_Refill_Count_Text},
      {"Healthbar_Red", &HP_RECOVER_UI_Script::Healthbar_Red}, {"Healthbar_Yellow", &HP_RECOVER_UI_Script::Healthbar_Yellow},
      {"Recover_Button_OJ", &HP_RECOVER_UI_Script::Recover_Button_OJ},
      {"AD_Recover_Button_OJ", &HP_RECOVER_UI_Script::AD_Recover_Button_OJ},
      {"Start_Button_OJ", &HP_RECOVER_UI_Script::Start_Button_OJ}, {"Title_Red_OJ", &HP_RECOVER_UI_Script::Title_Red_OJ},
      {"Title_Blue_OJ", &HP_RECOVER_UI_Script::Title_Blue_OJ}, {"HPbar_OJ", &HP_RECOVER_UI_Script::HPbar_OJ},
  };
  for (const auto& [name, field] : kFields) this->*field = core::Panel_Child(object(), name);
  // The event name is copied here once, so pool_ must already hold its final values when awake
  // runs.
  ad_.Analytics_Event = pool_.AD_Event;
  ad_.Music_Name = "BGM_Lobby";
}

void HP_RECOVER_UI_Script::UI_Init(core::Delegate_Bool on_close) {
  UI_Exit_Del = std::move(on_close);
  // The free refills come back with the day: a popup opened after midnight
  // shows the new day's ten even when the lobby has not been re-entered.
  USER_SAVE_DATA_Script::i().Attendance_Day_Check();
  // This is a working copy for the buttons; Refill_Full reads it again from the record after it
  // has paid.
  AD_Count = record().*pool_.AD_Count;
  core::Show_Plain_Text(AD_Info.get(), std::to_string(std::max(0, AD_Count)) + " / " + std::to_string(pool_.AD_Daily));
  show(AD_Button_OJ, AD_Count > 0);
  show(Count_Button_OJ, AD_Count <= 0);
  object().set_as_last_sibling();
  update();  // the first frame already shows the right buttons
}

void HP_RECOVER_UI_Script::update() {
  // A closed popup has already given its answer, so it must not refill or redraw. The check comes
  // again after the reward step because the steps before it may have closed the popup.
  if (closed_) return;
  Continue_Operation();
  Recover_Operation();
  Realtime_HP();
  Reward_Operation();
  if (closed_) return;
  AD_Load_Check_Operation();
  AD_Timer_Operation();
  core::Panel_Script::update();  // the back key acts as "CancelButton"
}

// Start needs one heart, the refill buttons need one missing. Between those limits both are
// offered; at zero hearts Start is hidden, and at kHpMax the red title and the bar give way to the
// blue title.
void HP_RECOVER_UI_Script::Continue_Operation() {
  const int hp = record().*pool_.Points;
  show(Start_Button_OJ, hp > 0);
  const bool missing = hp < kHpMax;
  show(Recover_Button_OJ, missing);
  show(AD_Recover_Button_OJ, missing);
  show(Title_Red_OJ, missing);
  show(HPbar_OJ, missing);
  show(Title_Blue_OJ, !missing);
}

void HP_RECOVER_UI_Script::Recover_Operation() {
  const save::SAVE_GAME_DATA& r = record();
  const bool missing = r.*pool_.Points <= kHpMax - 1;
  show(HP_Refill_OJ, missing);
  if (!missing) return;
  const save::DateTime now = save::Now();
  // With no recovery time stored the due time is now, which gives a wait of 0 instead of reading
  // an empty optional.
  const save::DateTime due = (r.*pool_.Recover_Time).value_or(now);
  const int64_t wait = std::chrono::duration_cast<std::chrono::seconds>(due - now).count();
  // The wait is cut to whole seconds, so the text is rebuilt when the second changes and not on
  // each frame. shown_wait_ starts at INT64_MIN, which lets the first call through.
  if (wait == shown_wait_) return;
  shown_wait_ = wait;
  core::Show_Plain_Text(HP_Refill_Count_Text.get(), HP_Timer_Text(due, now));
}

void HP_RECOVER_UI_Script::Realtime_HP() {
  // The clamp keeps a stored value outside the range from reaching the bars. It also means hp
  // can't equal the initial shown_hp_ of -1, so the bars are drawn on the first call.
  const int hp = std::clamp(record().*pool_.Points, 0, kHpMax);
  if (hp == shown_hp_) return;
  shown_hp_ = hp;
  const std::array<float, 2> bars = Heart_Bars(hp);
  Show_Heart_Bar(Healthbar_Red.get(), bars[0]);
  Show_Heart_Bar(Healthbar_Yellow.get(), bars[1]);
}

// The refill is paid when the ad flow's Update reports a reward. It is called from update() and
// also right after a press, and the record is saved before the full-hearts panel opens.
void HP_RECOVER_UI_Script::Reward_Operation() {
  if (!ad_.Update()) return;
  Refill_Full();
  core::Link_Script::i().Full_HP_Panel(true);
}

void HP_RECOVER_UI_Script::AD_Load_Check_Operation() {
  if (AD_Count <= 0) {
    show(AD_Button_OJ, false);
    show(Count_Button_OJ, true);
    return;
  }
  // While a press waits for an ad, the button shows whether one has come in.
  if (ad_.AD_Load_Operation_Check) show(AD_Button_OJ, ad_.Button_Visible(true));
}

// Works on seconds since midnight: 23:59:30 is 86370, leaving 30, so the text is "00:00:30".
// Exactly at midnight it reads "24:00:00". The clamp stops at one second before the day's end, so
// the result stays above zero even for a second of 60.
std::string HP_RECOVER_UI_Script::Midnight_Timer_Text(const engine::LocalDateTime& now) {
  const int into_day = std::clamp(now.hour * 3600 + now.minute * 60 + now.second, 0, kSecondsPerDay - 1);
  const int left = kSecondsPerDay - into_day;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", left / 3600, left / 60 % 60, left % 60);
  return buf;
}

void HP_RECOVER_UI_Script::AD_Timer_Operation() {
  const engine::LocalDateTime now = engine::platform().local_now();
  const int64_t stamp = now.hour * 3600 + now.minute * 60 + now.second;
  if (stamp == shown_midnight_) return;
  shown_midnight_ = stamp;
  core::Show_Plain_Text(AD_Timer.get(), Midnight_Timer_Text(now));
}

void HP_RECOVER_UI_Script::Button_Up_Event(const std::string& name) {
  if (closed_) return;
  if (name == "Btn_Ads") {
    Ad_Refill();
  } else if (name == "Btn_Coin") {
    Coin_Refill();
  } else if (name == "Btn_Start") {
    Close(true);
  } else if (name == "CancelButton") {
    Close(false);
  }
}

// A press with no refills left gets a toast and does not reach the ad flow.
void HP_RECOVER_UI_Script::Ad_Refill() {
  if (AD_Count <= 0) {
    core::Link_Script::i().Toast_Message_Panel(static_cast<int>(core::TOAST_TYPE::REWARD));
    return;
  }
  if (ad_.Busy()) return;  // one press at a time
  // With the ad package the flow grants at once and Update() pays it this frame.
  ad_.Press();
  Reward_Operation();
}

// Pays one ad refill: full hearts, one use less and never below 0, then a save. AD_Count is
// reloaded afterwards so that the label and the button swap agree with what was stored.
void HP_RECOVER_UI_Script::Refill_Full() {
  save::SAVE_GAME_DATA& r = record();
  r.*pool_.Points = kHpMax;
  r.*pool_.AD_Count = std::max(0, r.*pool_.AD_Count - 1);
  USER_SAVE_DATA_Script::i().Save_Data();
  AD_Count = r.*pool_.AD_Count;
  core::Show_Plain_Text(AD_Info.get(), std::to_string(AD_Count) + " / " + std::to_string(pool_.AD_Daily));
  if (AD_Count <= 0) {
    show(AD_Button_OJ, false);
    show(Count_Button_OJ, true);
  }
}

void HP_RECOVER_UI_Script::Coin_Refill() {
  save::SAVE_GAME_DATA& r = record();
  // Both are references into the record, so the changes below are what Save_Data stores.
  int& points = r.*pool_.Points;
  int& coins = r.*pool_.Currency;
  if (points >= kHpMax) return;  // the button is hidden then; nothing to buy
  // Exactly 500 coins are enough and leave 0. With 499 nothing is taken, and the upgrade panel
  // opens on the tab of the missing currency while this popup stays open.
  if (coins < kCoinRefillPrice) {
    core::Link_Script::i().Upgrade_UI_Panel(pool_.Shortage_Tab, nullptr);
    return;
  }
  coins = save::Add_Clamped(coins, -kCoinRefillPrice);
  points += kCoinRefillPoints;
  const bool full = points > kHpMax - 1;
  // Two points bought with one missing would overshoot, so the sum is cut to kHpMax; the price
  // stays the same.
  if (full) points = kHpMax;
  USER_SAVE_DATA_Script::i().Save_Data();
  if (full) core::Link_Script::i().Full_HP_Panel(true);
}

void HP_RECOVER_UI_Script::Close(bool start) {
  // The callback is moved to a local first, because it runs after Panel_Close and may open other
  // panels. Nothing of this object is used from there on.
  auto callback = std::move(UI_Exit_Del);
  UI_Exit_Del = nullptr;
  Panel_Close();
  if (callback) callback(start);
}

// A template without the script also gives nullptr. In both failures on_close is not called, so
// the caller has to check the result.
HP_RECOVER_UI_Script* Open_HP_Recover_Panel(core::Delegate_Bool on_close) {
  engine::GameObject* panel = core::Link_Script::i().Prefab_Load(HP_RECOVER_UI_Script::kPath);
  if (!panel) return nullptr;
  auto* script = panel->get_component<HP_RECOVER_UI_Script>();
  if (!script) {
    engine::log::error("'{}' has no HP_RECOVER_UI_Script", HP_RECOVER_UI_Script::kPath);
    panel->destroy();
    return nullptr;
  }
  script->UI_Init(std::move(on_close));
  return script;
}

void register_hp_recover_components() {
  engine::ComponentRegistry::instance().add<HP_RECOVER_UI_Script>("HP_RECOVER_UI_Script");
  core::Link_Script::Register_Panel(HP_RECOVER_UI_Script::kPath,
                                    [](engine::GameObject& p, const engine::Json&, std::function<void(int)> close) {
                                      auto* script = p.get_component<HP_RECOVER_UI_Script>();
                                      if (!script) {
                                        engine::log::error("'{}' has no HP_RECOVER_UI_Script", HP_RECOVER_UI_Script::kPath);
                                        p.destroy();
                                        // Here the opener has no return value to check, so a
                                        // missing script is answered as a cancel.
                                        if (close) close(0);
                                        return;
                                      }
                                      script->UI_Init([close](bool start) {
                                        if (close) close(start ? 1 : 0);
                                      });
                                    });
}

}  // namespace meta
