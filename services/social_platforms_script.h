// The platform's game services: sign-in, three leaderboards, achievements and
// one saved game in the cloud, answering through callbacks with a state.
//
// On this platform they are files (the game-services folder is
// <data folder>/game_services):
//   leaderboards.json   per board id: best, last and number of posts
//   achievements.json   per achievement id: progress 0..100
//   cloud copy          <cloud folder>/<name>.json, {"data", "played_time", "description", "device"},
//                       written atomically. The cloud folder is $HOLDOUT_CLOUD_DIR, else
//                       "cloud_folder" in game_services/settings.json, else <data folder>/cloud;
//                       two data folders that share one behave as two devices of one account.
// Sign-in succeeds while the network is reachable, unless $HOLDOUT_GAME_SERVICES is "off".
// Of two copies the one with the longer played time (saved later) wins; an
// upload that loses to a later copy is reported as an error.
// At most one upload and one download run at a time: a request while one is
// pending is refused with ERROR.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/popups.h"

namespace services {

enum class SOCIAL_PLATFORMS_STATE : int {
  IDLE = 0, LOGIN_SUCCESS = 1, LEADER_BOARD_RECORD_SUCCESS = 2, LEADER_BOARD_VIEW_SUCCESS = 3,
  ACHIEVEMENT_RECORD_SUCCESS = 4, ACHIEVEMENT_VIEW_SUCCESS = 5, NETWORK_SAVE_DATA_SUCCESS = 6, ERROR = 7
};
enum class NETWORK_LOAD_DATA_STATE : int { IDLE = 0, NETWORK_LOAD_DATA_SUCCESS = 1, NETWORK_LOAD_DATA_NO = 2, ERROR = 3 };

using SOCIAL_PLATFORMS_Delegate = std::function<void(SOCIAL_PLATFORMS_STATE Social_Platforms_State)>;
using NETWORK_LOAD_DATA_Delegate =
    std::function<void(NETWORK_LOAD_DATA_STATE Social_Platforms_State, const std::optional<std::string>& Load_Data)>;

// The three boards' ids, as issued by the game service.
struct LEADER_BOARD_ID {
  static constexpr const char* Scenario_Progress = "HOLDOUTSCENARIO001";
  static constexpr const char* Bonus_Coin = "HOLDOUTBONUSCOIN01";
  static constexpr const char* Player_Level = "HOLDOUTPLAYERLV001";
};

// One cloud copy as stored.
struct Cloud_Save_Copy {
  std::string Data;
  int64_t Played_Time = 0;  // [Units: 100 ns ticks since year 1]
  std::string Description;
  std::string Device;
};

struct SOCIAL_PLATFORMS_Script {
  static inline bool Debug_Check = false;
  static inline std::string Network_Save_Data_File_Name, Network_Save_Data_Save_Data;
  static inline SOCIAL_PLATFORMS_Delegate Network_Save_Data_CallBack_Bool_Del, On_Save_Callback;
  static inline std::string Network_Load_Data_File_Name;
  static inline NETWORK_LOAD_DATA_Delegate Network_Load_Data_CallBack_Bool_Del, On_Load_Callback;

  static constexpr const char* kFolder = "game_services";
  static constexpr const char* kLeaderboardsFile = "leaderboards.json";
  static constexpr const char* kAchievementsFile = "achievements.json";
  static constexpr const char* kSettingsFile = "settings.json";
  static constexpr size_t kMaxCloudBytes = 4 * 1024 * 1024;

  static void Debug_Check_Init(bool _Debug_Check) { Debug_Check = _Debug_Check; }
  static void Social_Platforms_Init(bool _Debug_Check) { Debug_Check = _Debug_Check; }
  static bool Authenticated();
  static void Login();
  static void Login(const SOCIAL_PLATFORMS_Delegate& CallBack_Bool_Del);
  static void Logout();
  static std::string User_ID();
  static void LeaderBoard_Record(const std::string& Leader_ID, int64_t Score);
  static void LeaderBoard_Show();
  static void Achievement_Unlock_Record(const std::string& Achievement_ID);
  static void Achievement_Increment_Record(const std::string& Achievement_ID, double Progress_Value);
  static void ShowAchievementsUI();
  static void Network_Save_Data_Login(const std::string& File_Name, const std::string& Save_Data,
                                      SOCIAL_PLATFORMS_Delegate CallBack_Bool_Del, bool Login_Use_Check);
  static void Network_Load_Data_Login(const std::string& File_Name, NETWORK_LOAD_DATA_Delegate CallBack_Bool_Del,
                                      bool Login_Use_Check);
  static void Network_Data_Delete(const std::string& File_Name);

  // --- the local service ----------------------------------------------------------------
  static std::string Services_Folder();
  static std::string Cloud_Folder();
  static std::string Cloud_Path(const std::string& File_Name);
  // The best score stored for a board, or nullopt when none was posted.
  static std::optional<int64_t> LeaderBoard_Best(const std::string& Leader_ID);
  static double Achievement_Progress(const std::string& Achievement_ID);
  static std::optional<Cloud_Save_Copy> Cloud_Read(const std::string& File_Name, bool* damaged = nullptr);
  // Now in the saved game's played-time unit.
  static int64_t Now_Ticks();
  static bool Save_Pending() { return save_pending_; }
  static bool Load_Pending() { return load_pending_; }
  // Forgets the sign-in and anything pending (tests, sign-out).
  static void Reset();

 private:
  static void Network_Save_Data();
  static void Network_Load_Data();
  static inline bool signed_in_ = false;
  static inline bool save_pending_ = false;
  static inline bool load_pending_ = false;
};

// The local leaderboard screen the lobby's leaderboard button opens.
class LEADERBOARD_UI_Script : public core::Panel_Script {
 public:
  static constexpr const char* kPath = "1_MainMenu_Prefab/LEADERBOARD_UI_Panel";
  void UI_Init();
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void ESC_Key_Event() override { Panel_Close(); }
};

void register_social_components();

}  // namespace services
