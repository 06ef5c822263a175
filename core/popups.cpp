/*
 * Shows, drives and closes the game's small popups, and gives buttons their sound and press
 * animation. A release on a button reaches the panel as a name through Button_Name and
 * Button_Up_Event, and the back key arrives through Panel_Script::update; closing goes through
 * Panel_Close, which hands a value to the opener. Toasts stand apart: they take no buttons and
 * remove themselves after a wait. register_popup_components ties template paths to initialisers
 * and has to run before the hub opens those panels, while the Open_ functions at the end load a
 * template and call UI_Init themselves.
 */
#include "core/popups.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>

#include "core/link_script.h"
#include "core/object_sibling_script.h"
#include "core/sound_manager.h"
#include "data/game_const.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"

namespace core {

// --- Labels --------------------------------------------------------------------------

void Show_Text_Key(engine::GameObject* label, int key, std::vector<FormatArg> args) {
  if (!label) {
    engine::log::warn("no label for text key {}", key);
    return;
  }
  if (auto* loc = label->get_component<Localizer>()) {
    loc->SetLocalize("TEXT", key, std::move(args));
    return;
  }
  // A label with neither a Localizer nor a Text is left as it is, without a log line.
  if (auto* text = label->get_component<engine::ui::Text>()) {
    text->set_text(Localize::Format("TEXT", key, std::span<const FormatArg>(args.data(), args.size())));
  }
}

void Show_Plain_Text(engine::GameObject* label, const std::string& value) {
  if (!label) return;
  if (auto* text = label->get_component<engine::ui::Text>()) text->set_text(value);
}

// The result can be null. Callers here pass it straight to Show_Text_Key or Show_Plain_Text, which
// both accept a null label.
engine::GameObject* Panel_Child(engine::GameObject& root, std::string_view name) {
  engine::GameObject* found = root.find_descendant(name);
  if (!found) engine::log::warn("'{}' has no child '{}'", root.name(), name);
  return found;
}

// Only queues the quit as input and returns, so the caller's remaining code still runs. Whatever
// must be kept has to be saved before the frame ends.
void Application_Quit() {
  engine::log::info("the application quits");
  engine::input().inject_quit();
}

// --- Panels ---------------------------------------------------------------------------

void Panel_Script::update() {
  // Tested before asking for the key, because a yes from ESC_Key_Event uses up the press for the
  // whole frame.
  if (closed_) return;
  if (OBJECT_SIBLING_Script::i().ESC_Key_Event(object())) ESC_Key_Event();
}

// The first call wins: Panel_Close(1) followed by Panel_Close(0) reports 1 and ignores the 0. The
// flag is set before anything else, so a callback that closes the same panel again returns at
// once.
void Panel_Script::Panel_Close(int value) {
  if (closed_) return;
  closed_ = true;
  // Moved to a local so that the call below no longer depends on a member of the object being
  // destroyed. The member is then cleared explicitly, since a moved-from std::function has an
  // unspecified state.
  auto callback = std::move(Del_Close);
  Del_Close = nullptr;
  object().destroy();
  if (callback) callback(value);
}

std::string Panel_Script::Button_Name(engine::ui::Button& button) {
  if (auto* bs = button.object().get_component<Button_Script>(); bs && !bs->Transform_Name.empty()) {
    return bs->Transform_Name;
  }
  return button.object().name();
}

// --- Buttons --------------------------------------------------------------------------

void Button_Script::awake() {
  // A name loaded from the template or set earlier is kept. The object's name is copied once, so
  // renaming the object later does not change what the button reports; Change_OJ_Name does.
  if (Transform_Name.empty()) Transform_Name = object().name();
  button_ = object().get_component<engine::ui::Button>();
}

// A button disabled in mid-press would otherwise come back shrunk. Without the animation the scale
// is left alone, so a template may use its own.
void Button_Script::on_enable() {
  OnPointerDown_Check = false;
  if (Button_Down_Ani_Use) object().transform().scale = glm::vec3(1.0f);
}

// Fields that are absent keep their current values. The sound type is taken only as an integer
// from 0 to 2: a 3 or the text "1" leaves the default DOWN_EVENT in place.
void Button_Script::load_fields(const engine::Json& f) {
  if (f.contains("Sound_Button_Type") && f["Sound_Button_Type"].is_number_integer()) {
    int t = f["Sound_Button_Type"].get<int>();
    if (t >= 0 && t <= 2) Sound_Button_Type = static_cast<SOUND_BUTTON_TYPE>(t);
  }
  Sound_Name = f.value("Sound_Name", Sound_Name);
  Button_Down_Ani_Use = f.value("Button_Down_Ani_Use", Button_Down_Ani_Use);
  Transform_Name = f.value("Transform_Name", Transform_Name);
}

// Reached from the press or the release handler, whichever matches Sound_Button_Type. NO_SOUND
// matches neither; an empty Sound_Name silences the button as well.
void Button_Script::Click_Sound() {
  if (Sound_Name.empty()) return;
  SoundManager::i().Sound_SE_Play(Sound_Name);
}

void Button_Script::on_button_down(engine::ui::Button&) {
  OnPointerDown_Check = true;
  if (Sound_Button_Type == SOUND_BUTTON_TYPE::DOWN_EVENT) Click_Sound();
}

void Button_Script::on_button_up(engine::ui::Button&) {
  // The interface sends this only for a release on the button itself, never
  // after the finger was dragged away.
  OnPointerDown_Check = false;
  if (Sound_Button_Type == SOUND_BUTTON_TYPE::UP_EVENT) Click_Sound();
}

void Button_Script::update() {
  if (!Button_Down_Ani_Use) return;
  // The interface clears the press when the finger lifts anywhere.
  if (engine::ui::Button* b = button_.get(); b && !b->pressed()) OnPointerDown_Check = false;
  float dt = world().time().delta_time();
  if (dt <= 0.0f) dt = world().time().unscaled_delta_time();  // paused: still animate
  // Each step covers a share of the remaining distance. From 1.0 with dt 0.02 the share is 0.02 *
  // 15 = 0.3, so the scale becomes 1.0 + 0.3 * (0.85 - 1.0) = 0.955. The clamp makes a frame of
  // 1/15 s or longer land on the target instead of overshooting it.
  const float target = OnPointerDown_Check ? kPressedScale : 1.0f;
  float& s = object().transform().scale.x;
  s += std::clamp(dt * kScaleSpeed, 0.0f, 1.0f) * (target - s);
  // x holds the animation state and y copies it; z is not touched.
  object().transform().scale.y = s;
}

// --- Toast ------------------------------------------------------------------------------

namespace {

// Midnight of the next local day, as the player reads it: "2026-12-24 00:00".
std::string Tomorrow_Text() {
  engine::LocalDateTime now = engine::platform().local_now();
  using namespace std::chrono;
  // Going through sys_days lets the added day carry over month and year ends: 2026-12-31 gives
  // "2027-01-01 00:00". The local date is used purely as a calendar date, with no time zone
  // conversion.
  sys_days today = year_month_day{year{now.year}, month{static_cast<unsigned>(now.month)}, day{static_cast<unsigned>(now.day)}};
  year_month_day next{today + days{1}};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u 00:00", static_cast<int>(next.year()), static_cast<unsigned>(next.month()),
                static_cast<unsigned>(next.day()));
  return buf;
}

}  // namespace

// Builds the text without showing it. TOAST_TYPE has a fixed underlying type, so casting any int
// is valid, and a value outside the list falls to the default case with key -1. Three types share
// key 639 and differ only in the argument put into it.
Toast_Text Toast_Text_Of(int Toast) {
  Toast_Text t;
  switch (static_cast<TOAST_TYPE>(Toast)) {
    case TOAST_TYPE::REWARD: t.key = 50; break;
    case TOAST_TYPE::STAGE: t.key = 68; break;
    case TOAST_TYPE::BONUS_STAGE: t.key = 639; t.args = {FormatArg("1-5")}; break;
    // The date is worked out when the toast is built, so it belongs to the day on which it is
    // shown.
    case TOAST_TYPE::DAILY_RESET: t.key = 352; t.args = {FormatArg(Tomorrow_Text())}; break;
    case TOAST_TYPE::RELOAD_CASH: t.key = 23; break;
    case TOAST_TYPE::RELOAD_COIN: t.key = 757; break;
    case TOAST_TYPE::WEAPON_LOCK_PURCHASE_CASH: t.key = 58; break;
    case TOAST_TYPE::WEAPON_LOCK_PURCHASE_COIN: t.key = 755; break;
    case TOAST_TYPE::DEFENSE_STAGE: t.key = 639; t.args = {FormatArg("1-7")}; break;
    case TOAST_TYPE::EQUIP: t.key = 745; break;
    case TOAST_TYPE::DEFENSE_CAR_OPEN: t.key = 639; t.args = {FormatArg("1-5")}; break;
    case TOAST_TYPE::DEFENSE_FLAMETHROWER: t.key = 759; t.delay = 3.0f; t.background = false; break;
    case TOAST_TYPE::NO_HP: t.key = 1200; break;  // a stage started without hearts
    default: break;
  }
  return t;
}

// References already set are kept; the others are looked up by name. UI_Init reads both, so it
// expects this to have run.
void TOAST_MESSAGE_Script::awake() {
  if (!Toast_Message) Toast_Message = object().find_descendant("Toast_Message");
  if (!Background_OJ) Background_OJ = object().find_descendant("Background_OJ");
}

void TOAST_MESSAGE_Script::UI_Init(int Toast) {
  Toast_Text t = Toast_Text_Of(Toast);
  if (t.key >= 0) {
    Show_Text_Key(Toast_Message.get(), t.key, t.args);
  } else {
    // An unknown toast is still shown, with empty text, and removes itself after the default 1
    // second.
    engine::log::warn("toast {} has no text", Toast);
    Show_Plain_Text(Toast_Message.get(), "");
  }
  // Has to be set before the routine starts, because Toast_Remove reads it for its wait.
  Delay_Time = t.delay;
  if (engine::GameObject* plate = Background_OJ.get()) plate->set_active(t.background);
  object().set_as_last_sibling();
  world().routines().start(object(), Toast_Remove());
}

engine::Routine TOAST_MESSAGE_Script::Toast_Remove() {
  co_await engine::wait_real_seconds(Delay_Time);
  object().destroy();
}

// --- Network error --------------------------------------------------------------------

void NETWORK_ERROR_UI_Script::UI_Init(bool network_init, int Text_Key) {
  // An explicit key wins over the flag, and 0 counts as explicit: (true, -1) shows 300, (false,
  // -1) shows 257 and (true, 1200) shows 1200.
  int key = Text_Key >= 0 ? Text_Key : network_init ? kNetworkInitKey : kDefaultKey;
  Show_Text_Key(Panel_Child(object(), "Info_Text"), key);
  object().set_as_last_sibling();
}

void NETWORK_ERROR_UI_Script::Button_Up_Event(const std::string& name) {
  // Both names close with value 0, so the opener's callback cannot tell them apart.
  if (name == "OK_Button" || name == "Exit_Button") Panel_Close();
}

// --- One-tap information ----------------------------------------------------------------

void ONE_TAP_OFF_PANEL_Script::awake() { object().set_as_last_sibling(); }

void ONE_TAP_OFF_PANEL_Script::Button_Up_Event(const std::string& name) {
  if (name == "OK_Button" || name == "Cancle_Button") Panel_Close();
}

// --- Exit confirmation ------------------------------------------------------------------

void GAME_EXIT_UI_Script::UI_Init(std::function<void(int)> obj) {
  // Runs only when the player declines. "Yes_Button" quits without closing the panel, so the
  // callback is not called then.
  Del_Close = std::move(obj);
  object().set_as_last_sibling();
}

void GAME_EXIT_UI_Script::Button_Up_Event(const std::string& name) {
  if (name == "Yes_Button") {
    // Saved before the quit is requested, while the game is still running normally.
    save::USER_SAVE_DATA_Script::i().Save_Data();
    Application_Quit();
  } else if (name == "No_Button" || name == "Exit_Button") {
    Panel_Close();
  }
}

// --- More games -------------------------------------------------------------------------

void MORE_GAME_UI_Script::awake() { object().set_as_last_sibling(); }

void MORE_GAME_UI_Script::Button_Up_Event(const std::string& name) {
  if (name == "OK_Button") {
    // The panel stays open behind the store page; only "Exit_Button" closes it and runs Del_Close.
    Link_Script::i().Open_URL(DEFINE_Script::Define_OS == DEFINE_OS::IOS ? kIosStorePage : kAndroidStorePage);
  } else if (name == "Exit_Button") {
    Panel_Close();
  }
}

// --- Versions and the update popup ------------------------------------------------------

namespace {
// Splits at the dots and requires each part to be read completely as a number: " v1.10.0 " gives
// {1, 10, 0}, while "1..2", "1.2b" and a part too large for long fail. On failure `out` may hold
// the parts read so far, so use it only after true.
bool Parse_Version(std::string_view text, std::vector<long>& out) {
  out.clear();
  while (!text.empty() && (text.front() == ' ' || text.front() == 'v' || text.front() == 'V')) text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return false;
  size_t start = 0;
  // The "<=" lets a trailing dot through to one more round: for "1." start becomes 2, equal to the
  // size, the part is empty and the text is rejected.
  while (start <= text.size()) {
    size_t dot = text.find('.', start);
    std::string_view part = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    long v = 0;
    auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    if (part.empty() || ec != std::errc() || p != part.data() + part.size() || v < 0) return false;
    out.push_back(v);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return true;
}
}  // namespace

std::optional<int> Compare_Version(std::string_view installed, std::string_view required) {
  std::vector<long> a, b;
  if (!Parse_Version(installed, a) || !Parse_Version(required, b)) return std::nullopt;
  size_t n = std::max(a.size(), b.size());
  a.resize(n, 0);
  b.resize(n, 0);
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

void UPDATE_POPUP_UI_Script::UI_Init(std::function<void()> del_Void, std::string Required_Version) {
  del_Void_ = std::move(del_Void);
  required_ = std::move(Required_Version);
  Show_Plain_Text(Panel_Child(object(), "Reward_Text"),
                  Link_Script::String_Format(STRING_FORMAT::INTEGER_COMMA, data::GameConst::Update_Reward_Soft));
  object().set_as_last_sibling();
}

// An unreadable version on either side counts as not due. The entry holds just the last rewarded
// version, so with 1.2 required a player rewarded on 1.0 who moves to 1.1 is due once more.
bool UPDATE_POPUP_UI_Script::Reward_Due() const {
  const std::string installed = Link_Script::i().Application_Version();
  auto order = Compare_Version(installed, required_);
  if (!order || *order >= 0) return false;
  return save::SAVE_Script::LoadData_Get_String(kRewardedVersionKey) != installed;
}

void UPDATE_POPUP_UI_Script::Button_Up_Event(const std::string& name) {
  if (name == "Yes_Button") {
    // Without a connection the press does nothing: no reward is recorded and the panel stays open
    // for another try.
    if (!Link_Script::i().Network_Connect_Check()) return;
    // One reward per installed build that really is out of date: going to the
    // store page and coming back without updating earns nothing more.
    if (Reward_Due()) {
      // Only marks the reward in the save data; no currency is added here. Flag and version are
      // stored before the store page opens, since the system may end the app while it is in the
      // background.
      save::USER_SAVE_DATA_Script::i().Save_Game_Data.Update_Check = true;
      save::SAVE_Script::SaveData(kRewardedVersionKey, Link_Script::i().Application_Version());
      save::USER_SAVE_DATA_Script::i().Save_Data();
    }
    Link_Script::i().Open_URL(DEFINE_Script::Define_OS == DEFINE_OS::IOS ? kIosStorePage : kAndroidStorePage);
  } else if (name == "No_Button" || name == "Exit_Button") {
    // Taken out before Panel_Close destroys the object, and cleared so that a second press cannot
    // run it again; closed_ guards Del_Close, not this callback. It runs after Del_Close, if one
    // is set.
    auto callback = std::move(del_Void_);
    del_Void_ = nullptr;
    Panel_Close();
    if (callback) callback();
  }
}

// --- Registration ---------------------------------------------------------------------------

namespace {

// On null the initialisers below do nothing more, so the panel stays as loaded, without its close
// callback.
template <typename T>
T* Panel_Component(engine::GameObject& panel, const char* path) {
  T* script = panel.get_component<T>();
  if (!script) engine::log::error("panel '{}' has no {}", path, typeid(T).name());
  return script;
}

}  // namespace

void register_popup_components() {
  auto& r = engine::ComponentRegistry::instance();
  r.add<OBJECT_SIBLING_Script>("OBJECT_SIBLING_Script");
  r.add<Button_Script>("Button_Script");
  r.add<TOAST_MESSAGE_Script>("TOAST_MESSAGE_Script");
  r.add<NETWORK_ERROR_UI_Script>("NETWORK_ERROR_UI_Script");
  r.add<ONE_TAP_OFF_PANEL_Script>("ONE_TAP_OFF_PANEL_Script");
  r.add<GAME_EXIT_UI_Script>("GAME_EXIT_UI_Script");
  r.add<MORE_GAME_UI_Script>("MORE_GAME_UI_Script");
  r.add<UPDATE_POPUP_UI_Script>("UPDATE_POPUP_UI_Script");

  // The close callback is ignored, as a toast ends by its own timer. A missing "Toast" argument
  // becomes -1, which UI_Init treats as unknown.
  Link_Script::Register_Panel("8_UI_Img_Prefab/ToastPopup", [](engine::GameObject& p, const engine::Json& a, auto) {
    if (auto* s = Panel_Component<TOAST_MESSAGE_Script>(p, "ToastPopup")) s->UI_Init(a.value("Toast", -1));
  });
  Link_Script::Register_Panel("1_MainMenu_Prefab/Ad_Failed_UI_Panel", [](engine::GameObject& p, const engine::Json& a, auto close) {
    if (auto* s = Panel_Component<NETWORK_ERROR_UI_Script>(p, "Ad_Failed_UI_Panel")) {
      s->Del_Close = std::move(close);
      s->UI_Init(a.value("network_init", false), a.value("Text_Key", -1));
    }
  });
  for (const char* path : {"1_MainMenu_Prefab/HPFull_UI_Panel", "1_MainMenu_Prefab/DEFENSE_CHAPTER_REWARD_UI_Panel",
                           "1_MainMenu_Prefab/MODE_OPEN_UI_Panel"}) {
    // `path` is captured by value. It points at a string literal, so it stays valid long after the
    // loop, when the panel is opened.
    Link_Script::Register_Panel(path, [path](engine::GameObject& p, const engine::Json&, auto close) {
      if (auto* s = Panel_Component<ONE_TAP_OFF_PANEL_Script>(p, path)) s->Del_Close = std::move(close);
    });
  }
  Link_Script::Register_Panel("1_MainMenu_Prefab/More_Game_UI_Panel", [](engine::GameObject& p, const engine::Json&, auto close) {
    if (auto* s = Panel_Component<MORE_GAME_UI_Script>(p, "More_Game_UI_Panel")) s->Del_Close = std::move(close);
  });
}

}  // namespace core

namespace core {

namespace {
// Loads a template and returns its controller, or nullptr when either is missing. The callers then
// call UI_Init themselves.
template <typename T>
T* Open_Own(const char* path) {
  engine::GameObject* panel = Link_Script::i().Prefab_Load(path);
  if (!panel) return nullptr;
  T* script = panel->get_component<T>();
  if (!script) {
    engine::log::error("panel '{}' has no controller", path);
    // Without its controller the panel could not answer its buttons or close itself, so it is not
    // left on screen.
    panel->destroy();
    return nullptr;
  }
  panel->set_as_last_sibling();
  return script;
}
}  // namespace

// When this returns nullptr, the callback has been dropped and will not be called; the same holds
// for the two openers below. A caller that waits for the callback has to handle nullptr itself.
GAME_EXIT_UI_Script* Open_Game_Exit_Panel(std::function<void(int)> obj) {
  auto* s = Open_Own<GAME_EXIT_UI_Script>("1_MainMenu_Prefab/GAME_EXIT_UI_Panel");
  if (s) s->UI_Init(std::move(obj));
  return s;
}

UPDATE_POPUP_UI_Script* Open_Update_Panel(std::function<void()> del_Void, std::string Required_Version) {
  auto* s = Open_Own<UPDATE_POPUP_UI_Script>("1_MainMenu_Prefab/UPDATE_UI_Panel");
  if (s) s->UI_Init(std::move(del_Void), std::move(Required_Version));
  return s;
}

NETWORK_ERROR_UI_Script* Open_Error_Panel(int Text_Key, std::function<void(int)> on_close) {
  auto* s = Open_Own<NETWORK_ERROR_UI_Script>("1_MainMenu_Prefab/Ad_Failed_UI_Panel");
  if (s) {
    // Set separately because UI_Init of this popup takes no callback. A negative Text_Key falls
    // back to text 257, as network_init is false here.
    s->Del_Close = std::move(on_close);
    s->UI_Init(false, Text_Key);
  }
  return s;
}

}  // namespace core
