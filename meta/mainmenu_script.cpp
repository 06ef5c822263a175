// The lobby: the currency bar, the lobby screen's labels and buttons, the
// controller that opens the lobby's panels in order at entry, the openers of
// the shops and modes, and the lobby scene's own components.
//
// Index: Helpers; Currency bar; Lobby screen; Controller; Openers; Modes;
// Lobby scene components; Registration.
#include "meta/mainmenu_script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "combat/gun_figure.h"
#include "core/object_sibling_script.h"
#include "core/scene_helpers.h"
#include "core/sound_manager.h"
#include "data/data_tables.h"
#include "data/game_const.h"
#include "data/stage_layout.h"
#include "engine/figure.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "engine/scenes.h"
#include "engine/world.h"
#include "meta/mainmenu_option_ui_script.h"
#include "meta/attendance_script.h"
#include "meta/mission_script.h"
#include "meta/reward_popup_script.h"
#include "meta/goods_shop_ui_script.h"
#include "meta/scenario_ui_script.h"
#include "meta/stage_pass_script.h"
#include "meta/tutorial_script.h"
#include "meta/weapon_shop_ui_script.h"
#include "meta/weapon_slot_ui_script.h"
#include "save/user_save_data_script.h"
#include "services/analytics.h"
#include "services/firebase_sdk_script.h"
#include "services/social_platforms_script.h"

namespace meta {
namespace {

using core::Link_Script;
using core::Show_Plain_Text;
using core::Show_Text_Key;
using save::USER_SAVE_DATA_Script;
using STAGE_DIFFICULTY = data::STAGE_DIFFICULTY;

using core::helpers::record;
using core::helpers::store;

// Used only as the second number of the "n / 3" label. The plays left are counted in the save
// record's Bonus_Count.
constexpr int kBonusRunsPerDay = 3;
constexpr int kBonusOpenStage = 5;    // Scenario stage of EASY that opens Bonus mode
constexpr int kDefenseOpenStage = 7;  // Scenario stage of EASY that opens Defense mode
// Weapon numbers granted by Defense_Mode_Open: the turret goes into car slot 0, the left and right
// flamethrowers into car slots 1 and 2.
constexpr int kMissileTurret = 23, kFlameThrowerLeft = 21, kFlameThrowerRight = 22;
constexpr int kReviewStage = 10;
constexpr const char* kReviewAskedKey = "Review_Popup_Asked";  // preference entry: the review popup was shown

// Text keys of the screens' names, for the note of a screen that cannot open.
constexpr int kNameOptions = 798, kNameScenario = 760;
constexpr int kNameMoreGames = 1102;

// Tests the EASY record whatever difficulty is selected, and needs exactly CLEAR. A stage that is
// merely unlocked does not count, so the modes opened by this test stay locked until the stage has
// been won.
bool Scenario_Clear(int stage) {
  return store().Stage_Clear_State_Return(stage, STAGE_DIFFICULTY::EASY) == save::STAGE_CLEAR_STATE::CLEAR;
}

using core::helpers::show;
using core::helpers::shown;


void Toast(core::TOAST_TYPE t) { Link_Script::i().Toast_Message_Panel(static_cast<int>(t)); }

}  // namespace

// --- Helpers ---------------------------------------------------------------------------------------

std::string Chapter_Stage_Text(int n, int per_chapter) {
  // A chapter length of zero would divide by zero below, so the text comes back empty instead.
  if (per_chapter <= 0) return {};
  // Stages count from 1. A record with no stage yet (0) reads as the first one, "1 - 1".
  n = std::max(1, n);
  // Subtracting 1 first keeps the last stage of a chapter in that chapter. With 10 per chapter,
  // stage 10 gives 9 / 10 + 1 = 1 and stage 11 gives 10 / 10 + 1 = 2.
  const int chapter = (n - 1) / per_chapter + 1;
  // The remainder is 0 on the last stage of a chapter, so the chapter length stands in. With 10
  // per chapter, 20 reads "2 - 10" and 21 reads "3 - 1".
  const int stage = n % per_chapter == 0 ? per_chapter : n % per_chapter;
  return std::to_string(chapter) + " - " + std::to_string(stage);
}

std::string Timer_Text(int64_t seconds) {
  seconds = std::max<int64_t>(0, seconds);
  char buf[32];
  // Only minutes and seconds wrap at 60; hours run on. 3725 gives "01:02:05", and a full day of
  // 86400 gives "24:00:00", not "00:00:00".
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return buf;
}

int64_t Seconds_To_Midnight(int hour, int minute, int second) {
  // The seconds elapsed since local midnight. 23:59:30 gives 86370, which leaves 30.
  const int64_t since = static_cast<int64_t>(hour) * 3600 + minute * 60 + second;
  // Exactly at midnight the answer is the whole day, 86400. The clamp keeps odd clock readings
  // within one day, so 23:59:60 gives 0.
  return std::clamp<int64_t>(24 * 3600 - since, 0, 24 * 3600);
}

// Asks whether the panel's .json file is there. Openers call this first so that a missing screen
// becomes a note or a log line instead of a failed load.
bool Panel_Ready(std::string_view path) { return engine::Resources::instance().exists(path, ".json"); }

void COMING_SOON_Script::UI_Init(int name_key) {
  // The screen's name is translated first and then placed as an argument in the note's own
  // translated sentence.
  const std::string name = core::Localize::Format("TEXT", name_key);
  Show_Text_Key(object().find_descendant("Coming_Soon_Text"), kTextKey, {core::FormatArg(name)});
  shown_for_ = 0.0f;
  object().set_as_last_sibling();
}

void COMING_SOON_Script::update() {
  // Unscaled time lets the note run out even when the game's time scale is slowed or stopped.
  shown_for_ += world().time().unscaled_delta_time();
  if (shown_for_ >= Delay_Time) object().destroy();
}

void Screen_Missing_Note(int name_key) {
  engine::log::error("lobby: screen {} cannot open: its file is missing", name_key);
  // One note at a time: a second tap replaces the first.
  if (engine::GameObject* old = core::world().find("COMING_SOON_Toast")) old->destroy();
  // The note is a courtesy. If its own prefab cannot be loaded, the error logged above is all that
  // remains and the lobby carries on.
  engine::GameObject* note = Link_Script::i().Prefab_Load(COMING_SOON_Script::kPath);
  if (!note) return;
  if (auto* s = note->get_component<COMING_SOON_Script>()) s->UI_Init(name_key);
}

// --- Currency bar ----------------------------------------------------------------------------------

void TOP_UI_Script::awake() {
  engine::GameObject& o = object();
  Coin_Value_Text = core::Panel_Child(o, "Coin_Value_Text");
  Gold_Value_Text = core::Panel_Child(o, "Gold_Value_Text");
  Coin2_Value_Text = core::Panel_Child(o, "Coin2_Value_Text");
  Item1_Value_Text = core::Panel_Child(o, "Item1_Value_Text");
  Item2_Value_Text = core::Panel_Child(o, "Item2_Value_Text");
  Exit_Button_OJ = core::Panel_Child(o, "Top_Exit_Button");
  Grenade_OJ = core::Panel_Child(o, "Grenade_UI");
  Recovery_OJ = core::Panel_Child(o, "Recovery_UI");
}

void TOP_UI_Script::UI_Init(TOP_UI_TYPE type, core::Panel_Script* owner) {
  // Kept because Goods_Shop later asks whether this bar sits inside the shop.
  Top_UI_Type = type;
  // The owner receives the button names this bar does not handle itself, including the back
  // button.
  Send_Message_OJ = owner;
  // All three are hidden first and then shown by type, so the bar can be set up again with another
  // type. Type NONE leaves them hidden.
  show(Exit_Button_OJ, false);
  show(Grenade_OJ, false);
  show(Recovery_OJ, false);
  if (type == TOP_UI_TYPE::SHOP_TYPE) {
    show(Exit_Button_OJ, true);
    show(Grenade_OJ, true);
    show(Recovery_OJ, true);
  } else if (type == TOP_UI_TYPE::BACK_TYPE) {
    show(Exit_Button_OJ, true);
  }
  // Forgets the amounts drawn last. Any balance of zero or more differs from -1, so the refresh
  // below writes all five labels, zeros included.
  std::fill(std::begin(shown_), std::end(shown_), -1);
  UI_Value_Opration();
}

void TOP_UI_Script::UI_Value_Opration() {
  const auto& r = record();
  // The two arrays and shown_ are paired by index: coin, second coin, gold, grenades, recovery
  // items. A change of order in one must be made in the others, or an amount lands on the wrong
  // label.
  const int values[5] = {r.User_Coin, r.User_DCoin, r.User_Gold, r.User_Grenade, r.User_Recovery};
  engine::GameObject* texts[5] = {Coin_Value_Text.get(), Coin2_Value_Text.get(), Gold_Value_Text.get(), Item1_Value_Text.get(),
                                  Item2_Value_Text.get()};
  for (int i = 0; i < 5; ++i) {
    // An unchanged amount is skipped, so calling this often does not format and lay out the same
    // text again.
    if (values[i] == shown_[i]) continue;
    shown_[i] = values[i];
    Show_Plain_Text(texts[i], Link_Script::String_Format(core::STRING_FORMAT::INTEGER_COMMA, values[i]));
  }
}

void TOP_UI_Script::Button_Down_Event(const std::string& name) {
  if (core::Panel_Script* owner = Send_Message_OJ.get()) owner->Button_Down_Event(name);
}

void TOP_UI_Script::Goods_Shop(GOODS_SHOP_TYPE tab, GOODS_SHOP_MODE_TYPE mode) {
  // Inside the shop a currency reopens the shop on its own tab.
  if (Top_UI_Type == TOP_UI_TYPE::SHOP_TYPE) {
    // The open shop may carry either of two object names, so both are tried. It is removed before
    // the new one is opened, which keeps two shops from stacking.
    for (const char* name : {"GOODS_SHOP_UI_Panel(Clone)", kGoodsShopClone}) {
      if (engine::GameObject* shop = world().find(name)) shop->destroy();
    }
  }
  // No close callback is passed, so closing a shop opened from the bar does not restart the
  // lobby's entry chain.
  Link_Script::i().Goods_Shop_UI_Panel(static_cast<int>(tab), nullptr, static_cast<int>(mode));
}

void TOP_UI_Script::Button_Up_Event(const std::string& name) {
  if (name == "Coin_UI") {
    Goods_Shop(GOODS_SHOP_TYPE::COIN_TAP, GOODS_SHOP_MODE_TYPE::NORMAL);
  } else if (name == "Coin2_UI") {
    Goods_Shop(GOODS_SHOP_TYPE::COIN_TAP, GOODS_SHOP_MODE_TYPE::DEFENSE);
  } else if (name == "Gold_UI") {
    Goods_Shop(GOODS_SHOP_TYPE::GOLD_TAP, GOODS_SHOP_MODE_TYPE::NORMAL);
  } else if (name == "Grenade_UI" || name == "Recovery_UI") {
    Goods_Shop(GOODS_SHOP_TYPE::ITEM_TAP, GOODS_SHOP_MODE_TYPE::NORMAL);
  } else if (core::Panel_Script* owner = Send_Message_OJ.get()) {
    owner->Button_Up_Event(name);  // the back button reaches its panel this way
  }
}

// --- Lobby screen ----------------------------------------------------------------------------------

void MAINMENU_UI_Script::Find_Fields() {
  engine::GameObject& o = object();
  if (engine::GameObject* top = core::Panel_Child(o, "TOP_UI")) Top_UI_Script = top->get_component<TOP_UI_Script>();
  Player_Level_Text = core::Panel_Child(o, "Player_Level_Text");
  Player_Exp_Text = core::Panel_Child(o, "Player_Exp_Text");
  Player_Exp_Bar = core::Panel_Child(o, "Player_Exp_Bar");
  Player_HP_Text = core::Panel_Child(o, "Player_HP_Text");
  Max_Stage_Text = core::Panel_Child(o, "Max_Stage_Text");
  Defense_Stage_Text = core::Panel_Child(o, "Defense_Stage_Text");
  Bonus_Timer_Text = core::Panel_Child(o, "Bonus_Timer_Text");
  Bonus_Playable_Count = core::Panel_Child(o, "Bonus_Playable_Count");
  Bonus_Lock_OJ = core::Panel_Child(o, "Bonus_Lock_OJ");
  Bonus_Playable_OJ = core::Panel_Child(o, "Bonus_Playable_OJ");
  Bonus_Confirm_OJ = core::Panel_Child(o, "Bonus_Confirm_OJ");
  Bonus_Timer_OJ = core::Panel_Child(o, "Bonus_Timer_OJ");
  Defense_Lock_OJ = core::Panel_Child(o, "Defense_Lock_OJ");
  Stage_Difficulty_OJ = core::Panel_Child(o, "Stage_Difficulty_OJ");
  New_Bonus_OJ = core::Panel_Child(o, "New_Bonus_OJ");
  New_Defense_OJ = core::Panel_Child(o, "New_Defense_OJ");
  New_Attendance_OJ = core::Panel_Child(o, "New_Attendance_OJ");
  New_Pass_OJ = core::Panel_Child(o, "New_Pass_OJ");
  Difficulty_Localizer = core::Panel_Child(o, "Difficulty_Text");
  AD_ContentText = core::Panel_Child(o, "AD_ContentText");
}

void MAINMENU_UI_Script::UI_Init() {
  // Must come first: the steps below write through the references found here.
  Find_Fields();
  // The lobby screen becomes the bar's owner, so names the bar does not know arrive in this
  // class's Button_Up_Event. Type NONE shows neither the back button nor the item counters.
  if (TOP_UI_Script* top = Top_UI_Script.get()) top->UI_Init(TOP_UI_TYPE::NONE, this);
  store().DefenseMode_Additional();
  Player_UI_Init();
  Stage_UI_Init();
  Weapon_Plates();
  object().set_as_last_sibling();
  // The tutorial takes over from here where it has a step in the lobby.
  const int page =
      Lobby_Tutorial_Step(record().Tutorial_Index, Scenario_Clear(kBonusOpenStage), Scenario_Clear(kDefenseOpenStage));
  // This step needs the bare lobby. Resetting the open type here, before the controller leaves
  // IDLE, stops MainMenu_Operation from opening the stage selection or the Defense lobby on top of
  // the tutorial.
  if (page == 12) Link_Script::i().MainMenu_Open_Type = core::MAIN_MENU_OPEN_TYPE::MAIN_MENU_UI;
  // A negative page means that the tutorial has no step in the lobby now.
  if (page >= 0) Link_Script::i().Tutorial_Panel(page);
}

void MAINMENU_UI_Script::Weapon_Plates() {
  const auto& slots = record().User_Weapon_Slot;
  for (size_t i = 0; i < slots.size(); ++i) {
    // Objects are numbered from 1 and slots from 0, so slot 0 fills "Weapon_Slot_1_Plate" and
    // "Weapon_Slot_1_Name".
    const std::string n = std::to_string(i + 1);
    engine::GameObject* plate = object().find_descendant("Weapon_Slot_" + n + "_Plate");
    // A slot whose number has no row in the weapon table gives null. Its plate is then hidden and
    // its name text left as it was.
    const data::cWeapon_Attribute* row = data::DataTables::instance().Data_CSVTable().Find_Weapon_Attribute(slots[i]);
    if (plate) plate->set_active(row != nullptr);
    if (row) Show_Plain_Text(object().find_descendant("Weapon_Slot_" + n + "_Name"), row->Name);
  }
}

void MAINMENU_UI_Script::Player_UI_Init() {
  const auto& r = record();
  // At least 1, because the level multiplies into the divisor below and a level of 0 would divide
  // by zero.
  const int level = std::max(1, r.User_Level);
  // Each level asks for its number times 1000. At level 3 that is 3000, so 1500 points fill half
  // the bar and the text shows 50 percent.
  const double need = static_cast<double>(level) * 1000.0;
  const double share = std::clamp(static_cast<double>(r.User_Exp) / need, 0.0, 1.0);
  // "Lv" sits on its own label above; this one carries the number.
  Show_Plain_Text(Player_Level_Text.get(), std::to_string(r.User_Level));
  Show_Plain_Text(Player_Exp_Text.get(),
                  Link_Script::String_Format(core::STRING_FORMAT::FLOAT_3, static_cast<double>(r.User_Exp) / need * 100.0) + " %");
  if (engine::GameObject* bar = Player_Exp_Bar.get()) {
    // The bar may be built as a filled image or as a slider; whichever component it has gets the
    // same share from 0 to 1.
    if (auto* img = bar->get_component<engine::ui::Image>()) img->fill_amount = static_cast<float>(share);
    if (auto* slider = bar->get_component<engine::ui::Slider>()) slider->set_value(static_cast<float>(share));
  }
}

void MAINMENU_UI_Script::Stage_UI_Init() {
  auto& r = record();
  Show_Plain_Text(Bonus_Playable_Count.get(), std::to_string(r.Bonus_Count) + " / " + std::to_string(kBonusRunsPerDay));
  if (Scenario_Clear(kBonusOpenStage)) {
    show(Bonus_Lock_OJ, false);
    show(Bonus_Playable_OJ, true);
    show(Bonus_Timer_OJ, false);
    // Hiding the confirm cover also disarms the two-tap start of Bonus mode, since Button_Up_Event
    // reads this object's visibility as its state. Any redraw of this screen while the mode is
    // open therefore asks for the first tap again.
    show(Bonus_Confirm_OJ, false);
    show(New_Bonus_OJ, r.New_Bonus_Stage);
  } else {
    show(Bonus_Lock_OJ, true);
    show(Bonus_Playable_OJ, false);
    show(Bonus_Timer_OJ, false);
    show(New_Bonus_OJ, false);
  }
  // Runs after the lock branch because it overrides it: with no plays left, the playable mark
  // gives way to the countdown to midnight.
  if (r.Bonus_Count <= 0) {
    show(Bonus_Playable_OJ, false);
    show(Bonus_Timer_OJ, true);
  }
  Show_Plain_Text(Max_Stage_Text.get(), Chapter_Stage_Text(store().Last_Stage_Return(), data::kScenarioStagesPerChapter));
  // Limits the index to the four difficulties, so the text key stays within 680 to 683 even when
  // the record holds another value.
  const int difficulty = std::clamp(static_cast<int>(r.Last_Stage_Difficulty), 0, 3);
  Show_Text_Key(Difficulty_Localizer.get(), 680 + difficulty);
  // The difficulty badge appears only above EASY. NONE is excluded by name so that it does not
  // count as a high difficulty.
  show(Stage_Difficulty_OJ, r.Last_Stage_Difficulty > STAGE_DIFFICULTY::EASY && r.Last_Stage_Difficulty != STAGE_DIFFICULTY::NONE);
  if (Scenario_Clear(kDefenseOpenStage)) {
    show(Defense_Lock_OJ, false);
    show(New_Defense_OJ, r.New_Defense_Mode);
  } else {
    show(Defense_Lock_OJ, true);
    show(New_Defense_OJ, false);
  }
  Show_Plain_Text(Defense_Stage_Text.get(), Chapter_Stage_Text(store().Last_Defense_Return(), data::kDefenseStagesPerChapter));
  // Under a lock cover only the unlock condition reads.
  const bool defense_open = Scenario_Clear(kDefenseOpenStage);
  show(Defense_Stage_Text, defense_open);
  if (engine::GameObject* caption = object().find_descendant("Defense_Stage_Caption")) caption->set_active(defense_open);
  // The condition is built from the constant, "1-7" for Defense and "1-5" for Bonus, so the text
  // follows when the opening stage changes.
  Show_Text_Key(object().find_descendant("Defense_Lock_Text"), 639, {core::FormatArg("1-" + std::to_string(kDefenseOpenStage))});
  Show_Text_Key(object().find_descendant("Bonus_Lock_Text"), 639, {core::FormatArg("1-" + std::to_string(kBonusOpenStage))});
}

// The full refresh of the lobby's badges. The controller calls it when the entry chain ends, and
// the attendance and stage pass callbacks call it again, since what was done there can change a
// badge.
void MAINMENU_UI_Script::Object_UI_Init() {
  Stage_UI_Init();
  auto& r = record();
  Show_Text_Key(AD_ContentText.get(), r.AD_Package ? 562 : 365);
  show(New_Attendance_OJ, store().Attendance_Unlock_Check());
  // One stage in state CLEAR, at any of the four difficulties, lights the badge. Both scans stop
  // at the first hit.
  bool pass = false;
  for (int d = 0; d < 4 && !pass; ++d) {
    for (int s = 1; s <= data::GameConst::Scenario_Data_Loop_Count && !pass; ++s) {
      pass = store().Pass_State_Return(s, static_cast<STAGE_DIFFICULTY>(d)) == save::PASS_STATE::CLEAR;
    }
  }
  // Skipped altogether when the scenario scan has already found one.
  for (int d = 0; d < 4 && !pass; ++d) {
    for (int s = 1; s <= data::GameConst::Defense_Data_Loop_Count && !pass; ++s) {
      pass = store().Defense_Pass_State_Return(s, static_cast<STAGE_DIFFICULTY>(d)) == save::PASS_STATE::CLEAR;
    }
  }
  show(New_Pass_OJ, pass);
}

void MAINMENU_UI_Script::AD_Timer_Operation() {
  const engine::LocalDateTime now = engine::platform().local_now();
  // Counts down to midnight of the device's local clock, read afresh on each call instead of being
  // run down from a stored value.
  const int64_t left = Seconds_To_Midnight(now.hour, now.minute, now.second);
  // This runs on each update, but the remaining seconds change once a second, so the label is
  // rebuilt only then.
  if (left != shown_timer_) {
    shown_timer_ = left;
    Show_Plain_Text(Bonus_Timer_Text.get(), Timer_Text(left));
  }
  const int hp = record().User_HP;
  // Health is watched the same way, so a change shows up without anyone calling the screen.
  if (hp != shown_hp_) {
    shown_hp_ = hp;
    Show_Plain_Text(Player_HP_Text.get(), std::to_string(hp) + " / " + std::to_string(save::SAVE_GAME_DATA::kHpMax));
  }
}

void MAINMENU_UI_Script::update() {
  AD_Timer_Operation();
  Panel_Script::update();  // the back key, while the lobby is the top-most panel
}

void MAINMENU_UI_Script::Button_Up_Event(const std::string& name) {
  // First_Awake_Init sets this reference. Until then, or once the controller is gone, taps do
  // nothing.
  MAINMENU_Script* menu = MainMenu_Script.get();
  if (!menu) return;
  if (name == "Game_Exit_Button") {
    menu->Game_Exit_UI_Panel();
  } else if (name == "Top_Option_Button" || name == "Option_Button") {
    menu->Option_UI_Panel();
  } else if (name == "Shop_Weapon_Button") {
    menu->Weapon_Shop_UI_Panel();
  } else if (name == "Shop_Goods_Button") {
    // Both shop buttons open the package tab. The flag only decides whether closing the shop
    // restarts the entry chain: this button does, the package button does not.
    menu->Goods_Shop_UI_Panel(true);
  } else if (name == "Package_Button") {
    menu->Goods_Shop_UI_Panel(false);
  } else if (name == "Mission_Button") {
    menu->Mission_UI_Panel();
  } else if (name == "AD_Free_Button") {
    // Set before the opener runs, so the value is already in place when the panel is created.
    Link_Script::i().AD_Tap = core::AD_MAINMENU_OPEN_TAP::LOBBY;
    menu->AD_Free_UI_Panel();
  } else if (name == "Attendance_Button") {
    menu->Attendance_UI_Panel();
  } else if (name == "StagePass_Button") {
    menu->Stage_Pass_UI_Panel();
  } else if (name == "Scenario_Mode_Button") {
    menu->Scenario_Mode_UI_Panel();
  } else if (name == "Defense_Mode_Button") {
    menu->Defense_Mode_Button_Event();
  } else if (name == "Bonus_Mode_Button") {
    // The visible cover means the first tap has been made, so this one starts the ride. The lock
    // and the plays left are checked again inside Bonus_Mode_Button_Event.
    if (shown(Bonus_Confirm_OJ)) {
      menu->Bonus_Mode_Button_Event();
      return;
    }
    auto& r = record();
    // The lock is tested before the plays, so a player who has not opened the mode is told of the
    // stage to clear, not of the daily reset.
    if (!Scenario_Clear(kBonusOpenStage)) {
      Toast(core::TOAST_TYPE::BONUS_STAGE);
      return;
    }
    if (r.Bonus_Count <= 0) {
      Toast(core::TOAST_TYPE::DAILY_RESET);
      return;
    }
    if (r.New_Bonus_Stage) {
      r.New_Bonus_Stage = false;
      store().Save_Data();
      // Must come before the cover is shown below, because this redraw hides the cover and would
      // undo the first tap.
      Stage_UI_Init();
    }
    show(Bonus_Confirm_OJ, true);  // the first tap arms, the second starts
  } else if (name == "Google_Leaderboard_Button") {
    services::SOCIAL_PLATFORMS_Script::LeaderBoard_Show();
  } else if (name == "MoreGame_Button") {
    Link_Script::i().More_Game_Panel();
  }
}

// --- Controller ------------------------------------------------------------------------------------

void MAINMENU_Script::First_Awake_Init() {
  Link_Script& hub = Link_Script::i();
  hub.Canvas_Transform_Init();
  hub.Screen_Resolution_Original();
  auto& r = record();
  // A difficulty already chosen in the hub is kept; only NONE is filled from the save record. The
  // same goes for Defense.
  if (hub.Current_Stage_Difficulty == STAGE_DIFFICULTY::NONE) hub.Current_Stage_Difficulty = r.Last_Stage_Difficulty;
  if (hub.Current_Defense_Difficulty == STAGE_DIFFICULTY::NONE) hub.Current_Defense_Difficulty = r.Last_Defense_Difficulty;
  if (engine::GameObject* panel = world().find("MAINMENU_UI_Panel")) {
    MainMenu_UI_Script = panel->get_component<MAINMENU_UI_Script>();
  }
  if (MAINMENU_UI_Script* ui = MainMenu_UI_Script.get()) {
    // Set before UI_Init, because the screen ignores its buttons without this reference.
    ui->MainMenu_Script = this;
    ui->UI_Init();
  } else {
    engine::log::error("lobby: no MAINMENU_UI_Panel with its screen; the lobby shows nothing");
  }
  core::SoundManager::i().Sound_BG_Play(core::SOUND_BGM_INDEX::INDEX_1, "BGM_Lobby");
  MainMenu_State = MAINMENU_STATE::IDLE;
}

void MAINMENU_Script::MainMenu_Operation() {
  Link_Script& hub = Link_Script::i();
  // Handles one state per call; a state set here is acted on in the next call. The usual path is
  // IDLE, then MISSION_CHECK_INIT and MISSION_CHECK in turn until no popup is left, then
  // MAIN_MENU_INIT and MAIN_MENU.
  switch (MainMenu_State) {
    case MAINMENU_STATE::IDLE: {
      MAINMENU_STATE next = MAINMENU_STATE::MISSION_CHECK_INIT;
      switch (hub.MainMenu_Open_Type) {
        case core::MAIN_MENU_OPEN_TYPE::MAIN_MENU_UI: next = MAINMENU_STATE::MISSION_CHECK_INIT; break;
        case core::MAIN_MENU_OPEN_TYPE::SCENARIO_UI: {
          // The entry chain waits until the player closes the stage selection;
          // if it cannot be shown the chain runs now instead.
          const bool opened = Scenario_Mode_UI_Panel();
          // Asks for a review when the player comes back from stage 10 and stage 11 is open but
          // not yet cleared on EASY.
          if (hub.Now_Stage_Index == kReviewStage &&
              store().Stage_Clear_State_Return(kReviewStage + 1, STAGE_DIFFICULTY::EASY) == save::STAGE_CLEAR_STATE::UNLOCK) {
            // Asked once: a replay of stage 10 does not ask again.
            engine::Prefs& prefs = save::SAVE_Script::Store();
            // The panel file is checked before the mark is set, so a build without the panel does
            // not use up the one request.
            if (Panel_Ready("1_MainMenu_Prefab/GameReview_UI_Panel") && prefs.get_int(kReviewAskedKey, 0) == 0) {
              // Marked and flushed before the popup opens, so quitting with the popup on screen
              // does not bring it back at the next start.
              prefs.set_int(kReviewAskedKey, 1);
              prefs.flush();
              hub.Review_Panel();
            }
          }
          if (hub.Clear_Difficulty_Check) {
            hub.New_Difficulty_Panel();
            // Cleared once shown, so the next return to the stage selection does not announce the
            // same difficulty again.
            hub.Clear_Difficulty_Check = false;
          }
          // With the panel open the chain skips ahead, because the panel's Button_Ready answers
          // true only in MAIN_MENU. Closing the panel calls Back_To_Chain, and the skipped popups
          // get their turn then.
          next = opened ? MAINMENU_STATE::MAIN_MENU_INIT : MAINMENU_STATE::MISSION_CHECK_INIT;
          break;
        }
        case core::MAIN_MENU_OPEN_TYPE::DEFENSE_UI: {
          // False both when the mode is still locked and when its screen fails to open; either way
          // the popups run now.
          const bool opened = Defense_Mode_Open();
          if (hub.Defense_Difficulty_Check) {
            hub.New_Difficulty_Panel();
            hub.Defense_Difficulty_Check = false;
          }
          next = opened ? MAINMENU_STATE::MAIN_MENU_INIT : MAINMENU_STATE::MISSION_CHECK_INIT;
          break;
        }
        case core::MAIN_MENU_OPEN_TYPE::BONUS_UI: next = MAINMENU_STATE::MAIN_MENU_INIT; break;
      }
      // The request is used up here, so a later pass through IDLE starts at the plain lobby unless
      // something asks for another screen.
      hub.MainMenu_Open_Type = core::MAIN_MENU_OPEN_TYPE::MAIN_MENU_UI;
      MainMenu_State = next;
      break;
    }
    case MAINMENU_STATE::MISSION_CHECK_INIT:
      // Each popup that closes leads back to this state through Back_To_Chain, so waiting popups
      // appear one after another. Only when none opens does the chain go on.
      MainMenu_State = Mission_Complete_Check() ? MAINMENU_STATE::MISSION_CHECK : MAINMENU_STATE::MAIN_MENU_INIT;
      break;
    case MAINMENU_STATE::MISSION_CHECK:
      // A popup that went away without calling back must not hold the lobby.
      if (!waiting_) {
        engine::log::warn("lobby: an entry popup closed without answering; the chain goes on");
        // Returns to the check instead of skipping ahead, so popups still waiting behind the lost
        // one are shown.
        MainMenu_State = MAINMENU_STATE::MISSION_CHECK_INIT;
      }
      break;
    case MAINMENU_STATE::MAIN_MENU_INIT: {
      auto& r = record();
      // Holds back the attendance panel and the update gift until the tutorial index has passed 7.
      // Update_Check stays set meanwhile, so the gift is not lost.
      if (r.Tutorial_Index > 7) {
        Attendance_Panel_Check();
        if (r.Update_Check) {
          // The claim mark and the gold go to storage in the one save.
          r.Update_Check = false;
          store().Reawrad_Data_Save(data::REWARD_TYPE::GOLD, data::GameConst::Update_Reward_Soft);
          PACKAGE_REWARD_INIT_DATA reward;
          reward.Package_Index = -1;
          reward.Value_Gold = data::GameConst::Update_Reward_Soft;
          hub.Reward_Receive_UI_Panel(reward.To_Json(), nullptr);
        }
      }
      // Comes after the attendance check and the gift, so the badges are drawn from the record as
      // those steps left it.
      if (MAINMENU_UI_Script* ui = MainMenu_UI_Script.get()) ui->Object_UI_Init();
      MainMenu_State = MAINMENU_STATE::MAIN_MENU;
      break;
    }
    case MAINMENU_STATE::IN_GAME_MOVE_INIT:
      core::SoundManager::i().Sound_BG_ALL_Stop();
      // Changed before the move is requested, so a further call finds a resting state and does not
      // ask for the scene twice.
      MainMenu_State = MAINMENU_STATE::IN_GAME_MOVE;
      hub.Scene_Move(Scene_Name);
      break;
    case MAINMENU_STATE::MAIN_MENU:
    case MAINMENU_STATE::IN_GAME_MOVE: break;
  }
}

// Only notes the target. The move itself happens in the next MainMenu_Operation, so the panel that
// called this can finish its own button handling first.
void MAINMENU_Script::InGame_Move_Init(const std::string& scene_name) {
  Scene_Name = scene_name;
  MainMenu_State = MAINMENU_STATE::IN_GAME_MOVE_INIT;
}

void MAINMENU_Script::Back_To_Chain() {
  // Lets go of the popup that answered; the next check sets waiting_ again if it opens another.
  waiting_ = nullptr;
  MainMenu_State = MAINMENU_STATE::MISSION_CHECK_INIT;
}

bool MAINMENU_Script::Open_Entry_Popup(std::string_view path, const std::function<void()>& open) {
  engine::GameObject* canvas = Link_Script::i().Canvas_Camera_Type.get();
  if (!canvas || !Panel_Ready(path)) {
    engine::log::error("lobby: entry popup '{}' could not be opened; the chain goes on", path);
    return false;
  }
  // The openers return no object, so the popup is recognised by comparing the canvas's last child
  // before and after the call. This relies on popups being added at the end of the canvas. An
  // empty canvas counts as null.
  engine::GameObject* before = canvas->children().empty() ? nullptr : canvas->children().back();
  open();
  engine::GameObject* after = canvas->children().empty() ? nullptr : canvas->children().back();
  // Nothing new at the end means that no popup came up. Returning false keeps the chain from
  // waiting for an answer that nobody will give.
  if (!after || after == before) {
    engine::log::error("lobby: entry popup '{}' did not appear; the chain goes on", path);
    return false;
  }
  // MISSION_CHECK watches this reference: while it holds, the lobby waits; once the popup is gone
  // without calling back, the chain moves on.
  waiting_ = after;
  return true;
}

bool MAINMENU_Script::Mission_Complete_Check() {
  Link_Script& hub = Link_Script::i();
  // The callbacks below can run after this controller has been destroyed with its scene, so they
  // test this reference before touching any member. The openers further down use the same pattern.
  auto alive = engine::Ref<engine::Component>(this);
  auto back = [this, alive] {
    if (alive) Back_To_Chain();
  };
  // Order of precedence: mission reward, level-up, gifts. One popup opens per call, and one that
  // fails to open falls through to the next kind.
  if (Mission_Complete_Next) {
    if (std::optional<engine::Json> reward = Mission_Complete_Next()) {
      if (Open_Entry_Popup(kMissionRewardPanel, [&] { hub.Mission_Reward_UI_Panel(*reward, back); })) return true;
    }
  }
  if (hub.Player_LevelUp_Check()) {
    auto closed = [this, alive](bool) {
      if (!alive) return;
      // The level and experience labels are redrawn before the chain resumes, so the lobby already
      // shows the new level under whatever opens next.
      if (MAINMENU_UI_Script* ui = MainMenu_UI_Script.get()) ui->Player_UI_Init();
      Back_To_Chain();
    };
    if (Open_Entry_Popup(kLevelUpPanel, [&] { hub.Player_LevelUp_UI_Panel(closed); })) return true;
  }
  if (Firebase_Gift_Count && Firebase_Gift_Count() > 0) {
    const bool opened = Open_Entry_Popup(kGiftPanel, [&] { hub.Firebase_Gift_UI_Panel(back); });
    // Cleared only once the popup is up, so a failed opening keeps the gifts for another try.
    // Without clearing, the count would stay above zero and the same popup would open again after
    // each close.
    if (opened && Firebase_Gift_Clear) Firebase_Gift_Clear();
    if (opened) return true;
  }
  return false;
}

void MAINMENU_Script::Attendance_Panel_Check() {
  Link_Script& hub = Link_Script::i();
  // The panel opens by itself once for as long as this flag lives in the hub. The lobby button
  // calls Attendance_UI_Panel directly and is not held back by it.
  if (hub.Attendance_Panel_First_View_Check) return;
  store().Attendance_Day_Check();
  if (!store().Attendance_Unlock_Check()) return;
  // Set only when the panel is about to open. If there was nothing to unlock, a later pass of the
  // chain asks again.
  hub.Attendance_Panel_First_View_Check = true;
  Attendance_UI_Panel();
}

// --- Openers ---------------------------------------------------------------------------------------

bool MAINMENU_Script::Scenario_Mode_UI_Panel() {
  auto alive = engine::Ref<engine::Component>(this);
  Scenario_Menu_Link link;
  link.MainMenu_Script = this;
  // The panel's buttons count only while the controller rests in MAIN_MENU, which keeps taps out
  // during the entry chain and once a scene move has begun.
  link.Button_Ready = [this, alive] { return alive && MainMenu_State == MAINMENU_STATE::MAIN_MENU; };
  link.InGame_Move_Init = [this, alive](const std::string& scene) {
    if (alive) InGame_Move_Init(scene);
  };
  link.Bonus_Mode_Button_Event = [this, alive] {
    if (alive) Bonus_Mode_Button_Event();
  };
  // A missing file and a failed opening both end as null, so the player gets the same note and the
  // caller the same false. The second argument runs when the panel closes and resumes the entry
  // chain.
  SCENARIO_UI_Script* panel = Panel_Ready(kScenarioPanel) ? Open_Scenario_UI_Panel(std::move(link), [this, alive] {
    if (alive) Back_To_Chain();
  }) : nullptr;
  if (!panel) {
    engine::log::warn("lobby: the stage selection could not be opened");
    Screen_Missing_Note(kNameScenario);
    return false;
  }
  return true;
}

bool MAINMENU_Script::Defense_Mode_UI_Panel() {
  // The opener is a hook filled from elsewhere, so an unset hook is treated like a missing panel
  // file.
  if (!Defense_UI_Open || !Panel_Ready(kDefensePanel)) {
    engine::log::error("lobby: the Defense lobby could not be opened");
    return false;
  }
  auto alive = engine::Ref<engine::Component>(this);
  // The Defense lobby asks the same of the lobby as the stage selection.
  Scenario_Menu_Link link;
  link.MainMenu_Script = this;
  link.Button_Ready = [this, alive] { return alive && MainMenu_State == MAINMENU_STATE::MAIN_MENU; };
  link.InGame_Move_Init = [this, alive](const std::string& scene) {
    if (alive) InGame_Move_Init(scene);
  };
  link.Bonus_Mode_Button_Event = [this, alive] {
    if (alive) Bonus_Mode_Button_Event();
  };
  return Defense_UI_Open(std::move(link), [this, alive] {
    if (alive) Back_To_Chain();
  });
}

void MAINMENU_Script::Weapon_Shop_UI_Panel() {
  auto alive = engine::Ref<engine::Component>(this);
  Link_Script::i().Weapon_Shop_UI_Panel(static_cast<int>(WEAPON_SLOT_KIND::SLOT_1), this, [this, alive] {
    if (alive) Back_To_Chain();
  }, static_cast<int>(WEAPON_MODE_KIND::NORMAL), 1);
}

void MAINMENU_Script::Goods_Shop_UI_Panel(bool with_callback) {
  auto alive = engine::Ref<engine::Component>(this);
  // Stays empty for the package button, so closing the shop then calls nothing back.
  core::Delegate_Void closed;
  if (with_callback) {
    closed = [this, alive] {
      if (alive) Back_To_Chain();
    };
  }
  Link_Script::i().Goods_Shop_UI_Panel(static_cast<int>(GOODS_SHOP_TYPE::PACKAGE_TAP), closed,
                                       static_cast<int>(GOODS_SHOP_MODE_TYPE::NORMAL));
}

void MAINMENU_Script::Mission_UI_Panel() {
  auto alive = engine::Ref<engine::Component>(this);
  Link_Script::i().Mission_UI_Panel(static_cast<int>(MISSION_UI_TYPE::REPEAT), [this, alive](int navigation) {
    if (alive) Mission_UI_Panel_Delegate(navigation);
  });
}

void MAINMENU_Script::Mission_UI_Panel_Delegate(int navigation) {
  switch (static_cast<data::MISSION_NAVIGATION>(navigation)) {
    case data::MISSION_NAVIGATION::SCENARIO_UI:
      // The state is set before the panel opens because its Button_Ready needs MAIN_MENU. The
      // entry chain is not resumed here; the opened panel does that when it closes.
      MainMenu_State = MAINMENU_STATE::MAIN_MENU;
      Scenario_Mode_UI_Panel();
      break;
    case data::MISSION_NAVIGATION::BONUS_MODE_UI:
      // Must precede the call: a ride that starts sets IN_GAME_MOVE_INIT, and assigning MAIN_MENU
      // afterwards would cancel the move.
      MainMenu_State = MAINMENU_STATE::MAIN_MENU;
      Bonus_Mode_Button_Event();
      break;
    case data::MISSION_NAVIGATION::WEAPON_SHOP_UI:
      MainMenu_State = MAINMENU_STATE::MAIN_MENU;
      Weapon_Shop_UI_Panel();
      break;
    case data::MISSION_NAVIGATION::DEFENSE_UI:
      MainMenu_State = MAINMENU_STATE::MAIN_MENU;
      Defense_Mode_Button_Event();
      break;
    case data::MISSION_NAVIGATION::MAINMENU_UI:
    // A plain close, or a target not listed above, resumes the chain, which also picks up a
    // mission reward that became due meanwhile.
    default: Back_To_Chain(); break;
  }
}

void MAINMENU_Script::Attendance_UI_Panel() {
  // The callback holds a reference to the screen instead of this controller, as the badge refresh
  // is all it needs. If the screen is gone by then, it does nothing.
  auto ui = engine::Ref<MAINMENU_UI_Script>(MainMenu_UI_Script.get());
  Link_Script::i().Attendance_UI_Panel([ui] {
    if (MAINMENU_UI_Script* s = ui.get()) s->Object_UI_Init();
  });
}

void MAINMENU_Script::Stage_Pass_UI_Panel() {
  // Every claim and the close refresh the lobby's pass badge.
  auto ui = engine::Ref<MAINMENU_UI_Script>(MainMenu_UI_Script.get());
  Open_Stage_Pass_UI_Panel(this, [ui] {
    if (MAINMENU_UI_Script* s = ui.get()) s->Object_UI_Init();
  });
}

void MAINMENU_Script::AD_Free_UI_Panel() {
  Link_Script::i().AD_Free_UI_Panel(nullptr);
}

void MAINMENU_Script::Option_UI_Panel() {
  constexpr const char* kPath = "1_MainMenu_Prefab/MAINMENU_OPTION_UI_Panel";
  if (!Panel_Ready(kPath)) return Screen_Missing_Note(kNameOptions);
  Link_Script::i().Option_UI_Panel(nullptr);
}

void MAINMENU_Script::Game_Exit_UI_Panel() { core::Open_Game_Exit_Panel(nullptr); }

// --- Modes -----------------------------------------------------------------------------------------

void MAINMENU_Script::Defense_Mode_Button_Event() { Defense_Mode_Open(); }

bool MAINMENU_Script::Defense_Mode_Open() {
  auto& r = record();
  bool turret_granted = false;
  using save::STAGE_CLEAR_STATE;
  using save::WEAPON_BUY_STATE;
  // An empty slot together with the cleared stage means that the turret is still owed. Filling the
  // slot makes the test fail next time, so it is granted once.
  if (r.Car_Weapon_Slot[0] == 0 &&
      store().Defense_Clear_State_Return(data::GameConst::defense_missile_turret_open_stage, STAGE_DIFFICULTY::EASY) ==
          STAGE_CLEAR_STATE::CLEAR) {
    store().Weapon_Buy_State_Change(kMissileTurret, WEAPON_BUY_STATE::BUYOK);
    r.Car_Weapon_Slot[0] = kMissileTurret;
    // Ownership and slot are both changed before this one save, so storage does not hold one
    // without the other.
    store().Save_Data();
    turret_granted = true;
  }
  // Slot 1 alone decides whether the pair is owed. Both weapons become owned, but the right one is
  // put in slot 2 only if that slot is empty, leaving another weapon there in place.
  if (r.Car_Weapon_Slot[1] == 0 &&
      store().Defense_Clear_State_Return(data::GameConst::defense_flamethrower_open_stage, STAGE_DIFFICULTY::EASY) ==
          STAGE_CLEAR_STATE::CLEAR) {
    store().Weapon_Buy_State_Change(kFlameThrowerLeft, WEAPON_BUY_STATE::BUYOK);
    store().Weapon_Buy_State_Change(kFlameThrowerRight, WEAPON_BUY_STATE::BUYOK);
    r.Car_Weapon_Slot[1] = kFlameThrowerLeft;
    if (r.Car_Weapon_Slot[2] == 0) r.Car_Weapon_Slot[2] = kFlameThrowerRight;
    store().Save_Data();
  }
  if (!Scenario_Clear(kDefenseOpenStage)) {
    Toast(core::TOAST_TYPE::DEFENSE_STAGE);
    return false;
  }
  // The mark is cleared on the first entry, so the analytics event is sent then and not on later
  // visits.
  if (r.New_Defense_Mode) {
    r.New_Defense_Mode = false;
    services::Analytics_Event("Defense_Lobby_Entry");
    store().Save_Data();
  }
  const bool opened = Defense_Mode_UI_Panel();
  // Opened after the Defense lobby so that it comes up over that screen and not beneath it.
  if (turret_granted) Link_Script::i().Turret_Receive_Panel();
  return opened;
}

void MAINMENU_Script::Bonus_Mode_Button_Event() {
  auto& r = record();
  // Cleared in memory only; the save in Bonus_Game_Start writes it together with the spent play.
  r.New_Bonus_Stage = false;
  // The lobby button has checked this already, but the mission panel and the stage selection call
  // this method directly, so lock and plays are tested again.
  if (!Scenario_Clear(kBonusOpenStage)) {
    Toast(core::TOAST_TYPE::BONUS_STAGE);
    return;
  }
  if (r.Bonus_Count <= 0) return;
  engine::SceneManager* scenes = engine::SceneManager::current();
  if (!scenes || !scenes->exists(kBonusScene)) {
    // A build without the ride's map keeps the day's play.
    engine::log::error("the Bonus map '{}' is missing; no play is spent", kBonusScene);
    // The redraw hides the confirm cover, so the mode is disarmed and the next tap starts over.
    if (MAINMENU_UI_Script* ui = MainMenu_UI_Script.get()) ui->Stage_UI_Init();
    return;
  }
  Bonus_Game_Start();
}

void MAINMENU_Script::Bonus_Game_Start() {
  auto& r = record();
  Link_Script::i().Game_Mode = core::GAME_MODE::BONUS;
  r.Bonus_Count = save::Add_Clamped(r.Bonus_Count, -1);
  // The play is spent and saved before the scene changes, so leaving during the ride does not give
  // it back.
  store().Save_Data();
  Scene_Name = kBonusScene;
  MainMenu_State = MAINMENU_STATE::IN_GAME_MOVE_INIT;
}

// --- Lobby scene components -------------------------------------------------------------------------

void LOBBY_WEAPON_VIEW_Script::load_fields(const engine::Json& f) {
  // Limited to 0 and 1 because start() uses it directly as an index into the weapon slots.
  Slot = std::clamp(f.value("Slot", Slot), 0, 1);
  Sway = f.value("Sway", Sway);
}

void LOBBY_WEAPON_VIEW_Script::start() {
  const int weapon = record().User_Weapon_Slot[static_cast<size_t>(Slot)];
  const data::cWeapon_Attribute* row = data::DataTables::instance().Data_CSVTable().Find_Weapon_Attribute(weapon);
  // A rifle is the fallback for weapon types without a shape of their own and for a weapon number
  // missing from the table, which also logs a warning.
  combat::GunKind kind = combat::GunKind::rifle;
  if (row) {
    switch (row->Weapon_Type) {
      case data::WEAPON_TYPE::SHOTGUN: kind = combat::GunKind::shotgun; break;
      case data::WEAPON_TYPE::HMG: kind = combat::GunKind::hmg; break;
      case data::WEAPON_TYPE::MACHINE_GUN: kind = combat::GunKind::machine_gun; break;
      default: kind = combat::GunKind::rifle; break;
    }
  } else if (weapon != 0) {
    engine::log::warn("lobby: weapon {} in slot {} is not in the weapon table", weapon, Slot + 1);
  }
  if (weapon == 0) {
    object().set_active(false);  // an empty slot shows nothing
    return;
  }
  // Built as a child, so the rotation set in update() on this object carries the whole gun.
  engine::GameObject& gun = world().create("Lobby_Gun", &object());
  combat::build_gun(gun, kind, false);
  // The second gun starts 2 seconds ahead, which puts the two at different points of the same
  // motion.
  clock_ = Slot == 0 ? 0.0f : 2.0f;  // the two never sway in step
}

namespace {
constexpr float kLean = -28.0f;  // [Units: degrees] about the street's side axis
}  // namespace

void LOBBY_WEAPON_VIEW_Script::update() {
  clock_ += world().time().unscaled_delta_time();
  // Side on, muzzle to the right, rocking gently so the shape reads.
  const float yaw = 90.0f + Sway * std::sin(clock_ * 0.6f);
  // Rocks 6 degrees each way in about 14 seconds. As this differs from the swing, the combined
  // motion does not visibly repeat. In the product below roll is applied first, then yaw, then
  // lean, so the lean stays fixed to the street while the gun turns.
  const float roll = 6.0f * std::sin(clock_ * 0.45f);
  // Leaned back toward the camera, which looks down on the crate.
  object().transform().rotation = glm::angleAxis(glm::radians(kLean), glm::vec3(1, 0, 0)) *
                                  glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)) *
                                  glm::angleAxis(glm::radians(roll), glm::vec3(0, 0, 1));
}

void LOBBY_WALKER_Script::load_fields(const engine::Json& f) {
  Speed = f.value("Speed", Speed);
  Start_Z = f.value("Start_Z", Start_Z);
  End_Z = f.value("End_Z", End_Z);
}

void LOBBY_WALKER_Script::update() {
  engine::GameObject& o = object();
  glm::vec3 p = o.transform().position;
  // The direction follows from the two ends, so a walker can be set to go either way with a
  // positive Speed.
  const float dir = End_Z < Start_Z ? -1.0f : 1.0f;
  p.z += dir * Speed * world().time().delta_time();
  // Past the end, the walker jumps back to the start and the overshoot is dropped. From 10 to -10,
  // a step to -10.1 puts it at 10. The direction is tested too, since otherwise the start itself
  // would count as past the end.
  if ((dir < 0.0f && p.z < End_Z) || (dir > 0.0f && p.z > End_Z)) p.z = Start_Z;
  o.transform().position = p;
}

// --- Registration ---------------------------------------------------------------------------------

void register_mainmenu_components() {
  auto& r = engine::ComponentRegistry::instance();
  r.add<MAINMENU_Script>("MAINMENU_Script");
  r.add<MAINMENU_UI_Script>("MAINMENU_UI_Script");
  r.add<TOP_UI_Script>("TOP_UI_Script");
  r.add<COMING_SOON_Script>("COMING_SOON_Script");
  r.add<LOBBY_WEAPON_VIEW_Script>("LOBBY_WEAPON_VIEW_Script");
  r.add<LOBBY_WALKER_Script>("LOBBY_WALKER_Script");
  // Gifts that came by push wait in the services' inbox and gift map.
  MAINMENU_Script::Firebase_Gift_Count = [] {
    // The inbox is read first so that gifts just arrived are part of the count returned below.
    // Without the service object that step is skipped and only the gifts already in the map are
    // counted.
    if (services::FIREBASE_SDK_Script::exists()) services::FIREBASE_SDK_Script::i().Push_Inbox_Read();
    return services::FIREBASE_GIFT_Script::Firebase_Gift_Count();
  };
  // Mission_Complete_Check calls this hook only after the gift popup has opened.
  MAINMENU_Script::Firebase_Gift_Clear = [] { services::FIREBASE_GIFT_Script::Firebase_Gift_Clear(); };
  register_reward_popup_components();
  register_option_components();
  register_weapon_shop_components();
  register_tutorial_components();
  register_weapon_slot_components();
  register_goods_shop_components();
  register_mission_components();
  register_attendance_components();
  register_stage_pass_components();
}

}  // namespace meta
