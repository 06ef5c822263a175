// The Defense stage through the real binary, as the README promises: the
// built-in player drives stage 1 to its goal and the save holds the unlock,
// the first star and the COIN2 the clear paid; left alone the car's riders
// fall and the save keeps the points they lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/json.h"
#include "tests/support/run_binary.h"

namespace defense_stage_test {

engine::Json save_dump(const std::string& dir) {
  const test_support::BinaryRun b = test_support::Run_Binary("save dump --data-dir " + dir);
  auto j = engine::Json::parse(b.output, nullptr, false);
  if (j.is_discarded()) return {};
  return j.contains("Save_Game_Data") ? j["Save_Game_Data"] : j;
}

TEST(DefenseStage, TheBuiltInPlayerClearsStageOneAndTheSaveHoldsWhatItWon) {
  const std::string dir = test_support::Fresh_Dir("defense", "clear");
  const test_support::BinaryRun b = test_support::Run_Binary(
      "--headless --fast --autoplay --stage defense:1:EASY --seed 1 --data-dir " + dir, "", "2>&1");
  ASSERT_EQ(b.exit_code, 0) << b.output;
  const engine::Json s = test_support::Last_Json(b);
  EXPECT_EQ(s.value("mode", ""), "DEFENSE") << b.last_line;
  EXPECT_EQ(s.value("result", ""), "clear") << b.last_line;
  const engine::Json d = save_dump(dir);
  ASSERT_TRUE(d.is_object());
  const auto& stages = d["Defense_Clear_Save_Data"];
  EXPECT_EQ(stages["1"]["Detail_Data"]["EASY"]["Clear_State"], "CLEAR");
  EXPECT_EQ(stages["1"]["Detail_Data"]["EASY"]["Clear_Star"][0], true);
  EXPECT_EQ(stages["2"]["Detail_Data"]["EASY"]["Clear_State"], "UNLOCK");
  // The first clear pays 820 and 100 a star won, in COIN2 (the hand weapon's
  // magazines were bought with COIN2 on the way, from the fresh save's 7,000).
  const int stars = static_cast<int>(stages["1"]["Detail_Data"]["EASY"]["Clear_Star"][1].get<bool>()) +
                    static_cast<int>(stages["1"]["Detail_Data"]["EASY"]["Clear_Star"][2].get<bool>()) + 1;
  const std::string paid = std::to_string(stars) + " stars, " + std::to_string(820 + 100 * stars) + " COIN2 (820 basic)";
  EXPECT_NE(b.output.find(paid), std::string::npos) << "the run log names the pay: " << paid;
  // The summary tells how the drive went: at the goal, with car points and time to spare, and the pay.
  EXPECT_EQ(s.value("distance_left", -1), 0) << b.last_line;
  EXPECT_GT(s.value("distance_max", 0), 0);
  EXPECT_GT(s.value("time_left", 0.0), 0.0);
  EXPECT_GT(s.value("car_points", 0), 0);
  EXPECT_LE(s.value("car_points", 0), s.value("car_points_max", 0));
  EXPECT_EQ(s.value("coin2_paid", 0), 820 + 100 * stars) << b.last_line;
  EXPECT_GT(d.value("User_DCoin", 0), 7000);
  EXPECT_LT(d.value("User_DCoin", 0), 7000 + 820 + 100 * stars);
}

TEST(DefenseStage, LeftAloneTheRunIsLostAndTheSaveKeepsThePointsLost) {
  const std::string dir = test_support::Fresh_Dir("defense", "over");
  const test_support::BinaryRun b = test_support::Run_Binary("--headless --fast --stage defense:1:EASY --seed 1 --data-dir " + dir);
  ASSERT_EQ(b.exit_code, 0) << b.output;
  const engine::Json s = test_support::Last_Json(b);
  EXPECT_EQ(s.value("mode", ""), "DEFENSE") << b.last_line;
  EXPECT_EQ(s.value("result", ""), "over") << b.last_line;
  EXPECT_GT(s.value("distance_left", 0), 0) << "short of the goal: " << b.last_line;
  EXPECT_FALSE(s.contains("coin2_paid"));
  const engine::Json d = save_dump(dir);
  ASSERT_TRUE(d.is_object());
  EXPECT_LT(d.value("Defense_HP", 8), 8);
  EXPECT_EQ(d.value("User_DCoin", 0), 7000) << "a lost run pays nothing";
}

}  // namespace defense_stage_test
