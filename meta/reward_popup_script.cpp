/*
 * Runs three popups: one for gaining player levels, one that lists goods received, and one that
 * previews a chapter's reward. Registration ties each panel path to an opener that finds the
 * panel's script and calls its UI_Init; the goods and preview popups get their amounts from JSON
 * through From_Json, while the level-up popup works from the save record. Only the level-up popup
 * changes the save: it pays gold as it opens and a bonus later, when its ad flow reports success.
 * The other two display the amounts they are handed, using Goods_Row to show or hide entries and
 * then Arrange_Row to close the gaps. Each popup keeps a close callback, which runs once the panel
 * has been closed.
 */
#include "meta/reward_popup_script.h"

#include <algorithm>

#include "core/object_sibling_script.h"
#include "core/scene_helpers.h"
#include "core/sound_manager.h"
#include "data/data_tables.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "save/user_save_data_script.h"
#include "services/social_platforms_script.h"
#include "services/ad_max_script.h"

namespace meta {
namespace {

using core::Link_Script;
using core::Show_Plain_Text;
using core::Show_Text_Key;
using save::USER_SAVE_DATA_Script;

using core::helpers::record;

// A missing key or a value that is not a number reads as 0, which Goods_Row later treats as
// nothing to show. The clamp comes before the cast because converting an out-of-range double to
// int is undefined; fractions are cut toward zero, so 2.9 becomes 2.
int Json_Number_Int(const engine::Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return 0;
  const double v = it->get<double>();
  return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
}

using core::helpers::show;
using core::helpers::shown;

std::string Amount(int v) { return Link_Script::String_Format(core::STRING_FORMAT::INTEGER_COMMA, v); }

// Shows a goods row with its amount when the amount is above 0.
void Goods_Row(const engine::Ref<engine::GameObject>& row, const engine::Ref<engine::GameObject>& amount, int value) {
  show(row, value > 0);
  if (value > 0) Show_Plain_Text(amount.get(), Amount(value));
}


// Lines up the shown entries of a row side by side around its centre, so
// hidden goods leave no gaps.
void Arrange_Row(engine::GameObject* row, float gap) {
  // Two passes: the first adds up the widths of the active entries, the second places them from
  // the left edge of that total. Two shown entries 100 wide with a gap of 16 total 216, so x
  // starts at -108; with centred pivots they land at -58 and 58. Both passes must skip the same
  // children, or the row ends up off centre.
  if (!row) return;
  float total = 0.0f;
  int shown = 0;
  for (engine::GameObject* c : row->children()) {
    auto* rt = c->get_component<engine::ui::RectTransform>();
    if (!rt || !c->active_self()) continue;
    total += rt->size_delta.x;
    ++shown;
  }
  if (shown == 0) return;
  total += gap * static_cast<float>(shown - 1);
  float x = -total * 0.5f;
  for (engine::GameObject* c : row->children()) {
    auto* rt = c->get_component<engine::ui::RectTransform>();
    if (!rt || !c->active_self()) continue;
    // The pivot share of the width is added because anchored_position places the pivot, not the
    // left edge.
    rt->anchored_position.x = x + rt->size_delta.x * (rt->pivot.x);
    x += rt->size_delta.x + gap;
  }
}

constexpr float kRowGap = 16.0f;  // [Units: canvas units] between goods in a reward row

}  // namespace

// --- Init records -------------------------------------------------------------------------------

engine::Json PACKAGE_REWARD_INIT_DATA::To_Json() const {
  // The key strings here must match those in From_Json letter for letter; a key that differs on
  // one side reads back as 0 without an error.
  return {{"Package_Index", Package_Index}, {"Value_Coin", Value_Coin},       {"Value_Coin2", Value_Coin2},
          {"Value_Gold", Value_Gold},       {"Value_Grenade", Value_Grenade}, {"Value_Recovery", Value_Recovery},
          {"Weapon1_Type", Weapon1_Type},   {"Weapon2_Type", Weapon2_Type}};
}

PACKAGE_REWARD_INIT_DATA PACKAGE_REWARD_INIT_DATA::From_Json(const engine::Json& j) {
  PACKAGE_REWARD_INIT_DATA d;
  // Arguments that are not a JSON object leave the record at its initial values. Inside an object,
  // a missing key instead sets its field to 0.
  if (!j.is_object()) return d;
  d.Package_Index = Json_Number_Int(j, "Package_Index");
  d.Value_Coin = Json_Number_Int(j, "Value_Coin");
  d.Value_Coin2 = Json_Number_Int(j, "Value_Coin2");
  d.Value_Gold = Json_Number_Int(j, "Value_Gold");
  d.Value_Grenade = Json_Number_Int(j, "Value_Grenade");
  d.Value_Recovery = Json_Number_Int(j, "Value_Recovery");
  d.Weapon1_Type = Json_Number_Int(j, "Weapon1_Type");
  d.Weapon2_Type = Json_Number_Int(j, "Weapon2_Type");
  return d;
}

engine::Json CHAPTER_REWARD_INIT_DATA::To_Json() const {
  return {{"Value_Coin", Value_Coin},       {"Value_Gold", Value_Gold},         {"Value_Coin2", Value_Coin2},
          {"Value_Grenade", Value_Grenade}, {"Value_Recovery", Value_Recovery}, {"Weapon_Type", Weapon_Type}};
}

CHAPTER_REWARD_INIT_DATA CHAPTER_REWARD_INIT_DATA::From_Json(const engine::Json& j) {
  CHAPTER_REWARD_INIT_DATA d;
  if (!j.is_object()) return d;
  d.Value_Coin = Json_Number_Int(j, "Value_Coin");
  d.Value_Gold = Json_Number_Int(j, "Value_Gold");
  d.Value_Coin2 = Json_Number_Int(j, "Value_Coin2");
  d.Value_Grenade = Json_Number_Int(j, "Value_Grenade");
  d.Value_Recovery = Json_Number_Int(j, "Value_Recovery");
  d.Weapon_Type = Json_Number_Int(j, "Weapon_Type");
  return d;
}

// --- The level-up rule -----------------------------------------------------------------------------

Level_Up_Result Level_Up_Steps(int level, float exp) {
  // Each level costs its own number times 1000. Level 3 with 7500 experience pays 3000 to reach 4
  // and 4000 to reach 5, then stops because 500 is less than 5000; the result is Before 3, After
  // 5, Exp_Left 500 and gold for two levels.
  Level_Up_Result r;
  // A level below 1 is raised before Before_Level is recorded, so this correction earns no gold.
  // It also keeps the cost of a level above 0.
  level = std::max(1, level);
  r.Before_Level = level;
  // Experience is counted in double so the carry-over stays exact for whole amounts.
  double left = std::max(0.0, static_cast<double>(exp));
  // The step limit bounds the loop for huge or infinite experience. Whatever is not spent stays in
  // Exp_Left, so a later call can carry on from there.
  for (int step = 0; step < kLevelUpStepsMax; ++step) {
    const double need = static_cast<double>(level) * 1000.0;
    if (left < need) break;
    left -= need;
    ++level;
  }
  r.After_Level = level;
  r.Exp_Left = static_cast<float>(left);
  r.Reward_Value = (r.After_Level - r.Before_Level) * kLevelUpGoldPerLevel;
  return r;
}

// --- Level-up popup -------------------------------------------------------------------------------------

PLAYER_LEVE_UP_UI_Script::PLAYER_LEVE_UP_UI_Script() = default;
// Destroying a unique_ptr needs the full type it points to, so the destructor is defined here,
// where Reward_Ad_Flow is complete, since make_unique builds one below.
PLAYER_LEVE_UP_UI_Script::~PLAYER_LEVE_UP_UI_Script() = default;

// Must run before UI_Init, update or a button press, since those use ad_ without testing it.
void PLAYER_LEVE_UP_UI_Script::awake() {
  engine::GameObject& o = object();
  Before_Level_Text = core::Panel_Child(o, "Before_Level_Text");
  After_Level_Text = core::Panel_Child(o, "After_Level_Text");
  Reward_Text = core::Panel_Child(o, "Reward_Text");
  AD_Reward_Text = core::Panel_Child(o, "AD_Reward_Text");
  Inform_Text = core::Panel_Child(o, "Inform_Text");
  Bonus_OJ = core::Panel_Child(o, "Bonus_OJ");
  AD_Button_OJ = core::Panel_Child(o, "AD_Button");
  ad_ = std::make_unique<services::Reward_Ad_Flow>();
  ad_->Analytics_Event = kAdEvent;
  ad_->Music_Name = "BGM_Lobby";
}

// Turns the saved experience into levels and gold. It leaves Before_Level_Value and Reward_Value
// behind for UI_Init's texts, and AD_Reward_Pay works out the bonus from the same Reward_Value.
void PLAYER_LEVE_UP_UI_Script::LevelUp_Data_Save() {
  auto& r = record();
  Before_Level_Value = r.User_Level;
  const Level_Up_Result step = Level_Up_Steps(r.User_Level, r.User_Exp);
  for (int level = step.Before_Level + 1; level <= step.After_Level; ++level) engine::log::info("player level {} reached", level);
  if (step.After_Level > step.Before_Level) {
    services::SOCIAL_PLATFORMS_Script::LeaderBoard_Record(services::LEADER_BOARD_ID::Player_Level, step.After_Level);
  }
  // Written even when no level was gained, so a level below 1 or negative experience in the record
  // is corrected here too.
  r.User_Level = step.After_Level;
  r.User_Exp = step.Exp_Left;
  Reward_Value = step.Reward_Value;
  // Levels and their gold reach storage together.
  r.User_Gold = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(r.User_Gold) + Reward_Value, INT32_MAX));
  USER_SAVE_DATA_Script::i().Save_Data();
}

// The level gold is already paid and saved when the popup appears; the buttons decide only about
// the bonus. LevelUp_Data_Save has to come before the texts, because it sets the values they show
// and the new User_Level read just below.
void PLAYER_LEVE_UP_UI_Script::UI_Init(core::Delegate_Bool Del_Bool) {
  UI_Exit_Bool = std::move(Del_Bool);
  LevelUp_Data_Save();
  const int after = record().User_Level;
  Show_Text_Key(Before_Level_Text.get(), 30, {core::FormatArg(Before_Level_Value)});
  Show_Text_Key(After_Level_Text.get(), 30, {core::FormatArg(after)});
  show(Bonus_OJ, true);
  Show_Plain_Text(Reward_Text.get(), "X " + std::to_string(Reward_Value));
  Show_Plain_Text(AD_Reward_Text.get(), "X " + std::to_string(2 * Reward_Value));
  Show_Text_Key(Inform_Text.get(), 361);
  // Holders of AD_Package start out as having viewed, so AD_Button does nothing for them and the
  // close callback receives true.
  AD_View_Check = record().AD_Package;
  // Without ads the bonus is the player's at once, paid on the next frame.
  if (AD_View_Check) ad_->Press();
  show(AD_Button_OJ, ad_->Button_Visible());
  object().set_as_last_sibling();
  core::SoundManager::i().Sound_SE_Play("Sound_Sweep_Success");
}

void PLAYER_LEVE_UP_UI_Script::update() {
  if (closed_) return;
  // Asked again each frame, as the ad flow's answer can change while the offer is open. It stops
  // once the flow is busy or has ended, or the offer is hidden, so a button hidden by
  // AD_Reward_Pay or Bonus_Decline is not brought back.
  if (shown(Bonus_OJ) && !ad_->Busy() && !ad_->AD_End) show(AD_Button_OJ, ad_->Button_Visible());
  // The single place where the bonus is paid, both for a watched ad and for the press UI_Init
  // makes for AD_Package holders.
  if (ad_->Update()) AD_Reward_Pay();
  Panel_Script::update();
}

// Adds twice the level gold on top of what opening the popup paid. With a Reward_Value of 500, the
// player got 500 at opening and gets 1000 here. The sum is made in 64 bits and capped at
// INT32_MAX, so a very large balance cannot wrap to a negative one.
void PLAYER_LEVE_UP_UI_Script::AD_Reward_Pay() {
  AD_View_Check = true;
  auto& r = record();
  const int bonus = 2 * Reward_Value;
  r.User_Gold = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(r.User_Gold) + bonus, INT32_MAX));
  USER_SAVE_DATA_Script::i().Save_Data();
  // Hiding the offer also changes what OK_Button does: the next press closes the popup instead of
  // declining.
  show(Bonus_OJ, false);
  show(AD_Button_OJ, false);
  Show_Text_Key(Inform_Text.get(), 90);
  // AD_Package holders see the combined total in this popup, 1500 in the example above; others get
  // a separate result panel that lists just the bonus.
  if (r.AD_Package) {
    Show_Plain_Text(Reward_Text.get(), "X " + std::to_string(3 * Reward_Value));
  } else {
    Link_Script::i().Ads_Result_UI_Panel({{"Value_Coin", 0}, {"Value_Gold", bonus}, {"Value_Coin2", 0}}, nullptr);
  }
}

// Pays nothing and leaves AD_View_Check as it was. With Bonus_OJ hidden, AD_Button is ignored and
// the next OK_Button press closes the popup.
void PLAYER_LEVE_UP_UI_Script::Bonus_Decline() {
  show(Bonus_OJ, false);
  show(AD_Button_OJ, false);
  Show_Text_Key(Inform_Text.get(), 90);
}

void PLAYER_LEVE_UP_UI_Script::Button_Up_Event(const std::string& name) {
  if (closed_) return;
  if (name == "AD_Button") {
    if (shown(Bonus_OJ) && !AD_View_Check) ad_->Press();
  } else if (name == "OK_Button") {
    // While the offer shows, the first press only declines it.
    if (shown(Bonus_OJ) && !ad_->Busy()) {
      Bonus_Decline();
      return;
    }
    if (ad_->Busy()) return;  // an ad is on its way; its reward must land here
    // The callback and the viewed flag are moved to locals before Panel_Close, so calling exit
    // afterwards does not depend on the panel's members. Clearing the member also keeps the
    // callback from running twice.
    auto exit = std::move(UI_Exit_Bool);
    UI_Exit_Bool = nullptr;
    const bool viewed = AD_View_Check;
    Panel_Close();
    if (exit) exit(viewed);
  }
}

// --- Reward popup -------------------------------------------------------------------------------------

void PACKAGE_REWARD_UI_Script::awake() {
  engine::GameObject& o = object();
  Title_Text = core::Panel_Child(o, "Title_Text");
  for (auto [ref, name] : {std::pair{&Coin_OJ, "Coin_OJ"}, {&Coin_Amount, "Coin_Amount"}, {&Coin2_OJ, "Coin2_OJ"},
                           {&Coin2_Amount, "Coin2_Amount"}, {&Gold_OJ, "Gold_OJ"}, {&Gold_Amount, "Gold_Amount"},
                           {&Grenade_OJ, "Grenade_OJ"}, {&Grenade_Amount, "Grenade_Amount"}, {&Recovery_OJ, "Recovery_OJ"},
                           {&Recovery_Amount, "Recovery_Amount"}, {&Weapon1_OJ, "Weapon1_OJ"}, {&Weapon2_OJ, "Weapon2_OJ"},
                           {&AD_OJ, "AD_OJ"}}) {
    *ref = core::Panel_Child(o, name);
  }
}

// Displays goods without paying them, so the caller has to have granted them itself.
void PACKAGE_REWARD_UI_Script::UI_Init(const PACKAGE_REWARD_INIT_DATA& data, core::Delegate_Void Del_Void) {
  Reward_Init_Data = data;
  UI_Exit_Void = std::move(Del_Void);
  engine::Time& time = world().time();
  // Resume records that the world was paused when the popup opened. Time then runs at normal speed
  // until the popup is closed by a button, which sets the scale back to 0; any other scale is left
  // alone.
  Resume = time.time_scale() == 0.0f;
  if (Resume) time.set_time_scale(1.0f);
  // Package_Index -1 and -2 each choose their own title; every other value, including the 0 read
  // from a missing key, gets text 360.
  const int title = data.Package_Index == -1 ? 610 : data.Package_Index == -2 ? 478 : 360;
  Show_Text_Key(Title_Text.get(), title);
  for (auto* o : {&Coin_OJ, &Coin2_OJ, &Gold_OJ, &Grenade_OJ, &Recovery_OJ, &Weapon1_OJ, &Weapon2_OJ, &AD_OJ}) show(*o, false);
  Goods_Row(Coin_OJ, Coin_Amount, data.Value_Coin);
  Goods_Row(Coin2_OJ, Coin2_Amount, data.Value_Coin2);
  Goods_Row(Gold_OJ, Gold_Amount, data.Value_Gold);
  Goods_Row(Grenade_OJ, Grenade_Amount, data.Value_Grenade);
  Goods_Row(Recovery_OJ, Recovery_Amount, data.Value_Recovery);
  // Has to follow the Goods_Row calls, because Arrange_Row measures only the entries that are
  // active at that moment.
  Arrange_Row(object().find_descendant("Goods_Row"), kRowGap);
  core::SoundManager::i().Sound_SE_Play("Sound_Sweep_Success");
  object().set_as_last_sibling();
}

void PACKAGE_REWARD_UI_Script::Button_Up_Event(const std::string& name) {
  if (closed_ || (name != "OK_Button" && name != "Exit_Button")) return;
  // The pause is restored before the exit callback runs, so the callback finds time stopped as it
  // was before the popup, and a scale it sets itself is not overwritten.
  if (Resume) world().time().set_time_scale(0.0f);
  auto exit = std::move(UI_Exit_Void);
  UI_Exit_Void = nullptr;
  Panel_Close();
  if (exit) exit();
}

// --- Chapter reward preview ---------------------------------------------------------------------------------

bool Chapter_Weapon_Card(int id, Weapon_Card& out) {
  // The number range picks the table: 1-19 Defense weapons, 21-999 and above 1000 the general
  // weapon table. The ids 0, 20, 1000 and negative ones belong to no range and give false. When
  // the result is false, `out` is left untouched.
  const auto& tables = data::DataTables::instance().Data_CSVTable();
  // Generic because the tables return different row types that share these three fields; a null
  // row means the id was not found.
  auto fill = [&](const auto* row) {
    if (!row) return false;
    out.Name = row->Name;
    out.UI_Img = row->UI_Img;
    out.Grade_Img = row->Grade_Img;
    return true;
  };
  if (id > 1000) return fill(tables.Find_Weapon_Attribute(id));
  if (id >= 1 && id <= 19) return fill(tables.Find_Defense_Weapon_Attribute(id));
  if (id >= 21 && id <= 999) {
    // The general table is asked first, so an id present in both tables takes its card from there.
    if (fill(tables.Find_Weapon_Attribute(id))) return true;
    return fill(tables.Find_Car_Weapon_Attribute(id));  // the car weapons 21-23 live in their own table
  }
  return false;
}

void CHAPTER_REWARD_UI_PANEL_Script::awake() {
  engine::GameObject& o = object();
  for (auto [ref, name] : {std::pair{&Coin_OJ, "Coin_OJ"}, {&Coin_Amount, "Coin_Amount"}, {&Coin2_OJ, "Coin2_OJ"},
                           {&Coin2_Amount, "Coin2_Amount"}, {&Gold_OJ, "Gold_OJ"}, {&Gold_Amount, "Gold_Amount"},
                           {&Grenade_OJ, "Grenade_OJ"}, {&Grenade_Amount, "Grenade_Amount"}, {&Recovery_OJ, "Recovery_OJ"},
                           {&Recovery_Amount, "Recovery_Amount"}, {&Weapon1_OJ, "Weapon1_OJ"}, {&Weapon1_Img, "Weapon1_Img"},
                           {&Weapon1_Name, "Weapon1_Name"}, {&Weapon1_Grade, "Weapon1_Grade"}}) {
    *ref = core::Panel_Child(o, name);
  }
}

// Shows what a chapter would give and changes nothing in the save. The weapon entry is hidden
// first and comes back only if a card is found, so a Weapon_Type of 0 or an unknown id leaves just
// the goods.
void CHAPTER_REWARD_UI_PANEL_Script::UI_Init(const CHAPTER_REWARD_INIT_DATA& data, core::Delegate_Void Del_Void) {
  Reward_Init_Data = data;
  UI_Exit_Void = std::move(Del_Void);
  for (auto* o : {&Coin_OJ, &Coin2_OJ, &Gold_OJ, &Grenade_OJ, &Recovery_OJ, &Weapon1_OJ}) show(*o, false);
  Goods_Row(Coin_OJ, Coin_Amount, data.Value_Coin);
  Goods_Row(Coin2_OJ, Coin2_Amount, data.Value_Coin2);
  Goods_Row(Gold_OJ, Gold_Amount, data.Value_Gold);
  Goods_Row(Grenade_OJ, Grenade_Amount, data.Value_Grenade);
  Goods_Row(Recovery_OJ, Recovery_Amount, data.Value_Recovery);
  Weapon_Card card;
  if (Chapter_Weapon_Card(data.Weapon_Type, card)) {
    show(Weapon1_OJ, true);
    Link_Script& hub = Link_Script::i();
    if (auto* img = Weapon1_Img ? Weapon1_Img->get_component<engine::ui::Image>() : nullptr) {
      img->set_sprite(hub.UI_Sprite_Load(core::SPRITE_FILE::WEAPON_UI, card.UI_Img).path);
    }
    if (auto* img = Weapon1_Grade ? Weapon1_Grade->get_component<engine::ui::Image>() : nullptr) {
      img->set_sprite(hub.UI_Sprite_Load(core::SPRITE_FILE::MAINMENU_UI, card.Grade_Img).path);
    }
    Show_Plain_Text(Weapon1_Name.get(), card.Name);
  }
  // Placed after the weapon block so that entries switched on there are already active when the
  // row is measured.
  Arrange_Row(object().find_descendant("Goods_Row"), kRowGap);
  core::OBJECT_SIBLING_Script::i().OJ_View(object(), true);
}

void CHAPTER_REWARD_UI_PANEL_Script::Button_Up_Event(const std::string& name) {
  if (closed_ || (name != "OK_Button" && name != "Exit_Button")) return;
  // Same order as in the other popups: take the callback out, close the panel, then call it.
  auto exit = std::move(UI_Exit_Void);
  UI_Exit_Void = nullptr;
  Panel_Close();
  if (exit) exit();
}

// --- Registration ------------------------------------------------------------------------------------------

void register_reward_popup_components() {
  auto& r = engine::ComponentRegistry::instance();
  r.add<PLAYER_LEVE_UP_UI_Script>("PLAYER_LEVE_UP_UI_Script");
  r.add<PACKAGE_REWARD_UI_Script>("PACKAGE_REWARD_UI_Script");
  r.add<CHAPTER_REWARD_UI_PANEL_Script>("CHAPTER_REWARD_UI_PANEL_Script");

  // The JSON argument is ignored, since this popup takes everything from the save record. The
  // opener's close callback takes an int, so the viewed flag is passed on as 1 or 0.
  Link_Script::Register_Panel(PLAYER_LEVE_UP_UI_Script::kPath, [](engine::GameObject& p, const engine::Json&, auto close) {
    auto* s = p.get_component<PLAYER_LEVE_UP_UI_Script>();
    if (!s) {
      engine::log::error("level-up panel has no PLAYER_LEVE_UP_UI_Script");
      return;
    }
    core::Delegate_Bool exit;
    if (close) exit = [close](bool viewed) { close(viewed ? 1 : 0); };
    s->UI_Init(std::move(exit));
  });
  Link_Script::Register_Panel(PACKAGE_REWARD_UI_Script::kPath, [](engine::GameObject& p, const engine::Json& a, auto close) {
    auto* s = p.get_component<PACKAGE_REWARD_UI_Script>();
    if (!s) {
      engine::log::error("reward panel has no PACKAGE_REWARD_UI_Script");
      return;
    }
    core::Delegate_Void exit;
    // Without a close callback, exit stays empty, which Button_Up_Event tests for before calling
    // it. The result is a constant 0, as this popup offers no choice to report.
    if (close) exit = [close] { close(0); };
    s->UI_Init(PACKAGE_REWARD_INIT_DATA::From_Json(a), std::move(exit));
  });
  Link_Script::Register_Panel(CHAPTER_REWARD_UI_PANEL_Script::kPath, [](engine::GameObject& p, const engine::Json& a, auto close) {
    auto* s = p.get_component<CHAPTER_REWARD_UI_PANEL_Script>();
    if (!s) {
      engine::log::error("chapter reward panel has no CHAPTER_REWARD_UI_PANEL_Script");
      return;
    }
    core::Delegate_Void exit;
    if (close) exit = [close] { close(0); };
    s->UI_Init(CHAPTER_REWARD_INIT_DATA::From_Json(a), std::move(exit));
  });
}

}  // namespace meta
