/*
 * Opens the ad reward panel through the hub with different amounts and reads back what the player
 * would see. The amounts go in by name, the panel is looked up in the world, and the texts of its
 * active rows are compared in order. OK is then pressed twice to show that the close callback runs
 * once and that the panel is gone after the next frame, which also clears the way for the next
 * case.
 */
#include <gtest/gtest.h>

#include "tests/services/ad_test_support.h"

namespace {

using namespace ads_test;

class AdsResultTest : public AdsTest {};

TEST_F(AdsResultTest, ShowsARowForEachPaidAmountAndClosesOnce) {
  // Rows keep the order coin, gold, coin2. Zero and negative amounts get no row, so {0, -4, 0}
  // opens an empty panel that can still be closed.
  const struct {
    int coin, gold, coin2;
    std::vector<std::string> rows;  // texts of the shown rows, in order
  } cases[] = {
      {1200, 0, 0, {"x 1,200"}},
      {0, 30, 5, {"x 30", "x 5"}},
      {1500000, 2, 1, {"x 1,500,000", "x 2", "x 1"}},
      {0, -4, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.coin);
    int closed = 0;
    core::Link_Script::i().Ads_Result_UI_Panel({{"Value_Coin", c.coin}, {"Value_Gold", c.gold}, {"Value_Coin2", c.coin2}},
                                               [&] { ++closed; });
    engine::GameObject* panel = world_.find("ADS_RESULT_UI_Panel");
    ASSERT_NE(panel, nullptr);
    auto* script = panel->get_component<services::ADS_RESULT_UI_Script>();
    ASSERT_NE(script, nullptr);
    std::vector<std::string> shown;
    for (size_t i = 0; i < script->Reward_OJ.size(); ++i) {
      engine::GameObject* row = script->Reward_OJ[i].get();
      ASSERT_NE(row, nullptr);
      // Unused rows stay in the list but inactive. Reward_OJ and Get_Reward_Value_Text share one
      // index, so i picks the text that belongs to the row.
      if (!row->active_self()) continue;
      auto* text = script->Get_Reward_Value_Text[i]->get_component<engine::ui::Text>();
      ASSERT_NE(text, nullptr);
      shown.push_back(text->text);
    }
    EXPECT_EQ(shown, c.rows);
    script->Button_Up_Event("OK_Button");
    // The second press arrives before a frame has passed, while the script can still be called; it
    // must not run the callback again.
    script->Button_Up_Event("OK_Button");
    EXPECT_EQ(closed, 1);
    world_.step_frame();
    EXPECT_EQ(world_.find("ADS_RESULT_UI_Panel"), nullptr);
  }
}

}  // namespace
