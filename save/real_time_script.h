// The trusted clock: time stamps for cool-downs kept in the preference store
// together with the device's since-boot clock, so a period is measured
// against a clock the player cannot move by changing the device date.
//
// For a period named K the store holds K (the start, binary local
// date-time), K + "_Elapsed_Real_Time" (the since-boot reading at the start),
// K + "_Boot_Id" (which boot that reading belongs to) and K + "_Target_Time"
// (the end), all as decimal text. A since-boot reading is only compared with
// a reading of the same boot: after a reboot the correction is zero, however
// long the new uptime is.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/service.h"
#include "engine/objects.h"
#include "save/save_game_data.h"

namespace save {

class REAL_TIME_Script : public engine::Component, public core::Service<REAL_TIME_Script> {
 public:
  static constexpr const char* kObjectName = "REAL_TIME_Script";
  static constexpr const char* kElapsedSuffix = "_Elapsed_Real_Time";
  static constexpr const char* kTargetSuffix = "_Target_Time";
  static constexpr const char* kBootSuffix = "_Boot_Id";
  // The one period the game keeps (the shop-ad cool-down).
  static constexpr const char* kAdFreeDate = "AD_Free_Date";

  // [Units: ms] since the device booted.
  int64_t ElapsedRealTime() const;

  bool Start_Time_Save(std::string_view _Time_Key, DateTime _DateTime);
  bool Target_Time_Save(std::string_view _Time_Key, DateTime _DateTime);
  // The stored moments; the current time when none is stored.
  DateTime Start_Time_Load(std::string_view _Time_Key);
  DateTime Target_Time_Load(std::string_view _Time_Key);
  // What to add to the device clock to get the trusted time; zero when no
  // start is stored or the device has rebooted since the start.
  Ticks Start_Range_TimeSpan(std::string_view _Time_Key);

  void Save_Set_Data(std::string_view Key, int64_t Value);
  void Save_Set_Data(std::string_view Key, int Value);
  void Save_Set_Data(std::string_view Key, float Value);
  void Save_Set_Data(std::string_view Key, std::string_view Value);
  int64_t Load_LONG_Data(std::string_view Key);  // absent or empty: 0
  int Load_INT_Data(std::string_view Key);
  float Load_FLOAT_Data(std::string_view Key);
  std::string Load_STRING_Data(std::string_view Key);
  bool Save_Data();
  void DeleteKey_Data(std::string_view Key);
  void DeleteAll_Data();

 private:
  DateTime Load_Moment(const std::string& key);
};

}  // namespace save
