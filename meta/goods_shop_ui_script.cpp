/*
 * Runs the shop panel, where gold is exchanged for coins, grenades and recovery items. UI_Init
 * loads rows and prices, then Tap_UI_Init shows the view for the current tab and mode. A list
 * press goes through Button_Up_Event to Ask, which stores the offer and opens the question; Buy
 * charges that stored offer, saves and shows the completion panel, whose OK button rebuilds the
 * shop through UI_Init. Too little gold at either step opens the shortage popup, whose answer can
 * lead to the gold tab. While the panel is open, update keeps the ad blocks current.
 */
#include "meta/goods_shop_ui_script.h"

#include <cstdio>

#include "data/data_tables.h"
#include "engine/log.h"
#include "meta/shop_ui_common.h"
#include "save/user_save_data_script.h"
#include "services/analytics.h"

namespace meta {
namespace {

using namespace shop;
using core::Link_Script;

constexpr int kGrenadeKey = 381, kRecoveryKey = 382;
// Range of Package_Index, both ends included, from which UI_Init takes the rows of the item tab.
constexpr int kItemFirst = 200, kItemLast = 299;

std::string Comma(int v) { return Link_Script::String_Format(core::STRING_FORMAT::INTEGER_COMMA, v); }

}  // namespace

// Looks the children up on demand, so UI_Init can use an entry without relying on an earlier
// set-up step. The flag is set before the search, which therefore runs once; a child missing at
// that moment leaves its field null from then on.
void GOODS_SHOP_LIST_Script::Find_Fields() {
  if (found_) return;
  found_ = true;
  engine::GameObject& o = object();
  auto find = [&o](const char* name) { return engine::Ref<engine::GameObject>(o.find_descendant(name)); };
  Get_Value_Text = find("Get_Value_Text");
  Price_Text = find("Price_Text");
  Bonus_Text = find("Bonus_Text");
  Bonus_OJ = find("Bonus_OJ");
  Goods_Img = find("Goods_Img");
}

void GOODS_SHOP_UI_Script::awake() {
  using Field = engine::Ref<engine::GameObject> GOODS_SHOP_UI_Script::*;
  // Pairs a child's name with a member pointer so that one loop can fill the fields. Member
  // pointers belong to no instance, which is why the table can be static. A new single field needs
  // a row here, or it stays null.
  static const std::pair<const char*, Field> kFields[] = {
      {"Coin_Scroll_View_OJ", &GOODS_SHOP_UI_Script::Coin_Scroll_View_OJ},
      {"Coin2_Scroll_View_OJ", &GOODS_SHOP_UI_Script::Coin2_Scroll_View_OJ},
      {"Gold_Scroll_View_OJ", &GOODS_SHOP_UI_Script::Gold_Scroll_View_OJ},
      {"Item_Scroll_View_OJ", &GOODS_SHOP_UI_Script::Item_Scroll_View_OJ},
      {"Package_Scroll_View_OJ", &GOODS_SHOP_UI_Script::Package_Scroll_View_OJ},
      {"Package2_Scroll_View_OJ", &GOODS_SHOP_UI_Script::Package2_Scroll_View_OJ},
      {"Coin_Tap_Select", &GOODS_SHOP_UI_Script::Coin_Tap_Select}, {"Gold_Tap_Select", &GOODS_SHOP_UI_Script::Gold_Tap_Select},
      {"Item_Tap_Select", &GOODS_SHOP_UI_Script::Item_Tap_Select},
      {"Package_Tap_Select", &GOODS_SHOP_UI_Script::Package_Tap_Select},
      {"Coin_Mode_Tap_OJ", &GOODS_SHOP_UI_Script::Coin_Mode_Tap_OJ},
      {"Package_Mode_Tap_OJ", &GOODS_SHOP_UI_Script::Package_Mode_Tap_OJ},
      {"Coin_Buy_Panel_OJ", &GOODS_SHOP_UI_Script::Coin_Buy_Panel_OJ}, {"Coin_Img", &GOODS_SHOP_UI_Script::Coin_Img},
      {"Coin2_Img", &GOODS_SHOP_UI_Script::Coin2_Img}, {"Grenade_Img", &GOODS_SHOP_UI_Script::Grenade_Img},
      {"Recovery_Img", &GOODS_SHOP_UI_Script::Recovery_Img},
      {"Coin_Buy_Get_Value_Text", &GOODS_SHOP_UI_Script::Coin_Buy_Get_Value_Text},
      {"Coin_Buy_Price_Text", &GOODS_SHOP_UI_Script::Coin_Buy_Price_Text},
      {"Buy_Complete_Panel_OJ", &GOODS_SHOP_UI_Script::Buy_Complete_Panel_OJ},
      {"Complete_Coin_Img", &GOODS_SHOP_UI_Script::Complete_Coin_Img},
      {"Complete_Coin2_Img", &GOODS_SHOP_UI_Script::Complete_Coin2_Img},
      {"Complete_Grenade_Img", &GOODS_SHOP_UI_Script::Complete_Grenade_Img},
      {"Complete_Recovery_Img", &GOODS_SHOP_UI_Script::Complete_Recovery_Img},
      {"Buy_Complete_Get_Value_Text", &GOODS_SHOP_UI_Script::Buy_Complete_Get_Value_Text},
  };
  engine::GameObject& o = object();
  for (const auto& [name, field] : kFields) this->*field = child(o, name);
  // Names count from 1 and arrays from 0, so k = 1 finds "AD_Button_OJ_2". In the mode arrays
  // index 0 is the normal mode and index 1 the defense mode, as Tap_UI_Init expects.
  for (int k = 0; k < 2; ++k) {
    const std::string n = std::to_string(k + 1);
    Coin_Mode_Select[k] = child(o, "Coin_Mode_Select_" + n);
    Package_Mode_Select[k] = child(o, "Package_Mode_Select_" + n);
    Inactive_Text_Coin[k] = child(o, "Inactive_Text_Coin_" + n);
    Inactive_Text_Package[k] = child(o, "Inactive_Text_Package_" + n);
    AD_Button_OJ[k] = child(o, "AD_Button_OJ_" + n);
    AD_Info[k] = child(o, "AD_Info_" + n);
    AD_Timer_OJ[k] = child(o, "AD_Timer_OJ_" + n);
    AD_Timer_Text[k] = child(o, "AD_Timer_Text_" + n);
  }
  if (engine::GameObject* top = o.find_descendant("Top_UI")) Top_UI_Script = top->get_component<TOP_UI_Script>();
}

void GOODS_SHOP_UI_Script::UI_Init(GOODS_SHOP_TYPE tab, core::Delegate_Void on_close, GOODS_SHOP_MODE_TYPE mode) {
  // 1. The item rows, the callback, the tab and its mode.
  Item_Data.clear();
  // The order of the matching rows numbers the entries: the first belongs to "List_Item (0)" and
  // Item_Price[0], the next to 1, and so on. A row inserted within the range shifts the later
  // amounts against their prices.
  for (const auto& row : data::DataTables::instance().Data_CSVTable().Package_Reward_Data)
    if (row.Package_Index >= kItemFirst && row.Package_Index <= kItemLast) Item_Data.push_back(row);
  UI_Exit_Del = std::move(on_close);
  Goods_Shop_Type = tab;
  // A tab other than PACKAGE_TAP stores its mode as the coin mode, so opening on the gold or item
  // tab also settles which view the coin tab will show.
  if (tab == GOODS_SHOP_TYPE::PACKAGE_TAP) Package_Goods_Shop_Mode_Type = mode;
  else Coin_Goods_Shop_Mode_Type = mode;
  if (TOP_UI_Script* top = Top_UI_Script.get()) top->UI_Init(TOP_UI_TYPE::SHOP_TYPE, this);

  // 2. Ad blocks.
  AD_Count = AD_Views_Left();
  // These are starting values from the count alone. AD_Operation, called at the end of this
  // method, sets them again with the timer taken into account.
  for (int k = 0; k < 2; ++k) {
    set_text(AD_Info[k], AD_Views_Text(AD_Count));
    show(AD_Button_OJ[k], AD_Count >= 1);
    show(AD_Timer_OJ[k], AD_Count < 1);
  }

  // 3-4. Prices and amounts.
  for (const auto* view : {&Coin_Scroll_View_OJ, &Coin2_Scroll_View_OJ}) {
    // Both coin views sell the same fixed exchange. The constants shown here are the ones
    // Button_Up_Event puts into the offer, and the two places must agree, or the list would show
    // another price than the one charged.
    engine::GameObject* v = view->get();
    engine::GameObject* first = v ? v->find_descendant("List_Item (0)") : nullptr;
    if (auto* s = first ? first->get_component<GOODS_SHOP_LIST_Script>() : nullptr) {
      s->Find_Fields();
      set_text(s->Price_Text, Comma(kExchangeGold));
      set_text(s->Get_Value_Text, Comma(kExchangeCoins));
    }
  }
  if (engine::GameObject* items = Item_Scroll_View_OJ.get()) {
    for (int j = 0; j < kItemEntries; ++j) {
      engine::GameObject* e = items->find_descendant("List_Item (" + std::to_string(j) + ")");
      if (!e) continue;
      // An entry without its table row is not offered: there is nothing to pay out.
      const bool has_row = j < static_cast<int>(Item_Data.size());
      e->set_active(has_row);
      auto* s = e->get_component<GOODS_SHOP_LIST_Script>();
      if (!has_row || !s) continue;
      s->Find_Fields();
      const auto& row = Item_Data[static_cast<size_t>(j)];
      // A row whose grenade type is not GRENADE counts as a recovery row, and the amount is read
      // from the matching column. Button_Up_Event repeats this test when it builds the offer, so
      // change both together.
      const bool grenade = row.Reward_Type_Grenade == data::REWARD_TYPE::GRENADE;
      core::Show_Text_Key(s->Get_Value_Text.get(), grenade ? kGrenadeKey : kRecoveryKey,
                          {core::FormatArg(grenade ? row.Get_Value_Grenade : row.Get_Value_Recovery)});
      // The amount comes from the table but the price from Item_Price under the same index, so
      // that array needs a value for each of the kItemEntries entries.
      set_text(s->Price_Text, Comma(Item_Price[static_cast<size_t>(j)]));
    }
  }

  // 5. The tab, the hidden panels, the back-key stack.
  Tap_UI_Init(tab);
  show(Coin_Buy_Panel_OJ, false);
  show(Buy_Complete_Panel_OJ, false);
  List_Select_Index = 0;
  AD_View_Check = false;
  AD_Operation();
  object().set_as_last_sibling();
}

// Hides the tab-dependent parts first and then shows those of the new tab, so it needs no
// knowledge of the previous one. The stored modes are only read here, so a tab comes back in the
// mode it was left in.
void GOODS_SHOP_UI_Script::Tap_UI_Init(GOODS_SHOP_TYPE tab) {
  Goods_Shop_Type = tab;
  for (const auto* o : {&Coin_Scroll_View_OJ, &Coin2_Scroll_View_OJ, &Gold_Scroll_View_OJ, &Item_Scroll_View_OJ,
                        &Package_Scroll_View_OJ, &Package2_Scroll_View_OJ, &Coin_Tap_Select, &Gold_Tap_Select, &Item_Tap_Select,
                        &Package_Tap_Select, &Coin_Mode_Tap_OJ, &Package_Mode_Tap_OJ, &Coin_Mode_Select[0], &Coin_Mode_Select[1],
                        &Package_Mode_Select[0], &Package_Mode_Select[1]})
    show(*o, false);
  // The coin tab's ad block sits beside the exchange of whichever coin view shows.
  if (engine::GameObject* block = object().find_descendant("AD_Block_1")) block->set_active(tab == GOODS_SHOP_TYPE::COIN_TAP);
  // Both arguments point to arrays of two. The loop above has hidden both highlights, so showing
  // one is enough, but colours are not reset there and both labels must be set.
  auto mode_tab = [](const engine::Ref<engine::GameObject>* select, const engine::Ref<engine::GameObject>* label, bool defense) {
    show(select[defense ? 1 : 0], true);
    set_text_color(label[0], defense ? kInactiveTab : kWhite);
    set_text_color(label[1], defense ? kWhite : kInactiveTab);
  };
  switch (tab) {
    case GOODS_SHOP_TYPE::COIN_TAP: {
      const bool defense = Coin_Goods_Shop_Mode_Type == GOODS_SHOP_MODE_TYPE::DEFENSE;
      show(Coin_Mode_Tap_OJ, true);
      show(Coin_Tap_Select, true);
      show(defense ? Coin2_Scroll_View_OJ : Coin_Scroll_View_OJ, true);
      mode_tab(Coin_Mode_Select, Inactive_Text_Coin, defense);
      break;
    }
    case GOODS_SHOP_TYPE::GOLD_TAP:
      show(Gold_Scroll_View_OJ, true);
      show(Gold_Tap_Select, true);
      break;
    case GOODS_SHOP_TYPE::ITEM_TAP:
      show(Item_Scroll_View_OJ, true);
      show(Item_Tap_Select, true);
      break;
    case GOODS_SHOP_TYPE::PACKAGE_TAP: {
      const bool defense = Package_Goods_Shop_Mode_Type == GOODS_SHOP_MODE_TYPE::DEFENSE;
      show(Package_Mode_Tap_OJ, true);
      show(Package_Tap_Select, true);
      show(defense ? Package2_Scroll_View_OJ : Package_Scroll_View_OJ, true);
      mode_tab(Package_Mode_Select, Inactive_Text_Package, defense);
      break;
    }
  }
}

void GOODS_SHOP_UI_Script::update() {
  if (closed_) return;
  AD_Operation();
  core::Panel_Script::update();
}

void GOODS_SHOP_UI_Script::AD_Operation() {
  AD_Count = AD_Views_Left();
  // The timer is asked for only when no views are left. Then a timer text shows the timer, and no
  // text shows the button again, so for a given ad block exactly one of the two is set visible.
  const std::optional<std::string> timer = AD_Count > 0 ? std::nullopt : AD_Free_Timer_Text();
  for (int k = 0; k < 2; ++k) {
    set_text(AD_Info[k], AD_Views_Text(AD_Count));
    show(AD_Button_OJ[k], AD_Count > 0 || !timer);
    show(AD_Timer_OJ[k], AD_Count <= 0 && timer.has_value());
    if (timer) set_text(AD_Timer_Text[k], *timer);
  }
}

void GOODS_SHOP_UI_Script::Goods_Images(bool complete, Goods goods) {
  // The order must match the numeric values of Goods, since the loop compares the index with the
  // cast enum. One image is shown and the other three are hidden.
  const engine::Ref<engine::GameObject>* images[4] = {complete ? &Complete_Coin_Img : &Coin_Img,
                                                      complete ? &Complete_Coin2_Img : &Coin2_Img,
                                                      complete ? &Complete_Grenade_Img : &Grenade_Img,
                                                      complete ? &Complete_Recovery_Img : &Recovery_Img};
  for (int k = 0; k < 4; ++k) show(*images[k], k == static_cast<int>(goods));
}

void GOODS_SHOP_UI_Script::Gold_Empty() {
  // The answer may come after the shop has gone, so the lambda holds a Ref and checks it instead
  // of capturing this.
  engine::Ref<GOODS_SHOP_UI_Script> self(this);
  Link_Script::i().Goods_Empty_UI_Panel([self](bool yes) {
    if (auto* shop = self.get(); shop && yes) shop->Tap_UI_Init(GOODS_SHOP_TYPE::GOLD_TAP);
  });
}

void GOODS_SHOP_UI_Script::Ask(const Offer& offer) {
  // Gold equal to the price is enough. The offer is stored only past this test, so a refused
  // request leaves offer_ and the question panel untouched.
  if (record().User_Gold < offer.price) return Gold_Empty();
  offer_ = offer;
  Goods_Images(false, offer.goods);
  set_text(Coin_Buy_Get_Value_Text, Comma(offer.amount));
  set_text(Coin_Buy_Price_Text, Comma(offer.price));
  show(Coin_Buy_Panel_OJ, true);
}

void GOODS_SHOP_UI_Script::Buy() {
  // The open question is what allows a charge. It is hidden before anything else happens, so a
  // second press of Yes returns here without paying twice.
  if (!shown(Coin_Buy_Panel_OJ)) return;
  show(Coin_Buy_Panel_OJ, false);
  auto& r = record();
  // Gold may have gone since the question (another screen, a doubled press).
  if (r.User_Gold < offer_.price) return Gold_Empty();
  const int64_t frame = world().time().frame_count();
  // Allows one payment per frame. The frame is noted only after the gold test has passed, so a
  // purchase refused for lack of gold does not use it up.
  if (frame == paid_frame_) return;
  paid_frame_ = frame;
  // The price goes in as a negative change, widened to 64 bits before the sign is turned: 500 gold
  // and a price of 300 leave 200.
  r.User_Gold = save::Add_Clamped(r.User_Gold, -static_cast<int64_t>(offer_.price));
  switch (offer_.goods) {
    case Goods::COIN: r.User_Coin = save::Add_Clamped(r.User_Coin, offer_.amount); break;
    case Goods::COIN2: r.User_DCoin = save::Add_Clamped(r.User_DCoin, offer_.amount); break;
    case Goods::GRENADE: r.User_Grenade = save::Add_Clamped(r.User_Grenade, offer_.amount); break;
    case Goods::RECOVERY: r.User_Recovery = save::Add_Clamped(r.User_Recovery, offer_.amount); break;
  }
  // An entry of -1 marks the coin exchange, while items carry their list number. The sign alone
  // chooses between the fixed event names and the built one.
  if (offer_.entry < 0) {
    services::Analytics_Event(offer_.goods == Goods::COIN ? "Buy_01_00_Exchange" : "Buy_Exchange_Coin_20000");
  } else {
    char name[64];
    // Entry 3 with 10 grenades gives "Buy_03_03_Grenade_10". The size argument cuts a longer name
    // to 63 characters and the terminator.
    std::snprintf(name, sizeof name, "Buy_03_%02d_%s_%d", offer_.entry, offer_.goods == Goods::GRENADE ? "Grenade" : "Recovery",
                  offer_.amount);
    services::Analytics_Event(name);
  }
  // Comes after both the charge and the gain, so the two go into the same save.
  store().Save_Data();
  Goods_Images(true, offer_.goods);
  set_text(Buy_Complete_Get_Value_Text, Comma(offer_.amount));
  show(Buy_Complete_Panel_OJ, true);
}

void GOODS_SHOP_UI_Script::Close() {
  // Moved out and cleared before closing, then called last, so the callback runs once and after
  // the panel has closed.
  auto callback = std::move(UI_Exit_Del);
  UI_Exit_Del = nullptr;
  Panel_Close();
  if (callback) callback();
}

void GOODS_SHOP_UI_Script::ESC_Key_Event() {
  // Goes through the button handler, so the back key and the buttons share one path. An open inner
  // panel is dismissed first, and the shop itself closes only when neither is showing.
  if (shown(Coin_Buy_Panel_OJ)) return Button_Up_Event("Coin_Buy_No_Button");
  if (shown(Buy_Complete_Panel_OJ)) return Button_Up_Event("Complete_Ok_Button");
  Button_Up_Event("Top_Exit_Button");
}

void GOODS_SHOP_UI_Script::Button_Up_Event(const std::string& name) {
  if (closed_) return;
  if (name == "Top_Exit_Button") {
    Close();
  } else if (name == "Coin_Tap_Button") {
    Tap_UI_Init(GOODS_SHOP_TYPE::COIN_TAP);
  } else if (name == "Gold_Tap_Button") {
    Tap_UI_Init(GOODS_SHOP_TYPE::GOLD_TAP);
  } else if (name == "Item_Tap_Button") {
    Tap_UI_Init(GOODS_SHOP_TYPE::ITEM_TAP);
  } else if (name == "Package_Tap_Button") {
    Tap_UI_Init(GOODS_SHOP_TYPE::PACKAGE_TAP);
  } else if (name == "Coin_Mode_Button_Scenario" || name == "Coin_Mode_Button_Defense") {
    // The mode has to be stored before Tap_UI_Init, which reads it to choose the view.
    Coin_Goods_Shop_Mode_Type = name == "Coin_Mode_Button_Scenario" ? GOODS_SHOP_MODE_TYPE::NORMAL : GOODS_SHOP_MODE_TYPE::DEFENSE;
    Tap_UI_Init(GOODS_SHOP_TYPE::COIN_TAP);
  } else if (name == "Package_Mode_Button_Scenario" || name == "Package_Mode_Button_Defense") {
    Package_Goods_Shop_Mode_Type =
        name == "Package_Mode_Button_Scenario" ? GOODS_SHOP_MODE_TYPE::NORMAL : GOODS_SHOP_MODE_TYPE::DEFENSE;
    Tap_UI_Init(GOODS_SHOP_TYPE::PACKAGE_TAP);
  } else if (name == "AD_Tap_Button") {
    Open_AD_Free_Panel(core::AD_MAINMENU_OPEN_TAP::STORE);
  } else if (name == "Coin_Buy_No_Button") {
    show(Coin_Buy_Panel_OJ, false);
  } else if (name == "Coin_Buy_Yes_Button") {
    Buy();
  } else if (name == "Complete_Ok_Button") {
    show(Buy_Complete_Panel_OJ, false);
    // Rebuilt in place: still the one panel on the back-key stack.
    auto callback = std::move(UI_Exit_Del);
    // UI_Init overwrites UI_Exit_Del, so the callback is moved out and handed back, or closing the
    // shop later would notify nobody. The mode must be the one that belongs to the current tab,
    // because UI_Init stores it for that tab again.
    UI_Init(Goods_Shop_Type, std::move(callback), Goods_Shop_Type == GOODS_SHOP_TYPE::PACKAGE_TAP
                                                      ? Package_Goods_Shop_Mode_Type
                                                      : Coin_Goods_Shop_Mode_Type);
  } else if (name.rfind("List_Item (", 0) == 0 && name.back() == ')') {
    // List presses are ignored while either panel is open, so offer_ cannot change under a
    // question that is already displayed.
    if (shown(Coin_Buy_Panel_OJ) || shown(Buy_Complete_Panel_OJ)) return;
    int n = -1;
    try {
      // The prefix has 11 characters and the closing bracket one more, so "List_Item (3)", 13
      // long, yields the single character "3". Empty brackets, text that is no number and values
      // too large for int make std::stoi throw, and the press is dropped.
      n = std::stoi(name.substr(11, name.size() - 12));
    } catch (...) {
      return;
    }
    // Only the coin and item tabs have a branch below; on the gold and package tabs a list press
    // does nothing here.
    if (Goods_Shop_Type == GOODS_SHOP_TYPE::COIN_TAP && n == 0) {
      const bool defense = Coin_Goods_Shop_Mode_Type == GOODS_SHOP_MODE_TYPE::DEFENSE;
      Ask({defense ? Goods::COIN2 : Goods::COIN, kExchangeCoins, kExchangeGold, -1});
    } else if (Goods_Shop_Type == GOODS_SHOP_TYPE::ITEM_TAP && n >= 0 && n < kItemEntries &&
               n < static_cast<int>(Item_Data.size())) {
      List_Select_Index = n;
      // The condition has tested n against both the entry count and the loaded rows. With three
      // rows, "List_Item (3)" never gets this far.
      const auto& row = Item_Data[static_cast<size_t>(n)];
      const bool grenade = row.Reward_Type_Grenade == data::REWARD_TYPE::GRENADE;
      Ask({grenade ? Goods::GRENADE : Goods::RECOVERY, grenade ? row.Get_Value_Grenade : row.Get_Value_Recovery,
           Item_Price[static_cast<size_t>(n)], n});
    }
  }
}

// --- Gold-shortage popup -----------------------------------------------------------------------------

void GOODS_EMPTY_UI_Script::UI_Init(core::Delegate_Bool on_close) {
  UI_Exit_Del = std::move(on_close);
  object().set_as_last_sibling();
}

void GOODS_EMPTY_UI_Script::Button_Up_Event(const std::string& name) {
  if (closed_) return;
  // Tested before the callback is taken, so an unrelated button leaves the popup open and still
  // able to answer.
  if (name != "Yes_Button" && name != "No_Button" && name != "Exit_Button") return;
  auto callback = std::move(UI_Exit_Del);
  UI_Exit_Del = nullptr;
  Panel_Close();
  // No and Exit both report false.
  if (callback) callback(name == "Yes_Button");
}

void register_goods_shop_components() {
  auto& r = engine::ComponentRegistry::instance();
  r.add<GOODS_SHOP_UI_Script>("GOODS_SHOP_UI_Script");
  r.add<GOODS_SHOP_LIST_Script>("GOODS_SHOP_LIST_Script");
  r.add<GOODS_EMPTY_UI_Script>("GOODS_EMPTY_UI_Script");
  Link_Script::Register_Panel(GOODS_SHOP_UI_Script::kPath, [](engine::GameObject& p, const engine::Json& a, auto close) {
    auto* s = p.get_component<GOODS_SHOP_UI_Script>();
    if (!s) {
      engine::log::error("goods shop panel has no GOODS_SHOP_UI_Script");
      return;
    }
    core::Delegate_Void exit;
    if (close) exit = [close] { close(0); };
    // The tab arrives as a plain number and is limited before the cast to the enum: 7 becomes 3,
    // -1 becomes 0, and a missing key gives 0. For the mode, 1 means defense and other numbers
    // mean normal.
    const int tab = std::clamp(a.value("Goods_Shop_Type", 0), 0, 3);
    s->UI_Init(static_cast<GOODS_SHOP_TYPE>(tab), std::move(exit),
               a.value("Goods_Shop_Mode_Type", 0) == 1 ? GOODS_SHOP_MODE_TYPE::DEFENSE : GOODS_SHOP_MODE_TYPE::NORMAL);
  });
  Link_Script::Register_Panel(GOODS_EMPTY_UI_Script::kPath, [](engine::GameObject& p, const engine::Json&, auto close) {
    auto* s = p.get_component<GOODS_EMPTY_UI_Script>();
    if (!s) {
      engine::log::error("gold-shortage panel has no GOODS_EMPTY_UI_Script");
      return;
    }
    core::Delegate_Bool exit;
    // close takes a number, so the answer is passed on as 1 for yes and 0 for no.
    if (close) exit = [close](bool yes) { close(yes ? 1 : 0); };
    s->UI_Init(std::move(exit));
  });
}

}  // namespace meta
