// Small pieces the stage controller and its modes share: the clock slack of
// summed fixed steps, the save record, difficulty digits and analytics event
// names. Internal to combat/.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/service.h"
#include "data/enums.h"
#include "save/user_save_data_script.h"

namespace combat::stage {

// Clocks sum 1/60 s steps in float; a target is reached within a tenth of a
// millisecond so that 180 steps make the 3-second count-down.
inline constexpr float kClockSlack = 1e-4f;  // [Units: s]
inline bool Reached(float clock, float target) { return clock + kClockSlack >= target; }

inline save::SAVE_GAME_DATA& Record() { return save::USER_SAVE_DATA_Script::i().Save_Game_Data; }
// The record while a world is up; nullptr in tests that run a script alone.
inline save::SAVE_GAME_DATA* World_Record() { return core::has_world() ? &Record() : nullptr; }

// An angle brought back into 0..360 degrees after one step past either end.
inline float Wrap_360(float v) {
  if (v < 0.0f) v += 360.0f;
  else if (v > 360.0f) v -= 360.0f;
  return v;
}

inline const char* Difficulty_Digits(data::STAGE_DIFFICULTY d) {
  switch (d) {
    case data::STAGE_DIFFICULTY::EASY: return "01";
    case data::STAGE_DIFFICULTY::NORMAL: return "02";
    case data::STAGE_DIFFICULTY::HARD: return "03";
    case data::STAGE_DIFFICULTY::HELL: return "04";
    default: return nullptr;
  }
}

// An analytics event name from a printf pattern ("SCENARIO_Clear_%s_%02d_Clear").
template <typename... Args>
std::string Event_Name(const char* pattern, Args... args) {
  char buf[96];
  const int n = std::snprintf(buf, sizeof buf, pattern, args...);
  return n > 0 ? std::string(buf, static_cast<size_t>(std::min<int>(n, sizeof buf - 1))) : std::string();
}

inline bool Is_Playable_Difficulty(data::STAGE_DIFFICULTY d) {
  const int v = static_cast<int>(d);
  return v >= 0 && v <= 3;
}

}  // namespace combat::stage
