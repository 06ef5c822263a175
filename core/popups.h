// The small popups many screens open through the hub's panel openers, the
// base every modal panel builds on, and the click behaviour of buttons.
//
// A panel (Panel_Script) hears its buttons by object name through
// Button_Up_Event, answers the back key only while it is the top-most
// sibling (OBJECT_SIBLING_Script), and closes by calling its callback and
// destroying itself.
//
// Index: labels, Panel_Script, Button_Script, TOAST_MESSAGE_Script, the
// network-error, one-tap, exit, more-games and update popups, versions,
// registration.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/localize.h"
#include "engine/objects.h"
#include "engine/routines.h"
#include "engine/ui.h"

namespace core {

// --- Labels --------------------------------------------------------------------------

// Shows the text of sheet "TEXT" and that key on a label: through its
// Localizer when it has one (so it follows a language change), else straight
// into its Text. A missing label is logged and skipped.
void Show_Text_Key(engine::GameObject* label, int key, std::vector<FormatArg> args = {});
// Plain text (numbers, versions) on a label, without a Localizer.
void Show_Plain_Text(engine::GameObject* label, const std::string& text);
// A descendant of `root` by name, logged when missing.
engine::GameObject* Panel_Child(engine::GameObject& root, std::string_view name);

// Quits the application (the frame loop ends after this frame).
void Application_Quit();

// --- Panels ---------------------------------------------------------------------------

class Panel_Script : public engine::Component, public engine::ui::ButtonListener {
 public:
  std::function<void(int)> Del_Close;  // the opener's close callback

  void on_button_down(engine::ui::Button& button) override { Button_Down_Event(Button_Name(button)); }
  void on_button_up(engine::ui::Button& button) override { Button_Up_Event(Button_Name(button)); }
  virtual void Button_Down_Event(const std::string& Button_OJ_Name) {}
  virtual void Button_Up_Event(const std::string& Button_OJ_Name) = 0;
  // What the back key does while this panel is on top.
  virtual void ESC_Key_Event() {}
  void update() override;

  // Calls the close callback once with that value and destroys the panel.
  void Panel_Close(int value = 0);
  // The name a button reports: its Button_Script's, else its object's.
  static std::string Button_Name(engine::ui::Button& button);

 protected:
  bool closed_ = false;
};

// --- Buttons --------------------------------------------------------------------------

enum class SOUND_BUTTON_TYPE : int { UP_EVENT = 0, DOWN_EVENT = 1, NO_SOUND = 2 };

// On every button: the click sound, the press animation and the name the
// button reports (lists rename reused buttons with Change_OJ_Name).
class Button_Script : public engine::Component, public engine::ui::ButtonListener {
 public:
  std::string Transform_Name;
  SOUND_BUTTON_TYPE Sound_Button_Type = SOUND_BUTTON_TYPE::DOWN_EVENT;
  std::string Sound_Name = "Sound_Button_Click";
  bool Button_Down_Ani_Use = true;
  bool OnPointerDown_Check = false;
  static constexpr float kPressedScale = 0.85f;
  static constexpr float kScaleSpeed = 15.0f;  // [Units: 1/s]

  void awake() override;
  void on_enable() override;
  void update() override;
  void load_fields(const engine::Json& f) override;
  void on_button_down(engine::ui::Button& button) override;
  void on_button_up(engine::ui::Button& button) override;
  void Change_OJ_Name(const std::string& Change_Name) { Transform_Name = Change_Name; }

 private:
  void Click_Sound();
  engine::Ref<engine::ui::Button> button_;
};

// --- Toast ------------------------------------------------------------------------------

enum class TOAST_TYPE : int {
  REWARD = 0, STAGE = 1, BONUS_STAGE = 2, DAILY_RESET = 3, RELOAD_CASH = 4, RELOAD_COIN = 5,
  WEAPON_LOCK_PURCHASE_CASH = 6, WEAPON_LOCK_PURCHASE_COIN = 7, DEFENSE_STAGE = 8, EQUIP = 9,
  DEFENSE_CAR_OPEN = 10, DEFENSE_FLAMETHROWER = 11, NO_HP = 12,
};

// The text key and argument a toast shows; key -1 for a value outside the list.
struct Toast_Text {
  int key = -1;
  std::vector<FormatArg> args;
  float delay = 1.0f;  // [Units: s of real time]
  bool background = true;
};
Toast_Text Toast_Text_Of(int Toast);

// A short message that removes itself. It counts real seconds, so a toast
// over a paused stage leaves the pause (the global time scale) alone.
class TOAST_MESSAGE_Script : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Toast_Message, Background_OJ;
  float Delay_Time = 1.0f;  // [Units: s of real time]

  void awake() override;
  void UI_Init(int Toast);

 private:
  engine::Routine Toast_Remove();
};

// --- Popups -------------------------------------------------------------------------------

class NETWORK_ERROR_UI_Script : public Panel_Script {
 public:
  static constexpr int kNetworkInitKey = 300, kDefaultKey = 257;
  // Text key 300 for a failed restore, 257 otherwise; `Text_Key` >= 0 shows
  // that text instead (a scene that could not be loaded).
  void UI_Init(bool network_init, int Text_Key = -1);
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void ESC_Key_Event() override { Button_Up_Event("OK_Button"); }
};

class ONE_TAP_OFF_PANEL_Script : public Panel_Script {
 public:
  void awake() override;
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void ESC_Key_Event() override { Panel_Close(); }
};

class GAME_EXIT_UI_Script : public Panel_Script {
 public:
  void UI_Init(std::function<void(int)> obj);
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void ESC_Key_Event() override { Button_Up_Event("Exit_Button"); }
};

class MORE_GAME_UI_Script : public Panel_Script {
 public:
  static constexpr const char* kAndroidStorePage = "https://play.google.com/store/apps/details?id=com.holdout.lastline";
  static constexpr const char* kIosStorePage = "https://apps.apple.com/app/id0000000001";
  void awake() override;
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void ESC_Key_Event() override { Button_Up_Event("Exit_Button"); }
};

// --- Versions ------------------------------------------------------------------------------

// -1, 0, 1 as installed is older than, equal to or newer than required,
// comparing dotted numbers ("1.10.0" > "1.9.3", "1.2" == "1.2.0"). nullopt
// when either is not a dotted number.
std::optional<int> Compare_Version(std::string_view installed, std::string_view required);

class UPDATE_POPUP_UI_Script : public Panel_Script {
 public:
  static constexpr const char* kAndroidStorePage = "https://play.google.com/store/apps/details?id=com.holdout.game";
  static constexpr const char* kIosStorePage = "https://apps.apple.com/app/id0000000000";
  // Preference entry: the installed version that already earned the reward.
  static constexpr const char* kRewardedVersionKey = "Update_Reward_Version";

  void UI_Init(std::function<void()> del_Void, std::string Required_Version);
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void ESC_Key_Event() override { Button_Up_Event("Exit_Button"); }
  // Whether pressing "Yes_Button" now owes the update reward: the installed
  // build is really older than the required one and has not earned it yet.
  bool Reward_Due() const;

 private:
  std::function<void()> del_Void_;
  std::string required_;
};

// Registers the popup components and their panel initialisers with the hub.
void register_popup_components();

}  // namespace core

namespace core {
// Openers of the two popups that have no hub opener: the exit confirmation
// (the lobby's exit button and back key, the consent dialog's back key) and
// the update popup (the start screen). nullptr when the template is missing.
GAME_EXIT_UI_Script* Open_Game_Exit_Panel(std::function<void(int)> obj);
UPDATE_POPUP_UI_Script* Open_Update_Panel(std::function<void()> del_Void, std::string Required_Version);
// The network-error popup with a text of its own (key >= 0) and a close callback.
NETWORK_ERROR_UI_Script* Open_Error_Panel(int Text_Key, std::function<void(int)> on_close);
}  // namespace core
