// The goods shop ("1_MainMenu_Prefab/GOODS_SHOP_UI_Panel"): gold is
// exchanged for coins or defense coins, and grenade and recovery-kit packs
// are bought with gold. Tabs: coins (with a Scenario and a Defense view),
// gold, items and packages. The gold is compared with the price both when
// the confirmation opens and again when the player says yes, so gold never
// goes below 0. GOODS_EMPTY_UI_Script is the small "not enough gold" popup
// whose yes answer shows the gold tab.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/link_script.h"
#include "core/popups.h"
#include "data/records.h"
#include "meta/mainmenu_script.h"

namespace meta {

class GOODS_SHOP_LIST_Script : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Get_Value_Text, Price_Text, Bonus_Text, Bonus_OJ, Goods_Img;
  void awake() override { Find_Fields(); }
  // Entries of a hidden tab are filled before their first showing (before
  // their awake), so the shop asks for the fields itself.
  void Find_Fields();

 private:
  bool found_ = false;
};

class GOODS_SHOP_UI_Script : public core::Panel_Script {
 public:
  static constexpr const char* kPath = "1_MainMenu_Prefab/GOODS_SHOP_UI_Panel";
  static constexpr int kExchangeGold = 200;     // [Units: gold]
  static constexpr int kExchangeCoins = 20000;  // [Units: coins or defense coins]
  static constexpr int kItemEntries = 8;
  // [Units: gold] entries 0-3 grenade packs, 4-7 recovery-kit packs.
  static constexpr std::array<int, kItemEntries> Item_Price = {50, 225, 350, 1500, 50, 225, 350, 1500};

  GOODS_SHOP_TYPE Goods_Shop_Type = GOODS_SHOP_TYPE::COIN_TAP;
  GOODS_SHOP_MODE_TYPE Coin_Goods_Shop_Mode_Type = GOODS_SHOP_MODE_TYPE::NORMAL;
  GOODS_SHOP_MODE_TYPE Package_Goods_Shop_Mode_Type = GOODS_SHOP_MODE_TYPE::NORMAL;
  int List_Select_Index = 0;
  int AD_Count = 0;
  bool AD_View_Check = false;
  core::Delegate_Void UI_Exit_Del;
  std::vector<data::cPackage_Reward_Data> Item_Data;  // rows 200-299, table order

  engine::Ref<TOP_UI_Script> Top_UI_Script;
  engine::Ref<engine::GameObject> Coin_Scroll_View_OJ, Coin2_Scroll_View_OJ, Gold_Scroll_View_OJ, Item_Scroll_View_OJ,
      Package_Scroll_View_OJ, Package2_Scroll_View_OJ;
  engine::Ref<engine::GameObject> Coin_Tap_Select, Gold_Tap_Select, Item_Tap_Select, Package_Tap_Select;
  engine::Ref<engine::GameObject> Coin_Mode_Tap_OJ, Package_Mode_Tap_OJ, Coin_Mode_Select[2], Package_Mode_Select[2],
      Inactive_Text_Coin[2], Inactive_Text_Package[2];
  engine::Ref<engine::GameObject> Coin_Buy_Panel_OJ, Coin_Img, Coin2_Img, Grenade_Img, Recovery_Img, Coin_Buy_Get_Value_Text,
      Coin_Buy_Price_Text;
  engine::Ref<engine::GameObject> Buy_Complete_Panel_OJ, Complete_Coin_Img, Complete_Coin2_Img, Complete_Grenade_Img,
      Complete_Recovery_Img, Buy_Complete_Get_Value_Text;
  engine::Ref<engine::GameObject> AD_Button_OJ[2], AD_Info[2], AD_Timer_OJ[2], AD_Timer_Text[2];

  void awake() override;
  void update() override;
  void UI_Init(GOODS_SHOP_TYPE tab, core::Delegate_Void on_close, GOODS_SHOP_MODE_TYPE mode);
  void Tap_UI_Init(GOODS_SHOP_TYPE tab);
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void ESC_Key_Event() override;

 private:
  enum class Goods : int { COIN, COIN2, GRENADE, RECOVERY };
  // What the open confirmation is for.
  struct Offer {
    Goods goods = Goods::COIN;
    int amount = 0, price = 0, entry = -1;  // entry -1: the coin exchange
  };
  void AD_Operation();
  void Ask(const Offer& offer);
  void Buy();
  void Gold_Empty();
  void Goods_Images(bool complete, Goods goods);
  void Close();
  Offer offer_;
  int64_t paid_frame_ = -1;
};

class GOODS_EMPTY_UI_Script : public core::Panel_Script {
 public:
  static constexpr const char* kPath = "1_MainMenu_Prefab/GOODS_EMPTY_UI_Panel";
  core::Delegate_Bool UI_Exit_Del;
  void UI_Init(core::Delegate_Bool on_close);
  void Button_Up_Event(const std::string& Button_OJ_Name) override;
  void ESC_Key_Event() override { Button_Up_Event("No_Button"); }
};

void register_goods_shop_components();

}  // namespace meta
