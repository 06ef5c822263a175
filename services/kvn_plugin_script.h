// The bridge to the device's own services that the store SDKs do not cover:
// the country (which decides whether the privacy-consent dialog is asked),
// the vibrator and local notifications; and the store-review popup.
//
// On this platform the bridge answers from the desktop: the country from the
// setting or $HOLDOUT_COUNTRY (else the locale), vibration as a screen shake,
// notifications appended to <data folder>/notifications.jsonl. A call that
// fails is logged and answered with a neutral value; it never raises in its
// caller.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/popups.h"
#include "core/service.h"
#include "engine/objects.h"
#include "engine/routines.h"

namespace services {

class KVN_PLUGIN_Script : public engine::Component, public core::Service<KVN_PLUGIN_Script> {
 public:
  static constexpr const char* kObjectName = "KVN_PlugIn_OJ";
  static constexpr const char* kNotificationsFile = "notifications.jsonl";
  // The European Union, Iceland, Norway, Liechtenstein and the United Kingdom.
  static constexpr std::array<const char*, 31> EU_Countrys = {
      "gr", "nl", "dk", "de", "lv", "ro", "lu", "lt", "mt", "be", "bg", "se", "es", "sk", "si", "ie",
      "ee", "gb", "at", "it", "cz", "hr", "cy", "pt", "pl", "fr", "fi", "hu", "is", "no", "li"};
  static inline std::string Country = "Empty";

  void Android_Init();
  // The device's country in lower case ("" when unknown), also kept in Country.
  std::string Get_Country();
  // Whether the country needs the consent dialog; an unknown one does.
  bool GDPR_Country_Check();
  void Vibration_Start(int64_t millisecond);
  void Local_Push_Setting(int Push_ID, int64_t Delay_Time, const std::string& Title, const std::string& Message,
                          const std::string& Ticker);
  void Local_Push_Cancel(int Push_ID);
  // The other platform's saved-game store: nothing is kept on this one.
  static bool SaveGameData(const std::string& key, const std::string& data) { return true; }
  static std::string LoadGameData(const std::string& key) { return {}; }

  // The check itself, for a country code in any case.
  static bool Consent_Needed(std::string_view country);

 private:
  bool ready_ = false;
};

// Asks the player to rate the game; the store's review flow is a local stand-in
// whose outcome goes to <data folder>/review.jsonl.
class REVIEW_POPUP_UI_Script : public core::Panel_Script {
 public:
  static constexpr const char* kPath = "1_MainMenu_Prefab/GameReview_UI_Panel";
  static constexpr const char* kReviewFile = "review.jsonl";
  void UI_Init() {}
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void ESC_Key_Event() override { Panel_Close(); }
  bool Flow_Running() const { return running_; }

 private:
  engine::Routine Review_Flow();
  bool running_ = false;
};

void register_kvn_components();

}  // namespace services
