// The level-up popup: every level the experience pays for in one go, 10 gold
// a level stored together with the levels, and the ad bonus on top.
#include "lobby_fixture.h"

namespace lobby_test {
namespace {

// Checks the level-up rule as a plain function first and then through the popup. Level_Up_Steps()
// turns a level and its experience into the new level, the rest and the gold. The popup tests set
// the record, open the popup through the hub and compare memory, storage and the texts shown. They
// do not load the lobby scene, so they must create both canvases and call Canvas_Transform_Init()
// before opening it.
TEST(LevelUpRule, LevelsChainAndCarryTheRestOver) {
  struct Case {
    int level;
    float exp;
    int after;
    float left;
    int gold;
  };
  // Level n costs n x 1,000 and pays 10 gold. Having exactly the price is enough, while 999 at
  // level 1 buys nothing. In the last row the 100 levels cost 1,000 x (1 + ... + 100) = 5,050,000,
  // and the unused rest is kept.
  const Case cases[] = {
      {2, 2500.0f, 3, 500.0f, 10},   // 2,000 needed
      {1, 6000.0f, 4, 0.0f, 30},     // 1,000 + 2,000 + 3,000
      {1, 999.0f, 1, 999.0f, 0},
      {5, 5000.0f, 6, 0.0f, 10},
      {1, 1.0e9f, 101, 1.0e9f - 5050000.0f, 1000},  // at most 100 levels at once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exp);
    meta::Level_Up_Result r = meta::Level_Up_Steps(c.level, c.exp);
    EXPECT_EQ(r.Before_Level, c.level);
    EXPECT_EQ(r.After_Level, c.after);
    // Near 1.0e9 neighbouring float values are 64 apart, so the comparison allows for rounding.
    EXPECT_FLOAT_EQ(r.Exp_Left, c.left);
    EXPECT_EQ(r.Reward_Value, c.gold);
  }
}

TEST_F(LobbyTest, SixThousandAtLevelOneReachesLevelFourInOneStoredSave) {
  for (const char* name : {"Canvas_Camera_Type", "Canvas_Overlay_Type"}) {
    auto& c = world_.create(name);
    c.add_component<engine::ui::RectTransform>().stretch();
    c.add_component<engine::ui::Canvas>();
  }
  hub().Canvas_Transform_Init();
  record().User_Level = 1;
  record().User_Exp = 6000.0f;
  record().AD_Package = false;
  const int gold = record().User_Gold;
  // A list rather than a flag, so that it shows both that the first OK does not call back and that
  // the second calls back once.
  std::vector<bool> closed;
  hub().Player_LevelUp_UI_Panel([&](bool viewed) { closed.push_back(viewed); });
  frame();
  ASSERT_EQ(live("PLAYER_LEVELUP_UI_Panel"), 1);
  EXPECT_EQ(record().User_Level, 4);
  EXPECT_FLOAT_EQ(record().User_Exp, 0.0f);
  // Three levels at 10 gold each. The ad offer below shows twice that, 60, on top.
  EXPECT_EQ(record().User_Gold, gold + 30);
  save::SAVE_GAME_DATA disk = stored();
  EXPECT_EQ(disk.User_Level, 4) << "the levels are stored";
  EXPECT_EQ(disk.User_Gold, gold + 30) << "with their gold, in the same save";
  auto text = [&](const char* name) { return world_.find(name)->get_component<engine::ui::Text>()->text; };
  EXPECT_EQ(text("Before_Level_Text"), "Lv.1");
  EXPECT_EQ(text("After_Level_Text"), "Lv.4");
  EXPECT_EQ(text("Reward_Text"), "X 30");
  EXPECT_EQ(text("AD_Reward_Text"), "X 60");

  // With the offer shown the first OK only declines it; the second closes.
  touch("OK_Button");
  EXPECT_TRUE(closed.empty());
  EXPECT_FALSE(world_.find("PLAYER_LEVELUP_UI_Panel")->find_descendant("Bonus_OJ")->active_self());
  touch("OK_Button");
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_FALSE(closed[0]);
  EXPECT_EQ(live("PLAYER_LEVELUP_UI_Panel"), 0);
}

TEST_F(LobbyTest, WithoutAdsTheLevelUpBonusIsPaidOnTheNextFrame) {
  for (const char* name : {"Canvas_Camera_Type", "Canvas_Overlay_Type"}) {
    auto& c = world_.create(name);
    c.add_component<engine::ui::RectTransform>().stretch();
    c.add_component<engine::ui::Canvas>();
  }
  hub().Canvas_Transform_Init();
  record().User_Level = 2;
  record().User_Exp = 2500.0f;
  // With this set the bonus needs no ad. One level pays 10 and the bonus 20, so the popup shows
  // the sum of 30.
  record().AD_Package = true;
  const int gold = record().User_Gold;
  bool viewed = false;
  hub().Player_LevelUp_UI_Panel([&](bool v) { viewed = v; });
  frame(3);
  EXPECT_EQ(record().User_Gold, gold + 10 + 20) << "10 for the level, 20 more for the bonus";
  EXPECT_EQ(stored().User_Gold, gold + 30);
  EXPECT_EQ(world_.find("Reward_Text")->get_component<engine::ui::Text>()->text, "X 30");
  EXPECT_EQ(live("ADS_RESULT_UI_Panel"), 0) << "no ad, so no ad-result popup";
  touch("OK_Button");  // the offer is gone: one press closes
  EXPECT_TRUE(viewed);
  EXPECT_EQ(live("PLAYER_LEVELUP_UI_Panel"), 0);
}

TEST(ChapterPreview, OnlyKnownWeaponIdsShowACard) {
  struct Case {
    int id;
    bool card;
  };
  const Case cases[] = {{1000, false}, {20, false}, {0, false}, {1001, true}, {11, true}, {5000, true}, {-3, false}};
  for (const Case& c : cases) {
    // A fresh card for each id, so a name left from an earlier case cannot satisfy the check
    // below.
    meta::Weapon_Card card;
    EXPECT_EQ(meta::Chapter_Weapon_Card(c.id, card), c.card) << c.id;
    if (c.card) {
      EXPECT_FALSE(card.Name.empty()) << c.id;
    }
  }
}

}  // namespace
}  // namespace lobby_test
