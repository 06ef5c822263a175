/*
 * Keeps sign-in, leaderboards, achievements and one cloud save per name as a static flag plus JSON
 * files, with no server involved. Posts read the whole board or achievement file, change one entry
 * and write the file back. An upload or download parks its arguments in static fields, signs in if
 * asked to, then runs Network_Save_Data or Network_Load_Data, which read those fields. Everything
 * runs inside the caller's own call, so a callback has fired before the request returns. The
 * pending flags therefore matter when a callback starts another request.
 */
#include "services/social_platforms_script.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "core/link_script.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "save/user_save_data_script.h"
#include "services/local_files.h"

namespace services {
namespace fs = std::filesystem;
namespace {

// Added to Unix time so that Now_Ticks counts from year 1.
constexpr int64_t kTicksToUnixEpoch = 621'355'968'000'000'000;  // 100 ns ticks from year 1 to 1970
constexpr size_t kMaxBoardFileBytes = 256 * 1024;

// Only the exact text "off" disables the services; an unset variable, an empty one or "OFF" leaves
// them on.
bool Services_Enabled() {
  const char* v = std::getenv("HOLDOUT_GAME_SERVICES");
  return !(v && std::string_view(v) == "off");
}

// Callers get an object in every case, so they can call find and operator[] without checking
// first. With exceptions switched off, a parse failure gives a discarded value, which fails
// is_object just as an array or a number does.
engine::Json Read_Json_File(const std::string& path) {
  auto text = Read_Small_File(path, kMaxBoardFileBytes);
  if (!text) return engine::Json::object();
  engine::Json json = engine::Json::parse(*text, nullptr, false);
  return json.is_object() ? json : engine::Json::object();
}

std::string Board_File(const char* name) { return (fs::path(SOCIAL_PLATFORMS_Script::Services_Folder()) / name).string(); }

// This text only goes into the description of a saved copy. Conflicts are decided by Now_Ticks, so
// a change of time zone does not affect them.
std::string Local_Date_Time_Text() {
  const engine::LocalDateTime t = engine::platform().local_now();
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

}  // namespace

// --- Local service ------------------------------------------------------------------------

std::string SOCIAL_PLATFORMS_Script::Services_Folder() {
  const std::string data = Service_Folder();
  return data.empty() ? std::string() : (fs::path(data) / kFolder).string();
}

// Looked up again on each call, so a change to the variable or the settings file takes effect at
// once. An empty variable counts as unset, and a "cloud_folder" that is empty or not a string
// falls through to the default. That default lies beside the game_services folder, not inside it.
std::string SOCIAL_PLATFORMS_Script::Cloud_Folder() {
  if (const char* env = std::getenv("HOLDOUT_CLOUD_DIR"); env && *env) return env;
  const std::string services = Services_Folder();
  if (services.empty()) return {};
  engine::Json settings = Read_Json_File((fs::path(services) / kSettingsFile).string());
  if (auto it = settings.find("cloud_folder"); it != settings.end() && it->is_string() && !it->get<std::string>().empty()) {
    return it->get<std::string>();
  }
  return (fs::path(Service_Folder()) / "cloud").string();
}

// An empty result means the name is refused or no folder is known, and callers must test for it
// before touching the disk. "slot" becomes <cloud folder>/slot.json, while "a/b" and "..slot" are
// refused.
std::string SOCIAL_PLATFORMS_Script::Cloud_Path(const std::string& File_Name) {
  const std::string folder = Cloud_Folder();
  // The saved game's name is ours, but it still may not leave the folder.
  if (folder.empty() || File_Name.empty() || File_Name.find('/') != std::string::npos || File_Name.find("..") != std::string::npos) {
    return {};
  }
  return (fs::path(folder) / (File_Name + ".json")).string();
}

int64_t SOCIAL_PLATFORMS_Script::Now_Ticks() {
  using namespace std::chrono;
  const auto since = duration_cast<microseconds>(engine::platform().wall_now().time_since_epoch()).count();
  // One microsecond is 10 ticks: one second after the 1970 epoch gives 621355968000000000 +
  // 1000000 * 10 = 621355968010000000.
  return kTicksToUnixEpoch + since * 10;
}

// Has three outcomes: a copy; nullopt with damaged false when there is no file or no usable path;
// and nullopt with damaged true when a file exists but cannot be read as an object with a string
// "data". Callers that treat a missing copy and a broken one differently must pass the flag.
std::optional<Cloud_Save_Copy> SOCIAL_PLATFORMS_Script::Cloud_Read(const std::string& File_Name, bool* damaged) {
  if (damaged) *damaged = false;
  const std::string path = Cloud_Path(File_Name);
  // The error_code overload keeps a file system error from throwing; such an error reads as no
  // copy.
  std::error_code ec;
  if (path.empty() || !fs::exists(path, ec)) return std::nullopt;
  auto text = Read_Small_File(path, kMaxCloudBytes);
  // A failed read leaves a null value here, so it meets the same damaged check as text that does
  // not parse.
  engine::Json json = text ? engine::Json::parse(*text, nullptr, false) : engine::Json();
  if (!json.is_object() || !json.contains("data") || !json["data"].is_string()) {
    if (damaged) *damaged = true;
    return std::nullopt;
  }
  Cloud_Save_Copy copy;
  copy.Data = json["data"].get<std::string>();
  // Only "data" is required. A copy without a played time gets 0 and so loses to an upload stamped
  // with the present time.
  copy.Played_Time = json.value("played_time", int64_t{0});
  copy.Description = json.value("description", std::string());
  copy.Device = json.value("device", std::string());
  return copy;
}

// Waiting callbacks are dropped without being called, so a caller still expecting an answer gets
// none. The files on disk stay as they are.
void SOCIAL_PLATFORMS_Script::Reset() {
  signed_in_ = false;
  save_pending_ = false;
  load_pending_ = false;
  Network_Save_Data_CallBack_Bool_Del = On_Save_Callback = nullptr;
  Network_Load_Data_CallBack_Bool_Del = On_Load_Callback = nullptr;
}

// --- Sign-in ----------------------------------------------------------------------------------

bool SOCIAL_PLATFORMS_Script::Authenticated() { return signed_in_; }

// With no delegate the outcome shows only in Authenticated(), which can be read as soon as this
// returns.
void SOCIAL_PLATFORMS_Script::Login() { Login(SOCIAL_PLATFORMS_Delegate{}); }

// Calls the delegate exactly once, if there is one, before returning. When already signed in it
// answers success without testing the network again.
void SOCIAL_PLATFORMS_Script::Login(const SOCIAL_PLATFORMS_Delegate& CallBack_Bool_Del) {
  if (signed_in_) {
    if (CallBack_Bool_Del) CallBack_Bool_Del(SOCIAL_PLATFORMS_STATE::LOGIN_SUCCESS);
    return;
  }
  if (!engine::platform().network_reachable() || !Services_Enabled() || Services_Folder().empty()) {
    if (Debug_Check) engine::log::error("안드로이드 로그인 실패");
    if (CallBack_Bool_Del) CallBack_Bool_Del(SOCIAL_PLATFORMS_STATE::ERROR);
    return;
  }
  // Must be set before the log line and the callback: User_ID is empty while signed out, and a
  // callback that goes on to Network_Save_Data would be answered with ERROR.
  signed_in_ = true;
  engine::log::info("game services: signed in as {}", User_ID());
  if (CallBack_Bool_Del) CallBack_Bool_Del(SOCIAL_PLATFORMS_STATE::LOGIN_SUCCESS);
}

void SOCIAL_PLATFORMS_Script::Logout() {
  if (signed_in_) engine::log::info("game services: signed out");
  signed_in_ = false;
}

std::string SOCIAL_PLATFORMS_Script::User_ID() {
  if (!signed_in_) return {};
  return "g" + save::User_ID_From_Device(engine::platform().device_id());
}

// --- Leaderboards and achievements --------------------------------------------------------

void SOCIAL_PLATFORMS_Script::LeaderBoard_Record(const std::string& Leader_ID, int64_t Score) {
  if (!signed_in_ || Leader_ID.empty()) {
    engine::log::info("Leaderboard is not logined");
    return;
  }
  const std::string path = Board_File(kLeaderboardsFile);
  engine::Json boards = Read_Json_File(path);
  // operator[] adds a null entry for a board not seen before, and the next line turns that, or an
  // entry of the wrong type, into an object so that value() can be used on it.
  engine::Json& board = boards[Leader_ID];
  if (!board.is_object()) board = engine::Json::object();
  // The default is the new score, so a first post becomes the best even when it is negative.
  // Posting 50, 30 and 70 gives best 50, 50, 70, last 50, 30, 70 and posts 1, 2, 3.
  const int64_t best = board.value("best", Score);
  board["best"] = std::max(best, Score);
  board["last"] = Score;
  board["posts"] = board.value("posts", int64_t{0}) + 1;
  if (Write_File_Atomic(path, boards.dump(1))) {
    engine::log::info("Leaderboard Success Logined And Report Score ({} -> {})", Leader_ID, Score);
  } else {
    engine::log::warn("Leaderborad Success Logind And Cant' Report Score ({})", Leader_ID);
  }
}

std::optional<int64_t> SOCIAL_PLATFORMS_Script::LeaderBoard_Best(const std::string& Leader_ID) {
  engine::Json boards = Read_Json_File(Board_File(kLeaderboardsFile));
  auto it = boards.find(Leader_ID);
  // A best stored with a fraction, such as 12.5, is treated as no score.
  if (it == boards.end() || !it->is_object() || !it->contains("best") || !(*it)["best"].is_number_integer()) return std::nullopt;
  return (*it)["best"].get<int64_t>();
}

void SOCIAL_PLATFORMS_Script::LeaderBoard_Show() {
  if (!signed_in_) {
    engine::log::info("Leader borad Show Error Login");
    // Login finishes before it returns, so the flag can be tested on the next line and the screen
    // opens in this same call.
    Login();
    if (!signed_in_) return;
  }
  engine::log::info("Leader borad Show Success Login");
  if (!core::has_world()) return;
  if (engine::GameObject* panel = core::Link_Script::i().Prefab_Load(LEADERBOARD_UI_Script::kPath)) {
    if (auto* s = panel->get_component<LEADERBOARD_UI_Script>()) s->UI_Init();
  }
}

// An unknown id, or an entry that is not a number, counts as no progress.
double SOCIAL_PLATFORMS_Script::Achievement_Progress(const std::string& Achievement_ID) {
  engine::Json all = Read_Json_File(Board_File(kAchievementsFile));
  auto it = all.find(Achievement_ID);
  return it != all.end() && it->is_number() ? it->get<double>() : 0.0;
}

void SOCIAL_PLATFORMS_Script::Achievement_Unlock_Record(const std::string& Achievement_ID) {
  if (!signed_in_ || Achievement_ID.empty()) {
    engine::log::info("Unlock Achivement is not Logined");
    return;
  }
  // 100 is the top of the progress range, so unlocking is simply reporting full progress.
  Achievement_Increment_Record(Achievement_ID, 100.0);
}

void SOCIAL_PLATFORMS_Script::Achievement_Increment_Record(const std::string& Achievement_ID, double Progress_Value) {
  if (!signed_in_ || Achievement_ID.empty()) {
    engine::log::info("Achivement Increment is not Logined");
    return;
  }
  const std::string path = Board_File(kAchievementsFile);
  engine::Json all = Read_Json_File(path);
  // The value replaces the stored progress and is not added to it: reporting 40 and then 30 leaves
  // 30. Values outside the range are clamped, so 130 is stored as 100.
  all[Achievement_ID] = std::clamp(Progress_Value, 0.0, 100.0);
  if (Write_File_Atomic(path, all.dump(1))) {
    engine::log::info("Achievement Success Logined And Report Progress ({} -> {})", Achievement_ID, Progress_Value);
  } else {
    engine::log::warn("Achievement Success Logined And Cant' Report Progress ({})", Achievement_ID);
  }
}

void SOCIAL_PLATFORMS_Script::ShowAchievementsUI() {
  if (!signed_in_) {
    // When signed out, this call only signs in; the progress is logged by a later call.
    Login();
    return;
  }
  engine::log::info("achievements: {}", Read_Json_File(Board_File(kAchievementsFile)).dump());
}

// --- Cloud saved game -----------------------------------------------------------------------

void SOCIAL_PLATFORMS_Script::Network_Save_Data_Login(const std::string& File_Name, const std::string& Save_Data,
                                                      SOCIAL_PLATFORMS_Delegate CallBack_Bool_Del, bool Login_Use_Check) {
  if (save_pending_) {
    // The running upload keeps its caller; this one hears no at once.
    engine::log::warn("cloud: an upload is already running; this one is refused");
    if (CallBack_Bool_Del) CallBack_Bool_Del(SOCIAL_PLATFORMS_STATE::ERROR);
    return;
  }
  // Taken before Login, whose callback runs the upload inside that call. From here on, each path
  // must clear the flag, or later uploads would be refused.
  save_pending_ = true;
  // Parked in static fields because the login callback captures nothing and Network_Save_Data
  // takes no arguments.
  Network_Save_Data_File_Name = File_Name;
  Network_Save_Data_Save_Data = Save_Data;
  Network_Save_Data_CallBack_Bool_Del = std::move(CallBack_Bool_Del);
  if (Login_Use_Check && !signed_in_) {
    Login([](SOCIAL_PLATFORMS_STATE state) {
      if (state == SOCIAL_PLATFORMS_STATE::LOGIN_SUCCESS) {
        Network_Save_Data();
        return;
      }
      // Network_Save_Data never runs on this path, so the flag is cleared here. It is cleared
      // before the callback, which may then start a new upload.
      save_pending_ = false;
      auto cb = std::move(Network_Save_Data_CallBack_Bool_Del);
      if (cb) cb(SOCIAL_PLATFORMS_STATE::ERROR);
    });
    return;
  }
  // Also reached when signed out with Login_Use_Check false; no sign-in is tried then and the
  // caller gets ERROR.
  Network_Save_Data();
}

// Expects the fields filled by Network_Save_Data_Login. Each way out goes through answer, which
// frees the pending flag and reports once.
void SOCIAL_PLATFORMS_Script::Network_Save_Data() {
  On_Save_Callback = std::move(Network_Save_Data_CallBack_Bool_Del);
  Network_Save_Data_CallBack_Bool_Del = nullptr;
  auto answer = [](SOCIAL_PLATFORMS_STATE state) {
    save_pending_ = false;
    // The delegate is moved to a local and its slot emptied before the call, so a callback that
    // requests another upload can fill the slot without destroying the function being run.
    auto cb = std::move(On_Save_Callback);
    On_Save_Callback = nullptr;
    if (cb) cb(state);
  };
  if (!signed_in_) return answer(SOCIAL_PLATFORMS_STATE::ERROR);
  const std::string path = Cloud_Path(Network_Save_Data_File_Name);
  if (path.empty()) {
    engine::log::error("cloud: no cloud folder for '{}'", Network_Save_Data_File_Name);
    return answer(SOCIAL_PLATFORMS_STATE::ERROR);
  }
  Cloud_Save_Copy copy;
  copy.Data = Network_Save_Data_Save_Data;
  copy.Played_Time = Now_Ticks();
  copy.Description = "Saved game at " + Local_Date_Time_Text();
  copy.Device = save::User_ID_From_Device(engine::platform().device_id());
  // Conflict resolution by the longest played time: a copy saved later by
  // another device wins over this one.
  bool damaged = false;
  // Only a strictly later stamp wins: with 2000 stored, an upload at 1500 is refused and one at
  // 2000 overwrites. The device is not compared. A damaged copy yields no value here, so the
  // upload replaces it.
  if (auto stored = Cloud_Read(Network_Save_Data_File_Name, &damaged); stored && stored->Played_Time > copy.Played_Time) {
    engine::log::warn("cloud: a copy saved later ({}) is kept; this upload loses the conflict", stored->Description);
    return answer(SOCIAL_PLATFORMS_STATE::ERROR);
  }
  engine::Json json = {{"data", copy.Data}, {"played_time", copy.Played_Time}, {"description", copy.Description},
                       {"device", copy.Device}};
  if (!Write_File_Atomic(path, json.dump())) return answer(SOCIAL_PLATFORMS_STATE::ERROR);
  engine::log::info("cloud: '{}' saved ({})", Network_Save_Data_File_Name, copy.Description);
  answer(SOCIAL_PLATFORMS_STATE::NETWORK_SAVE_DATA_SUCCESS);
}

void SOCIAL_PLATFORMS_Script::Network_Load_Data_Login(const std::string& File_Name, NETWORK_LOAD_DATA_Delegate CallBack_Bool_Del,
                                                      bool Login_Use_Check) {
  if (load_pending_) {
    engine::log::warn("cloud: a download is already running; this one is refused");
    if (CallBack_Bool_Del) CallBack_Bool_Del(NETWORK_LOAD_DATA_STATE::ERROR, std::nullopt);
    return;
  }
  // Follows the same order as the upload, with its own flag and fields, so one upload and one
  // download can be pending together.
  load_pending_ = true;
  Network_Load_Data_File_Name = File_Name;
  Network_Load_Data_CallBack_Bool_Del = std::move(CallBack_Bool_Del);
  if (Login_Use_Check && !signed_in_) {
    Login([](SOCIAL_PLATFORMS_STATE state) {
      if (state == SOCIAL_PLATFORMS_STATE::LOGIN_SUCCESS) {
        Network_Load_Data();
        return;
      }
      load_pending_ = false;
      auto cb = std::move(Network_Load_Data_CallBack_Bool_Del);
      if (cb) cb(NETWORK_LOAD_DATA_STATE::ERROR, std::nullopt);
    });
    return;
  }
  Network_Load_Data();
}

// The download half that matches Network_Save_Data; the answer helper again clears the flag and
// the slot before calling out.
void SOCIAL_PLATFORMS_Script::Network_Load_Data() {
  On_Load_Callback = std::move(Network_Load_Data_CallBack_Bool_Del);
  Network_Load_Data_CallBack_Bool_Del = nullptr;
  auto answer = [](NETWORK_LOAD_DATA_STATE state, const std::optional<std::string>& data) {
    load_pending_ = false;
    auto cb = std::move(On_Load_Callback);
    On_Load_Callback = nullptr;
    if (cb) cb(state, data);
  };
  // The path is tested here because Cloud_Read reports an unusable path as a missing copy, which
  // would be answered as "no data" and not as an error.
  if (!signed_in_ || Cloud_Path(Network_Load_Data_File_Name).empty()) return answer(NETWORK_LOAD_DATA_STATE::ERROR, std::nullopt);
  bool damaged = false;
  std::optional<Cloud_Save_Copy> copy = Cloud_Read(Network_Load_Data_File_Name, &damaged);
  if (damaged) {
    engine::log::error("cloud: the copy of '{}' cannot be read", Network_Load_Data_File_Name);
    return answer(NETWORK_LOAD_DATA_STATE::ERROR, std::nullopt);
  }
  // A missing copy and one with empty data both mean there is nothing to load. That differs from
  // ERROR, which a damaged copy gets.
  if (!copy || copy->Data.empty()) return answer(NETWORK_LOAD_DATA_STATE::NETWORK_LOAD_DATA_NO, std::nullopt);
  answer(NETWORK_LOAD_DATA_STATE::NETWORK_LOAD_DATA_SUCCESS, copy->Data);
}

void SOCIAL_PLATFORMS_Script::Network_Data_Delete(const std::string& File_Name) {
  if (!signed_in_) return;
  const std::string path = Cloud_Path(File_Name);
  std::error_code ec;
  // remove returns false when there was no file or it failed, so the line is logged only for a
  // real deletion. The caller gets no result.
  if (!path.empty() && fs::remove(path, ec)) engine::log::info("cloud: '{}' deleted", File_Name);
}

// --- Leaderboard screen -------------------------------------------------------------------------

void LEADERBOARD_UI_Script::UI_Init() {
  const std::pair<const char*, const char*> rows[] = {{"Board_Scenario_Value_Text", LEADER_BOARD_ID::Scenario_Progress},
                                                      {"Board_Bonus_Value_Text", LEADER_BOARD_ID::Bonus_Coin},
                                                      {"Board_Level_Value_Text", LEADER_BOARD_ID::Player_Level}};
  for (const auto& [label, id] : rows) {
    std::optional<int64_t> best = SOCIAL_PLATFORMS_Script::LeaderBoard_Best(id);
    // A board without a score shows "-", which keeps it apart from a real best of 0.
    core::Show_Plain_Text(core::Panel_Child(object(), label),
                          best ? core::Link_Script::String_Format(core::STRING_FORMAT::INTEGER_COMMA, static_cast<double>(*best))
                               : std::string("-"));
  }
  core::Show_Plain_Text(core::Panel_Child(object(), "Player_Id_Text"), SOCIAL_PLATFORMS_Script::User_ID());
  object().set_as_last_sibling();
}

void LEADERBOARD_UI_Script::Button_Up_Event(const std::string& name) {
  if (name == "Exit_Button" || name == "OK_Button") Panel_Close();
}

void register_social_components() {
  engine::ComponentRegistry::instance().add<LEADERBOARD_UI_Script>("LEADERBOARD_UI_Script");
}

}  // namespace services
