#include "meta/weapon_slot_ui_script.h"

#include "data/data_tables.h"
#include "engine/log.h"
#include "meta/shop_ui_common.h"

namespace meta {
namespace {

using namespace shop;
using core::Link_Script;
using save::WEAPON_BUY_STATE;

engine::Ref<WEAPON_SHOP_LIST_Script> Card_Of(engine::GameObject& root, const char* name) {
  engine::GameObject* o = core::Panel_Child(root, name);
  return engine::Ref<WEAPON_SHOP_LIST_Script>(o ? o->get_component<WEAPON_SHOP_LIST_Script>() : nullptr);
}

}  // namespace

// --- Slot popup --------------------------------------------------------------------------------------

void WEAPON_SLOT_UI_Script::awake() {
  Select_Weapon = Card_Of(object(), "Select_Weapon");
  Slot_1_Weapon = Card_Of(object(), "Slot_1_Weapon");
  Slot_2_Weapon = Card_Of(object(), "Slot_2_Weapon");
}

void WEAPON_SLOT_UI_Script::Card(WEAPON_SHOP_LIST_Script* card, int weapon) {
  if (!card) return;
  card->Find_Fields();
  card->Slot_UI_Init(WEAPON_LIST_SLOT_STATE::NONE);
  show(card->Select_Img_OJ, false);
  show(card->Lock_Img_OJ, false);
  show(card->Unlock_Img_OJ, false);
  show(card->New_Mark, false);
  for (const Shop_Weapon& w : Shop_Weapon_List(WEAPON_MODE_KIND::NORMAL)) {
    if (w.Index != weapon) continue;
    card->Weapon_UI_Init(w);
    card->Level_UI_Init(store().Weapon_Level(weapon), Weapon_Level_Cap(WEAPON_MODE_KIND::NORMAL, weapon));
    return;
  }
  set_text(card->Weapon_Name_Text, "");
  card->Level_UI_Init(0, 0);
}

void WEAPON_SLOT_UI_Script::UI_Init(int weapon, core::Delegate_Void on_close) {
  Select_Weapon_Index = weapon;
  UI_Exit_Del = std::move(on_close);
  const auto& slots = record().User_Weapon_Slot;
  Card(Select_Weapon.get(), weapon);
  Card(Slot_1_Weapon.get(), slots[0]);
  Card(Slot_2_Weapon.get(), slots[1]);
  object().set_as_last_sibling();
}

void WEAPON_SLOT_UI_Script::Equip(int slot) {
  // Only a weapon the player owns goes into a slot, whoever asks.
  if (store().Weapon_Buy_State(Select_Weapon_Index) != WEAPON_BUY_STATE::BUYOK ||
      !data::DataTables::instance().Data_CSVTable().Find_Weapon_Attribute(Select_Weapon_Index)) {
    engine::log::warn("slot popup: weapon {} is not owned; nothing equipped", Select_Weapon_Index);
    return Close();
  }
  auto& slots = record().User_Weapon_Slot;
  if (slots[static_cast<size_t>(slot)] != Select_Weapon_Index) {
    Equip_Into_Slot(slots, Select_Weapon_Index, slot);
    store().Save_Data();
  }
  Link_Script::i().Toast_Message_Panel(static_cast<int>(core::TOAST_TYPE::EQUIP));
  Close();
}

void WEAPON_SLOT_UI_Script::Close() {
  auto callback = std::move(UI_Exit_Del);
  UI_Exit_Del = nullptr;
  Panel_Close();
  if (callback) callback();
}

void WEAPON_SLOT_UI_Script::Button_Up_Event(const std::string& name) {
  if (closed_) return;
  if (name == "Slot_1_Weapon_Button") {
    Equip(0);
  } else if (name == "Slot_2_Weapon_Button") {
    Equip(1);
  } else if (name == "Exit_Button") {
    Close();
  }
}

// --- Shortage popup ----------------------------------------------------------------------------------

void UPGRADE_UI_Script::awake() {
  using Field = engine::Ref<engine::GameObject> UPGRADE_UI_Script::*;
  static const std::pair<const char*, Field> kFields[] = {
      {"Coin_Scroll_View_OJ", &UPGRADE_UI_Script::Coin_Scroll_View_OJ},
      {"Coin2_Scroll_View_OJ", &UPGRADE_UI_Script::Coin2_Scroll_View_OJ},
      {"Gold_Scroll_View_OJ", &UPGRADE_UI_Script::Gold_Scroll_View_OJ}, {"AD_Button_OJ", &UPGRADE_UI_Script::AD_Button_OJ},
      {"AD_Info", &UPGRADE_UI_Script::AD_Info}, {"AD_Timer_OJ", &UPGRADE_UI_Script::AD_Timer_OJ},
      {"AD_Timer_Text", &UPGRADE_UI_Script::AD_Timer_Text}, {"Buy_Complete_Panel_OJ", &UPGRADE_UI_Script::Buy_Complete_Panel_OJ},
  };
  for (const auto& [name, field] : kFields) this->*field = child(object(), name);
}

void UPGRADE_UI_Script::UI_Init(UPGRADE_UI_TYPE type, core::Delegate_Void on_close) {
  Upgrade_UI_Type = type;
  UI_Exit_Del = std::move(on_close);
  // Views come back with the day even while the popup is the first thing opened after midnight.
  store().Attendance_Day_Check();
  AD_Count = AD_Views_Left();
  set_text(AD_Info, AD_Views_Text(AD_Count));
  show(AD_Button_OJ, AD_Count >= 1);
  show(AD_Timer_OJ, AD_Count < 1);
  show(Coin_Scroll_View_OJ, type == UPGRADE_UI_TYPE::COIN_TAP);
  show(Coin2_Scroll_View_OJ, type == UPGRADE_UI_TYPE::COIN2_TAP);
  show(Gold_Scroll_View_OJ, type == UPGRADE_UI_TYPE::GOLD_TAP);
  show(Buy_Complete_Panel_OJ, false);
  AD_View_Check = false;
  AD_Load_Check_Operation();
  if (AD_Count < 1) Remain_Time_Operation();
  object().set_as_last_sibling();
}

void UPGRADE_UI_Script::update() {
  if (closed_) return;
  Remain_Time_Operation();
  core::Panel_Script::update();
}

void UPGRADE_UI_Script::AD_Load_Check_Operation() { show(AD_Button_OJ, ad_.Button_Visible(AD_Count > 0)); }

void UPGRADE_UI_Script::Remain_Time_Operation() {
  AD_Count = AD_Views_Left();
  set_text(AD_Info, AD_Views_Text(AD_Count));
  if (AD_Count > 0) {
    show(AD_Button_OJ, true);
    show(AD_Timer_OJ, false);
    return;
  }
  const std::optional<std::string> timer = AD_Free_Timer_Text();
  show(AD_Button_OJ, !timer);
  show(AD_Timer_OJ, timer.has_value());
  if (timer) set_text(AD_Timer_Text, *timer);
}

void UPGRADE_UI_Script::Button_Up_Event(const std::string& name) {
  if (closed_) return;
  if (name == "CancelButton") {
    auto callback = std::move(UI_Exit_Del);
    UI_Exit_Del = nullptr;
    Panel_Close();
    if (callback) callback();
  } else if (name == "Btn_Ads") {
    Open_AD_Free_Panel(core::AD_MAINMENU_OPEN_TAP::UPGRADE);
  } else if (name == "Complete_Ok_Button") {
    if (UI_Exit_Del) UI_Exit_Del();
    show(Buy_Complete_Panel_OJ, false);
    // Rebuilt in place: the same object, so still one entry on the back-key stack.
    auto callback = std::move(UI_Exit_Del);
    UI_Init(Upgrade_UI_Type, std::move(callback));
  }
}

void register_weapon_slot_components() {
  auto& r = engine::ComponentRegistry::instance();
  r.add<WEAPON_SLOT_UI_Script>("WEAPON_SLOT_UI_Script");
  r.add<UPGRADE_UI_Script>("UPGRADE_UI_Script");
  Link_Script::Register_Panel(WEAPON_SLOT_UI_Script::kPath, [](engine::GameObject& p, const engine::Json& a, auto close) {
    auto* s = p.get_component<WEAPON_SLOT_UI_Script>();
    if (!s) {
      engine::log::error("slot panel has no WEAPON_SLOT_UI_Script");
      return;
    }
    core::Delegate_Void exit;
    if (close) exit = [close] { close(0); };
    s->UI_Init(a.value("Select_Weapon_Index", 0), std::move(exit));
  });
  Link_Script::Register_Panel(UPGRADE_UI_Script::kPath, [](engine::GameObject& p, const engine::Json& a, auto close) {
    auto* s = p.get_component<UPGRADE_UI_Script>();
    if (!s) {
      engine::log::error("shortage panel has no UPGRADE_UI_Script");
      return;
    }
    core::Delegate_Void exit;
    if (close) exit = [close] { close(0); };
    const int type = std::clamp(a.value("Upgrade_UI_Type", 0), 0, 2);
    s->UI_Init(static_cast<UPGRADE_UI_TYPE>(type), std::move(exit));
  });
}

}  // namespace meta
