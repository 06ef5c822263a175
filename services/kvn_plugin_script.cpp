/*
 * Stands in on the desktop for a phone's own services and runs the store-review popup. The country
 * lookup feeds the consent decision, which leans towards asking: a country that cannot be read
 * still gets the dialog. Scheduling and cancelling a notification each append a JSON line to the
 * same file. The popup's routine spans two frames, and a flag shared with the button handler keeps
 * a second flow from starting.
 */
#include "services/kvn_plugin_script.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "core/link_script.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/world.h"
#include "services/local_files.h"

namespace services {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

void KVN_PLUGIN_Script::Android_Init() {
  if (ready_) return;
  ready_ = true;
  engine::log::info("native bridge: ready");
}

std::string KVN_PLUGIN_Script::Get_Country() {
  Android_Init();
  try {
    Country = Lower(engine::platform().device_country());
  } catch (const std::exception& e) {
    engine::log::error("native bridge: Get_Country failed: {}", e.what());
    // Country is static and outlives the call, so a failed read clears it rather than leave the
    // previous country to be returned.
    Country.clear();
  }
  return Country;
}

bool KVN_PLUGIN_Script::Consent_Needed(std::string_view country) {
  const std::string c = Lower(country);
  // An unknown or unreadable country asks: never skip the dialog where it is required.
  if (c.size() != 2) return true;
  // The std::string makes this compare characters, not pointers: "DE" becomes "de" and is found,
  // "US" is not, and "DEU" has already answered true above.
  return std::find(EU_Countrys.begin(), EU_Countrys.end(), c) != EU_Countrys.end();
}

bool KVN_PLUGIN_Script::GDPR_Country_Check() {
  const std::string country = Get_Country();
  engine::log::warn("GDPR Get_Country = {}", country.empty() ? std::string("Empty") : country);
  return Consent_Needed(country);
}

void KVN_PLUGIN_Script::Vibration_Start(int64_t millisecond) {
  Android_Init();
  // Clamped before narrowing to int: 15000 becomes 10000, and a negative length becomes 0, which
  // skips the vibration.
  const int ms = static_cast<int>(std::clamp<int64_t>(millisecond, 0, 10'000));
  if (ms > 0) engine::platform().vibrate(ms);
}

void KVN_PLUGIN_Script::Local_Push_Setting(int Push_ID, int64_t Delay_Time, const std::string& Title,
                                           const std::string& Message, const std::string& Ticker) {
  Android_Init();
  engine::log::info("Local_Push_Setting = {}, Delay_Time = {}", Push_ID, Delay_Time);
  Append_Json_Line(kNotificationsFile, {{"action", "schedule"}, {"id", Push_ID}, {"delay", Delay_Time},
                                        {"title", Title}, {"message", Message}, {"ticker", Ticker}});
}

void KVN_PLUGIN_Script::Local_Push_Cancel(int Push_ID) {
  Android_Init();
  engine::log::info("Local_Push_Cancel = {}", Push_ID);
  // The earlier schedule line stays in the file, so a reader has to apply the lines in order.
  Append_Json_Line(kNotificationsFile, {{"action", "cancel"}, {"id", Push_ID}});
}

// --- Review popup ------------------------------------------------------------------------

void REVIEW_POPUP_UI_Script::Button_Up_Event(const std::string& name) {
  if (name != "Right_Button" && name != "Left_Button") return;
  if (running_ || !core::Link_Script::i().Network_Connect_Check()) return;
  running_ = true;
  world().routines().start(object(), Review_Flow());
}

engine::Routine REVIEW_POPUP_UI_Script::Review_Flow() {
  // The store answers the request on a later frame, then shows its own sheet.
  engine::log::info("review: flow requested");
  co_await engine::wait_frames(1);
  if (!Append_Json_Line(kReviewFile, {{"event", "review_flow"}, {"outcome", "launched"}})) {
    engine::log::warn("requestFlowOperation.Error {}", "the review stand-in cannot be written");
    // Clearing the flag while the panel stays open lets the player press again after a failed
    // write.
    running_ = false;
    co_return;
  }
  co_await engine::wait_frames(1);
  engine::log::info("ReviewFlow Finish");
  running_ = false;
  Panel_Close();
}

void register_kvn_components() {
  auto& r = engine::ComponentRegistry::instance();
  r.add<REVIEW_POPUP_UI_Script>("REVIEW_POPUP_UI_Script");
}

}  // namespace services
