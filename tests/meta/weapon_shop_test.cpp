// The weapon shop, its slot popup and the shortage popup: what each purchase,
// upgrade and equip pays and changes, what the details show, and the preview
// rig's choice of model.
#include <array>

#include "services/ad_free_script.h"
#include "shop_fixture.h"

namespace meta_test {
namespace {

// Each row equips one weapon into a pair and compares the whole pair, so a change in the untouched
// slot is caught too. Slots are numbered from zero here: "slot 1" in a row's name is index 0.
// Choosing a weapon the other slot holds exchanges the two: {1000, 3000} with 3000 into index 0
// gives {3000, 1000}, never {3000, 3000}.
TEST(WeaponSlots, EquipKeepsTheTwoSlotsDistinct) {
  struct Case {
    const char* what;
    std::array<int, 2> before;
    int weapon, slot;
    std::array<int, 2> after;
  };
  const Case cases[] = {
      {"B into slot 1 swaps", {1000, 3000}, 3000, 0, {3000, 1000}},
      {"A into slot 2 swaps", {1000, 3000}, 1000, 1, {3000, 1000}},
      {"C into slot 2 replaces B", {1000, 3000}, 1001, 1, {1000, 1001}},
      {"C into slot 1 replaces A", {1000, 3000}, 1001, 0, {1001, 3000}},
      {"into the slot it holds: no change", {1000, 3000}, 1000, 0, {1000, 3000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::array<int, 2> slots = c.before;
    Equip_Into_Slot(slots, c.weapon, c.slot);
    EXPECT_EQ(slots, c.after);
  }
}

// The cap depends on both the mode and the weapon id: 10 for 1000 in NORMAL, 3 for 11 in DEFENSE.
// An id without rows gets 0 rather than a default, so no level lies below its cap.
TEST(WeaponShopRules, TheCapNeverPointsPastAWeaponsOwnRows) {
  EXPECT_EQ(Weapon_Level_Cap(WEAPON_MODE_KIND::NORMAL, 1000), 10);
  EXPECT_EQ(Weapon_Level_Cap(WEAPON_MODE_KIND::DEFENSE, 11), 3);
  EXPECT_EQ(Weapon_Level_Cap(WEAPON_MODE_KIND::NORMAL, 4242), 0) << "no rows, no upgrades";
}

// The second half starts from the slots the first half left, so the refused weapon must leave
// {3000, 1000}, not the pair set at the top.
TEST_F(ShopTest, SlotPopupEquipsOnlyOwnedWeaponsAndSavesTheSwap) {
  own(1000, WEAPON_BUY_STATE::BUYOK);
  own(3000, WEAPON_BUY_STATE::BUYOK);
  own(1001, WEAPON_BUY_STATE::UNLOCK);
  record().User_Weapon_Slot = {1000, 3000};
  core::Link_Script::i().Weapon_Slot_UI_Panel(3000, nullptr);
  frame();
  tap("Slot_1_Weapon_Button");
  EXPECT_EQ(record().User_Weapon_Slot, (std::array<int, 2>{3000, 1000}));
  EXPECT_EQ(live("WEAPON_SLOT_UI_Panel"), 0);
  EXPECT_EQ(toast_text(), core::Localize::Format("TEXT", 745));
  // Loading replaces the live record with the saved one, so a swap held only in memory would fail
  // the comparison after it. The copy lets the test carry on from the state it had before the
  // load.
  save::SAVE_GAME_DATA now = record();
  ASSERT_TRUE(store().Load_Data());
  EXPECT_EQ(record().User_Weapon_Slot, (std::array<int, 2>{3000, 1000})) << "saved at once";
  record() = now;
  close_toasts();

  core::Link_Script::i().Weapon_Slot_UI_Panel(1001, nullptr);  // not bought yet
  frame();
  tap("Slot_2_Weapon_Button");
  EXPECT_EQ(record().User_Weapon_Slot, (std::array<int, 2>{3000, 1000}));
}

// Each row sets the weapon's state and both balances, opens a new shop, sends its presses and then
// compares state, balances and the panel that answered. Checking both currencies in every row also
// catches a purchase that charges the wrong one.
TEST_F(ShopTest, PurchasesCheckStateAndCurrencyWhenTheyPay) {
  struct Case {
    const char* what;
    int weapon;
    WEAPON_BUY_STATE state;
    int coins, gold;
    std::vector<std::string> presses;
    WEAPON_BUY_STATE state_after;
    int coins_after, gold_after;
    const char* popup;  // the panel that answers, or ""
  };
  // For weapon 1001 the rows imply a price of 9000 coins or 90 gold: 10000 coins leave 1000 and
  // 100 gold leave 10. The balances 8999 and 89 are each one short, which pins the comparison at
  // the exact price.
  const Case cases[] = {
      {"coins buy an unlocked weapon", 1001, WEAPON_BUY_STATE::UNLOCK, 10000, 0, {"Coin_Buy_Button"},
       WEAPON_BUY_STATE::BUYOK, 1000, 0, "WEAPON_RECEIVED_UI_Panel"},
      {"coins never buy a locked weapon", 1001, WEAPON_BUY_STATE::LOCK, 10000, 0, {"Coin_Buy_Button"}, WEAPON_BUY_STATE::LOCK,
       10000, 0, "ToastPopup"},
      {"too few coins", 1001, WEAPON_BUY_STATE::UNLOCK, 8999, 0, {"Coin_Buy_Button"}, WEAPON_BUY_STATE::UNLOCK, 8999, 0,
       "Upgrade_UI_Panel"},
      {"gold buys a locked weapon", 1001, WEAPON_BUY_STATE::LOCK, 0, 100, {"Gold_Buy_Button", "Buy_Yes_Button"},
       WEAPON_BUY_STATE::BUYOK, 0, 10, "WEAPON_RECEIVED_UI_Panel"},
      {"no to the gold question", 1001, WEAPON_BUY_STATE::UNLOCK, 0, 100, {"Gold_Buy_Button", "Buy_No_Button"},
       WEAPON_BUY_STATE::UNLOCK, 0, 100, ""},
      {"too little gold", 1001, WEAPON_BUY_STATE::UNLOCK, 0, 89, {"Gold_Buy_Button"}, WEAPON_BUY_STATE::UNLOCK, 0, 89,
       "Upgrade_UI_Panel"},
      {"gold only where the shop sells for gold", 1006, WEAPON_BUY_STATE::UNLOCK, 0, 5000, {"Gold_Buy_Button", "Buy_Yes_Button"},
       WEAPON_BUY_STATE::UNLOCK, 0, 5000, ""},
      {"an owned weapon is never bought again", 1001, WEAPON_BUY_STATE::BUYOK, 10000, 100,
       {"Coin_Buy_Button", "Gold_Buy_Button", "Buy_Yes_Button"}, WEAPON_BUY_STATE::BUYOK, 10000, 100, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    own(c.weapon, c.state);
    record().User_Coin = c.coins;
    record().User_Gold = c.gold;
    // The shop is opened only after the state and balances are set, so what it shows from the
    // start already belongs to this row.
    WEAPON_SHOP_UI_Script* shop = weapon_shop();
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(select(shop, c.weapon));
    // Pressed by name, as a key or a pad may deliver a press whatever shows.
    for (const std::string& p : c.presses) {
      shop->Button_Up_Event(p);
      frame();
    }
    EXPECT_EQ(store().Weapon_Buy_State(c.weapon), c.state_after);
    EXPECT_EQ(record().User_Coin, c.coins_after);
    EXPECT_EQ(record().User_Gold, c.gold_after);
    // At most one of the three panels may be live. An empty popup name matches none of them, so
    // such a row demands that all three are absent.
    for (const char* popup : {"WEAPON_RECEIVED_UI_Panel", "ToastPopup", "Upgrade_UI_Panel"})
      EXPECT_EQ(live(popup), std::string(popup) == c.popup ? 1 : 0) << popup;
    // The world is shared by all rows: a panel left open here would be counted as the next row's
    // answer.
    for (const char* popup : {"WEAPON_RECEIVED_UI_Panel", "ToastPopup", "Upgrade_UI_Panel", "WEAPON_SHOP_UI_Panel"})
      if (engine::GameObject* o = world_.find(popup)) o->destroy();
    frame();
  }
}

// The question opens while 100 gold covers the price of 90, and the balance falls before the
// answer. Yes must then charge nothing, leave the weapon unbought and open the shortage popup at
// its gold list.
TEST_F(ShopTest, TheGoldIsLookedAtAgainWhenThePlayerSaysYes) {
  own(1001, WEAPON_BUY_STATE::UNLOCK);
  record().User_Gold = 100;
  WEAPON_SHOP_UI_Script* shop = weapon_shop();
  ASSERT_TRUE(select(shop, 1001));
  tap("Gold_Buy_Button");
  ASSERT_TRUE(on(shop->Buy_Progress_OJ));
  EXPECT_EQ(text(shop->Progress_Text), "90");
  // Relying on the check made when the question opened would take the balance to 50 - 90 = -40.
  record().User_Gold = 50;  // spent elsewhere meanwhile
  tap("Buy_Yes_Button");
  EXPECT_EQ(record().User_Gold, 50);
  EXPECT_EQ(store().Weapon_Buy_State(1001), WEAPON_BUY_STATE::UNLOCK);
  EXPECT_EQ(live("Upgrade_UI_Panel"), 1);
  EXPECT_TRUE(shown("Gold_Scroll_View_OJ"));
}

// The level climbs 1 to 2 by coins, 2 to 3 by gold and 3 to 4 by coins again, and mission 2001
// moves by one each time.
TEST_F(ShopTest, EachUpgradeAddsOneLevelAndOneMissionCountWhateverTheCurrency) {
  own(1000, WEAPON_BUY_STATE::BUYOK, 1);
  record().User_Coin = 100000;
  record().User_Gold = 1000;
  // Later counts are compared with this starting value, so the test doesn't depend on the mission
  // beginning at zero.
  const int mission = store().Mission_Count_Return(2001);
  WEAPON_SHOP_UI_Script* shop = weapon_shop();
  ASSERT_TRUE(select(shop, 1000));
  EXPECT_EQ(text(shop->Upgrade_Price_Text), "1,200");
  EXPECT_EQ(text(shop->Upgrade_Gold_Price_Text), "12");
  tap("Upgrade_Button_Coin");
  EXPECT_EQ(store().Weapon_Level(1000), 2);
  EXPECT_EQ(record().User_Coin, 100000 - 1200);
  EXPECT_EQ(store().Mission_Count_Return(2001), mission + 1);
  EXPECT_TRUE(on(shop->Upgrade_Effect_OJ));
  tap("Upgrade_Button_Gold");
  EXPECT_EQ(store().Weapon_Level(1000), 3);
  // The price follows the level: 12 gold was shown at level 1, but this upgrade starts from level
  // 2 and costs 17.
  EXPECT_EQ(record().User_Gold, 1000 - 17);
  EXPECT_EQ(store().Mission_Count_Return(2001), mission + 2);
  EXPECT_EQ(text(shop->Weapon_Level_Text), "Lv.3");
  // A press delivered twice in one frame pays once.
  shop->Button_Up_Event("Upgrade_Button_Coin");
  // No frame runs between the two presses, so the second arrives before the shop has had a frame
  // to react to the first.
  shop->Button_Up_Event("Upgrade_Button_Coin");
  frame();
  EXPECT_EQ(store().Weapon_Level(1000), 4);
  EXPECT_EQ(store().Mission_Count_Return(2001), mission + 3);
  save::SAVE_GAME_DATA now = record();
  ASSERT_TRUE(store().Load_Data());
  EXPECT_EQ(store().Weapon_Level(1000), 4) << "saved at once";
  record() = now;
}

// Level 9 is one below the cap of 10 for weapon 1000, so a single upgrade crosses from everything
// shown to everything gone.
TEST_F(ShopTest, AtTheCapTheUpgradeAndTheNextLevelPreviewGo) {
  own(1000, WEAPON_BUY_STATE::BUYOK, 9);
  record().User_Coin = 100000;
  WEAPON_SHOP_UI_Script* shop = weapon_shop();
  ASSERT_TRUE(select(shop, 1000));
  EXPECT_TRUE(on(shop->Upgrade_Button_OJ));
  EXPECT_TRUE(on(shop->Next_Power_Value_Text));
  tap("Upgrade_Button_Coin");
  ASSERT_EQ(store().Weapon_Level(1000), 10);
  for (const auto* o : {&shop->Upgrade_Button_OJ, &shop->Upgrade_Button_Gold_OJ, &shop->Next_Power_Value_Text,
                        &shop->Next_Fire_Speed_Gauge_Img, &shop->Next_Aim_Value_Text})
    EXPECT_FALSE(on(*o));
  EXPECT_TRUE(on(shop->Equip_Button_OJ));
  EXPECT_EQ(text(shop->Weapon_Level_Text), "Lv.10");
  const int coins = record().User_Coin;
  // Both buttons are hidden by now, so the presses go straight to the handler: hiding alone isn't
  // enough, the handler must refuse as well.
  shop->Button_Up_Event("Upgrade_Button_Coin");
  shop->Button_Up_Event("Upgrade_Button_Gold");
  frame();
  EXPECT_EQ(store().Weapon_Level(1000), 10);
  EXPECT_EQ(record().User_Coin, coins);
}

// 100 coins fall short of 45,000 and colour that price red, while 1000 gold keeps the gold price
// white: each price is judged against its own currency.
TEST_F(ShopTest, LockedWeaponsShowTheirConditionAndPricesTurnRedWhenShort) {
  own(1003, WEAPON_BUY_STATE::LOCK);
  record().User_Coin = 100;
  record().User_Gold = 1000;
  WEAPON_SHOP_UI_Script* shop = weapon_shop();
  ASSERT_TRUE(select(shop, 1003));
  EXPECT_TRUE(on(shop->Lock_OJ));
  EXPECT_EQ(text(shop->Lock_Objective_Text), core::Localize::Format("TEXT", 639, core::FormatArg("<color=#ffd36b>NORMAL 1-7</color>")));
  // The coin side shows its lock while the gold button stays available, matching the purchase
  // rules, where gold can buy a locked weapon and coins can't.
  EXPECT_TRUE(on(shop->Coin_Buy_Lock_OJ));
  EXPECT_EQ(text(shop->Coin_Buy_Price_Text), "45,000");
  EXPECT_EQ(shop->Coin_Buy_Price_Text->get_component<engine::ui::Text>()->color, shop::kShortRed);
  EXPECT_TRUE(on(shop->Gold_Buy_Button_OJ));
  EXPECT_EQ(shop->Gold_Buy_Price_Text->get_component<engine::ui::Text>()->color, shop::kWhite);
}

TEST_F(ShopTest, OpeningFromTheSlotTwoCardChoosesThatWeaponAndThePreviewShowsIt) {
  own(1000, WEAPON_BUY_STATE::BUYOK);
  own(3000, WEAPON_BUY_STATE::BUYOK);
  record().User_Weapon_Slot = {1000, 3000};
  WEAPON_SHOP_UI_Script* shop = weapon_shop(WEAPON_SLOT_KIND::SLOT_2);
  ASSERT_NE(shop->Selected(), nullptr);
  EXPECT_EQ(shop->Selected()->Index, 3000);
  auto& rig = WEAPON_OJ_VIEW_Script::i();
  EXPECT_EQ(rig.Shown_Weapon(), 3000);
  ASSERT_NE(rig.Shown_Model(), nullptr);
  EXPECT_EQ(rig.Shown_Model()->name(), "Weapon_3000");
  ASSERT_TRUE(select(shop, 2002));
  EXPECT_EQ(rig.Shown_Weapon(), 2002) << "by id, not by list position";
  // The rig still shows 2002 at this point, so an unknown id has to clear the old model, not
  // merely fail to find a new one.
  rig.Weapon_OJ_View_Index_Type(4242);
  EXPECT_EQ(rig.Shown_Weapon(), 0) << "an id without a model shows nothing";
  EXPECT_EQ(rig.Shown_Model(), nullptr);
}

// Thirty steps of 1/60 s make half a second, and 20 degrees a second over that gives 10. The angle
// is measured from its value after the init, so the starting pose doesn't matter.
TEST_F(ShopTest, ThePreviewTurnsOnRealTime) {
  auto& rig = WEAPON_OJ_VIEW_Script::i();
  rig.Weapon_OJ_View_Init();
  const float start = rig.Angle;
  for (int i = 0; i < 30; ++i) {
    clock_.advance(1.0 / 60.0);
    frame();
  }
  EXPECT_NEAR(rig.Angle - start, 10.0f, 1.0f) << "20 degrees a second";
}

// Weapon 12 costs 20000 defense coins: 25000 becomes 5000. The large ordinary balance could pay
// for it by mistake, so it must stay at 999999 throughout. Equipping writes the defense slot
// although the shop was opened for SLOT_1.
TEST_F(ShopTest, DefenseModeEquipsTheDefenseSlotAndPaysDefenseCoins) {
  own(12, WEAPON_BUY_STATE::UNLOCK);
  record().User_DCoin = 25000;
  record().User_Coin = 999999;
  WEAPON_SHOP_UI_Script* shop = weapon_shop(WEAPON_SLOT_KIND::SLOT_1, WEAPON_MODE_KIND::DEFENSE);
  ASSERT_TRUE(select(shop, 12));
  shop->Button_Up_Event("Coin_Buy_Button");  // the Scenario button pays nothing here
  frame();
  EXPECT_EQ(store().Weapon_Buy_State(12), WEAPON_BUY_STATE::UNLOCK);
  tap("Coin2_Buy_Button");
  EXPECT_EQ(store().Weapon_Buy_State(12), WEAPON_BUY_STATE::BUYOK);
  EXPECT_EQ(record().User_DCoin, 5000);
  EXPECT_EQ(record().User_Coin, 999999);
  tap("OK_Button");
  tap("Equip_Button");
  EXPECT_EQ(record().User_Defense_Slot, 12);
}

// Views left are 5 minus those used, held between 0 and 5: 9 used gives -4, shown as 0, and -4
// used gives 9, shown as 5. The button and the timer are never on together.
TEST_F(ShopTest, ShortagePopupShowsTheViewsLeftWithinZeroToFive) {
  struct Case {
    int used;
    const char* info;
    bool button;
  };
  const Case cases[] = {{0, "5 / 5", true}, {3, "2 / 5", true}, {5, "0 / 5", false}, {9, "0 / 5", false}, {-4, "5 / 5", true}};
  // The ad-free cool-down runs once the five are used.
  shop::AD_Free_Time_Link::Remain_Seconds = [this]() -> std::optional<int64_t> {
    // An empty result means no cool-down is running; a number is the seconds still to wait.
    if (record().AD_Shop_Count >= 5) return 3600;
    return std::nullopt;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.used);
    record().AD_Shop_Count = c.used;
    // A full track stays full only while its cool-down runs: the ad-free timer
    // starts a fresh track once a cool-down has ended.
    if (c.used >= 5) services::AD_FREE_TIME_Script::i().AD_Free_Time_Reset();
    core::Link_Script::i().Upgrade_UI_Panel(static_cast<int>(UPGRADE_UI_TYPE::COIN2_TAP), nullptr);
    frame();
    auto* popup = world_.find_component<UPGRADE_UI_Script>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(text(popup->AD_Info), c.info);
    EXPECT_EQ(on(popup->AD_Button_OJ), c.button);
    EXPECT_EQ(on(popup->AD_Timer_OJ), !c.button);
    EXPECT_TRUE(on(popup->Coin2_Scroll_View_OJ));
    EXPECT_FALSE(on(popup->Coin_Scroll_View_OJ));
    tap("CancelButton");
    EXPECT_EQ(live("Upgrade_UI_Panel"), 0);
  }
  // The ad-free timer plugs in: while it runs the count-down shows, once done the button returns.
  record().AD_Shop_Count = 5;
  // 90 seconds must appear as "00:01:30".
  std::optional<int64_t> left = 90;
  // The lambda holds a reference, so emptying the variable below ends the cool-down for the popup
  // already open, without installing the hook again.
  shop::AD_Free_Time_Link::Remain_Seconds = [&left] { return left; };
  core::Link_Script::i().Upgrade_UI_Panel(static_cast<int>(UPGRADE_UI_TYPE::GOLD_TAP), nullptr);
  frame();
  auto* popup = world_.find_component<UPGRADE_UI_Script>();
  EXPECT_TRUE(on(popup->AD_Timer_OJ));
  EXPECT_EQ(text(popup->AD_Timer_Text), "00:01:30");
  left.reset();
  // The popup reads the remaining time again during a frame, so the switch from timer to button
  // shows only after this one.
  frame();
  EXPECT_FALSE(on(popup->AD_Timer_OJ));
  EXPECT_TRUE(on(popup->AD_Button_OJ));
}

// Each back press closes one layer, the topmost first. Backing out counts as a no: the 500 gold
// would cover the price, yet none is spent.
TEST_F(ShopTest, TheBackKeyClosesTheGoldQuestionBeforeTheShop) {
  own(1001, WEAPON_BUY_STATE::UNLOCK);
  record().User_Gold = 500;
  WEAPON_SHOP_UI_Script* shop = weapon_shop();
  ASSERT_TRUE(select(shop, 1001));
  tap("Gold_Buy_Button");
  ASSERT_TRUE(on(shop->Buy_Progress_OJ));
  back_key();
  EXPECT_FALSE(on(shop->Buy_Progress_OJ));
  EXPECT_EQ(live("WEAPON_SHOP_UI_Panel"), 1);
  back_key();
  EXPECT_EQ(live("WEAPON_SHOP_UI_Panel"), 0);
  EXPECT_EQ(record().User_Gold, 500);
}

}  // namespace
}  // namespace meta_test

namespace meta_test {
namespace {

// Switching to defense also moves the selection to the weapon in the defense slot, so the details
// don't keep a weapon that the strip no longer lists. The strip holds 6 weapons in defense and 13
// in scenario, and going back must restore the full 13.
TEST_F(ShopTest, TheModeTabsSwitchTheStripBetweenScenarioAndDefenseWeapons) {
  WEAPON_SHOP_UI_Script* shop = weapon_shop();
  ASSERT_NE(shop, nullptr);
  EXPECT_TRUE(on(shop->Mode_Root[1]));
  tap("Button_Defense");
  EXPECT_EQ(shop->current_Mode_Kind, WEAPON_MODE_KIND::DEFENSE);
  ASSERT_NE(shop->Selected(), nullptr);
  EXPECT_EQ(shop->Selected()->Index, record().User_Defense_Slot);
  EXPECT_EQ(shop->Listed().size(), 6u);
  EXPECT_TRUE(on(shop->Active_Mode[1]));
  EXPECT_FALSE(on(shop->Active_Mode[0]));
  tap("Button_Scenario");
  EXPECT_EQ(shop->current_Mode_Kind, WEAPON_MODE_KIND::NORMAL);
  EXPECT_EQ(shop->Listed().size(), 13u);
}

}  // namespace
}  // namespace meta_test
