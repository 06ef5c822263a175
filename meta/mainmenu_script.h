// The lobby ("1_MainMenu_Scene"): where the game arrives after start-up and
// after every stage.
//
// MAINMENU_Script is the controller on "MainMenu_Script": a small state
// machine run once a frame that decides what to show on entry (the stage
// selection after a Scenario stage, the Defense lobby after a Defense stage),
// runs the chain of entry popups (completed missions, the level-up, operator
// gifts), the daily attendance and the update reward, and owns every way out
// of the lobby into a stage. MAINMENU_UI_Script is the lobby screen on
// "MAINMENU_UI_Panel" (level and experience, the last stages reached, the
// Bonus button with its plays and count-down, the "new" badges, the button
// dispatcher); TOP_UI_Script is the currency bar shown on top of it and of
// most lobby panels.
//
// Every popup the chain opens hands control back through its close callback.
// A popup that cannot be opened, or that goes away without calling back, is
// logged and the chain goes on with its next step, so the lobby never waits
// for an answer that will not come.
//
// A lobby screen whose panel template is missing from the install answers
// with a short note that it could not be opened instead of nothing.
//
// Index: MAINMENU_STATE; TOP_UI_Script; MAINMENU_UI_Script; MAINMENU_Script;
// the lobby's small scene components; helpers the tests use.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/link_script.h"
#include "core/popups.h"
#include "engine/json.h"
#include "engine/objects.h"
#include "engine/ui.h"
#include "meta/scenario_ui_script.h"

namespace meta {

class MAINMENU_Script;
class MAINMENU_UI_Script;

enum class MAINMENU_STATE : int {
  IDLE = 0, MISSION_CHECK_INIT = 1, MISSION_CHECK = 2, MAIN_MENU_INIT = 3, MAIN_MENU = 4,
  IN_GAME_MOVE_INIT = 5, IN_GAME_MOVE = 6,
};

enum class TOP_UI_TYPE : int { NONE = 0, BACK_TYPE = 1, SHOP_TYPE = 2 };

// Goods-shop tabs and modes, weapon-shop slot and mode, mission list: the
// values the lobby hands to those panels' openers.
enum class GOODS_SHOP_TYPE : int { COIN_TAP = 0, GOLD_TAP = 1, ITEM_TAP = 2, PACKAGE_TAP = 3 };
enum class GOODS_SHOP_MODE_TYPE : int { NORMAL = 0, DEFENSE = 1 };
enum class WEAPON_SLOT_KIND : int { SLOT_1 = 0, SLOT_2 = 1 };
enum class WEAPON_MODE_KIND : int { NORMAL = 0, DEFENSE = 1 };
enum class MISSION_UI_TYPE : int { REPEAT = 0, DAILY = 1 };

// --- Currency bar -------------------------------------------------------------------------------

class TOP_UI_Script : public engine::Component, public engine::ui::ButtonListener {
 public:
  static constexpr const char* kGoodsShopClone = "GOODS_SHOP_UI_Panel";

  engine::Ref<engine::GameObject> Coin_Value_Text, Gold_Value_Text, Coin2_Value_Text, Item1_Value_Text, Item2_Value_Text;
  engine::Ref<engine::GameObject> Exit_Button_OJ, Grenade_OJ, Recovery_OJ;
  TOP_UI_TYPE Top_UI_Type = TOP_UI_TYPE::NONE;
  engine::Ref<core::Panel_Script> Send_Message_OJ;  // the panel that owns the bar

  void awake() override;
  void update() override { UI_Value_Opration(); }
  void UI_Init(TOP_UI_TYPE type, core::Panel_Script* owner);
  void UI_Value_Opration();
  void on_button_down(engine::ui::Button& button) override { Button_Down_Event(core::Panel_Script::Button_Name(button)); }
  void on_button_up(engine::ui::Button& button) override { Button_Up_Event(core::Panel_Script::Button_Name(button)); }
  void Button_Down_Event(const std::string& Button_OJ_Name);
  void Button_Up_Event(const std::string& Button_OJ_Name);

 private:
  void Goods_Shop(GOODS_SHOP_TYPE tab, GOODS_SHOP_MODE_TYPE mode);
  // What the texts show now; a text is rewritten only when its value changed.
  int shown_[5] = {-1, -1, -1, -1, -1};
};

// --- Lobby screen ---------------------------------------------------------------------------------

class MAINMENU_UI_Script : public core::Panel_Script {
 public:
  engine::Ref<TOP_UI_Script> Top_UI_Script;
  engine::Ref<engine::GameObject> Player_Level_Text, Player_Exp_Text, Max_Stage_Text, Defense_Stage_Text, Bonus_Timer_Text,
      Bonus_Playable_Count, Player_Exp_Bar, Player_HP_Text;
  engine::Ref<engine::GameObject> Bonus_Lock_OJ, Bonus_Playable_OJ, Bonus_Confirm_OJ, Bonus_Timer_OJ, Defense_Lock_OJ,
      Stage_Difficulty_OJ;
  engine::Ref<engine::GameObject> New_Bonus_OJ, New_Defense_OJ, New_Attendance_OJ, New_Pass_OJ;
  engine::Ref<engine::GameObject> Difficulty_Localizer, AD_ContentText;
  engine::Ref<MAINMENU_Script> MainMenu_Script;

  void update() override;
  void UI_Init();
  void Player_UI_Init();
  void Stage_UI_Init();
  void Object_UI_Init();
  void AD_Timer_Operation();
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void Button_Down_Event(const std::string&) override {}
  void ESC_Key_Event() override { Button_Up_Event("Game_Exit_Button"); }

 private:
  void Find_Fields();
  void Weapon_Plates();  // the names under the two weapons on the crate
  int64_t shown_timer_ = -1;  // [Units: s] the count-down on screen
  int shown_hp_ = -1;
};

// --- Controller -------------------------------------------------------------------------------

class MAINMENU_Script : public engine::Component {
 public:
  static constexpr const char* kObjectName = "MainMenu_Script";
  static constexpr const char* kBonusScene = "Map_082(Bonus)";
  static constexpr const char* kScenarioPanel = "1_MainMenu_Prefab/SCENARIO_UI_Panel";
  static constexpr const char* kDefensePanel = "1_MainMenu_Prefab/DEFENSE_UI_Panel";
  static constexpr const char* kLevelUpPanel = "1_MainMenu_Prefab/PLAYER_LEVELUP_UI_Panel";
  static constexpr const char* kMissionRewardPanel = "1_MainMenu_Prefab/MISSION_REWARD_UI_Panel";
  static constexpr const char* kGiftPanel = "1_MainMenu_Prefab/FIREBASE_GIFT_UI_Panel";

  engine::Ref<MAINMENU_UI_Script> MainMenu_UI_Script;
  MAINMENU_STATE MainMenu_State = MAINMENU_STATE::IDLE;
  std::string Scene_Name;

  // What the mission controller and the operator-gift store answer the
  // entry chain; empty until those services are in the game (no mission
  // reward, no gift).
  static inline std::function<std::optional<engine::Json>()> Mission_Complete_Next;
  static inline std::function<int()> Firebase_Gift_Count;
  static inline std::function<void()> Firebase_Gift_Clear;
  // Opens the Defense lobby with the lobby's link and close callback; set
  // by the Defense panels' registration. False when nothing opened.
  static inline std::function<bool(Scenario_Menu_Link, core::Delegate_Void)> Defense_UI_Open;

  void awake() override { First_Awake_Init(); }
  void update() override { MainMenu_Operation(); }

  void First_Awake_Init();
  void MainMenu_Operation();
  void InGame_Move_Init(const std::string& scene_name);

  // The entry popup chain, one popup a step; false when nothing was opened.
  bool Mission_Complete_Check();
  void Attendance_Panel_Check();

  // Panel openers; the bool ones answer whether the panel opened.
  bool Scenario_Mode_UI_Panel();
  bool Defense_Mode_UI_Panel();
  void Weapon_Shop_UI_Panel();
  void Goods_Shop_UI_Panel(bool with_callback);
  void Mission_UI_Panel();
  void Mission_UI_Panel_Delegate(int navigation);
  void Attendance_UI_Panel();
  void Stage_Pass_UI_Panel();
  void AD_Free_UI_Panel();
  void Option_UI_Panel();
  void Game_Exit_UI_Panel();

  void Defense_Mode_Button_Event();
  void Bonus_Mode_Button_Event();
  void Bonus_Game_Start();

  // The entry popup the chain is waiting for, if any.
  engine::GameObject* Waiting_Popup() const { return waiting_.get(); }

 private:
  // Runs `open` and reports whether it put a new panel on the canvas; the
  // chain then waits for that panel (or, should it vanish unanswered, goes on).
  bool Open_Entry_Popup(std::string_view path, const std::function<void()>& open);
  void Back_To_Chain();
  // The Defense button's work; true when the Defense lobby opened.
  bool Defense_Mode_Open();
  engine::Ref<engine::GameObject> waiting_;
};

// --- Small lobby components -----------------------------------------------------------------------

// A short note that a screen's file is missing from the install, so it cannot
// open; removes itself after a couple of real seconds.
class COMING_SOON_Script : public engine::Component {
 public:
  static constexpr const char* kPath = "1_MainMenu_Prefab/COMING_SOON_Toast";
  static constexpr int kTextKey = 1100;  // "{0} could not be opened. Reinstall the game to repair it."
  float Delay_Time = 2.0f;               // [Units: s of real time]
  void UI_Init(int Screen_Name_Key);
  void update() override;

 private:
  float shown_for_ = 0.0f;
};
// Shows the note for the screen whose name has that text key.
void Screen_Missing_Note(int Screen_Name_Key);
// Whether a panel's template is in the game.
bool Panel_Ready(std::string_view path);

// The player's two weapons in the lobby's street: each slot object gets the
// gun of the weapon in that slot of the record, shown side on and rocking
// gently.
class LOBBY_WEAPON_VIEW_Script : public engine::Component {
 public:
  int Slot = 0;         // [Limit: 0..1] User_Weapon_Slot entry
  float Sway = 22.0f;   // [Units: degrees] either side of side-on
  void load_fields(const engine::Json& f) override;
  void start() override;
  void update() override;

 private:
  float clock_ = 0.0f;  // [Units: s of real time]
};

// A figure in the lobby's street shuffling along the road and starting over.
class LOBBY_WALKER_Script : public engine::Component {
 public:
  float Speed = 0.5f;                   // [Units: m/s] along the object's facing
  float Start_Z = 40.0f, End_Z = 12.0f; // [Units: m] it walks from one to the other, then starts again
  void load_fields(const engine::Json& f) override;
  void update() override;
};

// "Chapter - stage" of stage n with that many stages a chapter: 14 at 7 is "2 - 7".
std::string Chapter_Stage_Text(int n, int stages_per_chapter);
// "hh:mm:ss" of that many seconds (clamped at 0).
std::string Timer_Text(int64_t seconds);
// Seconds from that local time to the next local midnight.
int64_t Seconds_To_Midnight(int hour, int minute, int second);

void register_mainmenu_components();

}  // namespace meta
