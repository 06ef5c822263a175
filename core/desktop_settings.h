// The settings desktop players expect of a shooter beyond the phone's
// options: full screen or window, mouse and gamepad aim sensitivity apart
// from the touch drag, and inverted vertical aim. They live in the
// preference store under their own keys (a store without them reads the
// defaults) and take effect at once: the aim code reads them every step and
// the window follows the full-screen switch through Apply_Full_Screen.
#pragma once

#include <functional>

namespace core {

struct Desktop_Settings {
  static constexpr const char* kFullScreenKey = "Option_Full_Screen";
  static constexpr const char* kMouseSensitivityKey = "Option_Mouse_Sensitivity";
  static constexpr const char* kInvertYKey = "Option_Invert_Y";
  static constexpr const char* kPadSensitivityKey = "Option_Pad_Sensitivity";

  bool Full_Screen = false;
  float Mouse_Sensitivity = 0.5f;  // [Limit: 0..1] 0.5 turns as fast as the touch drag
  bool Invert_Y = false;
  float Pad_Sensitivity = 0.5f;  // [Limit: 0..1] 0.5 is the stick's usual turn speed

  // The settings in force; Load reads them from the preference store.
  static Desktop_Settings& Current();
  void Load();
  // Stores them (one flush) and applies the window mode.
  bool Save() const;
  // [Units: x] what a sensitivity of 0..1 does to a turn speed: 0.25x .. 1.75x, 1x at 0.5.
  static float Speed_Factor(float sensitivity);

  // Set by the window frontend; absent in headless runs.
  static inline std::function<void(bool)> Apply_Full_Screen;
};

}  // namespace core
