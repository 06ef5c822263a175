/*
 * Stamps the start and end of named periods in the preference store, and works out how far the
 * device clock is from the start plus the since-boot time that has passed. Start_Time_Save sets
 * three values under keys made from one name and Start_Range_TimeSpan reads the same three back,
 * so both must build the keys alike. Values go through the typed wrappers at the end to
 * SAVE_Script; setting a value and Save_Data are separate steps, and both stamp methods finish
 * with Save_Data. A stored 0 counts as no stamp.
 */
#include "save/real_time_script.h"

#include <cmath>
#include <limits>

#include "engine/log.h"
#include "engine/platform.h"
#include "save/user_save_data_script.h"

namespace save {
namespace {

std::string key_with(std::string_view key, const char* suffix) { return std::string(key) + suffix; }

}  // namespace

int64_t REAL_TIME_Script::ElapsedRealTime() const { return engine::platform().since_boot_ms(); }

bool REAL_TIME_Script::Start_Time_Save(std::string_view _Time_Key, DateTime _DateTime) {
  // The start, its since-boot reading and that reading's boot land in one flush.
  Save_Set_Data(_Time_Key, DateTime_To_Binary(_DateTime));
  Save_Set_Data(key_with(_Time_Key, kElapsedSuffix), ElapsedRealTime());
  Save_Set_Data(key_with(_Time_Key, kBootSuffix), std::string_view(engine::platform().boot_id()));
  return Save_Data();
}

bool REAL_TIME_Script::Target_Time_Save(std::string_view _Time_Key, DateTime _DateTime) {
  Save_Set_Data(key_with(_Time_Key, kTargetSuffix), DateTime_To_Binary(_DateTime));
  return Save_Data();
}

DateTime REAL_TIME_Script::Load_Moment(const std::string& key) {
  int64_t binary = Load_LONG_Data(key);
  if (binary == 0) return Now();
  if (auto t = DateTime_From_Binary(binary)) return *t;
  engine::log::warn("the stored moment '{}' cannot be read; using the current time", key);
  return Now();
}

DateTime REAL_TIME_Script::Start_Time_Load(std::string_view _Time_Key) { return Load_Moment(std::string(_Time_Key)); }

DateTime REAL_TIME_Script::Target_Time_Load(std::string_view _Time_Key) {
  return Load_Moment(key_with(_Time_Key, kTargetSuffix));
}

// The result is a signed correction. With a start of 12:00 at reading 1,000,000 and a reading of
// 1,600,000 now, 600 seconds have passed and the time should be 12:10; a device clock showing
// 13:10 gives minus one hour, one showing 11:10 gives plus one hour.
Ticks REAL_TIME_Script::Start_Range_TimeSpan(std::string_view _Time_Key) {
  const int64_t start_binary = Load_LONG_Data(_Time_Key);
  if (start_binary == 0) return Ticks::zero();

  const int64_t stored_reading = Load_LONG_Data(key_with(_Time_Key, kElapsedSuffix));
  const int64_t current_reading = ElapsedRealTime();
  // A reading only means something within its own boot. Stamps written
  // before the boot was recorded fall back to comparing the readings.
  const std::string stored_boot = Load_STRING_Data(key_with(_Time_Key, kBootSuffix));
  if (!stored_boot.empty() && stored_boot != engine::platform().boot_id()) return Ticks::zero();
  // For stamps without a boot id, a reading that has not grown is the one sign of a reboot; equal
  // readings mean no time has passed.
  if (stored_reading >= current_reading) return Ticks::zero();

  std::optional<DateTime> start = DateTime_From_Binary(start_binary);
  if (!start || stored_reading < 0) {
    engine::log::warn("Exception 'Start_Elapse_Time' = the stored start of '{}' cannot be read", _Time_Key);
    return Ticks::zero();
  }
  // Seconds since the start by the since-boot clock, in single precision.
  const float elapsed_seconds = static_cast<float>(current_reading - stored_reading) / 1000.0f;
  const double elapsed_ticks = static_cast<double>(elapsed_seconds) * 1e7;
  // Checked before the cast, because converting a double that does not fit into int64_t is
  // undefined. A quarter of the range also leaves room to add the elapsed ticks to the start
  // without overflow.
  if (!std::isfinite(elapsed_ticks) || elapsed_ticks > static_cast<double>(std::numeric_limits<int64_t>::max() / 4)) {
    engine::log::warn("Exception 'Start_Elapse_Time' = the elapsed time of '{}' is out of range", _Time_Key);
    return Ticks::zero();
  }
  const DateTime trusted_now = *start + Ticks(static_cast<int64_t>(elapsed_ticks));
  return trusted_now - Now();
}

void REAL_TIME_Script::Save_Set_Data(std::string_view Key, int64_t Value) { SAVE_Script::SaveData(Key, Value); }
void REAL_TIME_Script::Save_Set_Data(std::string_view Key, int Value) { SAVE_Script::SaveData(Key, Value); }
void REAL_TIME_Script::Save_Set_Data(std::string_view Key, float Value) { SAVE_Script::SaveData(Key, Value); }
void REAL_TIME_Script::Save_Set_Data(std::string_view Key, std::string_view Value) {
  SAVE_Script::SaveData(Key, Value);
}

int64_t REAL_TIME_Script::Load_LONG_Data(std::string_view Key) {
  int64_t value = 0;
  if (!SAVE_Script::LoadData(Key, value)) {
    engine::log::warn("the stored value '{}' is not a 64-bit number; read as 0", Key);
    return 0;
  }
  return value;
}

int REAL_TIME_Script::Load_INT_Data(std::string_view Key) { return SAVE_Script::LoadData_Get_Int(Key); }
float REAL_TIME_Script::Load_FLOAT_Data(std::string_view Key) { return SAVE_Script::LoadData_Get_Float(Key); }
std::string REAL_TIME_Script::Load_STRING_Data(std::string_view Key) { return SAVE_Script::LoadData_Get_String(Key); }
bool REAL_TIME_Script::Save_Data() { return SAVE_Script::SaveData_Record(); }
void REAL_TIME_Script::DeleteKey_Data(std::string_view Key) { SAVE_Script::SaveData_Delete(Key); }
void REAL_TIME_Script::DeleteAll_Data() { SAVE_Script::SaveData_Delete(); }

}  // namespace save
