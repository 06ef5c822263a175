// The ad-free track: five rewards in order, the 24-hour cool-down on the
// trusted clock, and claims that pay only the row that was pressed.
#include <chrono>

#include "data/data_tables.h"
#include "scenario_fixture.h"
#include "services/ad_free_script.h"

namespace meta_test {
namespace {

using services::AD_FREE_TIME_Script;

// The tests work on the shared record and timer through the real panel: open() builds it, a tap
// claims the row that is next, and close_results() clears the popup before the next tap. Coin and
// gold start at zero, so any balance read later is exactly what the claims paid.
class AdFree : public StageSelectTest {
 protected:
  void SetUp() override {
    StageSelectTest::SetUp();
    record().AD_Package = true;  // the view button pays at once, as after an ad
    record().User_Coin = 0;
    record().User_Gold = 0;
  }
  services::AD_FREE_UI_Script* open() {
    // The panel is looked up by name only after a frame has run. Null comes back both when no such
    // object exists and when it lacks the script, so callers assert on the result before they tap.
    core::Link_Script::i().AD_Free_UI_Panel(nullptr);
    frame();
    engine::GameObject* p = world_.find("AD_FREE_UI_Panel");
    return p ? p->get_component<services::AD_FREE_UI_Script>() : nullptr;
  }
  void close_results() {
    // A popup left open would add to the count of one that the track test expects after each tap.
    for (auto* root : world_.roots())
      if (engine::GameObject* o = root->find_descendant("ADS_RESULT_UI_Panel")) o->destroy();
    frame();
  }
  const std::vector<data::cAD_Free_Data>& table() { return data::DataTables::instance().Data_CSVTable().AD_Free_Data; }
  AD_FREE_TIME_Script& timer() { return AD_FREE_TIME_Script::i(); }
};

TEST_F(AdFree, FiveRewardsPayTheTrackInOrderThenTheCoolDownShowsADay) {
  // The loop below reads rows 0 to 4 by index without a check of its own.
  ASSERT_GE(table().size(), 5u);
  ASSERT_NE(open(), nullptr);
  int coin = 0, gold = 0;
  for (int k = 0; k < 5; ++k) {
    ASSERT_TRUE(shown("AD_View_Button")) << "reward " << k;
    EXPECT_TRUE(shown("AD_Free_List (" + std::to_string(k) + ")"));
    tap("AD_View_Button");
    // The conditional picks which total grows. Any type but COIN is added to gold, so the sums
    // match only while these five rows pay coin or gold.
    const auto& row = table()[static_cast<size_t>(k)];
    (row.Reward_Type == data::REWARD_TYPE::COIN ? coin : gold) += row.Reward_Value;
    EXPECT_EQ(record().AD_Shop_Count, k + 1);
    EXPECT_EQ(live("ADS_RESULT_UI_Panel"), 1) << "one popup per reward";
    close_results();
  }
  EXPECT_EQ(record().User_Coin, coin);
  EXPECT_EQ(record().User_Gold, gold);
  // The record on disk holds the pay and the count together.
  save::SAVE_GAME_DATA now = record();
  ASSERT_TRUE(save::USER_SAVE_DATA_Script::i().Load_Data());
  EXPECT_EQ(record().AD_Shop_Count, 5);
  EXPECT_EQ(record().User_Coin, coin);
  // Puts back the copy taken before the load, so the checks below run on the record as the claims
  // left it.
  record() = now;

  EXPECT_FALSE(timer().AD_Free_Time_Complete);
  EXPECT_FALSE(shown("AD_View_Button"));
  EXPECT_TRUE(shown("Remain_Button"));
  EXPECT_EQ(text_of("Remain_Time_Text"), "23:59:59");
  EXPECT_EQ(AD_FREE_TIME_Script::Shop_Ad_Views_Left(), 0);
  // A sixth press while the cool-down runs pays nothing.
  tap("Remain_Button");
  EXPECT_EQ(record().User_Coin, coin);
  platform_.advance(std::chrono::minutes(61));
  frame();
  // Counted from the full day: 24:00:00 less 61 minutes is 22:59:00, one second more than the
  // 23:59:59 shown before would give.
  EXPECT_EQ(text_of("Remain_Time_Text"), "22:59:00");
}

TEST_F(AdFree, MovingTheDeviceClockDoesNotEndTheCoolDownButTimePassingDoes) {
  // With four rows already taken, one tap takes the fifth and starts the cool-down.
  record().AD_Shop_Count = 4;
  ASSERT_NE(open(), nullptr);
  tap("AD_View_Button");
  close_results();
  ASSERT_EQ(record().AD_Shop_Count, 5);
  struct Step {
    const char* what;
    std::function<void(engine::FakePlatform&)> move;
    bool over;
  };
  // The player leaves the game to change the device clock and comes back.
  auto set_clock = [](std::chrono::hours by) {
    // The shift is captured by value because the returned function runs after set_clock has ended.
    // The frame between the two focus events lets the game see the loss before the return.
    return [by](engine::FakePlatform& p) {
      p.set_wall(p.wall_now() + by);
      engine::input().inject_focus(false);
      core::world().step_frame();
      engine::input().inject_focus(true);
    };
  };
  // The steps build on each other. The two clock changes cancel out, and only the last two let
  // time pass: 23 hours is short of a day, 61 minutes more makes 24:01.
  const Step steps[] = {
      {"the device clock set a day ahead", set_clock(std::chrono::hours(25)), false},
      {"the device clock set back again", set_clock(std::chrono::hours(-25)), false},
      {"23 hours pass", [](engine::FakePlatform& p) { p.advance(std::chrono::hours(23)); }, false},
      {"another hour passes", [](engine::FakePlatform& p) { p.advance(std::chrono::minutes(61)); }, true},
  };
  for (const Step& s : steps) {
    s.move(platform_);
    frame();
    frame();
    EXPECT_EQ(timer().AD_Free_Time_Complete, s.over) << s.what;
    EXPECT_EQ(record().AD_Shop_Count, s.over ? 0 : 5) << s.what;
    EXPECT_EQ(shown("AD_View_Button"), s.over) << s.what;
    EXPECT_EQ(shown("Remain_Button"), !s.over) << s.what;
    EXPECT_EQ(AD_FREE_TIME_Script::Shop_Ad_Views_Left(), s.over ? 5 : 0) << s.what;
  }
  // The fresh track marks its first row as next and none as taken.
  EXPECT_TRUE(shown("Get_Now_Img_OJ"));
  EXPECT_FALSE(shown("Complete_Img_OJ"));
}

TEST_F(AdFree, AClaimPaysOnlyTheRowStillNextAndWithinTheTrack) {
  struct Case {
    const char* what;
    int shop_count, pressed;
    size_t rows;
    bool paid;
  };
  const Case cases[] = {
      {"the next row", 2, 2, 6, true},
      {"a row already taken (pressed before another claim)", 3, 2, 6, false},
      {"a row beyond the next", 1, 3, 6, false},
      {"a row the table does not have", 3, 3, 3, false},
  };
  for (const Case& c : cases) {
    record().AD_Shop_Count = c.shop_count;
    record().User_Coin = 0;
    record().User_Gold = 0;
    // A cut copy gives a case its own table length and leaves the shared table alone. The full
    // table needs at least six rows for this.
    std::vector<data::cAD_Free_Data> rows(table().begin(), table().begin() + static_cast<long>(c.rows));
    const services::AD_Free_Paid paid = services::AD_Free_Claim(c.pressed, rows);
    EXPECT_EQ(paid.paid, c.paid) << c.what;
    EXPECT_EQ(record().AD_Shop_Count, c.paid ? c.shop_count + 1 : c.shop_count) << c.what;
    // Adding both currencies spares the test from knowing which one a row pays. It relies on both
    // balances being zeroed above; a refused claim must give 0 on both sides.
    EXPECT_EQ(record().User_Coin + record().User_Gold, paid.Value_Coin + paid.Value_Gold) << c.what;
    EXPECT_EQ(paid.Value_Coin + paid.Value_Gold > 0, c.paid) << c.what;
  }
}

}  // namespace
}  // namespace meta_test
