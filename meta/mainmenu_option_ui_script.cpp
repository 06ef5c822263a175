/*
 * Runs the options panel: values from the save record and the desktop settings are put into
 * sliders and marks, changed there, and written back by Option_Save. Until then the sliders and
 * marks hold the pending choice, though volume is heard at once and the toggles write directly to
 * their settings. Button_Up_Event handles the presses, and the back key feeds it button names as
 * well. Backup and restore run as routines, with busy_ blocking input from the press until the
 * network callback. A restore ends by running UI_Init again over the new record.
 */
#include "meta/mainmenu_option_ui_script.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "core/desktop_settings.h"
#include "core/first_scene.h"
#include "core/localize.h"
#include "core/scene_helpers.h"
#include "core/sound_manager.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "engine/scenes.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "meta/mainmenu_script.h"
#include "save/user_save_data_script.h"
#include "services/firebase_sdk_script.h"
#include "services/kvn_plugin_script.h"
#include "services/social_platforms_script.h"

namespace meta {
namespace {

using core::Link_Script;
using save::USER_SAVE_DATA_Script;
using services::NETWORK_LOAD_DATA_STATE;
using services::SOCIAL_PLATFORMS_Script;
using services::SOCIAL_PLATFORMS_STATE;

constexpr int kBackupDateKey = 303, kVersionKey = 765, kUserIdKey = 1517;
// Indexed by position in USER_SAVE_DATA_Script::Language_List, so both lists must keep the same
// order. Each name is written in its own language and needs no translation.
constexpr const char* kLanguageNames[] = {"English", "한국어", "日本語", "简体中文", "繁體中文", "Português", "Español",
                                          "Bahasa Indonesia", "Français", "Deutsch", "Italiano", "Русский", "ไทย", "Türkçe",
                                          "Tiếng Việt"};

using core::helpers::record;

// Gives nullptr both for an empty reference and for an object without a slider, which lets the
// helpers below treat the two alike.
engine::ui::Slider* Slider_Of(const engine::Ref<engine::GameObject>& o) {
  engine::GameObject* p = o.get();
  return p ? p->get_component<engine::ui::Slider>() : nullptr;
}

// The fallback is normally the value already stored, so a panel without this slider keeps the
// setting instead of resetting it.
float Slider_Value(const engine::Ref<engine::GameObject>& o, float fallback) {
  engine::ui::Slider* s = Slider_Of(o);
  return s ? std::clamp(s->value, 0.0f, 1.0f) : fallback;
}

void Slider_Set(const engine::Ref<engine::GameObject>& o, float v) {
  if (engine::ui::Slider* s = Slider_Of(o)) s->value = std::clamp(v, s->min_value, s->max_value);  // no change handler
}

// The fill image under a slider follows its value.
void Slider_Fill(const engine::Ref<engine::GameObject>& o) {
  engine::GameObject* p = o.get();
  engine::ui::Slider* s = Slider_Of(o);
  // The fill image has to be the first child of the slider's object.
  if (!p || !s || p->children().empty()) return;
  if (auto* img = p->children().front()->get_component<engine::ui::Image>()) img->fill_amount = std::clamp(s->value, 0.0f, 1.0f);
}

// Option_Save uses this to read the chosen marks, so an empty reference counts as not chosen.
bool Active(const engine::Ref<engine::GameObject>& o) {
  engine::GameObject* p = o.get();
  return p && p->active_self();
}

bool Korean() { return record().Language_Index == save::SystemLanguage::Korean; }

}  // namespace

// --- Helpers ------------------------------------------------------------------------------

std::string Percent_Encode(const std::string& text) {
  // The bytes are read as unsigned char, since a negative char from UTF-8 text would index outside
  // kHex. A space is 0x20 and becomes "%20", "[" is 0x5B and becomes "%5B", and a multi-byte
  // letter gives one group for each byte.
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                            c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Just the subject is encoded; the address goes in as it is and must already be fit for a link.
std::string Mail_Link(const std::string& address, const std::string& subject) {
  return "mailto:" + address + "?subject=" + Percent_Encode(subject);
}

// Zero means that no backup was made. It and a value that can't be turned into a date both give
// dashes. The numbers are not padded, so hour 9 and minute 7 read "9:7".
std::string Backup_Date_Text(int64_t Last_Backup_Date) {
  if (Last_Backup_Date == 0) return "----.--.--";
  const std::optional<save::DateTime> t = save::DateTime_From_Binary(Last_Backup_Date);
  if (!t) return "----.--.--";
  // The stored time is first converted to the wall clock's own tick length, and then to the
  // player's local time.
  const engine::LocalDateTime d = engine::platform().to_local(
      engine::WallTime(std::chrono::duration_cast<engine::WallClock::duration>(t->time_since_epoch())));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d.%d.%d %d:%d", d.year, d.month, d.day, d.hour, d.minute);
  return buf;
}

// Korean gets its own document, and the other languages share the English one. The path is made
// absolute because a file link can't be relative to the working directory; the error_code overload
// reports a failure without throwing.
std::string MAINMENU_OPTION_UI_Script::Document_Link(bool privacy) {
  const std::string name = std::string(privacy ? "Privacy_Policy" : "Terms_of_Service") + (Korean() ? "_ko" : "_en") + ".html";
  std::error_code ec;
  const std::filesystem::path docs = std::filesystem::absolute(engine::assets::root(), ec) / "docs";
  return "file://" + docs.lexically_normal().string() + "/" + name;
}

// --- Panel ---------------------------------------------------------------------------------

void MAINMENU_OPTION_UI_Script::awake() {
  // A child that is not found leaves its reference empty. The helpers that show objects and read
  // sliders accept that, so a template may lack a part.
  engine::GameObject& o = object();
  auto child = [&](std::string_view name) { return engine::Ref<engine::GameObject>(core::Panel_Child(o, name)); };
  Sound_SE_Slider = child("Sound_SE_Slider");
  Sound_BG_Slider = child("Sound_BG_Slider");
  Sensitivity_Slider = child("Sensitivity_Slider");
  for (int i = 0; i < kQualitySteps; ++i) Quality_Select_Img_OJ[i] = child("Quality_Select_Img_" + std::to_string(i));
  for (int i = 0; i < kBloodSteps; ++i) Blood_Select_Img_OJ[i] = child("Blood_Select_Img_" + std::to_string(i));
  for (int i = 0; i < kFpsSteps; ++i) FPS_Select_Img_OJ[i] = child("FPS_Select_Img_" + std::to_string(i));
  Push_ON_Img_OJ = child("Push_ON_Img");
  Vibration_ON_Img_OJ = child("Vibration_ON_Img");
  Language_Panel_OJ = child("Language_Panel");
  const size_t languages = USER_SAVE_DATA_Script::Language_List().size();
  // The lists are cleared first, so a second run would not append the same buttons again. Their
  // length follows the language list, and the template's names must count from 0.
  Language_Button_List.clear();
  Language_Check_Img_OJ.clear();
  for (size_t i = 0; i < languages; ++i) {
    Language_Button_List.push_back(child("Language_Button (" + std::to_string(i) + ")"));
    Language_Check_Img_OJ.push_back(child("Language_Check_Img_" + std::to_string(i)));
  }
  Language_Note_Text = child("Language_Note_Text");
  Version_Text = child("Version_Text");
  User_ID_Text = child("User_ID_Text");
  Save_Data_Time_Text = child("Save_Data_Time_Text");
  Data_Save_Panel_OJ = child("Data_Save_Panel");
  Data_Save_Success_Panel_OJ = child("Data_Save_Success_Panel");
  Data_Load_Panel_OJ = child("Data_Load_Panel");
  Data_Load_Success_Panel_OJ = child("Data_Load_Success_Panel");
  Data_Load_Empty_Panel_OJ = child("Data_Load_Empty_Panel");
  GDPR_Button_OJ = child("GDPR_Button");
  Vib_OJ_Root = child("Vib_OJ_Root");
  Option_Page_1_OJ = child("Option_Page_1");
  Option_Page_2_OJ = child("Option_Page_2");
  Full_Screen_ON_Img_OJ = child("Full_Screen_ON_Img");
  Invert_Y_ON_Img_OJ = child("Invert_Y_ON_Img");
  Mouse_Sensitivity_Slider = child("Mouse_Sensitivity_Slider");
  Pad_Sensitivity_Slider = child("Pad_Sensitivity_Slider");
}

void MAINMENU_OPTION_UI_Script::Show(engine::Ref<engine::GameObject>& o, bool on) {
  if (engine::GameObject* p = o.get()) p->set_active(on);
}

// Shows the mark at the given index and hides the others. An index outside the list, such as -1,
// hides them all.
void MAINMENU_OPTION_UI_Script::Marks_Init(std::span<engine::Ref<engine::GameObject>> marks, int shown) {
  for (size_t i = 0; i < marks.size(); ++i) Show(marks[i], static_cast<int>(i) == shown);
}

// Loads the controls from the stored settings and returns the panel to page 1 with its sub-panels
// hidden. It runs on opening and again after a restore, so it must not rely on a fresh panel.
void MAINMENU_OPTION_UI_Script::UI_Init(MAINMENU_UI_Script* lobby, core::Delegate_Void del) {
  MainMenu_UI_Script = lobby;
  Del_Void = std::move(del);
  auto& r = record();
  Slider_Set(Sound_SE_Slider, r.Sound_SE_Volume);
  Slider_Set(Sound_BG_Slider, r.Sound_BG_Volume);
  Slider_Set(Sensitivity_Slider, r.Player_Rotation_Speed);
  // Quality is stored from 1, while the marks count from 0. A stored 2 shows mark 1; a value out
  // of range, such as 0, is taken as 3 and shows mark 2.
  const int quality = r.Screen_Resolution >= 1 && r.Screen_Resolution <= kQualitySteps ? r.Screen_Resolution : 3;
  Marks_Init(Quality_Select_Img_OJ, quality - 1);
  // Blood and FPS are stored from 0, so they index the marks directly. The clamp makes sure one
  // mark is shown even for a stored value out of range.
  Marks_Init(Blood_Select_Img_OJ, std::clamp(static_cast<int>(r.Blood_Type), 0, kBloodSteps - 1));
  Marks_Init(FPS_Select_Img_OJ, std::clamp(static_cast<int>(r.FPS), 0, kFpsSteps - 1));
  const core::Desktop_Settings& desk = core::Desktop_Settings::Current();
  Slider_Set(Mouse_Sensitivity_Slider, desk.Mouse_Sensitivity);
  Slider_Set(Pad_Sensitivity_Slider, desk.Pad_Sensitivity);
  Toggle_Marks();
  Language_Marks();
  Show(Language_Panel_OJ, false);
  core::Show_Text_Key(Version_Text.get(), kVersionKey, {core::FormatArg(Link_Script::i().Application_Version())});
  core::Show_Text_Key(User_ID_Text.get(), kUserIdKey, {core::FormatArg(r.User_ID.value_or(""))});
  Backup_Line();
  // The support mail carries who asks and on what.
  auto& platform = engine::platform();
  const std::string id = r.User_ID.value_or("");
  // The brackets, spaces and line breaks here can't stand in a link as they are; Mail_Link encodes
  // them.
  const std::string subject =
      core::DEFINE_Script::Define_OS == core::DEFINE_OS::IOS
          ? "Varnel2 [USER_ID : " + id + "]"
          : "Varnel2 [USER_ID : " + id + "] \n [Device  :  " + platform.device_model() + "] \n [OS  :  " + platform.os_name() +
                "] \n [App Version  :  " + Link_Script::i().Application_Version() + "]";
  CUSTOMER_URL = Mail_Link(kSupportAddress, subject);
  services::KVN_PLUGIN_Script::i().GDPR_Country_Check();
  for (auto* p : {&Data_Save_Panel_OJ, &Data_Save_Success_Panel_OJ, &Data_Load_Panel_OJ, &Data_Load_Success_Panel_OJ,
                  &Data_Load_Empty_Panel_OJ}) {
    Show(*p, false);
  }
  Page(1);
  object().set_as_last_sibling();
  // This comes after the general setup because the vibration row is hidden on iOS alone.
  if (core::DEFINE_Script::Define_OS == core::DEFINE_OS::IOS) Show(Vib_OJ_Root, false);
}

void MAINMENU_OPTION_UI_Script::Toggle_Marks() {
  auto& r = record();
  const core::Desktop_Settings& desk = core::Desktop_Settings::Current();
  Show(Push_ON_Img_OJ, r.Push_Event);
  Show(Vibration_ON_Img_OJ, r.Vibration);
  Show(Full_Screen_ON_Img_OJ, desk.Full_Screen);
  Show(Invert_Y_ON_Img_OJ, desk.Invert_Y);
}

// With an index outside the list no language is checked and the button reads "English".
void MAINMENU_OPTION_UI_Script::Language_Marks() {
  const int at = USER_SAVE_DATA_Script::i().Get_Language_To_ListIndex();
  Marks_Init(Language_Check_Img_OJ, at);
  if (engine::GameObject* b = core::Panel_Child(object(), "Language_Change_Button_Text")) {
    core::Show_Plain_Text(b, at >= 0 && at < static_cast<int>(std::size(kLanguageNames)) ? kLanguageNames[at] : "English");
  }
}

void MAINMENU_OPTION_UI_Script::Backup_Line() {
  const int64_t when = record().Last_Backup_Date;
  if (when == 0) {
    core::Show_Plain_Text(Save_Data_Time_Text.get(), Backup_Date_Text(0));
    if (engine::GameObject* t = Save_Data_Time_Text.get()) {
      // The dashes are plain text and not a table entry. Clearing the key leaves the Localizer
      // without an earlier date line to put back over them.
      if (auto* loc = t->get_component<core::Localizer>()) loc->StringKey = -1;
    }
    return;
  }
  core::Show_Text_Key(Save_Data_Time_Text.get(), kBackupDateKey, {core::FormatArg(Backup_Date_Text(when))});
}

void MAINMENU_OPTION_UI_Script::Page(int n) {
  Show(Option_Page_1_OJ, n == 1);
  Show(Option_Page_2_OJ, n == 2);
}

// The sound manager follows the sliders here while the record keeps its old volumes until
// Option_Save. The mouse and pad values do go into the desktop settings, but in memory only;
// leaving page 2 or saving the options writes them out.
void MAINMENU_OPTION_UI_Script::update() {
  // The volumes follow the sliders at once.
  auto& sound = core::SoundManager::i();
  sound.Sound_SE_Volume_Init(Slider_Value(Sound_SE_Slider, record().Sound_SE_Volume));
  sound.Sound_BG_Volume_Init(Slider_Value(Sound_BG_Slider, record().Sound_BG_Volume));
  for (auto* s : {&Sound_SE_Slider, &Sound_BG_Slider, &Sensitivity_Slider, &Mouse_Sensitivity_Slider, &Pad_Sensitivity_Slider}) {
    Slider_Fill(*s);
  }
  core::Desktop_Settings& desk = core::Desktop_Settings::Current();
  desk.Mouse_Sensitivity = Slider_Value(Mouse_Sensitivity_Slider, desk.Mouse_Sensitivity);
  desk.Pad_Sensitivity = Slider_Value(Pad_Sensitivity_Slider, desk.Pad_Sensitivity);
  Panel_Script::update();
}

// Each step sends the name of the button that closes the open part, so the key and a press take
// the same path. Page 2 goes back to page 1, and only from there does the key leave the panel and
// save.
void MAINMENU_OPTION_UI_Script::ESC_Key_Event() {
  // The back key closes whichever sub-panel is open, the top-most first.
  if (busy_) return;  // a backup or restore is running under the spinner
  if (Active(Data_Save_Panel_OJ)) return Button_Up_Event("Data_Save_NO_Button");
  if (Active(Data_Save_Success_Panel_OJ)) return Button_Up_Event("Data_Save_Success_OK_Button");
  if (Active(Data_Load_Panel_OJ)) return Button_Up_Event("Data_Load_NO_Button");
  if (Active(Data_Load_Success_Panel_OJ)) return Button_Up_Event("Data_Load_Success_OK_Button");
  if (Active(Data_Load_Empty_Panel_OJ)) return Button_Up_Event("Data_Load_Empty_OK_Button");
  if (Active(Language_Panel_OJ)) return Button_Up_Event("Language_Exit_Button");
  if (Active(Option_Page_2_OJ)) return Button_Up_Event("Page_1_Button");
  Button_Up_Event("Exit_Button");
}

// Only the marks move here. Option_Save later reads the visible mark, so a choice needs no
// variable of its own.
void MAINMENU_OPTION_UI_Script::Select(std::string_view kind, int n) {
  if (kind == "Quality") Marks_Init(Quality_Select_Img_OJ, n);
  if (kind == "Blood") Marks_Init(Blood_Select_Img_OJ, n);
  if (kind == "FPS") Marks_Init(FPS_Select_Img_OJ, n);
}

void MAINMENU_OPTION_UI_Script::Button_Up_Event(const std::string& name) {
  // Takes the number between a prefix and a suffix, or gives -1 when the name does not fit.
  // "Quality_2_Button" gives 2 and "Language_Button (12)" gives 12. The length test comes first,
  // because the suffix position would underflow on a short name. At most two digits are accepted,
  // so stoi can't overflow.
  auto number = [&](std::string_view prefix, std::string_view suffix) -> int {
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
      return -1;
    }
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.empty() || digits.size() > 2 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return -1;
    return std::stoi(digits);
  };
  if (busy_) return;
  if (name == "Exit_Button") {
    // Saving comes first, while the sliders and marks are still there to read. The callback is
    // moved to a local so that it can run after the panel has closed.
    Option_Save();
    auto cb = std::move(Del_Void);
    Del_Void = nullptr;
    Panel_Close();
    if (cb) cb();
  } else if (name == "Language_Change_Button") {
    Language_Marks();
    Show(Language_Panel_OJ, true);
  } else if (name == "Language_Exit_Button") {
    Show(Language_Panel_OJ, false);
  } else if (int n = number("Language_Button (", ")"); n >= 0) {
    // The button number is an index into the language list; one past its end is ignored before it
    // reaches the record.
    if (n >= static_cast<int>(USER_SAVE_DATA_Script::Language_List().size())) return;
    USER_SAVE_DATA_Script::i().Language_Index_Init(n);
    // The record must hold the new language before this line reads it, and the labels can be
    // refreshed only after it. Option_Save then stores the language together with the current
    // sliders and marks.
    core::Localize::SetLanguage(record().Language_Index);
    Language_Marks();
    Show(Language_Panel_OJ, false);  // the choice is made: back to the options
    Relabel();
    Option_Save();
  } else if (int q = number("Quality_", "_Button"); q >= 1 && q <= kQualitySteps) {
    Select("Quality", q - 1);
  } else if (int b = number("Blood_", "_Button"); b >= 0 && b < kBloodSteps) {
    Select("Blood", b);
  } else if (int f = number("FPS_", "_Button"); f >= 0 && f < kFpsSteps) {
    Select("FPS", f);
  } else if (name == "Vibration_Toggle") {
    Vibration_Change();
  } else if (name == "Push_Toggle") {
    Push_Change();
  } else if (name == "Full_Screen_Toggle" || name == "Invert_Y_Toggle") {
    core::Desktop_Settings& desk = core::Desktop_Settings::Current();
    if (name == "Full_Screen_Toggle") desk.Full_Screen = !desk.Full_Screen;
    if (name == "Invert_Y_Toggle") desk.Invert_Y = !desk.Invert_Y;
    // The desktop switches are written out at once, unlike vibration and push, which wait in the
    // record for the next save.
    desk.Save();
    Toggle_Marks();
  } else if (name == "Page_2_Button") {
    Page(2);
  } else if (name == "Page_1_Button") {
    core::Desktop_Settings::Current().Save();
    Page(1);
  } else if (name == "Data_Save_Button") {
    Show(Data_Save_Panel_OJ, true);
  } else if (name == "Data_Save_NO_Button") {
    Show(Data_Save_Panel_OJ, false);
  } else if (name == "Data_Save_Success_OK_Button") {
    Show(Data_Save_Success_Panel_OJ, false);
  } else if (name == "Data_Save_OK_Button") {
    // Set before the routine starts, so a second press during the delay or the transfer can't
    // start another one. The network callback clears it.
    busy_ = true;
    world().routines().start(object(), Data_Save_Start());
  } else if (name == "Data_Load_Button") {
    Show(Data_Load_Panel_OJ, true);
  } else if (name == "Data_Load_NO_Button") {
    Show(Data_Load_Panel_OJ, false);
  } else if (name == "Data_Load_Success_OK_Button") {
    Show(Data_Load_Success_Panel_OJ, false);
  } else if (name == "Data_Load_Empty_OK_Button") {
    Show(Data_Load_Empty_Panel_OJ, false);
  } else if (name == "Data_Load_OK_Button") {
    busy_ = true;
    world().routines().start(object(), Data_Load_Start());
  } else if (name == "CustomerSupport_Button") {
    Link_Script::i().Open_URL(CUSTOMER_URL);
  } else if (name == "PrivacyPolicy_Button" || name == "TermsofService_Button") {
    Link_Script::i().Open_URL(Document_Link(name == "PrivacyPolicy_Button"));
  } else if (name == "GDPR_Button") {
    // The answer may come after this panel is gone, so the callback checks the reference before it
    // touches this.
    auto alive = engine::Ref<engine::Component>(this);
    Link_Script::i().GDPR_UI_Panel(static_cast<int>(core::GDPR_PANEL_TYPE::PANEL_0), [this, alive](int result) {
      if (alive) GDPR_Delegate(result);
    });
  }
}

// Switching an object off and on makes its labels refresh. The lobby's UI_Init runs while it is
// off and Object_UI_Init once it is on again; the last step puts the options back above the lobby.
void MAINMENU_OPTION_UI_Script::Relabel() {
  // Every label of the panel and the lobby takes the new language.
  object().set_active(false);
  object().set_active(true);
  if (MAINMENU_UI_Script* lobby = MainMenu_UI_Script.get()) {
    lobby->object().set_active(false);
    lobby->UI_Init();
    lobby->object().set_active(true);
    lobby->Object_UI_Init();
  }
  object().set_as_last_sibling();
}

// Copies the controls into the record, applies them and saves. A missing slider or a group with no
// visible mark leaves the stored value as it was.
void MAINMENU_OPTION_UI_Script::Option_Save() {
  auto& store = USER_SAVE_DATA_Script::i();
  auto& r = record();
  r.Sound_SE_Volume = Slider_Value(Sound_SE_Slider, r.Sound_SE_Volume);
  r.Sound_BG_Volume = Slider_Value(Sound_BG_Slider, r.Sound_BG_Volume);
  r.Player_Rotation_Speed = Slider_Value(Sensitivity_Slider, r.Player_Rotation_Speed);
  // Marks_Init leaves at most one mark visible, so searching from the front or from the back finds
  // the same one. With none visible, -1 tells the caller to change nothing.
  auto first_shown = [](auto& marks) {
    for (size_t i = 0; i < marks.size(); ++i) {
      if (Active(marks[i])) return static_cast<int>(i);
    }
    return -1;
  };
  auto last_shown = [](auto& marks) {
    // The index is tested before it is lowered, which lets an unsigned counter run down to 0 and
    // stop; an empty list skips the loop.
    for (size_t i = marks.size(); i-- > 0;) {
      if (Active(marks[i])) return static_cast<int>(i);
    }
    return -1;
  };
  if (int q = first_shown(Quality_Select_Img_OJ); q >= 0) r.Screen_Resolution = q + 1;
  if (int b = first_shown(Blood_Select_Img_OJ); b >= 0) r.Blood_Type = static_cast<save::BLOOD_TYPE>(b);
  if (int f = last_shown(FPS_Select_Img_OJ); f >= 0) r.FPS = static_cast<save::FPS_TYPE>(f);
  // The frame loop reads the rate SetFps sets; the render height follows the quality now.
  store.SetFps();
  Link_Script::i().Screen_Resolution_Resize();
  core::SoundManager::i().Sound_SE_Volume_Init(r.Sound_SE_Volume);
  core::SoundManager::i().Sound_BG_Volume_Init(r.Sound_BG_Volume);
  core::Desktop_Settings::Current().Save();
  // The save comes last, when the record holds all the new values.
  store.Save_Data();
}

// This changes the record in memory and not the file; Option_Save writes it when the panel is
// left.
void MAINMENU_OPTION_UI_Script::Vibration_Change() {
  record().Vibration = !record().Vibration;
  Toggle_Marks();
}

void MAINMENU_OPTION_UI_Script::Push_Change() {
  auto& r = record();
  r.Push_Event = !r.Push_Event;
  // The service is used only when it already exists or there is a world. The record and the mark
  // change in either case.
  if (services::FIREBASE_SDK_Script::exists() || core::has_world()) services::FIREBASE_SDK_Script::i().Push_Topic_Subscribe(r.Push_Event);
  Toggle_Marks();
}

// Other answers change nothing. After a refusal the cleared flag is saved before the game leaves
// the scene or quits, or the refusal would be lost. iOS returns to the first scene, and the other
// platforms quit.
void MAINMENU_OPTION_UI_Script::GDPR_Delegate(int type) {
  if (type != static_cast<int>(core::GDPR_DELEGATE_TYPE::DISAGREE)) return;
  record().GDPR_Complete_Check = false;
  USER_SAVE_DATA_Script::i().Save_Data();
  if (core::DEFINE_Script::Define_OS == core::DEFINE_OS::IOS) {
    if (auto* scenes = engine::SceneManager::current()) scenes->load_async(core::kFirstScene);
    return;
  }
  core::Application_Quit();
}

// --- Backup and restore -----------------------------------------------------------------------

engine::Routine MAINMENU_OPTION_UI_Script::Data_Save_Start() {
  // The spinner goes up before the wait, and the callback takes it down on success and on failure.
  // The wait runs in real seconds, so the game's time scale does not stretch it.
  Link_Script::i().Loading_Rotate(true);
  co_await engine::wait_real_seconds(kServiceDelay);
  auto& store = USER_SAVE_DATA_Script::i();
  // The old date is kept before the new one is set, for a failed upload to put back. The text is
  // made after that, so the uploaded copy carries the date of its own backup.
  const int64_t previous = record().Last_Backup_Date;
  store.Last_Backup_Date_Init();
  const std::string text = store.Save_Data_String_Return();
  // The reference is taken before the request, because the panel may be gone when the answer
  // comes.
  auto alive = engine::Ref<engine::Component>(this);
  const bool login = core::DEFINE_Script::Define_OS == core::DEFINE_OS::ANDROID;
  SOCIAL_PLATFORMS_Script::Network_Save_Data_Login(store.Network_Save_File_Name, text,
                                                   [this, alive, previous](SOCIAL_PLATFORMS_STATE state) {
    Link_Script::i().Loading_Rotate(false);
    if (state != SOCIAL_PLATFORMS_STATE::NETWORK_SAVE_DATA_SUCCESS) {
      // No backup happened: the line must not say one did.
      record().Last_Backup_Date = previous;
      USER_SAVE_DATA_Script::i().Save_Data();
    }
    // The spinner and the record outlive the panel, so they were dealt with above. From here on
    // the members are used, and the panel must still exist.
    if (!alive) return;
    busy_ = false;
    Show(Data_Save_Panel_OJ, false);
    if (state == SOCIAL_PLATFORMS_STATE::NETWORK_SAVE_DATA_SUCCESS) {
      Show(Data_Save_Success_Panel_OJ, true);
    } else {
      Link_Script::i().Network_Error_Panel(false);
    }
    // Redrawn in both cases: a success shows the new date, and a failure shows the restored one.
    Backup_Line();
  }, login);
}

// Mirrors the backup routine, but the result is handed to Data_Load_Result while the panel exists.
// Login is asked for on Android alone.
engine::Routine MAINMENU_OPTION_UI_Script::Data_Load_Start() {
  Link_Script::i().Loading_Rotate(true);
  co_await engine::wait_real_seconds(kServiceDelay);
  auto alive = engine::Ref<engine::Component>(this);
  const bool login = core::DEFINE_Script::Define_OS == core::DEFINE_OS::ANDROID;
  SOCIAL_PLATFORMS_Script::Network_Load_Data_Login(
      USER_SAVE_DATA_Script::i().Network_Save_File_Name,
      [this, alive](NETWORK_LOAD_DATA_STATE state, const std::optional<std::string>& data) {
        Link_Script::i().Loading_Rotate(false);
        if (!alive) {
          // Nobody is left to show the outcome; the record still takes a good copy.
          if (state == NETWORK_LOAD_DATA_STATE::NETWORK_LOAD_DATA_SUCCESS && data) USER_SAVE_DATA_Script::i().Network_Data_Load(*data);
          return;
        }
        Data_Load_Result(static_cast<int>(state), data);
      },
      login);
}

// Sorts the answer into three ends: no backup found, an error, or a record that has been replaced.
// busy_ is cleared first, so each of them leaves the buttons working.
void MAINMENU_OPTION_UI_Script::Data_Load_Result(int state_value, const std::optional<std::string>& data) {
  busy_ = false;
  Show(Data_Load_Panel_OJ, false);
  const auto state = static_cast<NETWORK_LOAD_DATA_STATE>(state_value);
  if (state == NETWORK_LOAD_DATA_STATE::NETWORK_LOAD_DATA_NO) {
    Show(Data_Load_Empty_Panel_OJ, true);
    return;
  }
  // A copy that does not decode is an error, never a success.
  if (state != NETWORK_LOAD_DATA_STATE::NETWORK_LOAD_DATA_SUCCESS || !data ||
      !USER_SAVE_DATA_Script::i().Network_Data_Load(*data)) {
    Link_Script::i().Network_Error_Panel(true);
    return;
  }
  auto& r = record();
  core::Localize::SetLanguage(r.Language_Index);
  core::SoundManager::i().Sound_SE_Volume_Init(r.Sound_SE_Volume);
  core::SoundManager::i().Sound_BG_Volume_Init(r.Sound_BG_Volume);
  // The callback is handed back to the same panel, so closing it later still answers the opener.
  // UI_Init hides the sub-panels, which is why the success panel is shown after it.
  UI_Init(MainMenu_UI_Script.get(), std::move(Del_Void));
  Show(Data_Load_Success_Panel_OJ, true);
  if (MAINMENU_UI_Script* lobby = MainMenu_UI_Script.get()) {
    lobby->Player_UI_Init();
    lobby->Object_UI_Init();
  }
  // The restored record may come from an earlier day, so the day check runs before the attendance
  // panel is considered. That panel opens only when it is unlocked and its template is ready.
  USER_SAVE_DATA_Script::i().Attendance_Day_Check();
  if (USER_SAVE_DATA_Script::i().Attendance_Unlock_Check() && Panel_Ready("1_MainMenu_Prefab/ATTENDANCE_UI_Panel")) {
    Link_Script::i().Attendance_UI_Panel(nullptr);
  }
}

void register_option_components() {
  engine::ComponentRegistry::instance().add<MAINMENU_OPTION_UI_Script>("MAINMENU_OPTION_UI_Script");
  Link_Script::Register_Panel(MAINMENU_OPTION_UI_Script::kPath, [](engine::GameObject& p, const engine::Json&, auto close) {
    auto* s = p.get_component<MAINMENU_OPTION_UI_Script>();
    if (!s) {
      engine::log::error("options panel has no MAINMENU_OPTION_UI_Script");
      return;
    }
    // The lobby is looked up by name and may be absent. The panel then works without it, as the
    // steps that refresh the lobby test the reference first.
    MAINMENU_UI_Script* lobby = nullptr;
    if (engine::GameObject* panel = core::world().find("MAINMENU_UI_Panel")) lobby = panel->get_component<MAINMENU_UI_Script>();
    s->UI_Init(lobby, [close] {
      if (close) close(0);
    });
  });
}

}  // namespace meta
