// The game's analytics, remote configuration and push messages, and the
// operator gifts that arrive by push.
//
// FIREBASE_SDK_Script is the long-lived service (reached through i()). On
// this platform its services are local stand-ins under the data folder:
//   analytics        analytics.jsonl, one JSON object a line (services/analytics.h)
//   remote config    remote_config.json, {"GameVersion": "1.2.3"}; read off the
//                    game thread and answered within kFetchTimeout, an
//                    unreadable or slow file answering "not outdated"; without
//                    the file (nothing configured) "not outdated" at the next frame
//   push messages    push_inbox/*.json, read on the game thread in name order,
//                    each message taken once; a message that is not valid JSON,
//                    too large or with a bad amount is moved to push_inbox/rejected/
//   push topic       push_topics.json, the topics the device is subscribed to
// Start-up (Firebase_Init) answers the version question exactly once. Every
// event is dropped while Event_Available_Check is false, so a start without
// network sends nothing for the rest of the run.
//
// FIREBASE_GIFT_Script holds the gift map (kind -> amount) in the preference
// store; FIREBASE_GIFT_UI_Script pays it out in the lobby, the payout and the
// emptied map stored in one flush.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/popups.h"
#include "core/service.h"
#include "engine/json.h"
#include "engine/objects.h"

namespace services {

enum class FIREBASE_PUSH_TYPE : int { EVENT_PUSH = 0 };
enum class FIREBASE_PUSH_PROPERTY : int { ON = 0, OFF = 1 };
enum class FIREBASE_GIFT_TYPE : int { COIN = 0, GOLD = 1, GRENADE = 2 };

// Whether the remote version means the installed build is out of date: the
// two, trimmed of surrounding blanks, differ (in either direction).
bool Remote_Version_Outdated(std::string_view installed, std::string_view remote);

struct Fetch_State;

class FIREBASE_SDK_Script : public engine::Component, public core::Service<FIREBASE_SDK_Script> {
 public:
  static constexpr const char* kObjectName = "FIREBASE_SDK_Script";
  static constexpr const char* kRemoteConfigFile = "remote_config.json";
  static constexpr const char* kInboxFolder = "push_inbox";
  static constexpr const char* kRejectedFolder = "rejected";
  static constexpr const char* kTopicsFile = "push_topics.json";
  static constexpr const char* kGameVersionKey = "GameVersion";
  static constexpr double kFetchTimeout = 5.0;        // [Units: s of real time] remote configuration
  static constexpr double kFirstAnswerDelay = 0.25;   // [Units: s of real time] earliest answer of a fetch
  static constexpr double kInboxPollInterval = 1.0;   // [Units: s of real time]
  static constexpr size_t kMaxMessageBytes = 16 * 1024;
  static constexpr size_t kMaxConfigBytes = 64 * 1024;

  bool Debug_Check = true;
  bool Firebase_Available_Check = false;
  std::function<void(bool)> VersionCB;
  std::map<FIREBASE_PUSH_TYPE, std::string> Push_Type_Text{{FIREBASE_PUSH_TYPE::EVENT_PUSH, "EventPush"}};
  std::map<FIREBASE_PUSH_PROPERTY, std::string> Push_Property_Text{{FIREBASE_PUSH_PROPERTY::ON, "on"},
                                                                   {FIREBASE_PUSH_PROPERTY::OFF, "off"}};
  // The remote "GameVersion" as fetched (empty until then), for the update popup.
  std::string Remote_GameVersion;

  void awake() override;
  void update() override;
  void on_destroy() override;

  void Firebase_Init(bool _Debug_Check, std::function<void(bool)> versionCallback);
  bool Event_Available_Check() const;
  void Firebase_LogEvent(std::string_view Event_Name);
  void Firebase_LogEvent(std::string_view Event_Name, std::string_view Parameter_Name, int Parameter_Value);
  void Firebase_LogEvent(std::string_view Event_Name, std::string_view Parameter_Name, std::string_view Parameter_Value);
  void Firebase_LogEvent(std::string_view Event_Name, std::string_view Parameter_Name_1,
                         std::string_view Parameter_Name_2, std::string_view Parameter_Name_3);
  void Firebase_LogEvent(std::string_view Event_Name, const char* Parameter_Name, const char* Parameter_Value) {
    Firebase_LogEvent(Event_Name, std::string_view(Parameter_Name), std::string_view(Parameter_Value));
  }
  // Sets the user property and the topic subscription from the record's Push_Event.
  void Firebase_Push_Send();
  // The options' push switch: subscribes or unsubscribes at once.
  void Push_Topic_Subscribe(bool on);
  bool Network_Connect_Check() const;

  // Takes every waiting inbox message now; the number taken (rejected ones included).
  int Push_Inbox_Read();
  // One received message (its file name keeps it from being taken twice);
  // false when it was refused (nothing applied).
  bool Message_Received(std::string_view text, std::string_view message_name);
  // The topics the device is subscribed to, as stored.
  std::vector<std::string> Subscribed_Topics() const;
  bool Version_Answered() const { return !VersionCB && init_done_; }

 private:
  void Version_Answer(bool outdated);
  void Deliver_Answer();
  std::optional<bool> pending_answer_;
  void Remote_Config_Poll();
  void Analytics_User_Property(std::string_view name, std::string_view value);
  std::string Inbox_Path() const;
  std::shared_ptr<Fetch_State> fetch_;
  double fetch_started_ = 0.0;
  double inbox_polled_ = -1e9;
  bool init_done_ = false;
  bool first_wait_done_ = false;
  static constexpr int kFirstAnswerWaitMs = 250;  // [Units: ms of real time]
};

// The gift map in the preference store, encrypted like the save record.
struct FIREBASE_GIFT_Script {
  static constexpr const char* Save_Data_Name = "FIREBASE_GIFT_SAVE_DATA";
  // Names of the inbox messages already taken, stored with the map.
  static constexpr const char* kTakenMessagesKey = "FIREBASE_GIFT_TAKEN_MESSAGES";
  static constexpr int kMaxGiftAmount = 1'000'000;  // [Limit: 1..] one message's amount of one kind
  static constexpr size_t kTakenMessagesKept = 64;
  static inline std::map<int, int> Firbase_Gift_Data;
  static inline std::vector<std::string> Taken_Messages;

  static void Firebase_Gift_Load();
  // Adds to a kind, the sum saturating.
  static void Firebase_Gift_Init(int Gift_Index, int Gift_Value);
  // Stores the map (and the taken-message list) in one flush; false on failure.
  static bool Firebase_Gift_Save();
  static int Firebase_Gift_Count() { return static_cast<int>(Firbase_Gift_Data.size()); }
  static void Firebase_Gift_Clear();
  // The map as the stored text (JSON object with decimal-text keys, encrypted).
  static std::string Stored_Text(const std::map<int, int>& gifts);
  static std::optional<std::map<int, int>> From_Stored_Text(std::string_view text);
};

class FIREBASE_GIFT_UI_Script : public core::Panel_Script {
 public:
  static constexpr const char* kPath = "1_MainMenu_Prefab/FIREBASE_GIFT_UI_Panel";
  static constexpr int kOtherKindCoins = 1000;
  std::vector<engine::Ref<engine::GameObject>> Gift_Item_List_OJ;
  std::vector<engine::Ref<engine::GameObject>> Gift_Item_Value_Text;
  std::function<void()> UI_Exit_Void;

  void awake() override;
  // Pays out the stored gifts and stores the record with the emptied map.
  void UI_Init(std::function<void()> Del_Void);
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void ESC_Key_Event() override { Button_Up_Event("OK_Button"); }
};

void register_firebase_components();

}  // namespace services
