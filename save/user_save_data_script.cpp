// The save store: SAVE_Script (the encrypted record in the preference store)
// and USER_SAVE_DATA_Script, the game's named operations on the record.
//
// Index: SAVE_Script helpers; record helpers; SAVE_Script; Free helpers;
// USER_SAVE_DATA_Script: lifecycle; Weapons; Scenario stages; Defense stages;
// Missions; Chapters; Stage passes; Attendance and the daily reset; Rewards;
// Languages.
#include "save/user_save_data_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>

#include "data/game_const.h"
#include "data/stage_layout.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "save/encryption_tools.h"

namespace save {
namespace {

// --- SAVE_Script helpers ----------------------------------------------------------------

engine::Prefs* g_store = nullptr;

// Strict parse: the whole text must be the number. std::from_chars does not take a leading plus,
// so one is stripped first; "+42" gives 42, while "12x", " 7" and a bare "+" are refused. A value
// too large for T is refused too, which is how "70000" fails for uint16_t.
template <class T>
bool parse_decimal(std::string_view text, T& out) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

// Decimal text entry: absent or empty reads as 0; other text must be a number.
template <class T>
bool load_decimal(std::string_view key, T& value) {
  // Zeroed first and set again only after a full parse, so each false return leaves the caller
  // with 0. An entry of another type is refused, not converted.
  value = 0;
  engine::Prefs& s = SAVE_Script::Store();
  if (!s.has_key(key)) return true;
  if (s.type_of(key) != engine::Prefs::Type::Text) return false;
  std::string text = s.get_string(key);
  if (text.empty()) return true;
  T parsed{};
  if (!parse_decimal(text, parsed)) return false;
  value = parsed;
  return true;
}

// The casts to unsigned char are needed because std::tolower is undefined for negative char
// values, which bytes above 127 can be.
bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// --- record helpers ---------------------------------------------------------------------------

constexpr int kStarsPerStage = 3;
constexpr int kFirstRunCurrency = 7000;
constexpr int kFirstRunItems = 5;
// Also used as the first-run Player_Rotation_Speed, so a change here moves the aiming sensitivity
// along with both volumes.
constexpr float kFirstRunVolume = 0.5f;
constexpr int kFirstRunScreenResolution = 3;  // 720
// Used both for a new player and by the daily reset in Attendance_Day_Check, so the two start a
// day with the same number of runs.
constexpr int kBonusRunsPerDay = 3;
constexpr int kUserIdLength = 12;
constexpr int kUserNameNumberLimit = 99999;  // the random number is drawn below this
constexpr int kFirstScenarioWeapon = 1000;
constexpr int kSecondScenarioWeapon = 3000;
constexpr int kFirstDefenseWeapon = 11;
// The detail helpers below create one entry for each of these. The list must cover the same EASY
// to HELL range that playable_difficulty accepts, or an accepted difficulty would be left out when
// an entry is filled.
constexpr std::array<STAGE_DIFFICULTY, 4> kDifficulties{STAGE_DIFFICULTY::EASY, STAGE_DIFFICULTY::NORMAL,
                                                        STAGE_DIFFICULTY::HARD, STAGE_DIFFICULTY::HELL};

// A function-local static is built on first use, so the setter can run before this file's globals
// are initialised. An empty function means that no lookup was installed, which
// Weapon_Dictionary_Check tests for.
std::function<bool(int)>& weapon_lookup() {
  static std::function<bool(int)> lookup;
  return lookup;
}

std::function<bool()>& gdpr_check() {
  static std::function<bool()> check;
  return check;
}

std::function<void()>& save_failure_notice() {
  static std::function<void()> notice;
  return notice;
}

// A write that failed once (a busy or briefly full disk) is tried once more
// before the player hears of it.
constexpr int kSaveAttempts = 2;

// Compares by enumeration order. Callers test this before they touch a map, because the detail
// helpers end in operator[], which would add an entry for a stray difficulty and put it into the
// saved record.
bool playable_difficulty(STAGE_DIFFICULTY d, const char* where) {
  bool ok = d >= STAGE_DIFFICULTY::EASY && d <= STAGE_DIFFICULTY::HELL;
  if (!ok) engine::log::warn("{}: difficulty {} has no stage entries", where, static_cast<int>(d));
  return ok;
}

// Stage numbers start at 1. There is no upper bound here, so a large number passes, and the
// caller's lookup then creates an entry for it.
bool valid_stage(int stage, const char* where) {
  if (stage >= 1) return true;
  engine::log::warn("{}: stage {} does not exist", where, stage);
  return false;
}

// Stars count from 0, so 0, 1 and 2 pass. This guards the unchecked index into the three-element
// Clear_Star array; kStarsPerStage has to match that array's length.
bool valid_star(int star, const char* where) {
  if (star >= 0 && star < kStarsPerStage) return true;
  engine::log::warn("{}: star {} does not exist", where, star);
  return false;
}


// Finds or creates: even a plain read adds the stage with all four difficulties at their defaults
// (LOCK, no stars). try_emplace leaves existing entries alone, so saved progress is not reset. The
// reference points into the record's map and dies when Save_Game_Data is replaced.
STAGE_DETAIL_DATA& stage_detail(std::map<int, STAGE_CLEAR_SAVE_DATA>& map, int stage, STAGE_DIFFICULTY d) {
  STAGE_CLEAR_SAVE_DATA& entry = map[stage];
  for (STAGE_DIFFICULTY each : kDifficulties) entry.Detail_Data.try_emplace(each);
  return entry.Detail_Data[d];
}

// The key is not a chapter number but the chapter number times the stages per chapter, so the
// first chapter's key equals the stages per chapter. Like stage_detail it creates what is missing,
// so a query can add a chapter to the record.
CHAPTER_DETAIL_DATA& chapter_detail(std::map<int, CHAPTER_SAVE_DATA>& map, int key, STAGE_DIFFICULTY d,
                                    int first_chapter_key) {
  CHAPTER_SAVE_DATA& entry = map[key];
  for (STAGE_DIFFICULTY each : kDifficulties) {
    // Existing entries are skipped, so the opening default below applies once, when the entry is
    // made, and cannot overwrite a state the player has reached.
    if (entry.Detail_Data.find(each) != entry.Detail_Data.end()) continue;
    CHAPTER_DETAIL_DATA detail;
    // The first chapter on EASY is open from the start.
    if (key == first_chapter_key && each == STAGE_DIFFICULTY::EASY) {
      detail.Chapter_Clear_State = CHAPTER_CLEAR_STATE::UNCOMPLETED;
    }
    entry.Detail_Data.emplace(each, detail);
  }
  return entry.Detail_Data[d];
}

PASS_DETAIL_DATA& pass_detail(std::map<int, PASS_SAVE_DATA>& map, int stage, STAGE_DIFFICULTY d) {
  PASS_SAVE_DATA& entry = map[stage];
  for (STAGE_DIFFICULTY each : kDifficulties) entry.Detail_Data.try_emplace(each);
  return entry.Detail_Data[d];
}

bool chapter_open(CHAPTER_CLEAR_STATE s) {
  return s == CHAPTER_CLEAR_STATE::UNCOMPLETED || s == CHAPTER_CLEAR_STATE::COMPLETE ||
         s == CHAPTER_CLEAR_STATE::REWARD_OK;
}

// Walks up from stage 1 and returns the stage before the first locked one: with 1 CLEAR, 2 UNLOCK
// and 3 LOCK it returns 2. A locked stage 1 or an empty map gives 0, and with no locked stage the
// entry count is returned.
int last_open_stage(USER_SAVE_DATA_Script& self, const std::map<int, STAGE_CLEAR_SAVE_DATA>& map,
                    STAGE_DIFFICULTY d, STAGE_CLEAR_STATE (USER_SAVE_DATA_Script::*state)(int, STAGE_DIFFICULTY)) {
  // Counted once before the loop, because the state query may insert a missing stage into this
  // same map. Reading size() on each pass could let the end move while the loop runs.
  const int entries = static_cast<int>(map.size());
  for (int stage = 1; stage <= entries; ++stage) {
    if ((self.*state)(stage, d) == STAGE_CLEAR_STATE::LOCK) return stage - 1;
  }
  return entries;
}

}  // namespace

// =====================================================================================
// SAVE_Script

void SAVE_Script::Set_Store(engine::Prefs* store) { g_store = store; }

// The store passed to Set_Store is borrowed: it must outlive its use here. Without one, calls
// share a single memory-only store, opened at the first call so the warning is logged once.
// Set_Store does not carry over what was written there.
engine::Prefs& SAVE_Script::Store() {
  if (g_store) return *g_store;
  static engine::Prefs fallback;
  if (!fallback.is_open()) {
    engine::log::warn("no preference store was opened; progress lives in memory for this run");
    fallback.open_memory();
  }
  return fallback;
}

// The overloads fix the stored type per C++ type: int and float get their own entry types, while
// bool, byte and 64-bit values become text. The matching LoadData refuses any other type, so both
// sides must change together. SaveData_Record asks the store to flush.
void SAVE_Script::SaveData(std::string_view key, bool value) { Store().set_string(key, value ? "True" : "False"); }
void SAVE_Script::SaveData(std::string_view key, uint8_t value) { Store().set_string(key, std::to_string(value)); }
void SAVE_Script::SaveData(std::string_view key, int value) { Store().set_int(key, value); }
void SAVE_Script::SaveData(std::string_view key, float value) { Store().set_float(key, value); }
void SAVE_Script::SaveData(std::string_view key, int64_t value) { Store().set_string(key, std::to_string(value)); }
void SAVE_Script::SaveData(std::string_view key, uint64_t value) { Store().set_string(key, std::to_string(value)); }
void SAVE_Script::SaveData(std::string_view key, std::string_view value) { Store().set_string(key, value); }
bool SAVE_Script::SaveData_Record() { return Store().flush(); }

// The result says whether the entry is readable, not whether it exists: a missing or empty entry
// is true with value false. "True", "TRUE" and "true" all read as true, and text that is neither
// word returns false.
bool SAVE_Script::LoadData(std::string_view key, bool& value) {
  value = false;
  engine::Prefs& s = Store();
  if (!s.has_key(key)) return true;
  if (s.type_of(key) != engine::Prefs::Type::Text) return false;
  std::string text = s.get_string(key);
  if (text.empty()) return true;
  if (iequals(text, "true")) {
    value = true;
    return true;
  }
  return iequals(text, "false");
}

// Parsed as a wider unsigned and then range-checked, so "255" is accepted and "256" is refused
// with value left at 0.
bool SAVE_Script::LoadData(std::string_view key, uint8_t& value) {
  unsigned parsed = 0;
  value = 0;
  if (!load_decimal(key, parsed) || parsed > 255) return false;
  value = static_cast<uint8_t>(parsed);
  return true;
}

bool SAVE_Script::LoadData(std::string_view key, int& value) {
  value = 0;
  engine::Prefs& s = Store();
  if (!s.has_key(key)) return true;
  if (s.type_of(key) != engine::Prefs::Type::Integer) return false;
  int64_t v = s.get_int(key);
  // Range-checked while still 64 bits wide. Narrowing first would turn an oversized entry into a
  // plausible but wrong number.
  if (v < INT_MIN || v > INT_MAX) return false;
  value = static_cast<int>(v);
  return true;
}

bool SAVE_Script::LoadData(std::string_view key, float& value) {
  value = 0.0f;
  engine::Prefs& s = Store();
  if (!s.has_key(key)) return true;
  if (s.type_of(key) != engine::Prefs::Type::Float) return false;
  value = static_cast<float>(s.get_float(key));
  return true;
}

bool SAVE_Script::LoadData(std::string_view key, int64_t& value) { return load_decimal(key, value); }
bool SAVE_Script::LoadData(std::string_view key, uint64_t& value) { return load_decimal(key, value); }
bool SAVE_Script::LoadData(std::string_view key, uint16_t& value) { return load_decimal(key, value); }

// Unlike the other overloads this reports no failure, so a caller cannot tell a missing entry from
// the return value.
bool SAVE_Script::LoadData(std::string_view key, std::string& value) {
  value = Store().get_string(key);
  return true;
}

// The LoadData_Get_ family drops the success flag, so a missing entry and a malformed one both
// come back as false or 0. Code that must tell them apart has to call LoadData itself.
bool SAVE_Script::LoadData_Get_Bool(std::string_view key) {
  bool v = false;
  LoadData(key, v);
  return v;
}
uint8_t SAVE_Script::LoadData_Get_Byte(std::string_view key) {
  uint8_t v = 0;
  LoadData(key, v);
  return v;
}
int SAVE_Script::LoadData_Get_Int(std::string_view key) {
  int v = 0;
  LoadData(key, v);
  return v;
}
float SAVE_Script::LoadData_Get_Float(std::string_view key) {
  float v = 0;
  LoadData(key, v);
  return v;
}
int64_t SAVE_Script::LoadData_Get_Long(std::string_view key) {
  int64_t v = 0;
  LoadData(key, v);
  return v;
}
uint64_t SAVE_Script::LoadData_Get_Ulong(std::string_view key) {
  uint64_t v = 0;
  LoadData(key, v);
  return v;
}
uint16_t SAVE_Script::LoadData_Get_Ushort(std::string_view key) {
  uint16_t v = 0;
  LoadData(key, v);
  return v;
}
std::string SAVE_Script::LoadData_Get_String(std::string_view key) { return Store().get_string(key); }

void SAVE_Script::SaveData_Delete() {
  engine::log::warn("SAVE DATA DELETE!");
  Store().delete_all();
}
void SAVE_Script::SaveData_Delete(std::string_view key) { Store().delete_key(key); }

// =====================================================================================
// Free helpers

int Add_Clamped(int base, int64_t plus) {
  // The addend is first cut to half the 64-bit range so the sum itself cannot overflow. The result
  // is then held to 0..INT_MAX: 100 plus -250 gives 0, and 2147483000 plus 1000 gives 2147483647.
  // Spending with a negative addend therefore stops at zero.
  const int64_t sum = static_cast<int64_t>(base) + std::clamp<int64_t>(plus, -INT64_MAX / 2, INT64_MAX / 2);
  return static_cast<int>(std::clamp<int64_t>(sum, 0, INT_MAX));
}

// Pads to five digits, so 42 becomes "Player00042". The buffer holds the longest possible int as
// well, so no number is cut short.
std::string User_Name_For(int number) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "Player%05d", number);
  return buf;
}

// Takes the first 12 characters and upper-cases them: "a1b2c3d4e5f6a7b8" gives "A1B2C3D4E5F6".
// With no identifier each call draws a new random id, so the result has to be kept;
// First_User_Data_Init puts it in the record.
std::string User_ID_From_Device(std::string_view device_id) {
  std::string id(device_id.substr(0, kUserIdLength));
  if (id.empty()) {
    static const char* digits = "0123456789ABCDEF";
    for (int i = 0; i < kUserIdLength; ++i) id.push_back(digits[engine::random().range(0, 16)]);
    engine::log::warn("the device has no identifier; the player id is the random {}", id);
  } else if (id.size() < static_cast<size_t>(kUserIdLength)) {
    engine::log::info("the device identifier is shorter than {} characters; the player id is all of it", kUserIdLength);
  }
  for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return id;
}

// =====================================================================================
// USER_SAVE_DATA_Script: lifecycle

const std::vector<SystemLanguage>& USER_SAVE_DATA_Script::Language_List() {
  // The position in this list is what Language_Index_Init and Get_Language_To_ListIndex exchange
  // with their callers, so reordering it changes the meaning of those indices. Saved records are
  // not affected, since they hold the language by name.
  static const std::vector<SystemLanguage> list{
      SystemLanguage::English,    SystemLanguage::Korean,  SystemLanguage::Japanese,
      SystemLanguage::ChineseSimplified, SystemLanguage::ChineseTraditional, SystemLanguage::Portuguese,
      SystemLanguage::Spanish,    SystemLanguage::Indonesian, SystemLanguage::French,
      SystemLanguage::German,     SystemLanguage::Italian, SystemLanguage::Russian,
      SystemLanguage::Thai,       SystemLanguage::Turkish, SystemLanguage::Vietnamese};
  return list;
}

// Once a lookup is installed it alone decides which weapons exist; passing an empty function goes
// back to the reward list.
void USER_SAVE_DATA_Script::Set_Weapon_Table_Lookup(std::function<bool(int)> lookup) {
  weapon_lookup() = std::move(lookup);
}

bool USER_SAVE_DATA_Script::Weapon_Known_By_Reward_List(int weapon_index) {
  // Weapon rewards carry the weapon number as their value; unlock rewards do not.
  return weapon_index >= 11 && data::Enum_Has_Value<REWARD_TYPE>(weapon_index) &&
         !data::Reward_Is_Unlock(static_cast<REWARD_TYPE>(weapon_index));
}

void USER_SAVE_DATA_Script::Set_GDPR_Country_Check(std::function<bool()> check) { gdpr_check() = std::move(check); }

void USER_SAVE_DATA_Script::Set_Save_Failure_Notice(std::function<void()> notice) {
  save_failure_notice() = std::move(notice);
}

// Keeps one flag for a run of failures: the first failure logs and calls the notice, later ones
// only raise the counter, and the next success clears the flag. The flag is set before the notice
// runs, so a notice that itself triggers another failing save does not call itself again.
bool USER_SAVE_DATA_Script::Note_Save_Result(bool stored) {
  if (stored) {
    if (progress_unsaved_) engine::log::info("progress is stored again");
    progress_unsaved_ = false;
    return true;
  }
  ++save_failures_;
  if (!progress_unsaved_) {
    progress_unsaved_ = true;
    engine::log::error("progress cannot be stored; the player is told and the save is retried");
    if (save_failure_notice()) save_failure_notice()();
  }
  return false;
}

// Returns true without touching the store when nothing is pending, so it is cheap to call
// repeatedly.
bool USER_SAVE_DATA_Script::Retry_Unsaved_Progress() { return !progress_unsaved_ || Save_Data(); }

// Tries three sources in order: the main record, the last good copy, then first-run values.
// Records that are present but unreadable are collected and stored under separate keys before play
// goes on. A false return means that the commit failed, not that no record was loaded; the game
// can still run on the record in memory.
bool USER_SAVE_DATA_Script::Data_Init() {
  Save_Game_Data = SAVE_GAME_DATA{};
  restored_from_last_good_ = false;
  // Cleared so that text from an earlier load cannot be written as the last good copy of whatever
  // is loaded now.
  verified_text_.clear();
  bool current_present = false, copy_present = false;
  std::string current_text, copy_text;
  std::optional<SAVE_GAME_DATA> current = Read_Stored(kSaveKey, current_present, current_text);
  engine::Prefs& store = SAVE_Script::Store();
  if (current) {
    // A readable record is the player's progress whatever the first-run flag
    // says: the first-run steps are only for a device without one.
    Save_Game_Data = std::move(*current);
    Save_Game_Data.Last_Game_Time = Now();
    // Text that has just been decrypted with success. Commit_Record moves it to the last-good key
    // when a different record replaces it.
    verified_text_ = current_text;
    if (!SAVE_Script::LoadData_Get_Bool(First_Load_Check)) {
      engine::log::warn("the first-run flag is missing or unreadable beside a readable record; the record is kept");
      store.set_string(First_Load_Check, "True");
      // The result is not needed: the record itself was readable, and if the flag is not written
      // the next start comes through here again.
      store.flush();
    }
    SetFps();
    return true;
  }
  std::optional<SAVE_GAME_DATA> copy = Read_Stored(kLastGoodKey, copy_present, copy_text);
  std::vector<std::string> aside;
  // The raw text was captured before anything is written, so it can still be put aside after
  // Commit_Record has replaced the main entry.
  if (current_present) aside.push_back(current_text);
  if (copy) {
    engine::log::error("the stored save record {}; the game goes on from its last good copy",
                       current_present ? "cannot be read and is kept aside" : "is missing");
    restored_from_last_good_ = true;
    Save_Game_Data = std::move(*copy);
    // Set to the copy's text, not the unreadable main text, so the commit below leaves a readable
    // record under the last-good key.
    verified_text_ = copy_text;
    SetFps();
    // Rewrites the main entry at once, so the next start finds a readable record there. On failure
    // Note_Save_Result leaves the progress marked unsaved and Retry_Unsaved_Progress can try
    // again.
    return Note_Save_Result(Commit_Record([&](engine::Prefs& s) {
      s.set_string(First_Load_Check, "True");
      Keep_Aside(s, aside);
    }));
  }
  if (copy_present) aside.push_back(copy_text);
  if (!aside.empty()) {
    engine::log::error("no stored save record can be read; they are kept aside and the game starts from "
                       "first-run values");
  } else if (SAVE_Script::LoadData_Get_Bool(First_Load_Check)) {
    engine::log::error("the first-run flag is set but no save record is stored; starting from first-run values");
  }
  // The sound manager takes Sound_SE_Volume and Sound_BG_Volume from the record here.
  return Start_From_First_Run(aside);
}

// Tells three cases apart: a record means readable, nullopt with present false means nothing is
// stored, and nullopt with present true means something is there that cannot be read. Data_Init
// puts aside only the last kind.
std::optional<SAVE_GAME_DATA> USER_SAVE_DATA_Script::Read_Stored(std::string_view key, bool& present,
                                                                 std::string& text) {
  engine::Prefs& store = SAVE_Script::Store();
  present = false;
  text.clear();
  auto type = store.type_of(key);
  if (!type) return std::nullopt;
  // A number under a record key cannot be a record, but it is turned into text so that Data_Init
  // can still keep it aside.
  if (*type == engine::Prefs::Type::Integer) text = std::to_string(store.get_int(key));
  if (*type == engine::Prefs::Type::Float) text = std::to_string(store.get_float(key));
  if (*type != engine::Prefs::Type::Text) {
    present = true;
    engine::log::error("the stored entry '{}' is not text", key);
    return std::nullopt;
  }
  text = store.get_string(key);
  // An empty entry counts as missing: there is nothing in it worth keeping aside.
  if (text.empty()) return std::nullopt;
  present = true;
  return EncryptionTools::Decrypt(text);
}

// Only sets the entries; it is run inside Commit_Record so that they go out in the same flush as
// the new record. The time in the key keeps texts put aside on different occasions apart.
void USER_SAVE_DATA_Script::Keep_Aside(engine::Prefs& store, const std::vector<std::string>& texts) {
  const std::string stamp = std::string(kUnreadablePrefix) + Format_DateTime(Now());
  for (size_t i = 0; i < texts.size(); ++i) {
    // All texts of one call share a time stamp, so the second gets the suffix "_2"; without it the
    // second would overwrite the first.
    std::string key = i == 0 ? stamp : stamp + "_" + std::to_string(i + 1);
    store.set_string(key, texts[i]);
    engine::log::warn("the unreadable save record text is kept under '{}'", key);
  }
}

// The record is reset first because First_User_Data_Init does not empty the maps. The first-run
// flag is set in the same flush as the record, not ahead of it. Coming from Data_Init,
// verified_text_ is empty, so no last good copy is written yet.
bool USER_SAVE_DATA_Script::Start_From_First_Run(const std::vector<std::string>& aside) {
  Save_Game_Data = SAVE_GAME_DATA{};
  First_User_Data_Init();
  return Note_Save_Result(Commit_Record([&](engine::Prefs& store) {
    store.set_string(First_Load_Check, "True");
    Keep_Aside(store, aside);
  }));
}

// Reads the main entry alone, without the last good copy or the first-run path that Data_Init has.
// On false the record in memory is untouched. Target_Frame_Rate is not updated here.
bool USER_SAVE_DATA_Script::Load_Data() {
  std::string text = SAVE_Script::LoadData_Get_String(kSaveKey);
  if (text.empty()) {
    engine::log::warn("no save record is stored");
    return false;
  }
  std::optional<SAVE_GAME_DATA> record = EncryptionTools::Decrypt(text);
  if (!record) return false;
  Save_Game_Data = std::move(*record);
  Save_Game_Data.Last_Game_Time = Now();
  return true;
}

// Fills the record in place and stores nothing; the caller commits it. One moment is read at the
// start and used for the recovery times, the last game time and the attendance day, so they agree
// with each other.
void USER_SAVE_DATA_Script::First_User_Data_Init() {
  using data::GameConst;
  SAVE_GAME_DATA& d = Save_Game_Data;
  const DateTime now = Now();
  d.Intro = true;
  d.User_Coin = kFirstRunCurrency;
  d.User_DCoin = kFirstRunCurrency;
  d.User_Gold = 0;
  d.User_Level = 1;
  d.User_Exp = 0.0f;
  d.User_Grenade = kFirstRunItems;
  d.User_Recovery = kFirstRunItems;
  d.User_HP = SAVE_GAME_DATA::kHpMax;
  d.Defense_HP = GameConst::Defense_Player_HP;
  d.Car_HP = GameConst::Defense_Car_Base_HP;
  d.HP_Recover_Time = now;
  d.Defense_HP_Recover_Time = now;
  d.Last_Game_Time = now;
  d.Last_Stage_Difficulty = STAGE_DIFFICULTY::EASY;
  d.Last_Defense_Difficulty = STAGE_DIFFICULTY::EASY;
  d.User_Weapon_Slot = {kFirstScenarioWeapon, kSecondScenarioWeapon};
  d.User_Defense_Slot = kFirstDefenseWeapon;
  d.Car_Weapon_Slot = {0, 0, 0};
  d.Attendance_State.fill(ATTENDANCE_STATE::LOCK);
  // The first day can be claimed at once. Setting Attendance_Day to today below keeps
  // Attendance_Day_Check from unlocking a second day on the same date.
  d.Attendance_State[0] = ATTENDANCE_STATE::UNLOCK;
  // The record's 100-ns time point is cast to the wall clock's own duration because to_local takes
  // that type. The day is the local calendar day, as in Attendance_Day_Check.
  d.Attendance_Day = engine::platform().to_local(std::chrono::time_point_cast<engine::WallClock::duration>(now)).day;
  d.AD_Shop_Count = 0;
  d.AD_Health_Count = GameConst::AD_FREE_Recover;
  d.AD_Defense_Health_Count = GameConst::Defense_AD_FREE_Recover;
  d.AD_Package = false;
  d.Sound_SE_Volume = kFirstRunVolume;
  d.Sound_BG_Volume = kFirstRunVolume;
  d.Player_Rotation_Speed = kFirstRunVolume;
  d.Screen_Resolution = kFirstRunScreenResolution;
  d.Push_Event = true;
  d.Bonus_Count = kBonusRunsPerDay;

  d.Language_Index = First_Language_Init();
  d.User_ID = User_ID_From_Device(engine::platform().device_id());
  d.User_Name = User_Name_For(engine::random().range(0, kUserNameNumberLimit));
  d.Blood_Type = BLOOD_TYPE::RED;
  d.FPS = FPS_TYPE::FPS60;
  d.Vibration = false;
  SetFps();
  // Until the native-plugin code installs its country check, consent is asked everywhere.
  const bool consent_needed = gdpr_check() ? gdpr_check()() : true;
  // Inverted on purpose: where no consent is needed the check counts as already complete.
  d.GDPR_Complete_Check = !consent_needed;
  d.Last_Backup_Date = 0;
  // Goes through Weapon_Dictionary_Check, so a starting weapon is marked as bought only if the
  // installed lookup, or else the reward list, knows its number. An unknown one is logged and gets
  // no entry.
  for (int weapon : {kFirstScenarioWeapon, kSecondScenarioWeapon, kFirstDefenseWeapon}) {
    Weapon_Buy_State_Change(weapon, WEAPON_BUY_STATE::BUYOK);
  }
  Stage_Clear_State_Chage(1, STAGE_CLEAR_STATE::UNLOCK, STAGE_DIFFICULTY::EASY);
  // LOCK is the default already; the calls are there to create the entries. Each one adds its
  // stage with all four difficulties, so the whole first chapter is in the record.
  // Last_Stage_Return still gives 1, since stage 2 is locked.
  for (int stage = 2; stage <= data::kScenarioStagesPerChapter; ++stage) {
    Stage_Clear_State_Chage(stage, STAGE_CLEAR_STATE::LOCK, STAGE_DIFFICULTY::EASY);
  }
  Defense_Clear_State_Chage(1, STAGE_CLEAR_STATE::UNLOCK, STAGE_DIFFICULTY::EASY);
  for (int stage = 2; stage <= data::kDefenseStagesPerChapter; ++stage) {
    Defense_Clear_State_Chage(stage, STAGE_CLEAR_STATE::LOCK, STAGE_DIFFICULTY::EASY);
  }
  d.New_Bonus_Stage = true;
  d.New_Defense_Mode = true;
  d.Tutorial_Index = 0;
  d.Update_Check = false;
}

// Only the final outcome reaches Note_Save_Result, so a first attempt that fails and a second that
// succeeds neither notifies the player nor counts as a failure.
bool USER_SAVE_DATA_Script::Save_Data() {
  bool stored = false;
  for (int attempt = 0; attempt < kSaveAttempts && !stored; ++attempt) {
    stored = Commit_Record([](engine::Prefs&) {});
  }
  return Note_Save_Result(stored);
}

// Every save in this class goes through here: encode, repair if needed, encrypt, decrypt again to
// compare, then write all entries with one flush. The store is not touched until the text has
// passed those checks, so an earlier failure leaves the stored record as it was. It does not call
// Note_Save_Result; that is left to the caller.
bool USER_SAVE_DATA_Script::Commit_Record(const std::function<void(engine::Prefs&)>& extra) {
  Save_Game_Data.Last_Game_Time = Now();
  std::string text;
  // Two rounds at most: a record holding values out of shape is stored as
  // the repaired record it would load as.
  for (int round = 0; round < 2 && text.empty(); ++round) {
    std::string json, error;
    // An exception from encoding is turned into an ordinary refused save, so the callers need to
    // handle only the bool.
    try {
      json = To_Json_Text(Save_Game_Data);
    } catch (const std::exception& e) {
      engine::log::error("Error: {}", e.what());
      break;
    }
    // Reading the text back costs more than the rest of a save: it is read
    // only when the record holds something the reader would repair.
    if (Record_Out_Of_Shape(Save_Game_Data)) {
      std::vector<std::string> repairs;
      std::optional<SAVE_GAME_DATA> reread = From_Json_Text(json, &error, &repairs);
      if (!reread) {
        engine::log::error("the save record text cannot be read back: {}", error);
        break;
      }
      if (!repairs.empty()) {
        for (const std::string& r : repairs) engine::log::warn("save record repaired before storing: {}", r);
        // The live record takes the repaired values too, so the game plays on with what is stored.
        // For example, a User_HP of 12 is repaired in the first round, and the second round
        // encodes the repaired record. If the second round still needs repairs, text stays empty
        // and nothing is stored.
        Save_Game_Data = std::move(*reread);
        continue;
      }
      // Reached when the shape check objected but the reader repaired nothing. The two then have
      // to agree on every field, otherwise storing the text would change the player's data without
      // a trace.
      if (*reread != Save_Game_Data) {
        engine::log::error("the save record does not read back the same");
        break;
      }
    }
    std::string candidate = EncryptionTools::Encrypt_Text(json, &error);
    if (candidate.empty()) {
      engine::log::error("Error: {}", error);
      break;
    }
    // What is stored must decrypt to exactly the text written: a cipher that
    // went wrong is caught here, before it can cost the player the record.
    std::optional<std::string> back = EncryptionTools::Decrypt_Text(candidate, &error);
    if (!back || *back != json) {
      engine::log::error("the encrypted save record does not decrypt back to itself: {}", error);
      break;
    }
    text = std::move(candidate);
  }
  if (text.empty()) {
    engine::log::error("the save record was not stored; the previous stored record is kept");
    return false;
  }
  // The copies rotate by one step per save: with A stored, saving B leaves A as the last good
  // copy, and saving C then leaves B. If the new text equals the verified one, the copy is left
  // alone, so it does not become a duplicate of the current record.
  engine::Prefs& store = SAVE_Script::Store();
  // The record being replaced becomes the last good copy, in the same flush.
  if (!verified_text_.empty() && verified_text_ != text) store.set_string(kLastGoodKey, verified_text_);
  store.set_string(kSaveKey, text);
  // The caller's additional entries are set before the flush, so they are written together with
  // the record. The callback must not flush by itself, or the entries could be split over two
  // writes.
  extra(store);
  if (!store.flush()) {
    engine::log::error("the save record could not be written; the previous stored record is kept");
    return false;
  }
  // Moved on only after the flush succeeded. After a failed flush it still names the last text
  // known to be stored, which is what the next attempt should keep as the copy.
  verified_text_ = std::move(text);
  return true;
}

// Encrypts the record in memory as it stands. It does not refresh Last_Game_Time, write to the
// store or run the repair and read-back steps of Commit_Record.
std::string USER_SAVE_DATA_Script::Save_Data_String_Return() { return EncryptionTools::Encrypt(Save_Game_Data); }

// The date is set before saving so that it is part of the stored record. If the save fails, the
// new date stays in memory and goes out with the next successful save.
bool USER_SAVE_DATA_Script::Last_Backup_Date_Init() {
  Save_Game_Data.Last_Backup_Date = DateTime_To_Binary(Now());
  return Save_Data();
}

// Replaces the local record with a downloaded one, or changes nothing: both the record in memory
// and the stored text are captured before the swap. The parameter hides the method Load_Data
// inside this body.
bool USER_SAVE_DATA_Script::Network_Data_Load(std::string_view Load_Data) {
  if (Load_Data.empty()) {
    engine::log::error("네트웍 데이터 받은게 null 값이다.");
    return false;
  }
  // Decode first: a download that cannot be read must not cost the player
  // the record on this device.
  std::optional<SAVE_GAME_DATA> record = EncryptionTools::Decrypt(Load_Data);
  if (!record) {
    engine::log::error("the downloaded save record cannot be read; the record on this device is kept");
    return false;
  }
  SAVE_GAME_DATA previous = Save_Game_Data;
  const std::string previous_text = SAVE_Script::LoadData_Get_String(kSaveKey);
  Save_Game_Data = std::move(*record);
  // The record it replaces stays under its own key in the same flush.
  if (!Commit_Record([&](engine::Prefs& store) {
        store.set_string(First_Load_Check, "True");
        if (!previous_text.empty()) store.set_string(kBeforeRestoreKey, previous_text);
      })) {
    // Puts the old record back in memory, so the game goes on as before the download. The failure
    // is not passed to Note_Save_Result, so no retry is pending; the caller learns of it from the
    // false return.
    Save_Game_Data = std::move(previous);
    return false;
  }
  SetFps();
  // The sound manager takes the restored record's volumes here.
  return true;
}

void USER_SAVE_DATA_Script::DefenseMode_Additional() {
  // Stage 1 on EASY serves as the marker that Defense mode is set up. A record without Defense
  // entries gets a default here, reads LOCK and goes on to the setup. Since the setup ends by
  // unlocking that stage, a second call returns here and does not reset the coins or hit points
  // again. Nothing is saved; the caller does that.
  STAGE_CLEAR_STATE first = Defense_Clear_State_Return(1, STAGE_DIFFICULTY::EASY);
  if (first == STAGE_CLEAR_STATE::UNLOCK || first == STAGE_CLEAR_STATE::CLEAR) return;
  using data::GameConst;
  SAVE_GAME_DATA& d = Save_Game_Data;
  d.User_DCoin = kFirstRunCurrency;
  d.Defense_HP = GameConst::Defense_Player_HP;
  d.Car_HP = GameConst::Defense_Car_Base_HP;
  d.Defense_HP_Recover_Time = Now();
  d.Last_Defense_Difficulty = STAGE_DIFFICULTY::EASY;
  d.User_Defense_Slot = kFirstDefenseWeapon;
  Weapon_Buy_State_Change(kFirstDefenseWeapon, WEAPON_BUY_STATE::BUYOK);
  d.Car_Weapon_Slot = {0, 0, 0};
  d.New_Defense_Mode = true;
  d.AD_Defense_Health_Count = GameConst::Defense_AD_FREE_Recover;
  Defense_Clear_State_Chage(1, STAGE_CLEAR_STATE::UNLOCK, STAGE_DIFFICULTY::EASY);
  for (int stage = 2; stage <= data::kDefenseStagesPerChapter; ++stage) {
    Defense_Clear_State_Chage(stage, STAGE_CLEAR_STATE::LOCK, STAGE_DIFFICULTY::EASY);
  }
  // The hub's Defense_Last_Play_Stage_Index goes back to 0 here.
}

// Maps the platform's locale to a supported language; any language not listed falls back to
// English.
SystemLanguage USER_SAVE_DATA_Script::First_Language_Init() {
  engine::LocaleParts locale = engine::parse_locale(engine::platform().locale());
  const std::string& l = locale.language;
  if (l == "ko") return SystemLanguage::Korean;
  if (l == "ja") return SystemLanguage::Japanese;
  // Chinese is the one language that needs the territory: TW, HK and MO choose Traditional, and
  // any other territory, or none, chooses Simplified.
  if (l == "zh") {
    const std::string& t = locale.territory;
    return (t == "TW" || t == "HK" || t == "MO") ? SystemLanguage::ChineseTraditional
                                                 : SystemLanguage::ChineseSimplified;
  }
  if (l == "pt") return SystemLanguage::Portuguese;
  if (l == "es") return SystemLanguage::Spanish;
  // "in" is the old ISO code for Indonesian, which some platforms still report in place of "id".
  if (l == "id" || l == "in") return SystemLanguage::Indonesian;
  if (l == "fr") return SystemLanguage::French;
  if (l == "de") return SystemLanguage::German;
  if (l == "it") return SystemLanguage::Italian;
  if (l == "ru") return SystemLanguage::Russian;
  if (l == "th") return SystemLanguage::Thai;
  if (l == "tr") return SystemLanguage::Turkish;
  if (l == "vi") return SystemLanguage::Vietnamese;
  return SystemLanguage::English;
}

// Copies the setting out of the record, so it has to be called again whenever FPS changes or the
// record is replaced. Any value other than FPS60 gives 30.
void USER_SAVE_DATA_Script::SetFps() {
  // The app's frame loop runs at Target_Frame_Rate.
  Target_Frame_Rate = Save_Game_Data.FPS == FPS_TYPE::FPS60 ? 60 : 30;
}

// =====================================================================================
// Weapons

bool USER_SAVE_DATA_Script::Weapon_Dictionary_Check(int Weapon_Index) {
  // The installed table lookup has the final word; the reward list is consulted only while none is
  // installed.
  const auto& lookup = weapon_lookup();
  bool known = lookup ? lookup(Weapon_Index) : Weapon_Known_By_Reward_List(Weapon_Index);
  if (!known) {
    engine::log::error("무기 데이터에 없는 인덱스! {}", Weapon_Index);
    return false;
  }
  // On true the entry exists (LOCK, level 1 and the new mark if it was just made), which is why
  // the callers may index the map directly afterwards. An unknown number returns before this line
  // and adds nothing to the record.
  Save_Game_Data.Weapon_Save_Data.try_emplace(Weapon_Index);
  return true;
}

WEAPON_BUY_STATE USER_SAVE_DATA_Script::Weapon_Buy_State(int Weapon_Index) {
  if (!Weapon_Dictionary_Check(Weapon_Index)) return WEAPON_BUY_STATE::LOCK;
  return Save_Game_Data.Weapon_Save_Data[Weapon_Index].Buy_State;
}

void USER_SAVE_DATA_Script::Weapon_Buy_State_Change(int Weapon_Index, WEAPON_BUY_STATE Buy_State) {
  if (Weapon_Dictionary_Check(Weapon_Index)) Save_Game_Data.Weapon_Save_Data[Weapon_Index].Buy_State = Buy_State;
}

// An unknown weapon gives 0, while one asked for the first time gives the default level 1.
int USER_SAVE_DATA_Script::Weapon_Level(int Weapon_Index) {
  if (!Weapon_Dictionary_Check(Weapon_Index)) return 0;
  return Save_Game_Data.Weapon_Save_Data[Weapon_Index].Level;
}

// Changes memory only; the caller has to save. A negative Plus_Level lowers the level, and
// Add_Clamped stops it at 0.
void USER_SAVE_DATA_Script::Weapon_Level_UP(int Weapon_Index, int Plus_Level) {
  if (!Weapon_Dictionary_Check(Weapon_Index)) return;
  int& level = Save_Game_Data.Weapon_Save_Data[Weapon_Index].Level;
  level = Add_Clamped(level, Plus_Level);
}

// Unlike the other weapon setters this one saves the whole record at once. False can therefore
// mean either an unknown weapon or a failed save.
bool USER_SAVE_DATA_Script::Weapon_New_Mark_Change(int Weapon_Index, bool Changes) {
  if (!Weapon_Dictionary_Check(Weapon_Index)) return false;
  Save_Game_Data.Weapon_Save_Data[Weapon_Index].New_Mark = Changes;
  return Save_Data();
}

// =====================================================================================
// Scenario stages

namespace {

// The Scenario and Defense ladders keep the same record per stage; each named
// operation of either forwards here with its own map and its own name (the
// name goes into the log line of a refused argument).
using Ladder = std::map<int, STAGE_CLEAR_SAVE_DATA>;

// Creates just the difficulty asked for, where stage_detail fills in all four.
void ladder_dictionary_check(Ladder& ladder, int stage, STAGE_DIFFICULTY d, const char* where) {
  if (!valid_stage(stage, where) || !playable_difficulty(d, where)) return;
  ladder[stage].Detail_Data.try_emplace(d);
}

STAGE_CLEAR_STATE ladder_clear_state(Ladder& ladder, int stage, STAGE_DIFFICULTY d, const char* where) {
  if (!valid_stage(stage, where) || !playable_difficulty(d, where)) return STAGE_CLEAR_STATE::LOCK;
  return stage_detail(ladder, stage, d).Clear_State;
}

void ladder_clear_state_change(Ladder& ladder, int stage, STAGE_CLEAR_STATE state, STAGE_DIFFICULTY d,
                               const char* where) {
  if (!valid_stage(stage, where) || !playable_difficulty(d, where)) return;
  stage_detail(ladder, stage, d).Clear_State = state;
}

// All three arguments are checked before stage_detail runs, so a refused query leaves no entry
// behind. False means either a star not earned or a bad argument; the log line tells which.
bool ladder_star(Ladder& ladder, int stage, int star, STAGE_DIFFICULTY d, const char* where) {
  if (!valid_stage(stage, where) || !valid_star(star, where) || !playable_difficulty(d, where)) return false;
  return stage_detail(ladder, stage, d).Clear_Star[static_cast<size_t>(star)];
}

// Stars are only ever added here, so replaying a stage with a poorer result cannot take one away.
void ladder_star_true(Ladder& ladder, int stage, int star, STAGE_DIFFICULTY d, const char* where) {
  if (!valid_stage(stage, where) || !valid_star(star, where) || !playable_difficulty(d, where)) return;
  stage_detail(ladder, stage, d).Clear_Star[static_cast<size_t>(star)] = true;
}

}  // namespace

void USER_SAVE_DATA_Script::Stage_Clear_Dictionary_Check(int Stage_Num) {
  // Checked here as well as further down, so a bad stage number is logged once and not once per
  // difficulty.
  if (!valid_stage(Stage_Num, "Stage_Clear_Dictionary_Check")) return;
  for (STAGE_DIFFICULTY d : kDifficulties) Difficulty_Dictionary_Check(Stage_Num, d);
}

void USER_SAVE_DATA_Script::Difficulty_Dictionary_Check(int Stage_Num, STAGE_DIFFICULTY Stage_Difficulty) {
  ladder_dictionary_check(Save_Game_Data.Stage_Clear_Save_Data, Stage_Num, Stage_Difficulty, "Difficulty_Dictionary_Check");
}

STAGE_CLEAR_STATE USER_SAVE_DATA_Script::Stage_Clear_State_Return(int Stage_Num, STAGE_DIFFICULTY Stage_Difficulty) {
  return ladder_clear_state(Save_Game_Data.Stage_Clear_Save_Data, Stage_Num, Stage_Difficulty, "Stage_Clear_State_Return");
}

void USER_SAVE_DATA_Script::Stage_Clear_State_Chage(int Stage_Num, STAGE_CLEAR_STATE Clear_State,
                                                    STAGE_DIFFICULTY Stage_Difficulty) {
  ladder_clear_state_change(Save_Game_Data.Stage_Clear_Save_Data, Stage_Num, Clear_State, Stage_Difficulty, "Stage_Clear_State_Chage");
}

bool USER_SAVE_DATA_Script::Stage_Clear_Star_Return(int Stage_Num, int Star_Num, STAGE_DIFFICULTY Stage_Difficulty) {
  return ladder_star(Save_Game_Data.Stage_Clear_Save_Data, Stage_Num, Star_Num, Stage_Difficulty, "Stage_Clear_Star_Return");
}

void USER_SAVE_DATA_Script::Stage_Clear_Star_True(int Stage_Num, int Star_Num, STAGE_DIFFICULTY Stage_Difficulty) {
  ladder_star_true(Save_Game_Data.Stage_Clear_Save_Data, Stage_Num, Star_Num, Stage_Difficulty, "Stage_Clear_Star_True");
}

// Uses the difficulty last played, so the answer can change when Last_Stage_Difficulty does,
// without any change in progress.
int USER_SAVE_DATA_Script::Last_Stage_Return() {
  return last_open_stage(*this, Save_Game_Data.Stage_Clear_Save_Data, Save_Game_Data.Last_Stage_Difficulty,
                         &USER_SAVE_DATA_Script::Stage_Clear_State_Return);
}

// =====================================================================================
// Defense stages

void USER_SAVE_DATA_Script::Defense_Clear_Dictionary_Check(int Stage_Num) {
  if (!valid_stage(Stage_Num, "Defense_Clear_Dictionary_Check")) return;
  for (STAGE_DIFFICULTY d : kDifficulties) Defense_Difficulty_Dictionary_Check(Stage_Num, d);
}

void USER_SAVE_DATA_Script::Defense_Difficulty_Dictionary_Check(int Stage_Num, STAGE_DIFFICULTY Stage_Difficulty) {
  ladder_dictionary_check(Save_Game_Data.Defense_Clear_Save_Data, Stage_Num, Stage_Difficulty, "Defense_Difficulty_Dictionary_Check");
}

STAGE_CLEAR_STATE USER_SAVE_DATA_Script::Defense_Clear_State_Return(int Stage_Num, STAGE_DIFFICULTY Stage_Difficulty) {
  return ladder_clear_state(Save_Game_Data.Defense_Clear_Save_Data, Stage_Num, Stage_Difficulty, "Defense_Clear_State_Return");
}

void USER_SAVE_DATA_Script::Defense_Clear_State_Chage(int Stage_Num, STAGE_CLEAR_STATE Clear_State,
                                                      STAGE_DIFFICULTY Stage_Difficulty) {
  ladder_clear_state_change(Save_Game_Data.Defense_Clear_Save_Data, Stage_Num, Clear_State, Stage_Difficulty, "Defense_Clear_State_Chage");
}

bool USER_SAVE_DATA_Script::Defense_Clear_Star_Return(int Stage_Num, int Star_Num, STAGE_DIFFICULTY Stage_Difficulty) {
  return ladder_star(Save_Game_Data.Defense_Clear_Save_Data, Stage_Num, Star_Num, Stage_Difficulty, "Defense_Clear_Star_Return");
}

void USER_SAVE_DATA_Script::Defense_Clear_Star_True(int Stage_Num, int Star_Num, STAGE_DIFFICULTY Stage_Difficulty) {
  ladder_star_true(Save_Game_Data.Defense_Clear_Save_Data, Stage_Num, Star_Num, Stage_Difficulty, "Defense_Clear_Star_True");
}

int USER_SAVE_DATA_Script::Last_Defense_Return() {
  return last_open_stage(*this, Save_Game_Data.Defense_Clear_Save_Data, Save_Game_Data.Last_Defense_Difficulty,
                         &USER_SAVE_DATA_Script::Defense_Clear_State_Return);
}

// =====================================================================================
// Missions

void USER_SAVE_DATA_Script::Mission_Dictionary_Check(int Mission_Index) {
  // Mission numbers are not checked against any table: whatever index is asked for gets an entry,
  // and that entry is saved with the record.
  Save_Game_Data.Mission_Save_Data.try_emplace(Mission_Index);
}

// Moves the count only. Reaching the target does not change Clear_State; that is done through
// Mission_Data_Setting.
void USER_SAVE_DATA_Script::Mission_Count_Plus(int Mission_Index, int Plus_Value) {
  Mission_Dictionary_Check(Mission_Index);
  int& count = Save_Game_Data.Mission_Save_Data[Mission_Index].Clear_Count;
  count = Add_Clamped(count, Plus_Value);
}

int USER_SAVE_DATA_Script::Mission_Count_Return(int Mission_Index) {
  Mission_Dictionary_Check(Mission_Index);
  return Save_Game_Data.Mission_Save_Data[Mission_Index].Clear_Count;
}

MISSION_CLEAR_STATE USER_SAVE_DATA_Script::Mission_State_Return(int Mission_Index) {
  Mission_Dictionary_Check(Mission_Index);
  return Save_Game_Data.Mission_Save_Data[Mission_Index].Clear_State;
}

void USER_SAVE_DATA_Script::Mission_Data_Setting(int Mission_Index, MISSION_CLEAR_STATE Clear_State,
                                                 int Clear_Count) {
  Mission_Dictionary_Check(Mission_Index);
  MISSION_SAVE_DATA& m = Save_Game_Data.Mission_Save_Data[Mission_Index];
  m.Clear_State = Clear_State;
  // Keeps the count from going negative, the same lower bound that Add_Clamped gives
  // Mission_Count_Plus.
  m.Clear_Count = std::max(Clear_Count, 0);
}

// =====================================================================================
// Chapters

void USER_SAVE_DATA_Script::Chapter_Dictionary_Check(int Stage_Index) {
  // Stage_Index is the map key, a multiple of the stages per chapter. Chapter_Unlock_Return does
  // that multiplication, but this method and the setters expect the finished key.
  for (STAGE_DIFFICULTY d : kDifficulties) Difficulty_Chapter_Dictionary_Check(Stage_Index, d);
}

void USER_SAVE_DATA_Script::Difficulty_Chapter_Dictionary_Check(int Stage_Index, STAGE_DIFFICULTY Stage_Difficulty) {
  if (!playable_difficulty(Stage_Difficulty, "Difficulty_Chapter_Dictionary_Check")) return;
  chapter_detail(Save_Game_Data.Chapter_Save_Data, Stage_Index, Stage_Difficulty, data::kScenarioStagesPerChapter);
}

CHAPTER_CLEAR_STATE USER_SAVE_DATA_Script::Chapter_Clear_Return(int Stage_Index, STAGE_DIFFICULTY Stage_Difficulty) {
  if (!playable_difficulty(Stage_Difficulty, "Chapter_Clear_Return")) return CHAPTER_CLEAR_STATE::LOCK;
  return chapter_detail(Save_Game_Data.Chapter_Save_Data, Stage_Index, Stage_Difficulty, data::kScenarioStagesPerChapter)
      .Chapter_Clear_State;
}

bool USER_SAVE_DATA_Script::Chapter_Unlock_Return(int Chapter_Index, STAGE_DIFFICULTY Stage_Difficulty) {
  // The upper limit keeps the multiplication below inside int, where overflow would be undefined.
  // Refusing numbers below 1 also avoids creating entries under zero or negative keys.
  if (Chapter_Index < 1 || Chapter_Index > INT_MAX / data::kScenarioStagesPerChapter) return false;
  CHAPTER_CLEAR_STATE state = Chapter_Clear_Return(Chapter_Index * data::kScenarioStagesPerChapter, Stage_Difficulty);
  // A chapter also needs at least as many entries in the map as its own number. The lookup above
  // has already added this chapter's entry, so the size includes it: asking for chapter 3 with
  // only chapter 1 recorded gives size 2, and the answer is false.
  const bool enough_chapters = static_cast<int64_t>(Save_Game_Data.Chapter_Save_Data.size()) >= Chapter_Index;
  return enough_chapters && chapter_open(state);
}

void USER_SAVE_DATA_Script::Chapter_Clear_Chage(int Stage_Index, STAGE_DIFFICULTY Stage_Difficulty,
                                                CHAPTER_CLEAR_STATE Clear_State) {
  if (!playable_difficulty(Stage_Difficulty, "Chapter_Clear_Chage")) return;
  chapter_detail(Save_Game_Data.Chapter_Save_Data, Stage_Index, Stage_Difficulty, data::kScenarioStagesPerChapter)
      .Chapter_Clear_State = Clear_State;
}

void USER_SAVE_DATA_Script::Defense_Chapter_Dictionary_Check(int Stage_Index) {
  for (STAGE_DIFFICULTY d : kDifficulties) Defense_Difficulty_Chapter_Dictionary_Check(Stage_Index, d);
}

void USER_SAVE_DATA_Script::Defense_Difficulty_Chapter_Dictionary_Check(int Stage_Index,
                                                                        STAGE_DIFFICULTY Stage_Difficulty) {
  if (!playable_difficulty(Stage_Difficulty, "Defense_Difficulty_Chapter_Dictionary_Check")) return;
  chapter_detail(Save_Game_Data.Defense_Chapter_Save_Data, Stage_Index, Stage_Difficulty, data::kDefenseStagesPerChapter);
}

CHAPTER_CLEAR_STATE USER_SAVE_DATA_Script::Defense_Chapter_Clear_Return(int Stage_Index,
                                                                        STAGE_DIFFICULTY Stage_Difficulty) {
  if (!playable_difficulty(Stage_Difficulty, "Defense_Chapter_Clear_Return")) return CHAPTER_CLEAR_STATE::LOCK;
  return chapter_detail(Save_Game_Data.Defense_Chapter_Save_Data, Stage_Index, Stage_Difficulty,
                        data::kDefenseStagesPerChapter)
      .Chapter_Clear_State;
}

// The same test as Chapter_Unlock_Return, but with the Defense map and its own stages per chapter.
// The two sizes and keys must not be mixed, since equal chapter numbers can have different keys in
// the two modes.
bool USER_SAVE_DATA_Script::Defense_Chapter_Unlock_Return(int Chapter_Index, STAGE_DIFFICULTY Stage_Difficulty) {
  if (Chapter_Index < 1 || Chapter_Index > INT_MAX / data::kDefenseStagesPerChapter) return false;
  CHAPTER_CLEAR_STATE state = Defense_Chapter_Clear_Return(Chapter_Index * data::kDefenseStagesPerChapter, Stage_Difficulty);
  const bool enough_chapters = static_cast<int64_t>(Save_Game_Data.Defense_Chapter_Save_Data.size()) >= Chapter_Index;
  return enough_chapters && chapter_open(state);
}

void USER_SAVE_DATA_Script::Defense_Chapter_Clear_Chage(int Stage_Index, STAGE_DIFFICULTY Stage_Difficulty,
                                                        CHAPTER_CLEAR_STATE Clear_State) {
  if (!playable_difficulty(Stage_Difficulty, "Defense_Chapter_Clear_Chage")) return;
  chapter_detail(Save_Game_Data.Defense_Chapter_Save_Data, Stage_Index, Stage_Difficulty, data::kDefenseStagesPerChapter)
      .Chapter_Clear_State = Clear_State;
}

// =====================================================================================
// Stage passes

void USER_SAVE_DATA_Script::Pass_Dictionary_Check(int Stage_Index) {
  for (STAGE_DIFFICULTY d : kDifficulties) Difficulty_Pass_Dictionary_Check(Stage_Index, d);
}

void USER_SAVE_DATA_Script::Difficulty_Pass_Dictionary_Check(int Stage_Index, STAGE_DIFFICULTY Stage_Difficulty) {
  if (!playable_difficulty(Stage_Difficulty, "Difficulty_Pass_Dictionary_Check")) return;
  pass_detail(Save_Game_Data.Pass_Save_Data, Stage_Index, Stage_Difficulty);
}

// A refused difficulty answers UNCOMPLETED, the same as a pass that was not started. A valid query
// creates the stage's entry for all four difficulties.
PASS_STATE USER_SAVE_DATA_Script::Pass_State_Return(int Stage_Index, STAGE_DIFFICULTY Stage_Difficulty) {
  if (!playable_difficulty(Stage_Difficulty, "Pass_State_Return")) return PASS_STATE::UNCOMPLETED;
  return pass_detail(Save_Game_Data.Pass_Save_Data, Stage_Index, Stage_Difficulty).Pass_State;
}

void USER_SAVE_DATA_Script::Pass_Clear_Change(int Stage_Index, STAGE_DIFFICULTY Stage_Difficulty,
                                              PASS_STATE Pass_State) {
  if (!playable_difficulty(Stage_Difficulty, "Pass_Clear_Change")) return;
  pass_detail(Save_Game_Data.Pass_Save_Data, Stage_Index, Stage_Difficulty).Pass_State = Pass_State;
}

void USER_SAVE_DATA_Script::Defense_Pass_Dictionary_Check(int Stage_Index) {
  for (STAGE_DIFFICULTY d : kDifficulties) Defense_Difficulty_Pass_Dictionary_Check(Stage_Index, d);
}

void USER_SAVE_DATA_Script::Defense_Difficulty_Pass_Dictionary_Check(int Stage_Index,
                                                                     STAGE_DIFFICULTY Stage_Difficulty) {
  if (!playable_difficulty(Stage_Difficulty, "Defense_Difficulty_Pass_Dictionary_Check")) return;
  pass_detail(Save_Game_Data.DPass_Save_Data, Stage_Index, Stage_Difficulty);
}

PASS_STATE USER_SAVE_DATA_Script::Defense_Pass_State_Return(int Stage_Index, STAGE_DIFFICULTY Stage_Difficulty) {
  if (!playable_difficulty(Stage_Difficulty, "Defense_Pass_State_Return")) return PASS_STATE::UNCOMPLETED;
  return pass_detail(Save_Game_Data.DPass_Save_Data, Stage_Index, Stage_Difficulty).Pass_State;
}

// Writes to the Defense passes, which are held in DPass_Save_Data apart from the Scenario ones, so
// the same stage number can stand at different states in each.
void USER_SAVE_DATA_Script::Defense_Pass_Clear_Change(int Stage_Index, STAGE_DIFFICULTY Stage_Difficulty,
                                                      PASS_STATE Pass_State) {
  if (!playable_difficulty(Stage_Difficulty, "Defense_Pass_Clear_Change")) return;
  pass_detail(Save_Game_Data.DPass_Save_Data, Stage_Index, Stage_Difficulty).Pass_State = Pass_State;
}

// =====================================================================================
// Attendance and the daily reset

void USER_SAVE_DATA_Script::Attendance_Day_Check() {
  // Done before the date test, so a finished calendar is locked again even on the day it was
  // completed. The first day then opens on the next date change, because the search below finds
  // index 0.
  if (Attendance_Complete_Check()) Attendance_Reset();
  const int today = engine::platform().local_now().day;
  SAVE_GAME_DATA& d = Save_Game_Data;
  // Only the day of the month is compared: the same day of a later month does not reset.
  if (d.Attendance_Day == today) return;
  // Stored before the save at the end, so the reset runs once per date: further calls on the same
  // day return above.
  d.Attendance_Day = today;
  d.AD_Shop_Count = 0;
  d.AD_Health_Count = data::GameConst::AD_FREE_Recover;
  d.AD_Defense_Health_Count = data::GameConst::Defense_AD_FREE_Recover;
  d.New_Bonus_Stage = true;
  d.Bonus_Count = kBonusRunsPerDay;
  // One more day opens per date change, whether or not the earlier ones were claimed: with days 1
  // and 2 COMPLETE, day 3 UNLOCK and day 4 LOCK, day 4 opens as well. If no day is locked, nothing
  // changes.
  auto next = std::find(d.Attendance_State.begin(), d.Attendance_State.end(), ATTENDANCE_STATE::LOCK);
  if (next != d.Attendance_State.end()) *next = ATTENDANCE_STATE::UNLOCK;
  Save_Data();
}

bool USER_SAVE_DATA_Script::Attendance_Complete_Check() const {
  const auto& a = Save_Game_Data.Attendance_State;
  return std::all_of(a.begin(), a.end(), [](ATTENDANCE_STATE s) { return s == ATTENDANCE_STATE::COMPLETE; });
}

// Leaves every day locked, the first included; opening it is left to Attendance_Day_Check.
void USER_SAVE_DATA_Script::Attendance_Reset() {
  Save_Game_Data.Attendance_State.fill(ATTENDANCE_STATE::LOCK);
  Save_Data();
}

bool USER_SAVE_DATA_Script::Attendance_Unlock_Check() const {
  const auto& a = Save_Game_Data.Attendance_State;
  return std::any_of(a.begin(), a.end(), [](ATTENDANCE_STATE s) { return s == ATTENDANCE_STATE::UNLOCK; });
}

// =====================================================================================
// Rewards

bool USER_SAVE_DATA_Script::Reawrad_Data_Save(REWARD_TYPE Reward_Type, int Parameter_Value) {
  // The grant's own result is dropped, so the return value tells whether the record was stored,
  // not whether anything was paid. A caller that needs to know the latter uses Reawrad_Data_Grant
  // and saves afterwards.
  Reawrad_Data_Grant(Reward_Type, Parameter_Value);
  return Save_Data();
}

// Changes the record in memory only, so several rewards can be granted and then stored with one
// save. Amounts go through Add_Clamped, so a large reward stops at INT_MAX and does not wrap to a
// negative balance.
bool USER_SAVE_DATA_Script::Reawrad_Data_Grant(REWARD_TYPE Reward_Type, int Parameter_Value) {
  SAVE_GAME_DATA& d = Save_Game_Data;
  const int type = static_cast<int>(Reward_Type);
  switch (Reward_Type) {
    case REWARD_TYPE::GOLD:
      d.User_Gold = Add_Clamped(d.User_Gold, Parameter_Value);
      break;
    case REWARD_TYPE::COIN:
      d.User_Coin = Add_Clamped(d.User_Coin, Parameter_Value);
      break;
    case REWARD_TYPE::GRENADE:
      d.User_Grenade = Add_Clamped(d.User_Grenade, Parameter_Value);
      break;
    case REWARD_TYPE::RECOVERY:
      d.User_Recovery = Add_Clamped(d.User_Recovery, Parameter_Value);
      break;
    case REWARD_TYPE::COIN2:
      d.User_DCoin = Add_Clamped(d.User_DCoin, Parameter_Value);
      break;
    default:
      // Reward_Type may have been cast from a plain number in a table, so the value is checked
      // before the weapon helpers are asked about it.
      if (!data::Enum_Has_Value<REWARD_TYPE>(type)) {
        engine::log::error("reward: type {} is not a reward the game knows; nothing paid", type);
        return false;
      }
      // For weapon rewards the value is the weapon number.
      if (!Weapon_Dictionary_Check(Parameter_Value)) {
        engine::log::error("reward: weapon {} is not in the tables; nothing paid", Parameter_Value);
        return false;
      }
      if (data::Reward_Is_Unlock(Reward_Type)) {
        // Raises LOCK to UNLOCK and nothing else; without this test, an unlock reward for a weapon
        // already bought would take it back to merely unlocked.
        if (Weapon_Buy_State(Parameter_Value) == WEAPON_BUY_STATE::LOCK) {
          Weapon_Buy_State_Change(Parameter_Value, WEAPON_BUY_STATE::UNLOCK);
        }
      } else if (data::Reward_Is_Weapon(Reward_Type)) {
        // A weapon reward gives ownership outright, from LOCK or UNLOCK alike. A duplicate changes
        // nothing but still returns true.
        if (Weapon_Buy_State(Parameter_Value) != WEAPON_BUY_STATE::BUYOK) {
          Weapon_Buy_State_Change(Parameter_Value, WEAPON_BUY_STATE::BUYOK);
        }
      }
      break;
  }
  return true;
}

// =====================================================================================
// Languages

int USER_SAVE_DATA_Script::Get_Language_To_ListIndex() const {
  const auto& list = Language_List();
  auto it = std::find(list.begin(), list.end(), Save_Game_Data.Language_Index);
  // A language that is not in the list reads as position 0, which is English; Korean gives 1.
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

int USER_SAVE_DATA_Script::Language_Index_Return() const { return Get_Language_To_ListIndex(); }

// The inverse of Get_Language_To_ListIndex. With 15 languages, 0 to 14 are accepted; -1 or 15 is
// logged and the current language stays. The change is not saved here.
void USER_SAVE_DATA_Script::Language_Index_Init(int Index) {
  const auto& list = Language_List();
  if (Index < 0 || Index >= static_cast<int>(list.size())) {
    engine::log::warn("Language_Index_Init: no language at position {}", Index);
    return;
  }
  Save_Game_Data.Language_Index = list[static_cast<size_t>(Index)];
  // The interface switches to the new language here (the localisation store's SetLanguage).
}

}  // namespace save
