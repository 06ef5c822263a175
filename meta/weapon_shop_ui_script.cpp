/*
 * Runs the weapon shop screen, its strip of weapons, the turning model preview and the popup for a
 * received weapon. The weapons and their figures come from the data tables of the current mode,
 * while ownership, levels and money are read from the save store whenever the screen is redrawn. A
 * purchase or upgrade checks the state, takes the money, saves, and then redraws through the same
 * functions that drew the screen at first; update() only slides the gauges and times the upgrade
 * effect. The mode has to be set and the list built before a redraw, because the selection is an
 * index into that list. Shop and popup share one preview rig, so the order in which they clear it
 * and run their callbacks matters.
 */
#include "meta/weapon_shop_ui_script.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "core/scene_helpers.h"
#include "core/sound_manager.h"
#include "data/data_tables.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "meta/mission_script.h"
#include "meta/shop_ui_common.h"
#include "save/user_save_data_script.h"
#include "services/analytics.h"

namespace meta {
namespace {

using namespace shop;
using save::WEAPON_BUY_STATE;
using core::Link_Script;

using core::helpers::tables;

// The number of upgrade rows these two weapons have sets the level cap for their whole mode, so
// adding or removing rows for either one moves the cap of the other weapons too.
constexpr int kScenarioCapWeapon = 1000, kDefenseCapWeapon = 11;
constexpr int kUnsoldScenarioRows = 2;  // the door gun and the prototype close the table
constexpr int kNewWeaponKey = 649, kNewDefenseWeaponKey = 758, kUnlockKey = 639, kReceivedKey = 657;
constexpr int kWeaponClassKeys[] = {766, 767, 768, 769, 770, 771, 772};  // by WEAPON_TYPE
constexpr float kGaugeRate = 10.0f;  // [Units: 1/s] share of the gap a bar closes per second

// Works for both weapon tables because they share these column names. The coin price is passed in,
// since its column is Coin_Price in one table and Coin2_Price in the other.
template <class Row>
Shop_Weapon From_Row(const Row& row, int coin_price) {
  Shop_Weapon w;
  w.Index = row.Index;
  w.Weapon_Type = row.Weapon_Type;
  w.Name = row.Name;
  w.UI_Img = row.UI_Img;
  w.Grade_Img = row.Grade_Img;
  w.Coin_Price = coin_price;
  w.Gold_Price = row.Gold_Price;
  w.Bullet_Price = row.Bullet_Price;
  return w;
}

// The coin price is a parameter for the same reason as in From_Row: the scenario table keeps it in
// Upgrade_Price and the defense table in Upgrade_Coin2.
template <class Row>
Shop_Upgrade From_Upgrade(const Row& row, int coin_price) {
  Shop_Upgrade u;
  u.UI_Power = row.UI_Power;
  u.UI_Fire_Speed = row.UI_Fire_Speed;
  u.UI_Aim = row.UI_Aim;
  u.Magazine_MAX = row.Magazine_MAX;
  u.Reload_Time_MAX = row.Reload_Time_MAX;
  u.Coin_Price = coin_price;
  u.Upgrade_Gold = row.Upgrade_Gold;
  return u;
}

// Scans the whole table and counts the rows of one weapon. A weapon without rows gives 0, which
// makes its level cap 0 as well.
int Upgrade_Row_Count(WEAPON_MODE_KIND mode, int weapon) {
  int n = 0;
  if (mode == WEAPON_MODE_KIND::NORMAL) {
    for (const auto& row : tables().Weapon_Upgrade) n += row.Index == weapon ? 1 : 0;
  } else {
    for (const auto& row : tables().DefenseWeapon_Upgrade) n += row.Index == weapon ? 1 : 0;
  }
  return n;
}

// Moves the bar by a share of the remaining gap, so it starts fast and settles slowly. At 60
// frames a second the share is 10/60, about 0.167, and a bar going from 0 to 0.6 gains 0.1 in its
// first frame. The clamp on the share keeps a frame longer than 0.1 s from overshooting: the bar
// then lands on the target.
void Set_Fill(const engine::Ref<engine::GameObject>& o, float target, float dt) {
  if (engine::ui::Image* image = image_of(o)) {
    const float t = std::clamp(kGaugeRate * dt, 0.0f, 1.0f);
    image->fill_amount = std::clamp(image->fill_amount + (target - image->fill_amount) * t, 0.0f, 1.0f);
  }
}

int Held(WEAPON_MODE_KIND mode) { return mode == WEAPON_MODE_KIND::NORMAL ? record().User_Coin : record().User_DCoin; }
// Returns a reference into the save record, so a write through it changes the real balance. The
// caller still has to call Save_Data.
int& Held_Ref(WEAPON_MODE_KIND mode) { return mode == WEAPON_MODE_KIND::NORMAL ? record().User_Coin : record().User_DCoin; }

std::string Class_Name(data::WEAPON_TYPE type) {
  const int i = static_cast<int>(type);
  // The key array is indexed by the enum value, so its order has to follow WEAPON_TYPE. A type
  // outside the array gives an empty string instead of a read past its end.
  if (i < 0 || i >= static_cast<int>(std::size(kWeaponClassKeys))) return {};
  return core::Localize::Format("TEXT", kWeaponClassKeys[i]);
}

}  // namespace

// --- Shop rules --------------------------------------------------------------------------------------

std::vector<Shop_Weapon> Shop_Weapon_List(WEAPON_MODE_KIND mode) {
  // The order of the result is the order of the strip: item n on screen shows entry n, and
  // List_Select_Index counts in it.
  std::vector<Shop_Weapon> list;
  if (mode == WEAPON_MODE_KIND::NORMAL) {
    const auto& rows = tables().Weapon_Attribute;
    // Rows are dropped by position, so a new scenario weapon must go in before the last two rows
    // or it will not be sold. The size test matters because size_t is unsigned: with one row, 1 -
    // 2 would wrap to a huge count.
    const size_t sold = rows.size() > kUnsoldScenarioRows ? rows.size() - kUnsoldScenarioRows : 0;
    for (size_t i = 0; i < sold; ++i) list.push_back(From_Row(rows[i], rows[i].Coin_Price));
  } else {
    for (const auto& row : tables().DefenseWeapon_Attribute) list.push_back(From_Row(row, row.Coin2_Price));
  }
  return list;
}

// The prices on a row are what it costs to leave that level: Upgrade() pays the price on the row
// of the current level to reach the next one. No row for the pair gives nullopt, which callers
// have to test.
std::optional<Shop_Upgrade> Shop_Upgrade_Row(WEAPON_MODE_KIND mode, int weapon, int level) {
  if (mode == WEAPON_MODE_KIND::NORMAL) {
    if (const auto* row = tables().Find_Weapon_Upgrade(weapon, level)) return From_Upgrade(*row, row->Upgrade_Price);
  } else if (const auto* row = tables().Find_Defense_Weapon_Upgrade(weapon, level)) {
    return From_Upgrade(*row, row->Upgrade_Coin2);
  }
  return std::nullopt;
}

// The lower of the mode's cap and the weapon's own row count wins: with 10 rows for the cap weapon
// and 8 for this one, the cap is 8. A row count equals the highest level only while a weapon's
// rows are numbered from 1 without gaps.
int Weapon_Level_Cap(WEAPON_MODE_KIND mode, int weapon) {
  const int mode_cap = Upgrade_Row_Count(mode, mode == WEAPON_MODE_KIND::NORMAL ? kScenarioCapWeapon : kDefenseCapWeapon);
  return std::min(mode_cap, Upgrade_Row_Count(mode, weapon));
}

// In scenario mode the answer for a weapon not yet owned is the same whether it is locked or
// unlocked. In defense mode the range widens once it is unlocked: weapon 14 is refused while
// locked (limit 13) and allowed afterwards (limit 16).
bool Gold_Buy_Allowed(WEAPON_MODE_KIND mode, int weapon, WEAPON_BUY_STATE state) {
  if (state == WEAPON_BUY_STATE::BUYOK) return false;
  if (mode == WEAPON_MODE_KIND::NORMAL) return (weapon >= 1001 && weapon <= 1005) || weapon == 3001 || weapon == 3002;
  return weapon >= 11 && weapon <= (state == WEAPON_BUY_STATE::LOCK ? 13 : 16);
}

// Text for the lock line only; whether a weapon is locked is decided by the store, not here. A
// weapon without an entry gives an empty string, and the info panel then blanks the line.
std::string Unlock_Condition(int weapon) {
  switch (weapon) {
    case 1001: return "EASY 1-7";
    case 1002: return "EASY 4-7";
    case 1003: return "NORMAL 1-7";
    case 1004: return "NORMAL 3-7";
    case 1005: return "NORMAL 5-7";
    case 1006: return "HARD 2-7";
    case 2001: return "HARD 5-7";
    case 2002: return "HELL 2-7";
    case 3001: return "NORMAL 2-7";
    case 3002: return "HARD 1-7";
    case 3003: return "HELL 1-7";
    case 12: return "EASY 3-5";
    case 13: return "NORMAL 1-5";
    case 14: return "NORMAL 4-5";
    case 15: return "HARD 3-5";
    case 16: return "HELL 2-5";
    default: return {};
  }
}

// Keeps one weapon from filling both slots by swapping. With slots {1001, 1002}, putting 1002 into
// slot 0 first moves 1001 to slot 1 and then writes 1002, giving {1002, 1001}. The other slot has
// to be written first, while slot s still holds its old weapon. A slot number other than 0 or 1
// changes nothing.
void Equip_Into_Slot(std::array<int, 2>& slots, int weapon, int s) {
  if (s < 0 || s > 1) return;
  const int other = 1 - s;
  if (slots[static_cast<size_t>(other)] == weapon) slots[static_cast<size_t>(other)] = slots[static_cast<size_t>(s)];
  slots[static_cast<size_t>(s)] = weapon;
}

// --- One strip item -----------------------------------------------------------------------------------

void WEAPON_SHOP_LIST_Script::Find_Fields() {
  // The child lookup runs once per item. The UI methods of the item call this first, so they work
  // in whatever order they are called. Children added or renamed afterwards are not picked up.
  if (found_) return;
  found_ = true;
  engine::GameObject& o = object();
  auto find = [&o](const char* name) { return engine::Ref<engine::GameObject>(o.find_descendant(name)); };
  Select_Img_OJ = find("Select_Img_OJ");
  Weapon_Img = find("Weapon_Img");
  Slot_1_Equip_OJ = find("Slot_1_Equip_OJ");
  Slot_2_Equip_OJ = find("Slot_2_Equip_OJ");
  Lock_Img_OJ = find("Lock_Img_OJ");
  Unlock_Img_OJ = find("Unlock_Img_OJ");
  Weapon_Name_Text = find("Weapon_Name_Text");
  Weapon_Grade = find("Weapon_Grade");
  Level_OJ = find("Level_OJ");
  New_Mark = find("New_Mark");
}

// Any state other than SLOT_1 or SLOT_2 hides both badges, which is how an item loses its badge
// after another weapon is equipped.
void WEAPON_SHOP_LIST_Script::Slot_UI_Init(WEAPON_LIST_SLOT_STATE state) {
  Find_Fields();
  show(Slot_1_Equip_OJ, state == WEAPON_LIST_SLOT_STATE::SLOT_1);
  show(Slot_2_Equip_OJ, state == WEAPON_LIST_SLOT_STATE::SLOT_2);
}

void WEAPON_SHOP_LIST_Script::Weapon_UI_Init(const Shop_Weapon& w) {
  Find_Fields();
  Link_Script& hub = Link_Script::i();
  set_sprite(Weapon_Img, hub.UI_Sprite_Load(core::SPRITE_FILE::WEAPON_UI, w.UI_Img));
  set_sprite(Weapon_Grade, hub.UI_Sprite_Load(core::SPRITE_FILE::MAINMENU_UI, w.Grade_Img));
  set_text(Weapon_Name_Text, w.Name);
}

// Child k stands for level k + 1. With level 3 and count 5, children 0 to 2 are gold, 3 and 4 are
// grey and the rest are switched off. If count exceeds the number of children, the surplus levels
// simply have no dot.
void WEAPON_SHOP_LIST_Script::Level_UI_Init(int level, int count) {
  Find_Fields();
  engine::GameObject* dots = Level_OJ.get();
  if (!dots) return;
  const auto& kids = dots->children();
  for (size_t k = 0; k < kids.size(); ++k) {
    const int n = static_cast<int>(k);
    kids[k]->set_active(n < count);
    if (auto* image = kids[k]->get_component<engine::ui::Image>()) {
      image->color = n < level ? glm::vec4(1.0f, 0.83f, 0.3f, 1.0f) : glm::vec4(0.3f, 0.32f, 0.36f, 1.0f);
    }
  }
}

// --- The preview rig ----------------------------------------------------------------------------------

void WEAPON_OJ_VIEW_Script::awake() {
  // The holder has to be found before the init call below, which walks its children to hide them.
  Model_Holder = engine::Ref<engine::GameObject>(object().find_descendant("Model_Holder"));
  // Made on first use and kept for the whole run: it starts with every model hidden, turning.
  Weapon_OJ_View_Init();
}

// Weapon 0 stands for no model. The turning is left on even then, so a model shown later appears
// at whatever angle the holder has reached.
void WEAPON_OJ_VIEW_Script::Weapon_OJ_View_Init() {
  Weapon_OJ_View_Index_Type(0);
  Rotation_Check = true;
}

void WEAPON_OJ_VIEW_Script::update() {
  if (!Rotation_Check) return;
  // Unscaled time keeps the model turning when the game's time scale is zero. The fmod brings the
  // angle back below 360, so it does not grow and lose float precision over a long run.
  Angle = std::fmod(Angle + kTurnSpeed * world().time().unscaled_delta_time(), 360.0f);
  if (engine::GameObject* holder = Model_Holder.get()) {
    holder->transform().rotation = glm::angleAxis(glm::radians(Angle), glm::vec3(0, 1, 0));
  }
}

// Picks the model by child name: weapon 1001 needs a child called "Weapon_1001" under the holder.
// The other children are switched off in the same pass, so a call with 0 or with an unknown weapon
// leaves the preview empty.
void WEAPON_OJ_VIEW_Script::Weapon_OJ_View_Index_Type(int weapon) {
  engine::GameObject* holder = Model_Holder.get();
  shown_ = 0;
  if (!holder) return;
  const std::string name = "Weapon_" + std::to_string(weapon);
  for (engine::GameObject* model : holder->children()) {
    const bool on = weapon != 0 && model->name() == name;
    model->set_active(on);
    if (on) shown_ = weapon;
  }
  // The warning is given once per weapon, because the info panel asks for the model again on each
  // redraw and would otherwise fill the log.
  if (weapon != 0 && shown_ == 0 && std::find(logged_.begin(), logged_.end(), weapon) == logged_.end()) {
    logged_.push_back(weapon);
    engine::log::warn("weapon preview: no model for weapon {}", weapon);
  }
}

// Returns null when nothing is shown. The first active child is the answer, which holds as long as
// Weapon_OJ_View_Index_Type is what switches the models on and off.
engine::GameObject* WEAPON_OJ_VIEW_Script::Shown_Model() const {
  engine::GameObject* holder = Model_Holder.get();
  if (!holder || shown_ == 0) return nullptr;
  for (engine::GameObject* model : holder->children())
    if (model->active_self()) return model;
  return nullptr;
}

// --- The shop ------------------------------------------------------------------------------------------

void WEAPON_SHOP_UI_Script::awake() {
  using Field = engine::Ref<engine::GameObject> WEAPON_SHOP_UI_Script::*;
  // Pairs a child's name with the member that should refer to it, so that one loop can fill them.
  // A new reference of this kind needs an entry here besides its declaration. Pointers to members
  // belong to no particular object, so one static table serves every shop instance.
  static const std::pair<const char*, Field> kFields[] = {
      {"Power_Value_Text", &WEAPON_SHOP_UI_Script::Power_Value_Text}, {"Power_Gauge_Img", &WEAPON_SHOP_UI_Script::Power_Gauge_Img},
      {"Fire_Speed_Value_Text", &WEAPON_SHOP_UI_Script::Fire_Speed_Value_Text},
      {"Fire_Speed_Gauge_Img", &WEAPON_SHOP_UI_Script::Fire_Speed_Gauge_Img},
      {"Aim_Value_Text", &WEAPON_SHOP_UI_Script::Aim_Value_Text}, {"Aim_Gauge_Img", &WEAPON_SHOP_UI_Script::Aim_Gauge_Img},
      {"Magazine_Value_Text", &WEAPON_SHOP_UI_Script::Magazine_Value_Text},
      {"Magazine_Gauge_Img", &WEAPON_SHOP_UI_Script::Magazine_Gauge_Img},
      {"Reload_Value_Text", &WEAPON_SHOP_UI_Script::Reload_Value_Text}, {"Reload_Gauge_Img", &WEAPON_SHOP_UI_Script::Reload_Gauge_Img},
      {"Next_Power_Value_Text", &WEAPON_SHOP_UI_Script::Next_Power_Value_Text},
      {"Next_Power_Gauge_Img", &WEAPON_SHOP_UI_Script::Next_Power_Gauge_Img},
      {"Next_Fire_Speed_Value_Text", &WEAPON_SHOP_UI_Script::Next_Fire_Speed_Value_Text},
      {"Next_Fire_Speed_Gauge_Img", &WEAPON_SHOP_UI_Script::Next_Fire_Speed_Gauge_Img},
      {"Next_Aim_Value_Text", &WEAPON_SHOP_UI_Script::Next_Aim_Value_Text},
      {"Next_Aim_Gauge_Img", &WEAPON_SHOP_UI_Script::Next_Aim_Gauge_Img},
      {"Weapon_Name_Text", &WEAPON_SHOP_UI_Script::Weapon_Name_Text}, {"Weapon_Level_Text", &WEAPON_SHOP_UI_Script::Weapon_Level_Text},
      {"Weapon_Level_OJ", &WEAPON_SHOP_UI_Script::Weapon_Level_OJ}, {"Weapon_Type_Text", &WEAPON_SHOP_UI_Script::Weapon_Type_Text},
      {"Weapon_Rank_Img", &WEAPON_SHOP_UI_Script::Weapon_Rank_Img},
      {"Reload_Magazine_Value_Text", &WEAPON_SHOP_UI_Script::Reload_Magazine_Value_Text},
      {"Magazine_Price_Text", &WEAPON_SHOP_UI_Script::Magazine_Price_Text},
      {"Reload_Payment_img", &WEAPON_SHOP_UI_Script::Reload_Payment_img},
      {"Upgrade_Button_OJ", &WEAPON_SHOP_UI_Script::Upgrade_Button_OJ},
      {"Upgrade_Button_DCoin_OJ", &WEAPON_SHOP_UI_Script::Upgrade_Button_DCoin_OJ},
      {"Upgrade_Button_Gold_OJ", &WEAPON_SHOP_UI_Script::Upgrade_Button_Gold_OJ},
      {"Equip_Button_OJ", &WEAPON_SHOP_UI_Script::Equip_Button_OJ}, {"Coin_Buy_Button_OJ", &WEAPON_SHOP_UI_Script::Coin_Buy_Button_OJ},
      {"Coin_Buy_Lock_OJ", &WEAPON_SHOP_UI_Script::Coin_Buy_Lock_OJ}, {"Coin_Buy_Unlock_OJ", &WEAPON_SHOP_UI_Script::Coin_Buy_Unlock_OJ},
      {"DCoin_Buy_Button_OJ", &WEAPON_SHOP_UI_Script::DCoin_Buy_Button_OJ},
      {"DCoin_Buy_Lock_OJ", &WEAPON_SHOP_UI_Script::DCoin_Buy_Lock_OJ},
      {"DCoin_Buy_Unlock_OJ", &WEAPON_SHOP_UI_Script::DCoin_Buy_Unlock_OJ},
      {"Gold_Buy_Button_OJ", &WEAPON_SHOP_UI_Script::Gold_Buy_Button_OJ},
      {"Upgrade_Price_Text", &WEAPON_SHOP_UI_Script::Upgrade_Price_Text},
      {"Upgrade_DCoin_Price_Text", &WEAPON_SHOP_UI_Script::Upgrade_DCoin_Price_Text},
      {"Upgrade_Gold_Price_Text", &WEAPON_SHOP_UI_Script::Upgrade_Gold_Price_Text},
      {"Coin_Buy_Price_Text", &WEAPON_SHOP_UI_Script::Coin_Buy_Price_Text},
      {"DCoin_Buy_Price_Text", &WEAPON_SHOP_UI_Script::DCoin_Buy_Price_Text},
      {"Gold_Buy_Price_Text", &WEAPON_SHOP_UI_Script::Gold_Buy_Price_Text},
      {"Upgrade_Effect_OJ", &WEAPON_SHOP_UI_Script::Upgrade_Effect_OJ}, {"Lock_OJ", &WEAPON_SHOP_UI_Script::Lock_OJ},
      {"Lock_Objective_Text", &WEAPON_SHOP_UI_Script::Lock_Objective_Text}, {"Unlock_OJ", &WEAPON_SHOP_UI_Script::Unlock_OJ},
      {"Unlock_Text", &WEAPON_SHOP_UI_Script::Unlock_Text}, {"Buy_Progress_OJ", &WEAPON_SHOP_UI_Script::Buy_Progress_OJ},
      {"Progress_Text", &WEAPON_SHOP_UI_Script::Progress_Text},
      {"Buy_Complete_Panel_OJ", &WEAPON_SHOP_UI_Script::Buy_Complete_Panel_OJ},
      {"Scroll_Rect", &WEAPON_SHOP_UI_Script::Scroll_Rect},
  };
  engine::GameObject& o = object();
  for (const auto& [name, field] : kFields) this->*field = child(o, name);
  // The position in this array has to equal the numeric value of the mode, since Mode_Tab_Init
  // compares the index with current_Mode_Kind.
  const char* modes[2] = {"Mode_Root_Scenario", "Mode_Root_Defense"};
  for (int m = 0; m < 2; ++m) {
    Mode_Root[m] = child(o, modes[m]);
    if (engine::GameObject* root = Mode_Root[m].get()) {
      Active_Mode[m] = engine::Ref<engine::GameObject>(root->find_descendant("Active_Mode"));
      Inactive_Text[m] = engine::Ref<engine::GameObject>(root->find_descendant("Inactive_Text"));
    }
  }
  if (engine::GameObject* top = o.find_descendant("Top_UI")) Top_UI_Script = top->get_component<TOP_UI_Script>();
}

void WEAPON_SHOP_UI_Script::UI_Init(WEAPON_SLOT_KIND slot, engine::Component*, core::Delegate_Void on_close,
                                    WEAPON_MODE_KIND mode, bool show_mode_tabs) {
  UI_Exit_Del = std::move(on_close);
  if (TOP_UI_Script* top = Top_UI_Script.get()) top->UI_Init(TOP_UI_TYPE::BACK_TYPE, this);
  show(Buy_Complete_Panel_OJ, false);
  show(Buy_Progress_OJ, false);
  show(Unlock_OJ, false);
  show(Upgrade_Effect_OJ, false);
  // The mode comes first because the tabs, the list and the info panel read it. The list must then
  // be built before Select_List_Item_Init, which draws the selected entry.
  current_Mode_Kind = mode;
  Mode_Tab_Init(show_mode_tabs);
  List_item_Info_Init(slot, std::nullopt);
  Select_List_Item_Init();
  object().set_as_last_sibling();
}

// Opens the shop on a given weapon. The tabs are shown here in any case, and the SLOT_1 passed
// below has no effect because the focus weapon takes precedence over the slot.
void WEAPON_SHOP_UI_Script::UI_Init(int weapon, core::Delegate_Void on_close, WEAPON_MODE_KIND mode) {
  UI_Exit_Del = std::move(on_close);
  if (TOP_UI_Script* top = Top_UI_Script.get()) top->UI_Init(TOP_UI_TYPE::BACK_TYPE, this);
  show(Buy_Complete_Panel_OJ, false);
  show(Buy_Progress_OJ, false);
  show(Unlock_OJ, false);
  show(Upgrade_Effect_OJ, false);
  current_Mode_Kind = mode;
  Mode_Tab_Init(true);
  List_item_Info_Init(WEAPON_SLOT_KIND::SLOT_1, weapon);
  Select_List_Item_Init();
  object().set_as_last_sibling();
}

// Called with false, it hides both tab roots, but the active marks and colours are still set for
// the current mode.
void WEAPON_SHOP_UI_Script::Mode_Tab_Init(bool shown_tabs) {
  for (int m = 0; m < 2; ++m) {
    show(Mode_Root[m], shown_tabs);
    const bool active = m == static_cast<int>(current_Mode_Kind);
    show(Active_Mode[m], active);
    set_text_color(Inactive_Text[m], active ? kWhite : kInactiveTab);
  }
}

// Rebuilds the list for the current mode and picks the entry to select. Pointers returned earlier
// by Selected() are invalid after this, since list_ is replaced.
void WEAPON_SHOP_UI_Script::List_item_Info_Init(WEAPON_SLOT_KIND slot, std::optional<int> focus_weapon) {
  list_ = Shop_Weapon_List(current_Mode_Kind);
  const auto& r = record();
  const bool normal = current_Mode_Kind == WEAPON_MODE_KIND::NORMAL;
  int items = 0;
  // Counts the strip items by name from 0 until the first missing number, and hides them all so
  // that items left over from a longer list do not stay visible. A gap in the numbering would end
  // the count there.
  for (int n = 0;; ++n) {
    engine::GameObject* item = object().find_descendant("List_Item (" + std::to_string(n) + ")");
    if (!item) break;
    ++items;
    item->set_active(false);
  }
  // Cuts the list to the items that exist. The loop further down relies on this: it uses each item
  // it looks up without a null test.
  if (items < static_cast<int>(list_.size())) {
    engine::log::error("weapon shop: {} weapons to list but {} list items", list_.size(), items);
    list_.resize(static_cast<size_t>(items));
  }
  // A focus weapon comes first; otherwise the weapon equipped in the asked slot is selected, and
  // in defense mode the one in the single defense slot.
  const int wanted = focus_weapon ? *focus_weapon
                     : normal     ? r.User_Weapon_Slot[slot == WEAPON_SLOT_KIND::SLOT_2 ? 1 : 0]
                                  : r.User_Defense_Slot;
  int select = -1;
  for (size_t i = 0; i < list_.size(); ++i) {
    engine::GameObject* item = object().find_descendant("List_Item (" + std::to_string(i) + ")");
    item->set_active(true);
    if (auto* s = item->get_component<WEAPON_SHOP_LIST_Script>()) s->Weapon_UI_Init(list_[i]);
    if (list_[i].Index == wanted) select = static_cast<int>(i);
  }
  // If the wanted weapon is not in the list, the earlier index is kept, and it falls back to 0
  // only when it lies past the end. With an empty list the index is 0 too, and Selected() then
  // returns null.
  if (select >= 0) List_Select_Index = select;
  if (List_Select_Index >= static_cast<int>(list_.size())) List_Select_Index = 0;
  Scroll_To_Selection();
  Weapon_Level_MAX = Upgrade_Row_Count(current_Mode_Kind, normal ? kScenarioCapWeapon : kDefenseCapWeapon);
}

// The strip follows the choice, so a weapon picked with the pad or the keys stays in view.
void WEAPON_SHOP_UI_Script::Scroll_To_Selection() {
  engine::GameObject* scroll = Scroll_Rect.get();
  auto* sr = scroll ? scroll->get_component<engine::ui::ScrollRect>() : nullptr;
  // Maps the index to the range 0 to 1: with 11 weapons, index 5 gives 5/10 = 0.5. The test for
  // more than one entry avoids a division by zero.
  if (sr && list_.size() > 1) sr->set_normalized(true, static_cast<float>(List_Select_Index) / static_cast<float>(list_.size() - 1));
}

// Redraws the state of each strip item from the store: locks, slot badge, New mark, selection
// frame and level dots. Names and pictures are left alone, as List_item_Info_Init sets them when
// the list is built.
void WEAPON_SHOP_UI_Script::List_Item_Init() {
  auto& r = record();
  const bool normal = current_Mode_Kind == WEAPON_MODE_KIND::NORMAL;
  set_sprite(Reload_Payment_img, Link_Script::i().UI_Sprite_Load(core::SPRITE_FILE::MAINMENU_UI, normal ? "Money_Pack_1" : "Coin_Pack_1"));
  bool cleared = false;
  for (size_t i = 0; i < list_.size(); ++i) {
    engine::GameObject* item = object().find_descendant("List_Item (" + std::to_string(i) + ")");
    auto* s = item ? item->get_component<WEAPON_SHOP_LIST_Script>() : nullptr;
    if (!s) continue;
    s->Find_Fields();
    const int w = list_[i].Index;
    const WEAPON_BUY_STATE state = store().Weapon_Buy_State(w);
    show(s->Lock_Img_OJ, state == WEAPON_BUY_STATE::LOCK);
    show(s->Unlock_Img_OJ, state == WEAPON_BUY_STATE::UNLOCK);
    WEAPON_LIST_SLOT_STATE slot = WEAPON_LIST_SLOT_STATE::NONE;
    if (normal) {
      if (r.User_Weapon_Slot[0] == w) slot = WEAPON_LIST_SLOT_STATE::SLOT_1;
      else if (r.User_Weapon_Slot[1] == w) slot = WEAPON_LIST_SLOT_STATE::SLOT_2;
    } else if (r.User_Defense_Slot == w) {
      slot = WEAPON_LIST_SLOT_STATE::SLOT_1;
    }
    s->Slot_UI_Init(slot);
    auto it = r.Weapon_Save_Data.find(w);
    // An equipped weapon loses its New mark here. The mark is read again just below for display,
    // so the badge disappears in the same pass.
    if (slot != WEAPON_LIST_SLOT_STATE::NONE && it != r.Weapon_Save_Data.end() && it->second.New_Mark) {
      it->second.New_Mark = false;
      cleared = true;
    }
    const bool new_mark = state != WEAPON_BUY_STATE::LOCK && it != r.Weapon_Save_Data.end() && it->second.New_Mark;
    show(s->New_Mark, new_mark);
    show(s->Select_Img_OJ, static_cast<int>(i) == List_Select_Index);
    s->Level_UI_Init(store().Weapon_Level(w), Weapon_Level_Cap(current_Mode_Kind, w));
  }
  // Saving once after the loop avoids a write for each cleared mark, and a redraw that cleared
  // nothing writes nothing.
  if (cleared) store().Save_Data();
}

void WEAPON_SHOP_UI_Script::Select_List_Item_Init() {
  // The info panel goes first because it has the store clear the New mark of the selected weapon;
  // the strip is then drawn from the updated record.
  Weapon_Info_UI_Init();
  List_Item_Init();
}

// The pointer leads into list_ and is good only until the list is rebuilt. It is null when the
// list is empty or the index is out of range, so callers test it.
const Shop_Weapon* WEAPON_SHOP_UI_Script::Selected() const {
  if (List_Select_Index < 0 || List_Select_Index >= static_cast<int>(list_.size())) return nullptr;
  return &list_[static_cast<size_t>(List_Select_Index)];
}

// Draws the whole detail side for the selected weapon from the store and the tables. It keeps no
// state between calls apart from the gauge targets, so it can be run again after anything that
// changes money, level or ownership. It also puts the weapon's model back into the preview.
void WEAPON_SHOP_UI_Script::Weapon_Info_UI_Init() {
  const Shop_Weapon* w = Selected();
  if (!w) return;
  auto& r = record();
  const bool normal = current_Mode_Kind == WEAPON_MODE_KIND::NORMAL;
  const WEAPON_BUY_STATE state = store().Weapon_Buy_State(w->Index);
  const int level = store().Weapon_Level(w->Index);
  const int cap = Weapon_Level_Cap(current_Mode_Kind, w->Index);

  // 1. A weapon that has just been earned says so once.
  if (state != WEAPON_BUY_STATE::LOCK) {
    auto it = r.Weapon_Save_Data.find(w->Index);
    // This test has to come before the mark is cleared below, or the notice would never appear. An
    // owned weapon gets its mark cleared without the notice.
    if (state == WEAPON_BUY_STATE::UNLOCK && it != r.Weapon_Save_Data.end() && it->second.New_Mark) {
      show(Unlock_OJ, true);
      core::Show_Text_Key(Unlock_Text.get(), normal ? kNewWeaponKey : kNewDefenseWeaponKey);
    }
    if (it != r.Weapon_Save_Data.end() && it->second.New_Mark) store().Weapon_New_Mark_Change(w->Index, false);
  }

  // 2. The preview shows this weapon's own model.
  WEAPON_OJ_VIEW_Script::i().Weapon_OJ_View_Index_Type(w->Index);

  // 3. Name, class and level.
  Link_Script& hub = Link_Script::i();
  set_text(Weapon_Name_Text, w->Name);
  set_sprite(Weapon_Rank_Img, hub.UI_Sprite_Load(core::SPRITE_FILE::MAINMENU_UI, w->Grade_Img));
  set_text(Weapon_Type_Text, Class_Name(w->Weapon_Type));
  core::Show_Text_Key(Weapon_Level_Text.get(), kLevelKey, {core::FormatArg(level)});
  if (engine::GameObject* dots = Weapon_Level_OJ.get()) {
    const auto& kids = dots->children();
    for (size_t k = 0; k < kids.size(); ++k) {
      const int n = static_cast<int>(k);
      kids[k]->set_active(n < cap);
      if (auto* image = kids[k]->get_component<engine::ui::Image>())
        image->color = n < level ? glm::vec4(1.0f, 0.83f, 0.3f, 1.0f) : glm::vec4(0.3f, 0.32f, 0.36f, 1.0f);
    }
  }

  // 4-5. Figures now and, below the cap, what the next level adds.
  const std::optional<Shop_Upgrade> cur = Shop_Upgrade_Row(current_Mode_Kind, w->Index, level);
  if (!cur) engine::log::error("weapon shop: no upgrade row for weapon {} at level {}", w->Index, level);
  // A next row is looked up only when the current one exists, so wherever next has a value the
  // differences below can read cur without another test.
  const std::optional<Shop_Upgrade> next =
      cur && level < cap ? Shop_Upgrade_Row(current_Mode_Kind, w->Index, level + 1) : std::nullopt;
  for (const auto* o : {&Next_Power_Value_Text, &Next_Power_Gauge_Img, &Next_Fire_Speed_Value_Text, &Next_Fire_Speed_Gauge_Img,
                        &Next_Aim_Value_Text, &Next_Aim_Gauge_Img})
    show(*o, next.has_value());
  if (next) {
    // The text shows the gain while the bar target is the full next value: from power 40 to 46 the
    // text is "+6" and the target 46/300, about 0.153.
    set_text(Next_Power_Value_Text, "+" + std::to_string(next->UI_Power - cur->UI_Power));
    set_text(Next_Fire_Speed_Value_Text,
             "+" + Link_Script::String_Format(core::STRING_FORMAT::FLOAT_2, next->UI_Fire_Speed - cur->UI_Fire_Speed));
    set_text(Next_Aim_Value_Text, "+" + std::to_string(next->UI_Aim - cur->UI_Aim));
    Next_Power_Gaunge_Ani_Value = next->UI_Power / 300.0f;
    Next_Fire_Speed_Gaunge_Ani_Value = next->UI_Fire_Speed / 100.0f;
    Next_Aim_Gaunge_Ani_Value = next->UI_Aim / 120.0f;
  }
  // Without a row for this level the panel is drawn from a default-constructed Shop_Upgrade; the
  // error was logged above and the upgrade buttons stay hidden.
  const Shop_Upgrade now = cur.value_or(Shop_Upgrade{});
  set_text(Power_Value_Text, std::to_string(now.UI_Power));
  set_text(Fire_Speed_Value_Text, Link_Script::String_Format(core::STRING_FORMAT::FLOAT_2, now.UI_Fire_Speed));
  set_text(Aim_Value_Text, std::to_string(now.UI_Aim));
  set_text(Magazine_Value_Text, std::to_string(now.Magazine_MAX));
  set_text(Reload_Value_Text, Link_Script::String_Format(core::STRING_FORMAT::FLOAT_2, now.Reload_Time_MAX));
  // Each divisor is the figure that fills the bar: power 150 gives 150/300 = 0.5, and anything
  // over 300 is cut to a full bar by Set_Fill. Only targets are set here; update() moves the bars,
  // so they slide over from the previous weapon's values.
  Power_Gaunge_Ani_Value = now.UI_Power / 300.0f;
  Fire_Speed_Gaunge_Ani_Value = now.UI_Fire_Speed / 100.0f;
  Aim_Gaunge_Ani_Value = now.UI_Aim / 120.0f;
  // The full bar depends on the mode: a magazine of 60 fills 0.5 in scenario mode and 0.6 in
  // defense mode.
  Magazine_Gaunge_Ani_Value = now.Magazine_MAX / (normal ? 120.0f : 100.0f);
  // A reload value of 4 fills the bar, so 2 shows as half. A longer reload gives a longer bar.
  Reload_Gaunge_Ani_Value = now.Reload_Time_MAX * 0.25f;
  set_text(Reload_Magazine_Value_Text, std::to_string(now.Magazine_MAX));
  set_text(Magazine_Price_Text, Link_Script::String_Format(core::STRING_FORMAT::INTEGER_COMMA, w->Bullet_Price));

  // 6. What the player can do with it.
  for (const auto* o : {&Upgrade_Button_OJ, &Upgrade_Button_DCoin_OJ, &Upgrade_Button_Gold_OJ, &Equip_Button_OJ,
                        &Coin_Buy_Button_OJ, &DCoin_Buy_Button_OJ, &Gold_Buy_Button_OJ, &Lock_OJ, &Coin_Buy_Lock_OJ,
                        &Coin_Buy_Unlock_OJ, &DCoin_Buy_Lock_OJ, &DCoin_Buy_Unlock_OJ})
    show(*o, false);
  const int held = Held(current_Mode_Kind);
  // The buttons and lock signs have just been hidden, so the branches below only need to switch on
  // what applies. Nothing stays behind from the weapon or mode shown before.
  if (state == WEAPON_BUY_STATE::LOCK || state == WEAPON_BUY_STATE::UNLOCK) {
    const bool locked = state == WEAPON_BUY_STATE::LOCK;
    if (locked) {
      show(Lock_OJ, true);
      const std::string condition = Unlock_Condition(w->Index);
      // The stage to clear stands out in the line.
      if (!condition.empty())
        core::Show_Text_Key(Lock_Objective_Text.get(), kUnlockKey, {core::FormatArg("<color=#ffd36b>" + condition + "</color>")});
      else set_text(Lock_Objective_Text, "");
    }
    // The coin button is visible for a locked weapon too; pressing it then leads to a message in
    // Buy_With_Coins instead of a sale.
    show(normal ? Coin_Buy_Button_OJ : DCoin_Buy_Button_OJ, true);
    show(normal ? (locked ? Coin_Buy_Lock_OJ : Coin_Buy_Unlock_OJ) : (locked ? DCoin_Buy_Lock_OJ : DCoin_Buy_Unlock_OJ), true);
    Show_Price(normal ? Coin_Buy_Price_Text : DCoin_Buy_Price_Text, w->Coin_Price, held);
    if (Gold_Buy_Allowed(current_Mode_Kind, w->Index, state)) {
      show(Gold_Buy_Button_OJ, true);
      Show_Price(Gold_Buy_Price_Text, w->Gold_Price, r.User_Gold);
    }
  } else {
    // At the cap, or without a row for the current level, no upgrade button appears. The prices
    // come from the current level's row, the same one Upgrade() charges.
    if (cur && level < cap) {
      show(normal ? Upgrade_Button_OJ : Upgrade_Button_DCoin_OJ, true);
      Show_Price(normal ? Upgrade_Price_Text : Upgrade_DCoin_Price_Text, cur->Coin_Price, held);
      show(Upgrade_Button_Gold_OJ, true);
      Show_Price(Upgrade_Gold_Price_Text, cur->Upgrade_Gold, r.User_Gold);
    }
    show(Equip_Button_OJ, true);
  }
  set_text(Progress_Text, Link_Script::String_Format(core::STRING_FORMAT::INTEGER_COMMA, w->Gold_Price));
}

void WEAPON_SHOP_UI_Script::update() {
  if (closed_) return;
  // Unscaled time lets the gauges and the effect timer run when the game's time scale is zero.
  const float dt = world().time().unscaled_delta_time();
  Gauge_Operation(dt);
  if (effect_left_ > 0.0f) {
    // The timer is set by Upgrade(). The effect is hidden once, in the frame where the time runs
    // out, because the outer test fails from then on.
    effect_left_ -= dt;
    if (effect_left_ <= 0.0f) show(Upgrade_Effect_OJ, false);
  }
  core::Panel_Script::update();
}

void WEAPON_SHOP_UI_Script::Gauge_Operation(float dt) {
  Set_Fill(Power_Gauge_Img, Power_Gaunge_Ani_Value, dt);
  Set_Fill(Fire_Speed_Gauge_Img, Fire_Speed_Gaunge_Ani_Value, dt);
  Set_Fill(Aim_Gauge_Img, Aim_Gaunge_Ani_Value, dt);
  Set_Fill(Magazine_Gauge_Img, Magazine_Gaunge_Ani_Value, dt);
  Set_Fill(Reload_Gauge_Img, Reload_Gaunge_Ani_Value, dt);
  // The info panel shows and hides the next-level texts and bars as one group, so looking at a
  // single bar is enough to skip all three.
  if (!shown(Next_Power_Gauge_Img)) return;
  Set_Fill(Next_Power_Gauge_Img, Next_Power_Gaunge_Ani_Value, dt);
  Set_Fill(Next_Fire_Speed_Gauge_Img, Next_Fire_Speed_Gaunge_Ani_Value, dt);
  Set_Fill(Next_Aim_Gauge_Img, Next_Aim_Gaunge_Ani_Value, dt);
}

// Allows one payment per frame for purchases and upgrades together, so two presses arriving in the
// same frame charge only once. A successful call uses up the frame, so it must stay the last test
// before the money is taken.
bool WEAPON_SHOP_UI_Script::Pay_Once() {
  const int64_t frame = world().time().frame_count();
  if (frame == paid_frame_) return false;
  paid_frame_ = frame;
  return true;
}

void WEAPON_SHOP_UI_Script::Shortage(UPGRADE_UI_TYPE type) {
  // The callback may run after the shop has gone, so it holds a Ref and tests it instead of
  // capturing this. The redraw afterwards compares the prices with whatever balance the player
  // then has.
  engine::Ref<WEAPON_SHOP_UI_Script> self(this);
  Link_Script::i().Upgrade_UI_Panel(static_cast<int>(type), [self] {
    if (auto* shop = self.get()) shop->Weapon_Info_UI_Init();
  });
}

// The tests run from ownership to lock to money, so a locked weapon gets the lock message even
// when the player is also short of coins.
void WEAPON_SHOP_UI_Script::Buy_With_Coins() {
  const Shop_Weapon* w = Selected();
  if (!w) return;
  const bool normal = current_Mode_Kind == WEAPON_MODE_KIND::NORMAL;
  const WEAPON_BUY_STATE state = store().Weapon_Buy_State(w->Index);
  if (state == WEAPON_BUY_STATE::BUYOK) return;  // owned already: nothing to buy
  if (state == WEAPON_BUY_STATE::LOCK) {
    Link_Script::i().Toast_Message_Panel(static_cast<int>(normal ? core::TOAST_TYPE::WEAPON_LOCK_PURCHASE_CASH
                                                                 : core::TOAST_TYPE::WEAPON_LOCK_PURCHASE_COIN));
    return;
  }
  // Holding exactly the price is enough: 500 coins against a price of 500 pass and leave 0.
  if (Held(current_Mode_Kind) < w->Coin_Price) return Shortage(normal ? UPGRADE_UI_TYPE::COIN_TAP : UPGRADE_UI_TYPE::COIN2_TAP);
  if (!Pay_Once()) return;
  // The coins are taken before Bought() saves, so the payment and the new ownership go into the
  // same save.
  Held_Ref(current_Mode_Kind) -= w->Coin_Price;
  Bought(w->Index);
}

// Only opens the question; no gold moves until Gold_Buy(). A player who is short of gold is sent
// to the shortage panel without being asked.
void WEAPON_SHOP_UI_Script::Gold_Buy_Ask() {
  const Shop_Weapon* w = Selected();
  if (!w || !Gold_Buy_Allowed(current_Mode_Kind, w->Index, store().Weapon_Buy_State(w->Index))) return;
  if (record().User_Gold < w->Gold_Price) return Shortage(UPGRADE_UI_TYPE::GOLD_TAP);
  set_text(Progress_Text, Link_Script::String_Format(core::STRING_FORMAT::INTEGER_COMMA, w->Gold_Price));
  show(Buy_Progress_OJ, true);
}

void WEAPON_SHOP_UI_Script::Gold_Buy() {
  show(Buy_Progress_OJ, false);
  const Shop_Weapon* w = Selected();
  // The yes may come long after the question: the state and the gold are looked at again.
  if (!w || !Gold_Buy_Allowed(current_Mode_Kind, w->Index, store().Weapon_Buy_State(w->Index))) return;
  if (record().User_Gold < w->Gold_Price) return Shortage(UPGRADE_UI_TYPE::GOLD_TAP);
  if (!Pay_Once()) return;
  // The test above ensures the gold covers the price. The price is widened to 64 bits before its
  // sign is turned.
  record().User_Gold = save::Add_Clamped(record().User_Gold, -static_cast<int64_t>(w->Gold_Price));
  Bought(w->Index);
}

// Common end of both purchases, reached after the money has been taken. The info panel is drawn
// again when the popup closes because the popup's OK button empties the shared preview; the
// callback brings this weapon's model back.
void WEAPON_SHOP_UI_Script::Bought(int weapon) {
  store().Weapon_Buy_State_Change(weapon, WEAPON_BUY_STATE::BUYOK);
  store().Save_Data();
  Select_List_Item_Init();
  engine::Ref<WEAPON_SHOP_UI_Script> self(this);
  Link_Script::i().Weapon_Receive_Panel(weapon, [self] {
    if (auto* shop = self.get()) shop->Weapon_Info_UI_Init();
  }, 0, static_cast<int>(current_Mode_Kind));
}

void WEAPON_SHOP_UI_Script::Upgrade(bool with_gold) {
  const Shop_Weapon* w = Selected();
  if (!w) return;
  const bool normal = current_Mode_Kind == WEAPON_MODE_KIND::NORMAL;
  // Being owned, below the cap and having a row for the current level are all checked again here,
  // so the function does not depend on the buttons having been hidden.
  if (store().Weapon_Buy_State(w->Index) != WEAPON_BUY_STATE::BUYOK) return;
  const int level = store().Weapon_Level(w->Index);
  const int cap = Weapon_Level_Cap(current_Mode_Kind, w->Index);
  if (level >= cap) return;
  const std::optional<Shop_Upgrade> cur = Shop_Upgrade_Row(current_Mode_Kind, w->Index, level);
  if (!cur) return;
  // One reference stands for the chosen balance, so the test and the deduction cannot act on
  // different currencies. Taking int by value here would leave the record unchanged.
  int& held = with_gold ? record().User_Gold : Held_Ref(current_Mode_Kind);
  const int price = with_gold ? cur->Upgrade_Gold : cur->Coin_Price;
  if (held < price) {
    return Shortage(with_gold ? UPGRADE_UI_TYPE::GOLD_TAP : normal ? UPGRADE_UI_TYPE::COIN_TAP : UPGRADE_UI_TYPE::COIN2_TAP);
  }
  if (!Pay_Once()) return;
  held -= price;
  store().Weapon_Level_UP(w->Index, 1);
  // The level is read again after the rise because the events below report the level reached, not
  // the one paid from.
  const int now = store().Weapon_Level(w->Index);
  if (normal && now >= cap) {
    // Scenario weapons report when they reach their own cap, while defense weapons report at the
    // fixed level 3, whatever their cap is.
    services::Analytics_Event("C_Weapon" + std::to_string(w->Index) + "_Max_Level_" + w->Name);
  } else if (!normal && now == 3) {
    // Subtracting 10 numbers the defense weapons from 1: weapon 11 becomes 1 and weapon 16 becomes
    // 6.
    services::Analytics_Event("Defense_Max_Level_Weapon_" +
                              Link_Script::String_Format(core::STRING_FORMAT::INTEGER_ZERO_1, w->Index - 10));
  }
  MISSION_Script::i().Mission_Count_Plus(kMissionUpgrade, 1);
  // The save follows both the payment and the level change, so the two are stored together.
  store().Save_Data();
  List_Item_Init();
  core::SoundManager::i().Sound_SE_Play("Sound_Weapon_LvUp");
  // Switching it off and on again gives a fresh activation when the effect of an earlier upgrade
  // is still showing. The timer is reset as well, so quick upgrades do not cut the last effect
  // short.
  show(Upgrade_Effect_OJ, false);
  show(Upgrade_Effect_OJ, true);
  effect_left_ = kUpgradeEffectTime;
  Weapon_Info_UI_Init();
}

void WEAPON_SHOP_UI_Script::Equip() {
  const Shop_Weapon* w = Selected();
  if (!w || store().Weapon_Buy_State(w->Index) != WEAPON_BUY_STATE::BUYOK) return;
  // Defense mode has a single slot, so the weapon is written straight into the record and saved.
  // Scenario mode has two and opens the slot panel instead; the strip and info are redrawn when
  // that panel reports back.
  if (current_Mode_Kind == WEAPON_MODE_KIND::DEFENSE) {
    record().User_Defense_Slot = w->Index;
    store().Save_Data();
    Select_List_Item_Init();
    Link_Script::i().Toast_Message_Panel(static_cast<int>(core::TOAST_TYPE::EQUIP));
    return;
  }
  engine::Ref<WEAPON_SHOP_UI_Script> self(this);
  Link_Script::i().Weapon_Slot_UI_Panel(w->Index, [self] {
    if (auto* shop = self.get()) shop->Select_List_Item_Init();
  });
}

void WEAPON_SHOP_UI_Script::Close() {
  // The rig outlives the shop: nothing of it stays drawn behind the next screen.
  WEAPON_OJ_VIEW_Script::i().Weapon_OJ_View_Index_Type(0);
  // The callback is moved into a local before the panel closes, so it does not depend on the shop
  // object afterwards, and the emptied member keeps it from running twice. It runs last, after the
  // preview is cleared, so a model that the next screen puts up is not hidden again.
  auto callback = std::move(UI_Exit_Del);
  UI_Exit_Del = nullptr;
  Panel_Close();
  if (callback) callback();
}

void WEAPON_SHOP_UI_Script::ESC_Key_Event() {
  // One press dismisses one layer: first the gold question, then the complete panel, then the
  // unlock notice. Only when none of them is open does the key act as the exit button.
  if (shown(Buy_Progress_OJ)) return show(Buy_Progress_OJ, false);
  if (shown(Buy_Complete_Panel_OJ)) return show(Buy_Complete_Panel_OJ, false);
  if (shown(Unlock_OJ)) return show(Unlock_OJ, false);
  Button_Up_Event("Top_Exit_Button");
}

// Dispatches on the name of the pressed object, so renaming a button in the prefab disconnects it
// here. The coin buttons also check the mode, so a button belonging to the other currency does
// nothing.
void WEAPON_SHOP_UI_Script::Button_Up_Event(const std::string& name) {
  if (closed_) return;
  const bool normal = current_Mode_Kind == WEAPON_MODE_KIND::NORMAL;
  if (name == "Top_Exit_Button") {
    Close();
  } else if (name == "Coin_Buy_Button") {
    if (normal) Buy_With_Coins();
  } else if (name == "Coin2_Buy_Button") {
    if (!normal) Buy_With_Coins();
  } else if (name == "Gold_Buy_Button") {
    Gold_Buy_Ask();
  } else if (name == "Buy_No_Button") {
    show(Buy_Progress_OJ, false);
  } else if (name == "Buy_Yes_Button") {
    Gold_Buy();
  } else if (name == "Upgrade_Button_Coin") {
    if (normal) Upgrade(false);
  } else if (name == "Upgrade_Button_Coin2") {
    if (!normal) Upgrade(false);
  } else if (name == "Upgrade_Button_Gold") {
    Upgrade(true);
  } else if (name == "Equip_Button") {
    Equip();
  } else if (name == "Button_Reload") {
    Link_Script::i().Toast_Message_Panel(static_cast<int>(normal ? core::TOAST_TYPE::RELOAD_CASH : core::TOAST_TYPE::RELOAD_COIN));
  } else if (name == "Unlock_OK_Button") {
    show(Unlock_OJ, false);
  } else if (name == "Complete_Ok_Button") {
    show(Buy_Complete_Panel_OJ, false);
  } else if (name == "Button_Scenario" || name == "Button_Defense") {
    const WEAPON_MODE_KIND mode = name == "Button_Scenario" ? WEAPON_MODE_KIND::NORMAL : WEAPON_MODE_KIND::DEFENSE;
    if (mode == current_Mode_Kind) return;
    current_Mode_Kind = mode;
    // Reset before the list is rebuilt, because List_item_Info_Init keeps the old index when the
    // equipped weapon is not found in the new list.
    List_Select_Index = 0;
    // An open gold question belongs to the weapon selected before. Gold_Buy() acts on the current
    // selection, so a late yes would otherwise buy a different weapon.
    show(Buy_Progress_OJ, false);
    Mode_Tab_Init(true);
    List_item_Info_Init(WEAPON_SLOT_KIND::SLOT_1, std::nullopt);
    Select_List_Item_Init();
  } else if (name.rfind("List_Item (", 0) == 0 && name.back() == ')') {
    int n = -1;
    try {
      // "List_Item (" is 11 characters long and the closing bracket is one more. For "List_Item
      // (12)", 14 characters in all, this takes 14 - 12 = 2 characters from position 11, which is
      // "12". Empty brackets, text or a number too large for int make stoi throw, and the press is
      // ignored.
      n = std::stoi(name.substr(11, name.size() - 12));
    } catch (...) {
      return;
    }
    if (n < 0 || n >= static_cast<int>(list_.size())) return;
    List_Select_Index = n;
    // The gold question is closed for the same reason as on a mode change: its yes applies to
    // whatever is selected at that moment.
    show(Buy_Progress_OJ, false);
    Select_List_Item_Init();
    // A weapon picked off the edge of the strip (with the pad or the keys) is brought into view;
    // one tapped in view stays under the finger.
    engine::GameObject* item = object().find_descendant(name);
    auto* item_rt = item ? item->get_component<engine::ui::RectTransform>() : nullptr;
    auto* view_rt = Scroll_Rect ? Scroll_Rect->get_component<engine::ui::RectTransform>() : nullptr;
    if (item_rt && view_rt) {
      const engine::ui::Rect& a = item_rt->screen_rect();
      const engine::ui::Rect& v = view_rt->screen_rect();
      // Scrolls when either side of the item sticks out. With the view spanning 100 to 900, an
      // item from 850 to 1000 scrolls because 1000 is past 900, while one from 700 to 850 stays
      // put.
      if (a.pos.x < v.pos.x || a.pos.x + a.size.x > v.pos.x + v.size.x) Scroll_To_Selection();
    }
  }
}

// A null result means the prefab or its script was not there; the shop is then not set up and
// on_close is not called.
WEAPON_SHOP_UI_Script* Open_Weapon_Shop(WEAPON_SLOT_KIND slot, core::Delegate_Void on_close, WEAPON_MODE_KIND mode,
                                        bool show_mode_tabs) {
  engine::GameObject* panel = Link_Script::i().Prefab_Load(WEAPON_SHOP_UI_Script::kPath);
  auto* s = panel ? panel->get_component<WEAPON_SHOP_UI_Script>() : nullptr;
  if (!s) return nullptr;
  s->UI_Init(slot, nullptr, std::move(on_close), mode, show_mode_tabs);
  return s;
}

// --- The weapon-received popup -------------------------------------------------------------------------

void WEAPON_RECEIVE_Script::awake() {
  Weapon_Info_Text = child(object(), "Weapon_Info_Text");
  EquipButton_OJ = child(object(), "EquipButton_OJ");
}

// The name is searched in the shop list of the given mode, so a weapon index combined with the
// wrong mode is not found. The popup still opens in that case, with an empty name and an error in
// the log.
void WEAPON_RECEIVE_Script::UI_Init(int weapon, core::Delegate_Void on_close, bool equip_button, WEAPON_MODE_KIND mode) {
  Weapon_Index = weapon;
  Mode = mode;
  UI_Exit_Del = std::move(on_close);
  std::string name;
  for (const Shop_Weapon& w : Shop_Weapon_List(mode))
    if (w.Index == weapon) name = w.Name;
  if (name.empty()) engine::log::error("weapon-received popup: weapon {} is not in its table", weapon);
  core::Show_Text_Key(Weapon_Info_Text.get(), kReceivedKey, {core::FormatArg(name)});
  WEAPON_OJ_VIEW_Script::i().Weapon_OJ_View_Index_Type(weapon);
  show(EquipButton_OJ, equip_button);
  object().set_as_last_sibling();
}

void WEAPON_RECEIVE_Script::Button_Up_Event(const std::string& name) {
  if (closed_) return;
  if (name == "OK_Button") {
    auto callback = std::move(UI_Exit_Del);
    UI_Exit_Del = nullptr;
    // The preview is emptied before the callback runs. After a purchase that callback redraws the
    // shop's info panel and its model; the other way round, the model would be hidden straight
    // after it was shown.
    WEAPON_OJ_VIEW_Script::i().Weapon_OJ_View_Index_Type(0);  // a shop below shows its own weapon again
    Panel_Close();
    if (callback) callback();
  } else if (name == "Equip_Button") {
    auto callback = std::move(UI_Exit_Del);
    UI_Exit_Del = nullptr;
    // Weapon and mode are copied before the panel closes, so the call at the end does not read
    // members of a closed popup.
    const int weapon = Weapon_Index;
    const WEAPON_MODE_KIND mode = Mode;
    Panel_Close();
    // The earlier screen's callback runs before the new shop is opened, so whatever it redraws or
    // closes comes before the shop. The preview is not cleared on this path, because the shop
    // selects its own model when it is drawn.
    if (callback) callback();
    Link_Script::i().Weapon_Shop_UI_Panel(weapon, nullptr, static_cast<int>(mode));
  }
}

// --- Registration ---------------------------------------------------------------------------------------

void register_weapon_shop_components() {
  auto& r = engine::ComponentRegistry::instance();
  // The names given here are the keys the components are registered under, so they have to match
  // the names used wherever components are created by name.
  r.add<WEAPON_SHOP_UI_Script>("WEAPON_SHOP_UI_Script");
  r.add<WEAPON_SHOP_LIST_Script>("WEAPON_SHOP_LIST_Script");
  r.add<WEAPON_RECEIVE_Script>("WEAPON_RECEIVE_Script");
  r.add<WEAPON_OJ_VIEW_Script>("WEAPON_OJ_VIEW_Script");

  Link_Script::Register_Panel(WEAPON_SHOP_UI_Script::kPath, [](engine::GameObject& p, const engine::Json& a, auto close) {
    auto* s = p.get_component<WEAPON_SHOP_UI_Script>();
    if (!s) {
      engine::log::error("weapon shop panel has no WEAPON_SHOP_UI_Script");
      return;
    }
    // Without a close function the delegate stays empty, and Close() tests it before calling.
    core::Delegate_Void exit;
    if (close) exit = [close] { close(0); };
    // Only the value 1 means defense mode; a missing or different value gives scenario mode.
    const auto mode = a.value("mode", 0) == 1 ? WEAPON_MODE_KIND::DEFENSE : WEAPON_MODE_KIND::NORMAL;
    // A weapon index in the arguments selects the overload that focuses that weapon, and Slot_Init
    // and Show_Mode are then not read. Otherwise the slot decides the selection, and the tabs are
    // shown unless Show_Mode is 0.
    if (a.contains("Weapon_Index")) {
      s->UI_Init(a.value("Weapon_Index", 0), std::move(exit), mode);
    } else {
      const auto slot = a.value("Slot_Init", 0) == 1 ? WEAPON_SLOT_KIND::SLOT_2 : WEAPON_SLOT_KIND::SLOT_1;
      s->UI_Init(slot, nullptr, std::move(exit), mode, a.value("Show_Mode", 1) != 0);
    }
  });
  Link_Script::Register_Panel(WEAPON_RECEIVE_Script::kPath, [](engine::GameObject& p, const engine::Json& a, auto close) {
    auto* s = p.get_component<WEAPON_RECEIVE_Script>();
    if (!s) {
      engine::log::error("weapon-received panel has no WEAPON_RECEIVE_Script");
      return;
    }
    core::Delegate_Void exit;
    if (close) exit = [close] { close(0); };
    // Without a "button" argument the popup offers no equip button. A missing weapon index becomes
    // 0, for which the preview shows no model.
    s->UI_Init(a.value("Weapon_Index", 0), std::move(exit), a.value("button", 0) != 0,
               a.value("mode", 0) == 1 ? WEAPON_MODE_KIND::DEFENSE : WEAPON_MODE_KIND::NORMAL);
  });
}

}  // namespace meta
