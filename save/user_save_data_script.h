// The save store: owns the one SAVE_GAME_DATA record, creates it on the first
// run, loads it at start-up, writes it encrypted into the preference store,
// restores a downloaded one, and offers the typed operations through which
// the rest of the game reads and changes progress. SAVE_Script is the thin
// typed wrapper over the preference store.
//
// A save never destroys the stored record: the new text is checked to
// decrypt back to the same record before it replaces the old one, and the
// replacement is one committed flush that also keeps the record it replaces
// (the last one that decoded and verified) under its own key. A stored
// record that cannot be read is kept aside under its own key and the game
// goes on from that last good copy; only when neither can be read does it
// start from first-run values.
//
// Index: SAVE_Script, USER_SAVE_DATA_Script (lifecycle, weapons, stages,
// missions, chapters, passes, attendance, rewards, languages).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/service.h"
#include "data/enums.h"
#include "engine/objects.h"
#include "engine/prefs.h"
#include "save/save_game_data.h"

namespace save {

using data::REWARD_TYPE;

// Typed values in the preference store. Bools are "True"/"False" text; bytes,
// 64-bit and unsigned values decimal text; ints and floats the store's own
// entries. A missing or empty entry reads as the neutral value; present text
// that is not a valid number or bool makes the read fail (false, neutral value).
class SAVE_Script {
 public:
  // The store everything goes through. The app opens it in the data folder;
  // until then an in-memory store answers (logged once).
  static void Set_Store(engine::Prefs* store);
  static engine::Prefs& Store();

  static void SaveData(std::string_view key, bool value);
  static void SaveData(std::string_view key, uint8_t value);
  static void SaveData(std::string_view key, int value);
  static void SaveData(std::string_view key, float value);
  static void SaveData(std::string_view key, int64_t value);
  static void SaveData(std::string_view key, uint64_t value);
  static void SaveData(std::string_view key, std::string_view value);
  static void SaveData(std::string_view key, const char* value) { SaveData(key, std::string_view(value)); }
  // Flushes the store to disk; false when the write failed.
  static bool SaveData_Record();

  static bool LoadData_Get_Bool(std::string_view key);
  static uint8_t LoadData_Get_Byte(std::string_view key);
  static int LoadData_Get_Int(std::string_view key);
  static float LoadData_Get_Float(std::string_view key);
  static int64_t LoadData_Get_Long(std::string_view key);
  static uint64_t LoadData_Get_Ulong(std::string_view key);
  static uint16_t LoadData_Get_Ushort(std::string_view key);
  static std::string LoadData_Get_String(std::string_view key);

  static bool LoadData(std::string_view key, bool& value);
  static bool LoadData(std::string_view key, uint8_t& value);
  static bool LoadData(std::string_view key, int& value);
  static bool LoadData(std::string_view key, float& value);
  static bool LoadData(std::string_view key, int64_t& value);
  static bool LoadData(std::string_view key, uint64_t& value);
  static bool LoadData(std::string_view key, uint16_t& value);
  static bool LoadData(std::string_view key, std::string& value);

  static void SaveData_Delete();  // every entry, with a warning
  static void SaveData_Delete(std::string_view key);
};

class USER_SAVE_DATA_Script : public engine::Component, public core::Service<USER_SAVE_DATA_Script> {
 public:
  static constexpr const char* kObjectName = "User_Save_Data_Script";
  static constexpr const char* kSaveKey = "SAVE_GAME_DATA";
  // Unreadable records are kept under this prefix followed by the time.
  static constexpr const char* kUnreadablePrefix = "SAVE_GAME_DATA_Unreadable_";
  // The record a cloud restore replaced.
  static constexpr const char* kBeforeRestoreKey = "SAVE_GAME_DATA_Before_Restore";
  // The record before the current one, stored with every save.
  static constexpr const char* kLastGoodKey = "SAVE_GAME_DATA_Last_Good";

  SAVE_GAME_DATA Save_Game_Data;
  const std::string Network_Save_File_Name = "Varnel2_SaveFile";
  const std::string First_Load_Check = "First_Load_Check";
  static const std::vector<SystemLanguage>& Language_List();

  // The frame rate the app should run at, set by SetFps from the record.
  int Target_Frame_Rate = 60;

  // Weapon numbers the tables know. Until the table code installs its lookup
  // (Set_Weapon_Table_Lookup), the weapon numbers the reward list names answer.
  static void Set_Weapon_Table_Lookup(std::function<bool(int)> lookup);
  static bool Weapon_Known_By_Reward_List(int weapon_index);
  // Whether the device's country needs the privacy-consent dialog. The
  // native-plugin code installs the real check; until then every country
  // asks for consent, which never skips the dialog where it is required.
  static void Set_GDPR_Country_Check(std::function<bool()> check);

  // --- lifecycle ---------------------------------------------------------------
  // Loads the stored record (or its last good copy when it cannot be read),
  // or creates the first-run record when there is no readable one; false
  // when the record that the game now runs with could not be stored.
  bool Data_Init();
  // The stored record could not be read and the last good copy was loaded.
  bool Restored_From_Last_Good() const { return restored_from_last_good_; }
  // Reads the stored record into Save_Game_Data; false (record unchanged)
  // when there is none or it cannot be decoded.
  bool Load_Data();
  void First_User_Data_Init();
  // Encrypts, checks, stores and flushes, trying once more when the write
  // fails; false (stored record unchanged) when both attempts failed. A
  // failure leaves the progress marked unsaved and tells the player once per
  // failing streak (Set_Save_Failure_Notice); the next good save clears it.
  bool Save_Data();
  // Save_Data with more entries written in the same flush (a payout and the
  // emptied gift map): both are stored or neither.
  bool Save_Data_With(const std::function<void(engine::Prefs&)>& also) { return Commit_Record(also); }
  // Saves again when the last save failed (the hub's timer calls it); true
  // when nothing is left unsaved.
  bool Retry_Unsaved_Progress();
  // The last save failed: what the record holds in memory is not stored.
  bool Progress_Unsaved() const { return progress_unsaved_; }
  // Saves that failed, retry included, since the game started.
  int Save_Failure_Count() const { return save_failures_; }
  // What tells the player that progress cannot be stored (the hub opens a
  // popup); called when a failing streak begins.
  static void Set_Save_Failure_Notice(std::function<void()> notice);
  std::string Save_Data_String_Return();
  bool Last_Backup_Date_Init();
  // Restores a downloaded record; false (nothing changed) when the text is
  // empty or cannot be decoded.
  bool Network_Data_Load(std::string_view Load_Data);
  void DefenseMode_Additional();
  SystemLanguage First_Language_Init();
  void SetFps();
  void User_Save_Data_Start() {}

  // --- weapons -------------------------------------------------------------------
  bool Weapon_Dictionary_Check(int Weapon_Index);
  WEAPON_BUY_STATE Weapon_Buy_State(int Weapon_Index);
  void Weapon_Buy_State_Change(int Weapon_Index, WEAPON_BUY_STATE Buy_State);
  int Weapon_Level(int Weapon_Index);
  void Weapon_Level_UP(int Weapon_Index, int Plus_Level);
  bool Weapon_New_Mark_Change(int Weapon_Index, bool Changes);

  // --- Scenario stages ------------------------------------------------------------
  void Stage_Clear_Dictionary_Check(int Stage_Num);
  void Difficulty_Dictionary_Check(int Stage_Num, STAGE_DIFFICULTY Stage_Difficulty);
  STAGE_CLEAR_STATE Stage_Clear_State_Return(int Stage_Num, STAGE_DIFFICULTY Stage_Difficulty);
  void Stage_Clear_State_Chage(int Stage_Num, STAGE_CLEAR_STATE Clear_State, STAGE_DIFFICULTY Stage_Difficulty);
  bool Stage_Clear_Star_Return(int Stage_Num, int Star_Num, STAGE_DIFFICULTY Stage_Difficulty);
  void Stage_Clear_Star_True(int Stage_Num, int Star_Num, STAGE_DIFFICULTY Stage_Difficulty);
  int Last_Stage_Return();

  // --- Defense stages --------------------------------------------------------------
  void Defense_Clear_Dictionary_Check(int Stage_Num);
  void Defense_Difficulty_Dictionary_Check(int Stage_Num, STAGE_DIFFICULTY Stage_Difficulty);
  STAGE_CLEAR_STATE Defense_Clear_State_Return(int Stage_Num, STAGE_DIFFICULTY Stage_Difficulty);
  void Defense_Clear_State_Chage(int Stage_Num, STAGE_CLEAR_STATE Clear_State, STAGE_DIFFICULTY Stage_Difficulty);
  bool Defense_Clear_Star_Return(int Stage_Num, int Star_Num, STAGE_DIFFICULTY Stage_Difficulty);
  void Defense_Clear_Star_True(int Stage_Num, int Star_Num, STAGE_DIFFICULTY Stage_Difficulty);
  int Last_Defense_Return();

  // --- missions -------------------------------------------------------------------------
  void Mission_Dictionary_Check(int Mission_Index);
  void Mission_Count_Plus(int Mission_Index, int Plus_Value);
  int Mission_Count_Return(int Mission_Index);
  MISSION_CLEAR_STATE Mission_State_Return(int Mission_Index);
  void Mission_Data_Setting(int Mission_Index, MISSION_CLEAR_STATE Clear_State, int Clear_Count);

  // --- chapters ---------------------------------------------------------------------------
  void Chapter_Dictionary_Check(int Stage_Index);
  void Difficulty_Chapter_Dictionary_Check(int Stage_Index, STAGE_DIFFICULTY Stage_Difficulty);
  CHAPTER_CLEAR_STATE Chapter_Clear_Return(int Stage_Index, STAGE_DIFFICULTY Stage_Difficulty);
  bool Chapter_Unlock_Return(int Chapter_Index, STAGE_DIFFICULTY Stage_Difficulty);
  void Chapter_Clear_Chage(int Stage_Index, STAGE_DIFFICULTY Stage_Difficulty, CHAPTER_CLEAR_STATE Clear_State);
  void Defense_Chapter_Dictionary_Check(int Stage_Index);
  void Defense_Difficulty_Chapter_Dictionary_Check(int Stage_Index, STAGE_DIFFICULTY Stage_Difficulty);
  CHAPTER_CLEAR_STATE Defense_Chapter_Clear_Return(int Stage_Index, STAGE_DIFFICULTY Stage_Difficulty);
  bool Defense_Chapter_Unlock_Return(int Chapter_Index, STAGE_DIFFICULTY Stage_Difficulty);
  void Defense_Chapter_Clear_Chage(int Stage_Index, STAGE_DIFFICULTY Stage_Difficulty,
                                   CHAPTER_CLEAR_STATE Clear_State);

  // --- stage passes --------------------------------------------------------------------------
  void Pass_Dictionary_Check(int Stage_Index);
  void Difficulty_Pass_Dictionary_Check(int Stage_Index, STAGE_DIFFICULTY Stage_Difficulty);
  PASS_STATE Pass_State_Return(int Stage_Index, STAGE_DIFFICULTY Stage_Difficulty);
  void Pass_Clear_Change(int Stage_Index, STAGE_DIFFICULTY Stage_Difficulty, PASS_STATE Pass_State);
  void Defense_Pass_Dictionary_Check(int Stage_Index);
  void Defense_Difficulty_Pass_Dictionary_Check(int Stage_Index, STAGE_DIFFICULTY Stage_Difficulty);
  PASS_STATE Defense_Pass_State_Return(int Stage_Index, STAGE_DIFFICULTY Stage_Difficulty);
  void Defense_Pass_Clear_Change(int Stage_Index, STAGE_DIFFICULTY Stage_Difficulty, PASS_STATE Pass_State);

  // --- attendance and the daily reset -------------------------------------------------------------
  void Attendance_Day_Check();
  bool Attendance_Complete_Check() const;
  void Attendance_Reset();
  bool Attendance_Unlock_Check() const;

  // --- rewards -------------------------------------------------------------------------------------------
  // Grants the reward and saves; false when the save failed (the grant stays in memory).
  bool Reawrad_Data_Save(REWARD_TYPE Reward_Type, int Parameter_Value);
  // Grants the reward in memory only, so a claim can mark itself claimed and
  // pay in the one save that follows. False (nothing changed, logged) for a
  // reward type the game does not know or a weapon the tables do not have.
  bool Reawrad_Data_Grant(REWARD_TYPE Reward_Type, int Parameter_Value);

  // --- languages --------------------------------------------------------------------------------------------
  int Get_Language_To_ListIndex() const;
  int Language_Index_Return() const;
  void Language_Index_Init(int Index);

 private:
  // Stores the record (and whatever `extra` adds) in one flush, after checking
  // that the text decrypts back to the record.
  bool Commit_Record(const std::function<void(engine::Prefs&)>& extra);
  // The first-run record stored with the first-run flag; `aside` are stored
  // texts kept under their own keys in the same flush.
  bool Start_From_First_Run(const std::vector<std::string>& aside);
  // The text under `key` decoded into a record; nullopt when absent, not
  // text or unreadable (`present` tells absent from unreadable, `text` gets
  // whatever is there in text form).
  static std::optional<SAVE_GAME_DATA> Read_Stored(std::string_view key, bool& present, std::string& text);
  static void Keep_Aside(engine::Prefs& store, const std::vector<std::string>& texts);
  // Counts a save's outcome and starts the player's notice on a new failure.
  bool Note_Save_Result(bool stored);

  bool progress_unsaved_ = false;
  int save_failures_ = 0;
  bool restored_from_last_good_ = false;
  // The text of the record now stored, once it decoded or was written: the
  // next save keeps it as the last good copy.
  std::string verified_text_;
};

// Adds without leaving 0..INT_MAX: every currency, count and level change
// goes through it, so no reward or price overflows a purse.
int Add_Clamped(int base, int64_t plus);

// "Player" and the number with at least five digits: 42 -> "Player00042".
std::string User_Name_For(int number);
// The first 12 characters of the device identifier in capitals; a shorter
// identifier is used whole, an empty one is replaced by 12 random hex digits.
std::string User_ID_From_Device(std::string_view device_id);

}  // namespace save
