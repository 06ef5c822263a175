// The player's save record: every bit of progress and every setting, in one
// object that is written whole as JSON (then encrypted and stored by the save
// store).
//
// JSON form: one object whose members are the fields in declaration order;
// enumerations as member names (values and map keys); int map keys as
// decimal text; date-times as ISO 8601 with fractional seconds and the local
// offset; an absent text or date as null. Reading replaces every array, map
// and nested record the constructor made; a missing member keeps its
// constructor default; an unknown member is ignored. A member that is there
// but out of shape (wrong type, wrong array length, a negative currency, hit
// points outside 0..8, an unknown enumeration name) is repaired on its own,
// with a log line, and the rest of the record is kept.
//
// Index: enumerations, date-times, nested records, SAVE_GAME_DATA, JSON.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/enums.h"
#include "engine/json.h"

namespace save {

// --- Enumerations -----------------------------------------------------------------

using data::STAGE_DIFFICULTY;

enum class WEAPON_BUY_STATE : int { LOCK = 0, UNLOCK = 1, BUYOK = 2 };
enum class STAGE_CLEAR_STATE : int { LOCK = 0, UNLOCK = 1, CLEAR = 2 };
enum class MISSION_CLEAR_STATE : int { UNCOMPLETED = 0, COMPLETE = 1 };
enum class CHAPTER_CLEAR_STATE : int { LOCK = 0, UNCOMPLETED = 1, COMPLETE = 2, REWARD_OK = 3 };
enum class PASS_STATE : int { UNCOMPLETED = 0, CLEAR = 1, REWARD_OK = 2 };
enum class ATTENDANCE_STATE : int { LOCK = 0, UNLOCK = 1, COMPLETE = 2 };
enum class BLOOD_TYPE : int { OFF = 0, GREEN = 1, RED = 2 };
enum class FPS_TYPE : int { FPS30 = 0, FPS60 = 1 };

// The interface languages, written in the record by name.
enum class SystemLanguage : int {
  English = 0, Korean, Japanese, ChineseSimplified, ChineseTraditional, Portuguese, Spanish, Indonesian,
  French, German, Italian, Russian, Thai, Turkish, Vietnamese
};

// Member name of an enumeration value ("" for a value without a member).
std::string_view Enum_Name(WEAPON_BUY_STATE v);
std::string_view Enum_Name(STAGE_CLEAR_STATE v);
std::string_view Enum_Name(MISSION_CLEAR_STATE v);
std::string_view Enum_Name(CHAPTER_CLEAR_STATE v);
std::string_view Enum_Name(PASS_STATE v);
std::string_view Enum_Name(ATTENDANCE_STATE v);
std::string_view Enum_Name(BLOOD_TYPE v);
std::string_view Enum_Name(FPS_TYPE v);
std::string_view Enum_Name(SystemLanguage v);
std::string_view Enum_Name(STAGE_DIFFICULTY v);
// The value with exactly that member name.
template <class E>
std::optional<E> Enum_From_Name(std::string_view name);

// --- Date-times -----------------------------------------------------------------------

// A moment, to the 100-ns tick, so it survives its text form exactly.
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
using DateTime = std::chrono::time_point<std::chrono::system_clock, Ticks>;

// Now by the platform's wall clock.
DateTime Now();
// "2026-03-10T19:00:00.0000000+09:00", in the device's local time.
std::string Format_DateTime(DateTime t);
// ISO 8601 with an optional fraction and an optional offset ("Z", "+09:00");
// without an offset the text is local time.
std::optional<DateTime> Parse_DateTime(std::string_view text);
// The 64-bit binary form of a local date-time (the form the trusted clock and
// the backup date keep), and back. 0 is the neutral "never".
int64_t DateTime_To_Binary(DateTime t);
std::optional<DateTime> DateTime_From_Binary(int64_t binary);

// --- Nested records ---------------------------------------------------------------------

struct WEAPON_SAVE_DATA {
  WEAPON_BUY_STATE Buy_State = WEAPON_BUY_STATE::LOCK;
  int Level = 1;
  bool New_Mark = true;  // show the weapon's "new" badge
  bool operator==(const WEAPON_SAVE_DATA&) const = default;
};

struct STAGE_DETAIL_DATA {
  STAGE_CLEAR_STATE Clear_State = STAGE_CLEAR_STATE::LOCK;
  std::array<bool, 3> Clear_Star{false, false, false};
  bool operator==(const STAGE_DETAIL_DATA&) const = default;
};

struct STAGE_CLEAR_SAVE_DATA {
  std::map<STAGE_DIFFICULTY, STAGE_DETAIL_DATA> Detail_Data;
  bool operator==(const STAGE_CLEAR_SAVE_DATA&) const = default;
};

struct MISSION_SAVE_DATA {
  MISSION_CLEAR_STATE Clear_State = MISSION_CLEAR_STATE::UNCOMPLETED;
  int Clear_Count = 0;  // progress toward the mission's target
  bool operator==(const MISSION_SAVE_DATA&) const = default;
};

struct CHAPTER_DETAIL_DATA {
  CHAPTER_CLEAR_STATE Chapter_Clear_State = CHAPTER_CLEAR_STATE::LOCK;
  bool operator==(const CHAPTER_DETAIL_DATA&) const = default;
};

struct CHAPTER_SAVE_DATA {
  std::map<STAGE_DIFFICULTY, CHAPTER_DETAIL_DATA> Detail_Data;
  bool operator==(const CHAPTER_SAVE_DATA&) const = default;
};

struct PASS_DETAIL_DATA {
  PASS_STATE Pass_State = PASS_STATE::UNCOMPLETED;
  bool operator==(const PASS_DETAIL_DATA&) const = default;
};

struct PASS_SAVE_DATA {
  std::map<STAGE_DIFFICULTY, PASS_DETAIL_DATA> Detail_Data;
  bool operator==(const PASS_SAVE_DATA&) const = default;
};

// --- The record -----------------------------------------------------------------------------

struct SAVE_GAME_DATA {
  static constexpr int kHpMax = 8;                 // Scenario and Defense hit points
  static constexpr int kMostLevel = 9999;          // player and weapon levels a record may hold
  static constexpr size_t kMostMapEntries = 1000;  // entries a record's map may hold
  static constexpr int kAttendanceDays = 14;

  bool Intro = false;
  int User_Coin = 0;
  int User_DCoin = 0;
  int User_Gold = 0;
  int User_Level = 0;
  float User_Exp = 0.0f;
  int User_Grenade = 0;
  int User_Recovery = 0;
  int User_HP = 0;     // [Limit: 0..8]
  int Defense_HP = 0;  // [Limit: 0..8]
  int Car_HP = 0;      // [Limit: 0..Defense_Car_MAX_HP] armour level; x1000 hit points in a stage
  std::optional<DateTime> HP_Recover_Time;
  std::optional<DateTime> Defense_HP_Recover_Time;
  std::optional<DateTime> Last_Game_Time;
  STAGE_DIFFICULTY Last_Stage_Difficulty = STAGE_DIFFICULTY::EASY;
  STAGE_DIFFICULTY Last_Defense_Difficulty = STAGE_DIFFICULTY::EASY;
  std::array<int, 2> User_Weapon_Slot{0, 0};
  int User_Defense_Slot = 0;
  std::array<int, 3> Car_Weapon_Slot{0, 0, 0};  // missile turret, left and right flame thrower
  std::array<ATTENDANCE_STATE, kAttendanceDays> Attendance_State{};  // all LOCK
  int Attendance_Day = 0;  // day of the month of the last daily reset
  int AD_Shop_Count = 0;
  int AD_Health_Count = 0;
  int AD_Defense_Health_Count = 0;
  bool AD_Package = false;
  float Sound_SE_Volume = 0.0f;        // [Limit: 0..1]
  float Sound_BG_Volume = 0.0f;        // [Limit: 0..1]
  float Player_Rotation_Speed = 0.0f;  // aiming sensitivity
  int Screen_Resolution = 0;           // 0 not chosen, 1..5 -> 360, 540, 720, 810, 1080
  bool Push_Event = false;
  SystemLanguage Language_Index = SystemLanguage::English;
  std::optional<std::string> User_ID;
  std::optional<std::string> User_Name;
  bool GDPR_Complete_Check = false;
  int64_t Last_Backup_Date = 0;  // binary local date-time of the last cloud backup; 0 never
  BLOOD_TYPE Blood_Type = BLOOD_TYPE::OFF;
  FPS_TYPE FPS = FPS_TYPE::FPS30;
  bool Vibration = false;
  bool New_Bonus_Stage = true;
  bool New_Defense_Mode = true;
  int Bonus_Count = 0;     // Bonus runs left today
  int Tutorial_Index = 0;  // above 7 the tutorial is finished
  bool Update_Check = false;
  std::map<int, WEAPON_SAVE_DATA> Weapon_Save_Data;
  std::map<int, STAGE_CLEAR_SAVE_DATA> Stage_Clear_Save_Data;
  std::map<int, STAGE_CLEAR_SAVE_DATA> Defense_Clear_Save_Data;
  std::map<int, MISSION_SAVE_DATA> Mission_Save_Data;
  std::map<int, CHAPTER_SAVE_DATA> Chapter_Save_Data;
  std::map<int, CHAPTER_SAVE_DATA> Defense_Chapter_Save_Data;
  std::map<int, PASS_SAVE_DATA> Pass_Save_Data;
  std::map<int, PASS_SAVE_DATA> DPass_Save_Data;

  bool operator==(const SAVE_GAME_DATA&) const = default;
};

// --- JSON ---------------------------------------------------------------------------------------

engine::OrderedJson To_Json(const SAVE_GAME_DATA& record);
// Whether the record holds a value the reader would repair (a bound, an
// enumeration value without a name, a date the text cannot carry, a map
// with more than kMostMapEntries entries). Cheap: it reads the record, not
// its text.
bool Record_Out_Of_Shape(const SAVE_GAME_DATA& record);
// Compact JSON text of the record.
std::string To_Json_Text(const SAVE_GAME_DATA& record);

// Reads a decoded document into a fresh record. Nullopt (with `error` set)
// only when the document is not a JSON object at all; every member that is
// out of shape is repaired and described in `repairs`.
std::optional<SAVE_GAME_DATA> From_Json(const engine::Json& document, std::string* error,
                                        std::vector<std::string>* repairs);
// Parses the text first; a parse error is an error, not a repair.
std::optional<SAVE_GAME_DATA> From_Json_Text(std::string_view text, std::string* error,
                                             std::vector<std::string>* repairs);

}  // namespace save
