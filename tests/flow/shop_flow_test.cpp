// The shops through the real binary, tapped the way a player taps, on a
// data folder whose record the test prepares through the store's own files:
// gold exchanged and a grenade pack bought in the goods shop, then an earned
// weapon bought, upgraded twice and put into slot 2 in the weapon shop, the
// currency bar checked after every step and the stored record at the end.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/json.h"
#include "engine/prefs.h"
#include "save/encryption_tools.h"
#include "tests/support/record_edit.h"
#include "tests/support/run_binary.h"

namespace shop_flow_test {

using Outcome = test_support::BinaryRun;

Outcome Run_Holdout(const std::string& args) {
  return test_support::Run_Binary(args, "HOLDOUT_COUNTRY=US LANG=en_US.UTF-8", "2>&1");
}

class ShopFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test_support::Fresh_Dir("shop");
    // A first start makes the record; the test then edits it where the game keeps it.
    const Outcome first = Run_Holdout("--headless --fast --no-tutorial --seconds 2 --data-dir " + dir_);
    ASSERT_EQ(first.exit_code, 0) << first.last_line;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void Prepare(const std::function<void(save::SAVE_GAME_DATA&)>& edit) {
    ASSERT_TRUE(test_support::Edit_Stored_Save(dir_, [&](save::SAVE_GAME_DATA& record) {
      record.Intro = false;  // the opening story was seen
      edit(record);
    }));
  }
  // Each tap is given a moment to land, as a player's next tap would.
  Outcome Play(const std::string& steps) {
    const std::string script = dir_ + "/script.txt";
    std::ofstream out(script);
    out << "wait 4.5\n"
           "tap Touch_Screen_Button\n"
           "wait 1.5\n"
           "expect scene 1_MainMenu_Scene\n";
    size_t from = 0;
    while (from < steps.size()) {
      const size_t end = steps.find('\n', from);
      const std::string line = steps.substr(from, end - from);
      out << line << "\n";
      if (line.rfind("tap ", 0) == 0) out << "wait 0.1\n";
      from = end == std::string::npos ? steps.size() : end + 1;
    }
    out.close();
    return Run_Holdout("--headless --fast --no-tutorial --seconds 40 --script " + script + " --data-dir " + dir_);
  }

  std::string dir_;
};

TEST_F(ShopFlow, GoldForCoinsAPackThenAWeaponBoughtUpgradedTwiceAndEquippedInSlotTwo) {
  int grenades = 0;
  Prepare([&](save::SAVE_GAME_DATA& r) {
    r.User_Gold = 250;
    r.User_Coin = 7000;
    r.Weapon_Save_Data[1001].Buy_State = save::WEAPON_BUY_STATE::UNLOCK;
    grenades = r.User_Grenade;
  });
  const Outcome run = Play(
      "expect text Gold_Value_Text 250\n"
      "tap Shop_Goods_Button\n"
      "wait 0.5\n"
      "tap Coin_Tap_Button\n"
      "tap List_Item (0)\n"
      "tap Coin_Buy_Yes_Button\n"
      "wait 0.2\n"
      "expect text Coin_Value_Text 27,000\n"
      "expect text Gold_Value_Text 50\n"
      "tap Complete_Ok_Button\n"
      "tap Item_Tap_Button\n"
      "tap List_Item (0)\n"
      "tap Coin_Buy_Yes_Button\n"
      "wait 0.2\n"
      "expect text Gold_Value_Text 0\n"
      "expect text Item1_Value_Text " +
      std::to_string(grenades + 3) +
      "\n"
      "tap Complete_Ok_Button\n"
      "tap Top_Exit_Button\n"
      "wait 0.3\n"
      "tap Shop_Weapon_Button\n"
      "wait 0.5\n"
      "tap List_Item (1)\n"
      "tap Coin_Buy_Button\n"
      "wait 0.2\n"
      "expect text Coin_Value_Text 18,000\n"
      "tap OK_Button\n"
      "tap Upgrade_Button_Coin\n"
      "wait 0.2\n"
      "expect text Coin_Value_Text 16,800\n"
      "tap Upgrade_Button_Coin\n"
      "wait 0.2\n"
      "expect text Coin_Value_Text 15,140\n"
      "tap Equip_Button\n"
      "wait 0.2\n"
      "tap Slot_2_Weapon_Button\n"
      "wait 0.2\n"
      "expect text Coin_Value_Text 15,140\n"
      "expect text Gold_Value_Text 0\n");
  ASSERT_EQ(run.exit_code, 0) << run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0);

  const engine::Json r = test_support::Stored_Record(dir_);
  ASSERT_TRUE(r.is_object());
  EXPECT_EQ(r["User_Coin"], 15140);
  EXPECT_EQ(r["User_Gold"], 0);
  EXPECT_EQ(r["User_Grenade"], grenades + 3);
  EXPECT_EQ(r["User_Weapon_Slot"][1], 1001);
  EXPECT_EQ(r["User_Weapon_Slot"][0], 1000);
  EXPECT_EQ(r["Weapon_Save_Data"]["1001"]["Buy_State"], "BUYOK");
  EXPECT_EQ(r["Weapon_Save_Data"]["1001"]["Level"], 3) << "level 1 and two upgrades";
}

TEST_F(ShopFlow, TooFewCoinsOpenTheShortagePopupOnTheCoinViewAndChangeNothing) {
  Prepare([](save::SAVE_GAME_DATA& r) {
    r.User_Coin = 7000;
    r.Weapon_Save_Data[1002].Buy_State = save::WEAPON_BUY_STATE::UNLOCK;
    // Seen before: looking at the weapons has no "new" badge left to clear.
    for (auto& [weapon, w] : r.Weapon_Save_Data) w.New_Mark = false;
  });
  const engine::Json before = test_support::Stored_Record(dir_);
  const Outcome run = Play(
      "tap Shop_Weapon_Button\n"
      "wait 0.5\n"
      "tap List_Item (2)\n"
      "tap Coin_Buy_Button\n"
      "wait 0.2\n"
      "expect text Coin_Scroll_View_OJ_Text Not enough coins.\n"
      "tap CancelButton\n"
      "wait 0.2\n"
      "expect text Coin_Value_Text 7,000\n");
  ASSERT_EQ(run.exit_code, 0) << run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0);
  const engine::Json after = test_support::Stored_Record(dir_);
  EXPECT_EQ(after["User_Coin"], 7000);
  EXPECT_EQ(after["Weapon_Save_Data"]["1002"]["Buy_State"], "UNLOCK");
  EXPECT_EQ(after, before) << "nothing in the record changed";
}

}  // namespace shop_flow_test
