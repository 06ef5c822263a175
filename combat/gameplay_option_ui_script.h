// The in-stage options panel ("2_GamePlay_Prefab/GAMEPLAY_OPTION_UI_Panel"),
// opened over a paused stage: sound volumes (heard while dragging), aiming
// sensitivity, render quality, blood colour, frame rate and vibration, and the
// two ways out, back into the battle or to the lobby. Every way out stores and
// applies the settings, and the stage hears of exactly one of them.
//
// Objects the panel looks up by name:
//   "Sound_SE_Slider", "Sound_BG_Slider", "Sensitivity_Slider"  sliders; a
//       "Fill" image below each shows the value
//   "Quality_<k>_Button" k = 1.., "Blood_<k>_Button" k = 0.., "FPS_<k>_Button"
//       k = 0..: one button per choice, each with a "Select_Img" mark
//   "Vibration_Button" with a Toggle and an "On_Img" mark; "Vibration_Row"
//   "Resume_Button", "Exit_Button", "MainMenu_Button"
#pragma once

#include <string>
#include <vector>

#include "core/link_script.h"
#include "core/popups.h"
#include "engine/objects.h"
#include "engine/ui.h"

namespace combat {

inline constexpr const char* kOptionPanelPath = "2_GamePlay_Prefab/GAMEPLAY_OPTION_UI_Panel";

class GAMEPLAY_OPTION_UI_Script : public core::Panel_Script {
 public:
  engine::Ref<engine::ui::Slider> Sound_SE_Slider, Sound_BG_Slider, Sensitivity_Slider;
  std::vector<engine::Ref<engine::GameObject>> Quality_Select_Img_OJ, Blood_Select_Img_OJ, FPS_Select_Img_OJ;
  engine::Ref<engine::ui::Toggle> Vibration_ON_Img_OJ;
  engine::Ref<engine::GameObject> Vibration_On_Mark, Vib_OJ_Root;
  core::Delegate_Object Del_Object;  // takes a GAMEPLAY_OPTION_EXIT

  void awake() override;
  void update() override;
  // Fills the controls from the save and puts the panel on top.
  void UI_Init(core::Delegate_Object del);
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void ESC_Key_Event() override { Button_Up_Event("Resume_Button"); }
  // Flips the save's vibration at once.
  void Vibration_Change();
  // Stores every control into the save, applies it and writes the save.
  void Option_Save();

  // The index of the first shown mark, or -1.
  static int Shown_Mark(const std::vector<engine::Ref<engine::GameObject>>& marks);
  static void Mark_Show(std::vector<engine::Ref<engine::GameObject>>& marks, int index);

 private:
  void Sliders_Draw();
  bool exited_ = false;
};

void register_option_components();

}  // namespace combat
