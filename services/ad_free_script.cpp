/*
 * Pays a track of rewards one ad at a time and starts a cool-down when the last step is claimed.
 * The timer turns the stored period into a trusted time and the flag AD_Free_Time_Complete, which
 * both the claim and the panel read. A button press remembers its row, and the finished ad leads
 * through Grant to AD_Free_Claim, which checks that row against AD_Shop_Count in the save record.
 * That count names the next row, and the timer zeroes it once it is full and no period runs. The
 * flag is as fresh as the last AD_Free_Time_Operation, so the claim and the panel's opening run
 * that first.
 */
#include "services/ad_free_script.h"

#include <algorithm>
#include <cstdio>

#include "core/object_sibling_script.h"
#include "core/scene_helpers.h"
#include "data/data_tables.h"
#include "data/game_const.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/ui.h"
#include "save/real_time_script.h"
#include "save/user_save_data_script.h"

namespace services {
namespace {

using save::USER_SAVE_DATA_Script;

using core::helpers::record;
using core::helpers::show;

const char* Tap_Event(core::AD_MAINMENU_OPEN_TAP tap) {
  switch (tap) {
    case core::AD_MAINMENU_OPEN_TAP::STORE: return "AD_02_STORE";
    case core::AD_MAINMENU_OPEN_TAP::UPGRADE: return "AD_03_UPGRADE";
    // A tap without a case of its own is counted as a lobby tap, so the ad carries an event name
    // whatever the value.
    case core::AD_MAINMENU_OPEN_TAP::LOBBY:
    default: return "AD_01_LOBBY";
  }
}

}  // namespace

// =====================================================================================
// AD_FREE_TIME_Script

void AD_FREE_TIME_Script::AD_Free_Time_Script_Start() {
  AD_FREE_GET_MINUTES = data::GameConst::AD_FREE_GET_MINUTES;
  // From here on AD_Free_Time_Operation may read the period again when focus returns. The first
  // load must come before the first operation, which compares against the loaded target.
  started_ = true;
  Period_Load();
  AD_Free_Time_Operation();
}

void AD_FREE_TIME_Script::Period_Load() {
  save::REAL_TIME_Script& clock = save::REAL_TIME_Script::i();
  AD_Free_Start_Date = clock.Start_Time_Load(AD_Free_Date_Key);
  AD_Free_Target_Date = clock.Target_Time_Load(AD_Free_Date_Key);
  // An offset, not a length: added to the device clock it gives the trusted time.
  AD_Free_Range = clock.Start_Range_TimeSpan(AD_Free_Date_Key);
  // Within the boot that started the period the since-boot clock keeps the
  // time, so a device clock moved while the game runs changes nothing either.
  const std::string key(AD_Free_Date_Key);
  const std::string boot = clock.Load_STRING_Data(key + save::REAL_TIME_Script::kBootSuffix);
  const int64_t reading = clock.Load_LONG_Data(key + save::REAL_TIME_Script::kElapsedSuffix);
  // The since-boot clock can be used if a period was stored, the boot is the same one and the
  // stored reading is not ahead of the current one. Otherwise the two readings have no common zero
  // and their difference would mean nothing.
  monotonic_ = clock.Load_LONG_Data(key) != 0 && !boot.empty() && boot == engine::platform().boot_id() &&
               reading <= clock.ElapsedRealTime();
  loaded_reading_ = clock.ElapsedRealTime();
  // With a usable since-boot clock the trusted time is the start plus the time elapsed since then:
  // a start at 12:00:00 with reading 100000 ms, loaded at reading 160000 ms, gives 12:01:00.
  // Otherwise it is the device clock corrected by the stored offset.
  loaded_trusted_ = monotonic_ ? AD_Free_Start_Date + std::chrono::duration_cast<save::Ticks>(
                                                          std::chrono::milliseconds(loaded_reading_ - reading))
                               : save::Now() + AD_Free_Range;
}

void AD_FREE_TIME_Script::AD_Free_Time_Operation() {
  // Coming back to the game may follow a reboot or a clock change: the
  // period is read again, as on a start.
  const bool focused = engine::input().focused();
  // Reloads on the change from unfocused to focused, not on every focused call, which would read
  // the store each time.
  if (focused && !focused_ && started_) Period_Load();
  focused_ = focused;

  const save::DateTime now = save::Now();
  if (monotonic_) {
    const int64_t since_load_ms = engine::platform().since_boot_ms() - loaded_reading_;
    // The offset is recomputed so that the device time cancels out below. If the load gave
    // 12:00:00, 30 seconds have passed and the device clock now says 15:00:00, the offset is
    // -2:59:30 and trusted_now is still 12:00:30.
    AD_Free_Range = loaded_trusted_ + std::chrono::duration_cast<save::Ticks>(std::chrono::milliseconds(since_load_ms)) - now;
  }
  const save::DateTime trusted_now = now + AD_Free_Range;
  // A period whose target equals the trusted time has already ended.
  if (AD_Free_Target_Date > trusted_now) {
    AD_Free_Time_Complete = false;
    AD_Free_Remain_Date_View = AD_Free_Target_Date - trusted_now;
    return;
  }
  AD_Free_Time_Complete = true;
  AD_Free_Remain_Date_View = save::Ticks::zero();
  // The flag and the remaining time are already set here, so the timer still answers when no save
  // store exists; just the track reset is skipped.
  if (!USER_SAVE_DATA_Script::exists()) return;
  save::SAVE_GAME_DATA& r = record();
  // Reopens the track after its cool-down. Zeroing the count makes this test fail on the next
  // call, so the save runs once and not on each call.
  if (r.AD_Shop_Count == kTrackSteps) {
    r.AD_Shop_Count = 0;
    USER_SAVE_DATA_Script::i().Save_Data();
  }
}

void AD_FREE_TIME_Script::AD_Free_Time_Reset() {
  // A running period is left alone, so a repeated call cannot push its end further away.
  if (!AD_Free_Time_Complete) return;
  save::REAL_TIME_Script& clock = save::REAL_TIME_Script::i();
  const save::DateTime now = save::Now();
  const auto length = core::DEFINE_Script::Define_DEVICE == core::DEFINE_DEVICE::DEVELOPMENT_HOST
                          ? std::chrono::duration_cast<save::Ticks>(std::chrono::seconds(kDevelopmentSeconds))
                          : std::chrono::duration_cast<save::Ticks>(std::chrono::minutes(AD_FREE_GET_MINUTES));
  clock.Start_Time_Save(AD_Free_Date_Key, now);
  clock.Target_Time_Save(AD_Free_Date_Key, now + length);
  // Saving does not touch the loaded fields. The reload brings in the new target and clock
  // reading, and the operation then updates the flag, which would otherwise still say that the
  // period is over.
  Period_Load();
  AD_Free_Time_Operation();
}

int64_t AD_FREE_TIME_Script::Remain_Seconds() const {
  const auto ticks = std::max(save::Ticks::zero(), AD_Free_Remain_Date_View);
  // Rounds down, so 1.9 seconds left gives 1, and the last fraction of a second gives 0 although
  // the period still runs.
  return std::chrono::floor<std::chrono::seconds>(ticks).count();
}

std::string AD_FREE_TIME_Script::Remain_Date() const {
  // The time left as a clock face: a whole day just started reads 23:59:59.
  constexpr int64_t kLastSecondOfDay = 24 * 3600 - 1;
  const int64_t s = std::min(Remain_Seconds(), kLastSecondOfDay);
  // For example, 3725 seconds give h = 1, m = 62 % 60 = 2 and sec = 5.
  const int64_t h = s / 3600, m = s / 60 % 60, sec = s % 60;
  using core::Link_Script;
  using core::STRING_FORMAT;
  return Link_Script::String_Format(STRING_FORMAT::INTEGER_ZERO_1, static_cast<int>(h)) + ":" +
         Link_Script::String_Format(STRING_FORMAT::INTEGER_ZERO_1, static_cast<int>(m)) + ":" +
         Link_Script::String_Format(STRING_FORMAT::INTEGER_ZERO_1, static_cast<int>(sec));
}

int AD_FREE_TIME_Script::Shop_Ad_Views_Left() {
  if (!AD_FREE_TIME_Script::i().AD_Free_Time_Complete) return 0;
  // The clamp keeps the answer within 0 to kTrackSteps even if the stored count lies outside that
  // range.
  return std::clamp(kTrackSteps - record().AD_Shop_Count, 0, kTrackSteps);
}

// =====================================================================================
// Claiming

AD_Free_Paid AD_Free_Claim(int pressed_index, const std::vector<data::cAD_Free_Data>& table) {
  AD_Free_Paid out;
  USER_SAVE_DATA_Script& store = USER_SAVE_DATA_Script::i();
  save::SAVE_GAME_DATA& r = store.Save_Game_Data;
  AD_FREE_TIME_Script& timer = AD_FREE_TIME_Script::i();
  // Must run before the count is compared: if the cool-down has just ended, this sets a full count
  // back to 0, and the first row becomes claimable.
  timer.AD_Free_Time_Operation();
  // The row must be the next unclaimed one, exist in both the track and the table, and fall
  // outside a cool-down. An index of -1, which Grant leaves behind after a claim, is refused here.
  if (pressed_index != r.AD_Shop_Count || pressed_index < 0 || pressed_index >= AD_FREE_TIME_Script::kTrackSteps ||
      pressed_index >= static_cast<int>(table.size()) || !timer.AD_Free_Time_Complete) {
    engine::log::warn("ad-free: reward {} is not the next one of the track (next {}, {} rows); nothing paid",
                      pressed_index, r.AD_Shop_Count, table.size());
    return out;
  }
  const data::cAD_Free_Data& row = table[static_cast<size_t>(pressed_index)];
  if (row.Reward_Type == data::REWARD_TYPE::COIN) {
    out.Value_Coin = row.Reward_Value;
  } else if (row.Reward_Type == data::REWARD_TYPE::GOLD) {
    out.Value_Gold = row.Reward_Value;
  } else {
    // Refused before the count or the timer changes, so the track stays on this row.
    engine::log::error("ad-free: row {} pays {}, which the track does not pay; nothing paid", pressed_index,
                       static_cast<int>(row.Reward_Type));
    return out;
  }
  const int next = pressed_index + 1;
  // The cool-down is stored before the record that uses the track up.
  if (next >= AD_FREE_TIME_Script::kTrackSteps) timer.AD_Free_Time_Reset();
  // A full count with no period running is what the timer takes as a finished cool-down, so the
  // count may become full only after the period has been started.
  r.AD_Shop_Count = next;
  store.Reawrad_Data_Grant(row.Reward_Type, row.Reward_Value);
  store.Save_Data();
  out.paid = true;
  return out;
}

// =====================================================================================
// Panel

void AD_FREE_LIST_Script::awake() {
  Get_Now_Img_OJ = object().find_descendant("Get_Now_Img_OJ");
  Reward_Icon_Img = object().find_descendant("Reward_Icon_Img");
  Reward_Value_Text = object().find_descendant("Reward_Value_Text");
  Complete_Img_OJ = object().find_descendant("Complete_Img_OJ");
}

void AD_FREE_UI_Script::awake() {
  engine::GameObject& o = object();
  Reward_List_Transform = core::Panel_Child(o, "Reward_List_Transform");
  AD_View_Button_OJ = core::Panel_Child(o, "AD_View_Button");
  Remain_Button_OJ = core::Panel_Child(o, "Remain_Button");
  Remain_Time_Text = core::Panel_Child(o, "Remain_Time_Text");
  AD_ContentText = core::Panel_Child(o, "AD_ContentText");
  AD_Icon_OJ = core::Panel_Child(o, "AD_Icon_OJ");
  // Rows are collected in child order, and the position in this list is the track step. Children
  // without the row component are skipped and take up no step.
  if (engine::GameObject* list = Reward_List_Transform.get()) {
    for (engine::GameObject* row : list->children())
      if (auto* s = row->get_component<AD_FREE_LIST_Script>()) AD_Free_List_Script.emplace_back(s);
  }
  ad_.Music_Name = "BGM_Lobby";
}

void AD_FREE_UI_Script::UI_Init(core::Delegate_Void Del_void) {
  UI_Exit_Void = std::move(Del_void);
  AD_FREE_TIME_Script::i().AD_Free_Time_Operation();
  // Read after the operation above, which may have just reset a full track.
  AD_Get_Index = record().AD_Shop_Count;
  USER_SAVE_DATA_Script::i().Save_Data();
  AD_Free_Data = data::DataTables::instance().Data_CSVTable().AD_Free_Data;
  Reward_List_Init();
  core::OBJECT_SIBLING_Script::i().OJ_View(object(), true);
}

void AD_FREE_UI_Script::Reward_List_Init() {
  core::Link_Script& hub = core::Link_Script::i();
  for (size_t k = 0; k < AD_Free_List_Script.size(); ++k) {
    AD_FREE_LIST_Script* row = AD_Free_List_Script[k].get();
    if (!row) continue;
    // Rows beyond the end of the table are hidden; the others are shown again in case an earlier
    // pass hid them.
    if (k >= AD_Free_Data.size()) {
      row->object().set_active(false);
      continue;
    }
    row->object().set_active(true);
    const data::cAD_Free_Data& d = AD_Free_Data[k];
    if (engine::GameObject* icon = row->Reward_Icon_Img.get()) {
      if (auto* img = icon->get_component<engine::ui::Image>())
        img->set_sprite(hub.UI_Sprite_Load(core::SPRITE_FILE::MAINMENU_UI, d.Reward_Img_Name).path);
    }
    core::Show_Plain_Text(row->Reward_Value_Text.get(),
                          "x " + core::Link_Script::String_Format(core::STRING_FORMAT::INTEGER_COMMA, d.Reward_Value));
    // With AD_Get_Index 2, rows 0 and 1 show as complete, row 2 as the next one, and later rows
    // show neither mark.
    show(row->Get_Now_Img_OJ, static_cast<int>(k) == AD_Get_Index);
    show(row->Complete_Img_OJ, static_cast<int>(k) < AD_Get_Index);
  }
  AD_FREE_TIME_Script& timer = AD_FREE_TIME_Script::i();
  show(AD_View_Button_OJ, timer.AD_Free_Time_Complete);
  show(Remain_Button_OJ, !timer.AD_Free_Time_Complete);
  // Remain_Seconds is never negative, so -1 matches no real value.
  shown_remain_ = -1;
  if (!timer.AD_Free_Time_Complete) {
    shown_remain_ = timer.Remain_Seconds();
    core::Show_Plain_Text(Remain_Time_Text.get(), timer.Remain_Date());
  }
  const bool no_ads = record().AD_Package;
  core::Show_Text_Key(AD_ContentText.get(), no_ads ? kCaptionNoAds : kCaptionAds);
  show(AD_Icon_OJ, !no_ads);
}

void AD_FREE_UI_Script::update() {
  if (closed_) return;
  if (ad_.Update()) Grant();
  // Checked again in case the panel was closed during the ad step or the grant.
  if (closed_) return;
  if (Remain_Button_OJ && Remain_Button_OJ->active_self()) {
    AD_FREE_TIME_Script& timer = AD_FREE_TIME_Script::i();
    // The cool-down ended while the panel was open. The count is read again because the timer may
    // have reset it, and the redraw swaps the buttons, so this branch is not entered on the next
    // frame.
    if (timer.AD_Free_Time_Complete) {
      AD_Get_Index = record().AD_Shop_Count;
      // Redraws marks, buttons and caption together from the new index.
      Reward_List_Init();
    } else if (const int64_t left = timer.Remain_Seconds(); left != shown_remain_) {
      shown_remain_ = left;
      core::Show_Plain_Text(Remain_Time_Text.get(), timer.Remain_Date());
    }
  }
  core::Panel_Script::update();
}

void AD_FREE_UI_Script::Grant() {
  const int pressed = pressed_index_;
  // Cleared before the claim, so one press can pay at most once.
  pressed_index_ = -1;
  const AD_Free_Paid paid = AD_Free_Claim(pressed, AD_Free_Data);
  // Taken from the record even after a refused claim, so the list shows the stored progress. After
  // the last step the timer is already running and the redraw shows the remaining time.
  AD_Get_Index = record().AD_Shop_Count;
  Reward_List_Init();
  if (!paid.paid) return;
  core::Link_Script::i().Ads_Result_UI_Panel({{"Value_Coin", paid.Value_Coin}, {"Value_Gold", paid.Value_Gold}, {"Value_Coin2", 0}},
                                             nullptr);
}

void AD_FREE_UI_Script::Button_Up_Event(const std::string& name) {
  if (closed_) return;
  if (name == "AD_View_Button") {
    if (!AD_FREE_TIME_Script::i().AD_Free_Time_Complete || ad_.Busy()) return;
    // The row on screen when the button was pressed is the one the ad pays.
    pressed_index_ = AD_Get_Index;
    ad_.Analytics_Event = Tap_Event(core::Link_Script::i().AD_Tap);
    ad_.Press();
    if (ad_.Update()) Grant();  // the ad package pays at once
  } else if (name == "Remain_Button") {
    core::Link_Script::i().Toast_Message_Panel(static_cast<int>(core::TOAST_TYPE::REWARD));
  } else if (name == "Exit_Button") {
    // The callback moves to a local and the member is emptied before closing, so it runs once,
    // after Panel_Close, without relying on the member.
    core::Delegate_Void exit = std::move(UI_Exit_Void);
    UI_Exit_Void = nullptr;
    Panel_Close();
    if (exit) exit();
  }
}

// =====================================================================================

void register_ad_free_components() {
  auto& r = engine::ComponentRegistry::instance();
  r.add<AD_FREE_LIST_Script>("AD_FREE_LIST_Script");
  r.add<AD_FREE_UI_Script>("AD_FREE_UI_Script");
  core::Link_Script::Register_Panel(AD_FREE_UI_Script::kPath, [](engine::GameObject& panel, const engine::Json&, auto close) {
    auto* script = panel.get_component<AD_FREE_UI_Script>();
    if (!script) {
      engine::log::error("panel 'AD_FREE_UI_Panel' has no AD_FREE_UI_Script");
      return;
    }
    core::Delegate_Void exit;
    // Without a close function exit stays empty, which the exit button checks before calling it.
    if (close) exit = [close] { close(0); };
    script->UI_Init(std::move(exit));
  });
}

}  // namespace services
