/*
 * Moves the desktop options between one shared object and the preference store. Load falls back to
 * the struct's own defaults, Save writes and then switches the window mode, and Speed_Factor turns
 * a stored sensitivity into a turn-speed multiplier.
 */
#include "core/desktop_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "save/user_save_data_script.h"

namespace core {
namespace {
// std::clamp would pass a NaN through, so a value that is not finite becomes the fallback before
// it can reach the aim.
float Clamp01(float v, float fallback) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : fallback; }
}  // namespace

Desktop_Settings& Desktop_Settings::Current() {
  static Desktop_Settings settings;
  return settings;
}

void Desktop_Settings::Load() {
  engine::Prefs& store = save::SAVE_Script::Store();
  const Desktop_Settings defaults;
  Full_Screen = store.get_int(kFullScreenKey, defaults.Full_Screen ? 1 : 0) != 0;
  Mouse_Sensitivity = Clamp01(static_cast<float>(store.get_float(kMouseSensitivityKey, defaults.Mouse_Sensitivity)), defaults.Mouse_Sensitivity);
  Invert_Y = store.get_int(kInvertYKey, defaults.Invert_Y ? 1 : 0) != 0;
  Pad_Sensitivity = Clamp01(static_cast<float>(store.get_float(kPadSensitivityKey, defaults.Pad_Sensitivity)), defaults.Pad_Sensitivity);
}

bool Desktop_Settings::Save() const {
  engine::Prefs& store = save::SAVE_Script::Store();
  store.set_int(kFullScreenKey, Full_Screen ? 1 : 0);
  store.set_float(kMouseSensitivityKey, Mouse_Sensitivity);
  store.set_int(kInvertYKey, Invert_Y ? 1 : 0);
  store.set_float(kPadSensitivityKey, Pad_Sensitivity);
  const bool ok = store.flush();
  if (!ok) engine::log::warn("options: the desktop settings could not be stored");
  // Runs even when the flush failed, so the choice still holds for this session.
  if (Apply_Full_Screen) Apply_Full_Screen(Full_Screen);
  return ok;
}

// Linear: 0 gives 0.25, 0.5 gives 1 and 1 gives 1.75; a NaN counts as 0.5.
float Desktop_Settings::Speed_Factor(float sensitivity) { return 0.25f + 1.5f * Clamp01(sensitivity, 0.5f); }

}  // namespace core
