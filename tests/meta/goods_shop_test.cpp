// The goods shop: the gold exchange, the item packs, the gold-shortage
// popup, the tabs the currency bar opens and the back key's order.
#include "data/data_tables.h"
#include "shop_fixture.h"

namespace meta_test {
namespace {

// Each case walks the exchange from the item tap to the answer. Gold is compared at the tap
// already: enough opens the confirmation, too little opens the shortage popup and moves no
// currency.
TEST_F(ShopTest, ExchangeNeedsTwoHundredGoldAndNeverLeavesLessThanNone) {
  struct Case {
    int gold;
    GOODS_SHOP_MODE_TYPE mode;
    int gold_after, coins_after, dcoins_after;
    bool empty_popup;
  };
  // 200 is the exact price and leaves 0, 250 leaves 50, and 199 is one short. DEFENSE pays the
  // same 20,000 into User_DCoin instead of User_Coin.
  const Case cases[] = {{200, GOODS_SHOP_MODE_TYPE::NORMAL, 0, 20000, 0, false},
                        {250, GOODS_SHOP_MODE_TYPE::DEFENSE, 50, 0, 20000, false},
                        {199, GOODS_SHOP_MODE_TYPE::NORMAL, 199, 0, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gold);
    record().User_Gold = c.gold;
    record().User_Coin = 0;
    record().User_DCoin = 0;
    GOODS_SHOP_UI_Script* shop = goods_shop(GOODS_SHOP_TYPE::COIN_TAP, c.mode);
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(on(c.mode == GOODS_SHOP_MODE_TYPE::NORMAL ? shop->Coin_Scroll_View_OJ : shop->Coin2_Scroll_View_OJ));
    tap("List_Item (0)");
    EXPECT_EQ(live("GOODS_EMPTY_UI_Panel"), c.empty_popup ? 1 : 0);
    if (!c.empty_popup) {
      ASSERT_TRUE(on(shop->Coin_Buy_Panel_OJ));
      EXPECT_EQ(text(shop->Coin_Buy_Price_Text), "200");
      EXPECT_EQ(text(shop->Coin_Buy_Get_Value_Text), "20,000");
      tap("Coin_Buy_Yes_Button");
      EXPECT_TRUE(on(shop->Buy_Complete_Panel_OJ));
    }
    EXPECT_EQ(record().User_Gold, c.gold_after);
    EXPECT_EQ(record().User_Coin, c.coins_after);
    EXPECT_EQ(record().User_DCoin, c.dcoins_after);
    // Done after the balances are checked, since the answer leads away to another tab.
    if (c.empty_popup) {
      tap("Yes_Button");
      EXPECT_TRUE(on(shop->Gold_Scroll_View_OJ)) << "yes shows the gold tab";
      EXPECT_FALSE(on(shop->Coin_Scroll_View_OJ));
    }
    // The taps find their buttons by name, so the old shop has to go before the next case opens
    // its own.
    world_.find("GOODS_SHOP_UI_Panel")->destroy();
    frame();
  }
}

TEST_F(ShopTest, NoToTheGoldShortageLeavesTheCoinTab) {
  record().User_Gold = 199;
  GOODS_SHOP_UI_Script* shop = goods_shop(GOODS_SHOP_TYPE::COIN_TAP);
  tap("List_Item (0)");
  tap("No_Button");
  EXPECT_EQ(live("GOODS_EMPTY_UI_Panel"), 0);
  EXPECT_TRUE(on(shop->Coin_Scroll_View_OJ));
  EXPECT_EQ(record().User_Gold, 199);
}

TEST_F(ShopTest, TheGoldIsComparedAgainAtYes) {
  record().User_Gold = 300;
  GOODS_SHOP_UI_Script* shop = goods_shop(GOODS_SHOP_TYPE::ITEM_TAP);
  // The 350 asked is more than the 300 held, so the first comparison stops it before any
  // confirmation.
  tap("List_Item (2)");  // 350 gold: short already
  EXPECT_EQ(live("GOODS_EMPTY_UI_Panel"), 1);
  tap("No_Button");
  tap("List_Item (1)");  // 225 gold
  ASSERT_TRUE(on(shop->Coin_Buy_Panel_OJ));
  // The 225 pack passed at the tap with 300 held. Now 100 is less than 225, so the second
  // comparison at yes must refuse, with gold and grenades both unchanged.
  record().User_Gold = 100;  // spent elsewhere before the answer
  const int grenades = record().User_Grenade;
  tap("Coin_Buy_Yes_Button");
  EXPECT_EQ(record().User_Gold, 100);
  EXPECT_EQ(record().User_Grenade, grenades);
  EXPECT_EQ(live("GOODS_EMPTY_UI_Panel"), 1);
  EXPECT_FALSE(on(shop->Buy_Complete_Panel_OJ));
}

TEST_F(ShopTest, ItemPacksPayTheirRowsAmounts) {
  const auto& rows = data::DataTables::instance().Data_CSVTable().Package_Reward_Data;
  // Collects the item rows in table order, so items[i] is the row behind the button List_Item (i).
  std::vector<data::cPackage_Reward_Data> items;
  for (const auto& r : rows)
    if (r.Package_Index >= 200 && r.Package_Index <= 299) items.push_back(r);
  // Also guards the reads of items[7] and items[0] below.
  ASSERT_EQ(items.size(), 8u);
  record().User_Gold = 5000;
  record().User_Grenade = 1;
  record().User_Recovery = 2;
  GOODS_SHOP_UI_Script* shop = goods_shop(GOODS_SHOP_TYPE::ITEM_TAP);
  EXPECT_EQ(text(shop->Item_Scroll_View_OJ->find_descendant("List_Item (7)")->get_component<GOODS_SHOP_LIST_Script>()->Price_Text),
            "1,500");
  tap("List_Item (7)");
  tap("Coin_Buy_Yes_Button");
  // 5000 less 1500 is 3500; the second pack takes 50 more and leaves 3450. The grenades still at 1
  // show that this pack paid recovery alone.
  EXPECT_EQ(record().User_Gold, 3500);
  EXPECT_EQ(record().User_Recovery, 2 + items[7].Get_Value_Recovery);
  EXPECT_EQ(record().User_Grenade, 1);
  tap("Complete_Ok_Button");
  tap("List_Item (0)");
  tap("Coin_Buy_Yes_Button");
  EXPECT_EQ(record().User_Gold, 3450);
  EXPECT_EQ(record().User_Grenade, 1 + items[0].Get_Value_Grenade);
  save::SAVE_GAME_DATA now = record();
  ASSERT_TRUE(store().Load_Data());
  EXPECT_EQ(record().User_Gold, 3450) << "saved at once";
  // Undoes the load, so the record in memory is again the one from before it.
  record() = now;
}

TEST_F(ShopTest, TheBackKeyClosesTheConfirmationThenTheCompletionThenTheShop) {
  record().User_Gold = 1000;
  GOODS_SHOP_UI_Script* shop = goods_shop(GOODS_SHOP_TYPE::COIN_TAP);
  tap("List_Item (0)");
  ASSERT_TRUE(on(shop->Coin_Buy_Panel_OJ));
  // Each press closes one layer only. Here that is the confirmation, and the shop beneath must
  // stay open.
  back_key();
  EXPECT_FALSE(on(shop->Coin_Buy_Panel_OJ));
  EXPECT_EQ(record().User_Gold, 1000) << "the back key is a no";
  tap("List_Item (0)");
  tap("Coin_Buy_Yes_Button");
  ASSERT_TRUE(on(shop->Buy_Complete_Panel_OJ));
  back_key();
  EXPECT_FALSE(on(shop->Buy_Complete_Panel_OJ));
  EXPECT_EQ(live("GOODS_SHOP_UI_Panel"), 1);
  back_key();
  EXPECT_EQ(live("GOODS_SHOP_UI_Panel"), 0) << "one press: the rebuilt shop is still one entry";
}

TEST_F(ShopTest, CurrencyBarCountersReopenTheShopOnTheirTab) {
  GOODS_SHOP_UI_Script* shop = goods_shop(GOODS_SHOP_TYPE::PACKAGE_TAP);
  ASSERT_TRUE(on(shop->Package_Scroll_View_OJ));
  tap("Grenade_UI");
  frame();
  ASSERT_EQ(live("GOODS_SHOP_UI_Panel"), 1);
  // The counter replaces the shop instead of stacking a second one, so the script is looked up
  // again after each tap; the earlier pointer belongs to the panel that was replaced.
  shop = world_.find_component<GOODS_SHOP_UI_Script>();
  EXPECT_EQ(shop->Goods_Shop_Type, GOODS_SHOP_TYPE::ITEM_TAP);
  EXPECT_TRUE(on(shop->Item_Scroll_View_OJ));
  tap("Coin2_UI");
  frame();
  shop = world_.find_component<GOODS_SHOP_UI_Script>();
  EXPECT_TRUE(on(shop->Coin2_Scroll_View_OJ));
}

TEST_F(ShopTest, AdBlocksCountViewsAndLeadToTheAdFreePanel) {
  // The ad-free cool-down runs once the five are used.
  shop::AD_Free_Time_Link::Remain_Seconds = [this]() -> std::optional<int64_t> {
    // 3600 seconds are what the timer text shows as 01:00:00. An empty answer means no cool-down
    // is running.
    if (record().AD_Shop_Count >= 5) return 3600;
    return std::nullopt;
  };
  // Two more than the five there are: the views left must stop at 0 and not show -2.
  record().AD_Shop_Count = 7;
  GOODS_SHOP_UI_Script* shop = goods_shop(GOODS_SHOP_TYPE::GOLD_TAP);
  EXPECT_EQ(text(shop->AD_Timer_Text[1]), "01:00:00");
  EXPECT_EQ(text(shop->AD_Info[1]), "0 / 5");
  EXPECT_TRUE(on(shop->AD_Timer_OJ[1]));
  EXPECT_FALSE(on(shop->AD_Button_OJ[1]));
  // The open shop has to follow the record by itself: one frame later it shows 5 less 1, without
  // being reopened.
  record().AD_Shop_Count = 1;
  frame();
  EXPECT_EQ(text(shop->AD_Info[1]), "4 / 5");
  tap("AD_Tap_Button");
  EXPECT_EQ(core::Link_Script::i().AD_Tap, core::AD_MAINMENU_OPEN_TAP::STORE);
}

}  // namespace
}  // namespace meta_test
