// The lobby's options panel: sound and music volume, aiming sensitivity,
// render quality, blood colour, frame rate, vibration, push notifications,
// the interface language, cloud backup and restore, the support, policy and
// terms links; and a second page with the desktop settings (full screen,
// mouse and gamepad sensitivity, inverted aim) and the list of controls.
//
// It edits the save record and applies the volumes live; everything is
// stored when the panel closes or the language changes. One backup or
// restore runs at a time; a restore replaces the record only with a copy
// that decodes, keeping the old one aside, and a failed backup puts the
// previous backup date back.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/link_script.h"
#include "core/popups.h"
#include "engine/objects.h"
#include "engine/routines.h"

namespace meta {

class MAINMENU_UI_Script;

// A mail link with its subject percent-encoded (every byte but unreserved ones).
std::string Mail_Link(const std::string& address, const std::string& subject);
std::string Percent_Encode(const std::string& text);
// The backup-date line: "----.--.--" for 0, else "y.m.d h:mm" without leading zeros.
std::string Backup_Date_Text(int64_t Last_Backup_Date);

class MAINMENU_OPTION_UI_Script : public core::Panel_Script {
 public:
  static constexpr const char* kPath = "1_MainMenu_Prefab/MAINMENU_OPTION_UI_Panel";
  static constexpr const char* kSupportAddress = "support@holdout-game.net";
  static constexpr double kServiceDelay = 0.5;  // [Units: s of real time] before a backup or restore starts
  static constexpr int kQualitySteps = 5, kBloodSteps = 3, kFpsSteps = 2;

  engine::Ref<engine::GameObject> Sound_SE_Slider, Sound_BG_Slider, Sensitivity_Slider;
  std::array<engine::Ref<engine::GameObject>, kQualitySteps> Quality_Select_Img_OJ;
  std::array<engine::Ref<engine::GameObject>, kBloodSteps> Blood_Select_Img_OJ;
  std::array<engine::Ref<engine::GameObject>, kFpsSteps> FPS_Select_Img_OJ;
  engine::Ref<engine::GameObject> Push_ON_Img_OJ, Vibration_ON_Img_OJ;
  engine::Ref<engine::GameObject> Language_Panel_OJ;
  std::vector<engine::Ref<engine::GameObject>> Language_Button_List, Language_Check_Img_OJ;
  engine::Ref<engine::GameObject> Language_Note_Text, Version_Text, User_ID_Text, Save_Data_Time_Text;
  engine::Ref<engine::GameObject> Data_Save_Panel_OJ, Data_Save_Success_Panel_OJ, Data_Load_Panel_OJ,
      Data_Load_Success_Panel_OJ, Data_Load_Empty_Panel_OJ;
  engine::Ref<engine::GameObject> GDPR_Button_OJ, Vib_OJ_Root;
  engine::Ref<engine::GameObject> Option_Page_1_OJ, Option_Page_2_OJ;
  engine::Ref<engine::GameObject> Full_Screen_ON_Img_OJ, Invert_Y_ON_Img_OJ, Mouse_Sensitivity_Slider, Pad_Sensitivity_Slider;
  engine::Ref<MAINMENU_UI_Script> MainMenu_UI_Script;
  core::Delegate_Void Del_Void;
  std::string CUSTOMER_URL;

  void awake() override;
  void update() override;
  void UI_Init(MAINMENU_UI_Script* lobby, core::Delegate_Void Del_Void);
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void ESC_Key_Event() override;
  void Option_Save();
  void Push_Change();
  void Vibration_Change();
  void GDPR_Delegate(int GDPR_Delegate_Type);

  // The policy or terms document for the current language (Korean or English).
  static std::string Document_Link(bool privacy);
  bool Service_Busy() const { return busy_; }

 private:
  void Select(std::string_view kind, int n);
  void Marks_Init(std::span<engine::Ref<engine::GameObject>> marks, int shown);
  void Language_Marks();
  void Backup_Line();
  void Show(engine::Ref<engine::GameObject>& o, bool on);
  void Page(int n);
  void Toggle_Marks();
  void Relabel();
  engine::Routine Data_Save_Start();
  engine::Routine Data_Load_Start();
  void Data_Load_Result(int state, const std::optional<std::string>& data);
  bool busy_ = false;
};

void register_option_components();

}  // namespace meta
