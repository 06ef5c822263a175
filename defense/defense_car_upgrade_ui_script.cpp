/*
 * Runs two menu panels for the defence car: one where its weapons are browsed and raised a level,
 * and a small one that shows its hearts. The upgrade panel binds its scene children in awake, and
 * UI_Init then draws from the data tables and the save record. List_Select_Index ties a list entry
 * to the table row of the same position, and both the detail view and the purchase read that row.
 * Button names arrive in Button_Up_Event, which moves the selection or pays for a level. A
 * purchase changes the save record first, and the panel is then redrawn from it. Drawing only sets
 * gauge targets, which update eases the bars towards.
 */
#include "defense/defense_car_upgrade_ui_script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/scene_helpers.h"
#include "core/sound_manager.h"
#include "data/data_tables.h"
#include "data/game_const.h"
#include "defense/defense_rules.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "meta/mainmenu_script.h"
#include "meta/shop_ui_common.h"
#include "meta/mission_script.h"
#include "save/user_save_data_script.h"
#include "services/analytics.h"

namespace defense {
namespace {

using save::USER_SAVE_DATA_Script;
using save::WEAPON_BUY_STATE;

// The tab handed to Upgrade_UI_Panel when the purse is short; the choice follows the currency the
// player tried to pay with.
constexpr int kCoin2Tab = 1, kGoldTab = 2;  // UPGRADE_UI_TYPE
// Text keys for Show_Text_Key. kLevelKey and kHeartsKey are given one argument, kLevelOfKey two
// (level, then top level), and the two lock keys none.
constexpr int kLevelKey = 30, kFlameLockKey = 715, kTurretLockKey = 744, kHeartsKey = 716, kLevelOfKey = 721;

using core::helpers::record;
using core::helpers::store;
using core::helpers::tables;
using meta::shop::child;
using meta::shop::image_of;
using meta::shop::set_text_color;
using meta::shop::show;

// Shows the first `hearts` of a hearts row and fits the row's width to them,
// so the row's own pivot places what is shown: a centred row keeps fewer
// hearts in its middle, a left-aligned one keeps them at its start.
void Show_Car_Hearts(engine::GameObject* row, int hearts) {
  if (!row) return;
  const auto& children = row->children();
  int shown = 0;
  // `shown` stops rising once it reaches `hearts`, so the children before that point are on and
  // the rest off. A zero or negative count turns them all off, and a count above the number of
  // children shows every one.
  for (engine::GameObject* heart : children) {
    heart->set_active(shown < hearts);
    if (shown < hearts) ++shown;
  }
  auto* box = row->get_component<engine::ui::RectTransform>();
  if (!box || children.empty()) return;
  const auto* first = children.front()->get_component<engine::ui::RectTransform>();
  const auto* second = children.size() > 1 ? children[1]->get_component<engine::ui::RectTransform>() : nullptr;
  if (!first) return;
  // The step between hearts is read from the first two children, even if the second is now hidden,
  // so the row is taken to be evenly spaced. With a step of 50 and a heart 40 wide, three hearts
  // give 2 * 50 + 40 = 140. A lone child uses its own width as the step.
  const float pitch = second ? second->anchored_position.x - first->anchored_position.x : first->size_delta.x;
  box->size_delta.x = shown > 0 ? (shown - 1) * pitch + first->size_delta.x : 0.0f;
}

// A figure in its plain form: "12", "11.76".
std::string number(float v) {
  // A value within 0.0001 of a whole number prints without decimals, so float noise such as
  // 11.99999 reads as "12".
  if (std::fabs(v - std::round(v)) < 1e-4f) return std::to_string(static_cast<long>(std::lround(v)));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  return s;
}

std::string float2(float v) { return core::Link_Script::String_Format(core::STRING_FORMAT::FLOAT_2, v); }

// The number of upgrade rows serves as the weapon's top level. This holds only while the table has
// one row per level, counted from 1 without gaps. A weapon with no rows gets 0 and so can't be
// upgraded.
int Level_Count(int weapon) {
  int n = 0;
  for (const data::cCarWeapon_Upgrade& row : tables().CarWeapon_Upgrade) n += row.Index == weapon ? 1 : 0;
  return n;
}

}  // namespace

// --- DEFENSE_CAR_UPGRADE_UI_Script: set-up ------------------------------------------------------------

void DEFENSE_CAR_UPGRADE_UI_Script::awake() {
  engine::GameObject& o = object();
  using Field = engine::Ref<engine::GameObject> DEFENSE_CAR_UPGRADE_UI_Script::*;
  // Pairs a child's name with the member that keeps it. The table holds member pointers, not
  // addresses inside one panel, so it can be static and shared by each instance. A new header
  // field needs only a line here.
  static const std::pair<const char*, Field> kFields[] = {
      {"Weapon_Name_Text", &DEFENSE_CAR_UPGRADE_UI_Script::Weapon_Name_Text},
      {"Weapon_Level_Text", &DEFENSE_CAR_UPGRADE_UI_Script::Weapon_Level_Text},
      {"Weapon_Type_Img", &DEFENSE_CAR_UPGRADE_UI_Script::Weapon_Type_Img},
      {"Weapon_Rank_Img", &DEFENSE_CAR_UPGRADE_UI_Script::Weapon_Rank_Img},
      {"Angle_OJ", &DEFENSE_CAR_UPGRADE_UI_Script::Angle_OJ}, {"Duration_OJ", &DEFENSE_CAR_UPGRADE_UI_Script::Duration_OJ},
      {"Upgrade_Button_DCoin_OJ", &DEFENSE_CAR_UPGRADE_UI_Script::Upgrade_Button_DCoin_OJ},
      {"Upgrade_DCoin_Text", &DEFENSE_CAR_UPGRADE_UI_Script::Upgrade_DCoin_Text},
      {"Upgrade_Button_Gold_OJ", &DEFENSE_CAR_UPGRADE_UI_Script::Upgrade_Button_Gold_OJ},
      {"Upgrade_Gold_Text", &DEFENSE_CAR_UPGRADE_UI_Script::Upgrade_Gold_Text},
      {"Upgrade_Effect_OJ", &DEFENSE_CAR_UPGRADE_UI_Script::Upgrade_Effect_OJ},
  };
  // The list entries name their labels as the header does; the header's are looked up in its own part.
  engine::GameObject* info = o.find_descendant("Weapon_Info");
  // Without a "Weapon_Info" part the search falls back to the whole panel, where a list entry's
  // "Weapon_Name_Text" could be found in place of the header's.
  for (const auto& [n, field] : kFields) this->*field = child(info ? *info : o, n);
  Car_Health_Text = child(o, "Car_Health_Text");  // beside the list, not in the header
  Car_Health_OJ = child(o, "Car_Health_OJ");
  // The position in this list is the index into Stats, so the order must agree with the stat
  // constants and with the arrays in Weapon_Info_UI_Init. Each name is also the stem of four child
  // names, such as "Next_Power_Gauge_Img".
  static const char* kStatNames[STAT_COUNT] = {"Power", "Cooltime", "Distance", "Angle", "Range"};
  for (int k = 0; k < STAT_COUNT; ++k) {
    const std::string n = kStatNames[k];
    Stat_Row& row = Stats[static_cast<size_t>(k)];
    engine::GameObject& root = info ? *info : o;
    row.Value_Text = child(root, n + "_Value_Text");
    row.Gauge_Img = child(root, n + "_Gauge_Img");
    row.Next_Value_Text = child(root, "Next_" + n + "_Value_Text");
    row.Next_Gauge_Img = child(root, "Next_" + n + "_Gauge_Img");
  }
  // Entries are numbered from 1 and the search ends at the first gap: without "Weapon_2", a
  // "Weapon_3" is never found. "Weapon_1" lands at position 0 and so stands for the first table
  // row.
  for (int i = 1;; ++i) {
    engine::GameObject* entry = o.find_descendant("Weapon_" + std::to_string(i));
    if (!entry) break;
    List_Item item;
    item.Root = engine::Ref<engine::GameObject>(entry);
    item.Weapon_Img = child(*entry, "Weapon_Img");
    item.Weapon_Name_Text = child(*entry, "Weapon_Name_Text");
    item.Lock_Img_OJ = child(*entry, "Lock_Img_OJ");
    item.Unlock_Text = child(*entry, "Unlock_Text");
    item.Unlock_Img_OJ = child(*entry, "Unlock_Img_OJ");
    item.Level_Text = child(*entry, "Level_Text");
    item.New_Mark = child(*entry, "New_Mark");
    item.Select_Img_OJ = child(*entry, "Select_Img_OJ");
    List_Item_Script.push_back(std::move(item));
  }
}

// Needs awake to have bound the children. Names and pictures don't change while the panel is open,
// so they are set once here; the parts that depend on the save are redrawn by List_Item_Init and
// Select_List_Item_Init. The index is reset before the selection is drawn because that drawing
// reads it.
void DEFENSE_CAR_UPGRADE_UI_Script::UI_Init(core::Delegate_Void on_close) {
  UI_Exit_Del = std::move(on_close);
  if (engine::GameObject* bar = object().find_descendant("Top_UI")) {
    if (auto* top = bar->get_component<meta::TOP_UI_Script>()) {
      top->UI_Init(meta::TOP_UI_TYPE::BACK_TYPE, this);
      Top_UI_Script = top;
    }
  }
  List_item_Info_Init();
  List_Item_Init();
  List_Select_Index = 0;
  Select_List_Item_Init();
  object().set_as_last_sibling();
}

// Gives a pointer into the table, or nullptr when the index has no row, as with an empty table.
// Callers must test it.
const data::cDefenseCarWeapon_Attribute* DEFENSE_CAR_UPGRADE_UI_Script::Selected_Row() const {
  const auto& rows = tables().DefenseCarWeapon_Attribute;
  if (List_Select_Index < 0 || List_Select_Index >= static_cast<int>(rows.size())) return nullptr;
  return &rows[static_cast<size_t>(List_Select_Index)];
}

// Works the hearts out afresh from the saved state and level of each weapon, locked ones included,
// instead of reading the stored Car_HP. Car_Hearts decides what each weapon adds.
int DEFENSE_CAR_UPGRADE_UI_Script::Car_Hearts_Now() {
  std::vector<Car_Weapon_Level> weapons;
  for (const data::cDefenseCarWeapon_Attribute& row : tables().DefenseCarWeapon_Attribute)
    weapons.push_back({store().Weapon_Buy_State(row.Index), store().Weapon_Level(row.Index)});
  return Car_Hearts(weapons);
}

void DEFENSE_CAR_UPGRADE_UI_Script::List_item_Info_Init() {
  const auto& rows = tables().DefenseCarWeapon_Attribute;
  // A mismatch is logged but doesn't stop the panel. The loops over both lists end at the shorter
  // one, so surplus entries keep the look the scene gave them and surplus rows have no entry.
  if (List_Item_Script.size() != rows.size())
    engine::log::error("무기 오브젝트와 데이터 갯수가 서로 틀리다 : {}, {}", List_Item_Script.size(), rows.size());
  core::Link_Script& hub = core::Link_Script::i();
  for (size_t i = 0; i < List_Item_Script.size() && i < rows.size(); ++i) {
    if (auto* img = image_of(List_Item_Script[i].Weapon_Img))
      img->set_sprite(hub.UI_Sprite_Load(core::SPRITE_FILE::WEAPON_UI, rows[i].UI_Img).path);
    core::Show_Plain_Text(List_Item_Script[i].Weapon_Name_Text.get(), rows[i].Name);
  }
}

// Besides redrawing the entries, this refreshes the hearts and writes them to the save record, so
// it has to run after a level changes and before Save_Data.
void DEFENSE_CAR_UPGRADE_UI_Script::List_Item_Init() {
  const auto& rows = tables().DefenseCarWeapon_Attribute;
  const save::SAVE_GAME_DATA& r = record();
  for (size_t i = 0; i < List_Item_Script.size() && i < rows.size(); ++i) {
    const List_Item& item = List_Item_Script[i];
    const data::cDefenseCarWeapon_Attribute& row = rows[i];
    // One state picks the look: LOCK shows the lock and its hint, UNLOCK its own picture, BUYOK
    // the level. Each part is set on or off on every pass, so nothing is left over from an earlier
    // state.
    const WEAPON_BUY_STATE state = store().Weapon_Buy_State(row.Index);
    show(item.Lock_Img_OJ, state == WEAPON_BUY_STATE::LOCK);
    show(item.Unlock_Text, state == WEAPON_BUY_STATE::LOCK);
    show(item.Unlock_Img_OJ, state == WEAPON_BUY_STATE::UNLOCK);
    show(item.Level_Text, state == WEAPON_BUY_STATE::BUYOK);
    if (state == WEAPON_BUY_STATE::BUYOK) {
      core::Show_Text_Key(item.Level_Text.get(), kLevelKey, {core::FormatArg(store().Weapon_Level(row.Index))});
    } else if (state == WEAPON_BUY_STATE::LOCK) {
      core::Show_Text_Key(item.Unlock_Text.get(), row.Weapon_Type == data::WEAPON_TYPE::Flame_Thrower ? kFlameLockKey : kTurretLockKey);
    }
    // Looked up with find, so a weapon without a save entry simply shows no mark and no entry is
    // created by drawing.
    const auto weapon = r.Weapon_Save_Data.find(row.Index);
    show(item.New_Mark, state != WEAPON_BUY_STATE::LOCK && weapon != r.Weapon_Save_Data.end() && weapon->second.New_Mark);
  }
  CarHealth_Total = Car_Hearts_Now();
  // The hearts gained from weapons alone; 0 when the total equals the car's base.
  CarHealth_Add = CarHealth_Total - data::GameConst::Defense_Car_Base_HP;
  record().Car_HP = CarHealth_Total;  // stored with the next save
  Show_Car_Hearts(Car_Health_OJ.get(), CarHealth_Total);
  core::Show_Text_Key(Car_Health_Text.get(), kHeartsKey, {core::FormatArg(CarHealth_Total)});
}

// The order matters: Weapon_Info_UI_Init clears the selected weapon's new mark in the store, and
// List_Item_Init then redraws the entries, so the mark goes out on the same tap.
void DEFENSE_CAR_UPGRADE_UI_Script::Select_List_Item_Init() {
  for (size_t i = 0; i < List_Item_Script.size(); ++i) show(List_Item_Script[i].Select_Img_OJ, static_cast<int>(i) == List_Select_Index);
  Weapon_Info_UI_Init();
  List_Item_Init();
}

// Redraws the header for the selected weapon. It runs on a new selection, after a purchase and
// when the currency panel calls back, so it must be able to run repeatedly. It leaves the bars
// themselves alone and sets only their targets.
void DEFENSE_CAR_UPGRADE_UI_Script::Weapon_Info_UI_Init() {
  const data::cDefenseCarWeapon_Attribute* row = Selected_Row();
  if (!row) return;
  const save::SAVE_GAME_DATA& r = record();
  const WEAPON_BUY_STATE state = store().Weapon_Buy_State(row->Index);
  const int level = store().Weapon_Level(row->Index);
  Weapon_Level_MAX = Level_Count(row->Index);
  // A locked weapon keeps its mark when looked at, so the mark can still show once the weapon is
  // unlocked.
  if (state != WEAPON_BUY_STATE::LOCK) store().Weapon_New_Mark_Change(row->Index, false);

  const bool flame = row->Weapon_Type == data::WEAPON_TYPE::Flame_Thrower;
  show(Angle_OJ, !flame);
  show(Duration_OJ, flame);
  core::Link_Script& hub = core::Link_Script::i();
  if (auto* img = image_of(Weapon_Type_Img))
    img->set_sprite(hub.UI_Sprite_Load(core::SPRITE_FILE::MAINMENU_UI, flame ? "icon_bullet_flame" : "icon_bullet_turret").path);
  if (auto* img = image_of(Weapon_Rank_Img)) img->set_sprite(hub.UI_Sprite_Load(core::SPRITE_FILE::MAINMENU_UI, row->Grade_Img).path);
  core::Show_Plain_Text(Weapon_Name_Text.get(), row->Name);

  // May be nullptr when the table has no row for this level; the figures then read 0 and the
  // upgrade buttons stay hidden.
  const data::cCarWeapon_Upgrade* cur = tables().Find_Car_Weapon_Upgrade(row->Index, level);
  // The previews are cleared first because the code below turns on only the stats that change.
  // Otherwise those of the weapon shown before would remain, and at the top level nothing would
  // hide them.
  for (Stat_Row& s : Stats) {
    show(s.Next_Value_Text, false);
    show(s.Next_Gauge_Img, false);
  }
  const float values[STAT_COUNT] = {cur ? static_cast<float>(cur->UI_Power) : 0.0f, cur ? cur->CoolTime : 0.0f,
                                    cur ? cur->UI_Distance : 0.0f, cur ? cur->UI_AKT_Angle : 0.0f, cur ? cur->UI_ATK_Range : 0.0f};
  const float full[STAT_COUNT] = {kPowerFull, kCoolFull, kDistanceFull, kAngleFull, kRangeFull};
  if (level < Weapon_Level_MAX) {
    if (const data::cCarWeapon_Upgrade* next = tables().Find_Car_Weapon_Upgrade(row->Index, level + 1)) {
      const float nexts[STAT_COUNT] = {static_cast<float>(next->UI_Power), next->CoolTime, next->UI_Distance, next->UI_AKT_Angle,
                                       next->UI_ATK_Range};
      for (int k = 0; k < STAT_COUNT; ++k) {
        // A stat that stays the same gets no preview. Power going from 12 to 14 shows "+2", while
        // a cooldown going from 5 to 4.5 has a gain of -0.5 and brings its own minus sign.
        const float gain = nexts[k] - values[k];
        if (std::fabs(gain) < 1e-4f) continue;
        Stat_Row& s = Stats[static_cast<size_t>(k)];
        std::string text;
        switch (k) {
          case COOLTIME: text = float2(gain); break;  // a shorter wait reads as a minus
          case DISTANCE: text = "+" + float2(gain); break;
          default: text = "+" + number(gain); break;
        }
        show(s.Next_Value_Text, true);
        show(s.Next_Gauge_Img, true);
        core::Show_Plain_Text(s.Next_Value_Text.get(), text);
        // The bar aims at the next level's whole value, not at the gain, as a share of the stat's
        // full figure. Half the full figure gives 0.5, and anything above it stays at 1.
        s.Next_Gauge_Ani_Value = std::clamp(nexts[k] / full[k], 0.0f, 1.0f);
      }
    }
  }
  core::Show_Text_Key(Weapon_Level_Text.get(), kLevelOfKey, {core::FormatArg(level), core::FormatArg(Weapon_Level_MAX)});
  for (int k = 0; k < STAT_COUNT; ++k) {
    Stat_Row& s = Stats[static_cast<size_t>(k)];
    core::Show_Plain_Text(s.Value_Text.get(), number(values[k]));
    s.Gauge_Ani_Value = std::clamp(values[k] / full[k], 0.0f, 1.0f);
  }

  show(Upgrade_Button_DCoin_OJ, false);
  show(Upgrade_Button_Gold_OJ, false);
  // Both buttons start hidden and return only for an owned weapon below its top level.
  // Upgrade_Check tests the same conditions again when the player pays.
  if (state == WEAPON_BUY_STATE::BUYOK && level < Weapon_Level_MAX && cur) {
    show(Upgrade_Button_DCoin_OJ, true);
    show(Upgrade_Button_Gold_OJ, true);
    const auto comma = [](int v) { return core::Link_Script::String_Format(core::STRING_FORMAT::INTEGER_COMMA, v); };
    // The price of leaving a level is stored on that level's own row: going from 3 to 4 costs what
    // row 3 says.
    core::Show_Plain_Text(Upgrade_DCoin_Text.get(), comma(cur->Upgrade_Coin2));
    core::Show_Plain_Text(Upgrade_Gold_Text.get(), comma(cur->Upgrade_Gold));
    const glm::vec4 red(1.0f, 0.32f, 0.32f, 1.0f), white(1.0f);
    // Red only warns. The button stays active, and pressing it with too little opens the currency
    // panel.
    set_text_color(Upgrade_DCoin_Text, r.User_DCoin < cur->Upgrade_Coin2 ? red : white);
    set_text_color(Upgrade_Gold_Text, r.User_Gold < cur->Upgrade_Gold ? red : white);
  }
}

// --- Each frame ------------------------------------------------------------------------------------------

void DEFENSE_CAR_UPGRADE_UI_Script::update() {
  if (closed_) return;
  const float dt = world().time().delta_time();
  // The share of the remaining gap closed in this frame. At 0.1, a bar at 0.2 with a target of 0.7
  // moves to 0.25. The clamp makes a very long frame land on the target instead of overshooting
  // it.
  const float t = std::clamp(kGaugeSpeed * dt, 0.0f, 1.0f);
  const bool preview = Stats[POWER].Next_Gauge_Img && Stats[POWER].Next_Gauge_Img->active_self();
  for (Stat_Row& s : Stats) {
    if (auto* img = image_of(s.Gauge_Img)) img->fill_amount += (s.Gauge_Ani_Value - img->fill_amount) * t;
    if (!preview) continue;
    if (auto* img = image_of(s.Next_Gauge_Img)) img->fill_amount += (s.Next_Gauge_Ani_Value - img->fill_amount) * t;
  }
  // The effect is hidden once its time has run. Upgrade_Done sets the timer back to zero, so after
  // quick purchases the time counts from the last one.
  if (upgraded) {
    upgradeTimer += dt;
    if (upgradeTimer >= kUpgradeEffectTime) {
      upgraded = false;
      show(Upgrade_Effect_OJ, false);
    }
  }
  core::Panel_Script::update();  // the back key acts as "Top_Exit_Button"
}

// --- Buttons and upgrades --------------------------------------------------------------------------------

void DEFENSE_CAR_UPGRADE_UI_Script::Button_Up_Event(const std::string& name) {
  if (closed_) return;
  if (name == "Top_Exit_Button") {
    // The callback is taken out of the panel before closing, so it can run last without reading
    // the panel's members, and a second press finds nothing to call. The member is cleared by hand
    // because a moved-from function has no guaranteed state.
    auto callback = std::move(UI_Exit_Del);
    UI_Exit_Del = nullptr;
    Panel_Close();
    if (callback) callback();
  } else if (name == "Upgrade_Button_Coin2") {
    Coin2_Upgrade_Start();
  } else if (name == "Upgrade_Button_Gold") {
    Gold_Upgrade_Start();
  } else if (name == "Button_Info") {
    core::Link_Script::i().Defense_Car_Detail_Panel(CarHealth_Total);
  } else if (name.rfind("Weapon_", 0) == 0) {
    int i = 0;
    try {
      // Seven characters are the length of "Weapon_": "Weapon_3" gives 3 and selects position 2. A
      // name without a number after the prefix makes stoi throw and the press is ignored.
      i = std::stoi(name.substr(7));
    } catch (...) {
      return;
    }
    if (i < 1 || i > static_cast<int>(List_Item_Script.size())) return;
    List_Select_Index = i - 1;
    Select_List_Item_Init();
  }
}

// More than a check: it carries out the purchase, and returns true only when the level was paid
// for and raised. `gold` picks both the purse and the price column.
bool DEFENSE_CAR_UPGRADE_UI_Script::Upgrade_Check(bool gold) {
  const data::cDefenseCarWeapon_Attribute* row = Selected_Row();
  if (!row) return false;
  // What is paid for is checked as it is paid: a weapon owned, below its top level.
  if (store().Weapon_Buy_State(row->Index) != WEAPON_BUY_STATE::BUYOK) return false;
  const int level = store().Weapon_Level(row->Index);
  if (level >= Level_Count(row->Index)) return false;
  const data::cCarWeapon_Upgrade* cur = tables().Find_Car_Weapon_Upgrade(row->Index, level);
  if (!cur) {
    engine::log::error("DEFENSE_CAR: no upgrade row for weapon {} level {}", row->Index, level);
    return false;
  }
  save::SAVE_GAME_DATA& r = record();
  // A reference into the save record, so the deduction below changes the saved balance itself.
  int& purse = gold ? r.User_Gold : r.User_DCoin;
  const int price = gold ? cur->Upgrade_Gold : cur->Upgrade_Coin2;
  if (purse < price) {
    // The callback may run after this panel has gone, so it holds a Ref and tests it instead of
    // capturing `this`. It redraws the prices against the new balance but doesn't retry the
    // purchase; the player has to press again.
    engine::Ref<DEFENSE_CAR_UPGRADE_UI_Script> self(this);
    core::Link_Script::i().Upgrade_UI_Panel(gold ? kGoldTab : kCoin2Tab, [self] {
      if (auto* p = self.get()) p->Weapon_Info_UI_Init();
    });
    return false;
  }
  // A purse equal to the price is enough and ends at 0; 1200 less a price of 300 leaves 900.
  // Payment and level both change before Upgrade_Done saves, so one save holds the two together.
  purse = save::Add_Clamped(purse, -price);
  store().Weapon_Level_UP(row->Index, 1);
  Upgrade_Done(gold, row->Index, level + 1);
  return true;
}

// `level` is the level just reached, not the one paid from. The sequence counts: the hearts are
// refreshed, then saved, and the header is redrawn with the new level and its next price.
void DEFENSE_CAR_UPGRADE_UI_Script::Upgrade_Done(bool gold, int index, int level) {
  const data::cDefenseCarWeapon_Attribute* row = Selected_Row();
  const auto d2 = [](int v) { return core::Link_Script::String_Format(core::STRING_FORMAT::INTEGER_ZERO_1, v); };
  // Coin upgrades are reported at every fifth level (5, 10, 15), gold upgrades only on reaching
  // the top level. A coin upgrade that reaches the top at another level sends neither event.
  if (!gold && level > 1 && level % 5 == 0) {
    const bool flame = row && row->Weapon_Type == data::WEAPON_TYPE::Flame_Thrower;
    services::Analytics_Event(flame ? "Defense_Max_Level_Flamethrower_" + d2(index - 20)
                                    : "Defense_Max_Level_MissileTurret_" + d2(index - 22));
  } else if (gold && level >= Level_Count(index)) {
    services::Analytics_Event("C_Weapon" + std::to_string(index) + "_Max_Level_" + (row ? row->Name : std::string()));
  }
  List_Item_Init();
  store().Save_Data();
  core::SoundManager::i().Sound_SE_Play("Sound_Weapon_LvUp");
  // Switched off and on again so that an effect still showing from the previous purchase starts
  // anew.
  if (engine::GameObject* effect = Upgrade_Effect_OJ.get()) {
    effect->set_active(false);
    effect->set_active(true);
  }
  upgraded = true;
  upgradeTimer = 0.0f;
  Weapon_Info_UI_Init();
  meta::MISSION_Script::i().Mission_Count_Plus(kUpgradeMission, 1);
}

// The result can be dropped because Upgrade_Check has already redrawn the panel or opened the
// currency panel itself.
void DEFENSE_CAR_UPGRADE_UI_Script::Coin2_Upgrade_Start() { Upgrade_Check(false); }
void DEFENSE_CAR_UPGRADE_UI_Script::Gold_Upgrade_Start() { Upgrade_Check(true); }

// --- DEFENSE_CAR_INFO_UI_Script --------------------------------------------------------------------------

void DEFENSE_CAR_INFO_UI_Script::awake() {
  Car_Health_OJ = child(object(), "Car_Health_OJ");
  Car_Hp_Text = child(object(), "Car_Hp_Text");
}

// Shows the count it is given and doesn't work it out from the save. The range is enforced by the
// opener registered below, so another caller would have to keep to it too.
void DEFENSE_CAR_INFO_UI_Script::UI_Init(int hearts, core::Delegate_Void on_close) {
  UI_Exit_Del = std::move(on_close);
  Show_Car_Hearts(Car_Health_OJ.get(), hearts);
  core::Show_Text_Key(Car_Hp_Text.get(), kHeartsKey, {core::FormatArg(hearts)});
  object().set_as_last_sibling();
}

void DEFENSE_CAR_INFO_UI_Script::Button_Up_Event(const std::string& name) {
  // Any other button name is ignored, and so is a press after closing, which keeps the callback
  // from running twice.
  if (closed_ || name != "Exit_Button") return;
  auto callback = std::move(UI_Exit_Del);
  UI_Exit_Del = nullptr;
  Panel_Close();
  if (callback) callback();
}

// --- Registration ----------------------------------------------------------------------------------------

void register_defense_car_components() {
  auto& reg = engine::ComponentRegistry::instance();
  reg.add<DEFENSE_CAR_UPGRADE_UI_Script>("DEFENSE_CAR_UPGRADE_UI_Script");
  reg.add<DEFENSE_CAR_INFO_UI_Script>("DEFENSE_CAR_INFO_UI_Script");
  // Opens the panel through its own component. If the prefab lacks that component, the error is
  // logged and `close` is never called, so whoever waits for it gets no answer.
  core::Link_Script::Register_Panel(DEFENSE_CAR_UPGRADE_UI_Script::kPath, [](engine::GameObject& p, const engine::Json&, auto close) {
    auto* s = p.get_component<DEFENSE_CAR_UPGRADE_UI_Script>();
    if (!s) {
      engine::log::error("car panel has no DEFENSE_CAR_UPGRADE_UI_Script");
      return;
    }
    // The panel's exit callback takes no argument while `close` expects one, so it is wrapped and
    // given 0. Without a `close`, `exit` stays empty and Button_Up_Event skips the call.
    core::Delegate_Void exit;
    if (close) exit = [close] { close(0); };
    s->UI_Init(std::move(exit));
  });
  core::Link_Script::Register_Panel(DEFENSE_CAR_INFO_UI_Script::kPath, [](engine::GameObject& p, const engine::Json& a, auto close) {
    auto* s = p.get_component<DEFENSE_CAR_INFO_UI_Script>();
    if (!s) {
      engine::log::error("car hearts panel has no DEFENSE_CAR_INFO_UI_Script");
      return;
    }
    core::Delegate_Void exit;
    if (close) exit = [close] { close(0); };
    // A missing "Gauge" counts as 0, and the value is held between 0 and the car's maximum: -2
    // shows no hearts, and a figure above the maximum shows the maximum.
    s->UI_Init(std::clamp(a.value("Gauge", 0), 0, data::GameConst::Defense_Car_MAX_HP), std::move(exit));
  });
}

}  // namespace defense
