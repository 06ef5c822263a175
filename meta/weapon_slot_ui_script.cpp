/*
 * Fills and runs two popups: one puts an owned weapon into an equip slot, the other answers a
 * currency shortage with an ad offer. The openers registered at the end read the panel arguments
 * and call UI_Init; button names then arrive in Button_Up_Event, and Close hands control back
 * through UI_Exit_Del. The shortage popup also works per frame: update refreshes the views left
 * and, over a stage, polls the ad flow until a view is due for payment. Both popups change the
 * shared save record directly and then call Save_Data.
 */
#include "meta/weapon_slot_ui_script.h"

#include "data/data_tables.h"
#include "engine/log.h"
#include "meta/shop_ui_common.h"
#include "services/ad_free_script.h"

namespace meta {
namespace {

using namespace shop;
using core::Link_Script;
using save::WEAPON_BUY_STATE;

// A missing child, or one without the component, gives an empty Ref, which Card later skips.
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

// Clears the card's marks first, then looks the weapon up in the Scenario list. An id the list
// does not hold falls out of the loop and gets an empty name and no level dots.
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

// slot indexes User_Weapon_Slot directly, so it must be 0 or 1. A refused weapon still closes the
// popup, but without a toast or a save.
void WEAPON_SLOT_UI_Script::Equip(int slot) {
  // Only a weapon the player owns goes into a slot, whoever asks.
  if (store().Weapon_Buy_State(Select_Weapon_Index) != WEAPON_BUY_STATE::BUYOK ||
      !data::DataTables::instance().Data_CSVTable().Find_Weapon_Attribute(Select_Weapon_Index)) {
    engine::log::warn("slot popup: weapon {} is not owned; nothing equipped", Select_Weapon_Index);
    return Close();
  }
  auto& slots = record().User_Weapon_Slot;
  // Nothing is saved when the slot already holds the weapon, though the toast still shows.
  // Otherwise, with slots {3, 5}, putting weapon 5 into slot 0 gives {5, 3}.
  if (slots[static_cast<size_t>(slot)] != Select_Weapon_Index) {
    Equip_Into_Slot(slots, Select_Weapon_Index, slot);
    store().Save_Data();
  }
  Link_Script::i().Toast_Message_Panel(static_cast<int>(core::TOAST_TYPE::EQUIP));
  Close();
}

void WEAPON_SLOT_UI_Script::Close() {
  // The callback moves to a local first, so a second Close finds nothing to call, and it runs only
  // after Panel_Close, when this popup is done.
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
  // Pairs each child's name with the member that receives it. A new object field needs a row here,
  // or its Ref stays empty.
  static const std::pair<const char*, Field> kFields[] = {
      {"Coin_Scroll_View_OJ", &UPGRADE_UI_Script::Coin_Scroll_View_OJ},
      {"Coin2_Scroll_View_OJ", &UPGRADE_UI_Script::Coin2_Scroll_View_OJ},
      {"Gold_Scroll_View_OJ", &UPGRADE_UI_Script::Gold_Scroll_View_OJ}, {"AD_Button_OJ", &UPGRADE_UI_Script::AD_Button_OJ},
      {"AD_Info", &UPGRADE_UI_Script::AD_Info}, {"AD_Timer_OJ", &UPGRADE_UI_Script::AD_Timer_OJ},
      {"AD_Timer_Text", &UPGRADE_UI_Script::AD_Timer_Text}, {"Buy_Complete_Panel_OJ", &UPGRADE_UI_Script::Buy_Complete_Panel_OJ},
  };
  for (const auto& [name, field] : kFields) this->*field = child(object(), name);
}

void UPGRADE_UI_Script::UI_Init(UPGRADE_UI_TYPE type, core::Delegate_Void on_close, bool in_stage, int stage_ad_value) {
  Upgrade_UI_Type = type;
  UI_Exit_Del = std::move(on_close);
  In_Stage = in_stage;
  // A negative offer becomes 0, which Stage_Ad_Pay refuses to pay.
  Stage_Ad_Value = std::max(0, stage_ad_value);
  // Views come back with the day even while the popup is the first thing opened after midnight.
  store().Attendance_Day_Check();
  // Read after the day check, because that check can give views back.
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
  // Runs before the stage branch because it may show the ad button, which the branch must be able
  // to hide again while an ad is busy.
  Remain_Time_Operation();
  if (In_Stage) {
    // One press, one view: the button is gone while the ad runs.
    if (ad_.Busy()) show(AD_Button_OJ, false);
    if (ad_.Update()) Stage_Ad_Pay();
    // Paying can lead to Close through the result panel's callback, so closed_ is tested again
    // before the base update.
    if (closed_) return;
  }
  core::Panel_Script::update();
}

void UPGRADE_UI_Script::Stage_Ad_Pay() {
  // Views come from the same five a day as the shops' currency ads; the
  // fifth starts the cool-down, stored before the record that uses it up.
  save::SAVE_GAME_DATA& r = record();
  // The views are counted again here, since time has passed between the press and the end of the
  // ad.
  if (AD_Views_Left() <= 0 || Stage_Ad_Value <= 0) {
    engine::log::warn("shortage popup: no ad views left; nothing paid");
    return;
  }
  const int next = r.AD_Shop_Count + 1;
  if (next >= services::AD_FREE_TIME_Script::kTrackSteps) services::AD_FREE_TIME_Script::i().AD_Free_Time_Reset();
  r.AD_Shop_Count = next;
  const bool second = Upgrade_UI_Type == UPGRADE_UI_TYPE::COIN2_TAP;
  if (second) r.User_DCoin += Stage_Ad_Value;
  else r.User_Coin += Stage_Ad_Value;
  store().Save_Data();
  engine::log::info("stage ad: paid {} {}", Stage_Ad_Value, second ? "second coins" : "coins");
  // The result panel's callback may run after this popup is gone, so it holds a Ref and tests
  // get() rather than keeping a bare this.
  engine::Ref<UPGRADE_UI_Script> self(this);
  Link_Script::i().Ads_Result_UI_Panel(
      {{"Value_Coin", second ? 0 : Stage_Ad_Value}, {"Value_Gold", 0}, {"Value_Coin2", second ? Stage_Ad_Value : 0}}, [self] {
        if (UPGRADE_UI_Script* s = self.get()) s->Close();
      });
}

void UPGRADE_UI_Script::Close() {
  // Both the cancel button and the result panel's callback can end here; the test keeps the second
  // from closing again.
  if (closed_) return;
  auto callback = std::move(UI_Exit_Del);
  UI_Exit_Del = nullptr;
  Panel_Close();
  if (callback) callback();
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
  // With no views left, button and timer exclude each other: the timer shows while there is a
  // countdown text, and the button returns once there is none.
  show(AD_Button_OJ, !timer);
  show(AD_Timer_OJ, timer.has_value());
  if (timer) set_text(AD_Timer_Text, *timer);
}

void UPGRADE_UI_Script::Button_Up_Event(const std::string& name) {
  if (closed_) return;
  if (name == "CancelButton") {
    // Not while the stage's ad is running: it pays into this popup.
    if (In_Stage && ad_.Busy()) return;
    Close();
  } else if (name == "Btn_Ads") {
    if (In_Stage) {
      if (AD_Views_Left() > 0) ad_.Press();
    } else {
      Open_AD_Free_Panel(core::AD_MAINMENU_OPEN_TAP::UPGRADE);
    }
  } else if (name == "Complete_Ok_Button") {
    // The opener is told now, but its callback is kept because the popup stays open. UI_Init below
    // stores it again, so it can run once more when the popup closes.
    if (UI_Exit_Del) UI_Exit_Del();
    show(Buy_Complete_Panel_OJ, false);
    // Rebuilt in place: the same object, so still one entry on the back-key stack.
    auto callback = std::move(UI_Exit_Del);
    UI_Init(Upgrade_UI_Type, std::move(callback), In_Stage, Stage_Ad_Value);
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
    // Forces the number into the enum's range before the cast: 7 becomes 2 (GOLD_TAP), -1 becomes
    // 0 (COIN_TAP), and a missing argument also means 0.
    const int type = std::clamp(a.value("Upgrade_UI_Type", 0), 0, 2);
    s->UI_Init(static_cast<UPGRADE_UI_TYPE>(type), std::move(exit), a.value("In_Stage", false), a.value("Ad_Value", 0));
  });
}

}  // namespace meta
