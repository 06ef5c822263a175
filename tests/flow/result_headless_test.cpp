// A stage from start to its end screen through the real binary: the clear
// is paid and stored (the next stage unlocked), the game over stores the
// hit points spent, and a headless stage run with no limit ends by itself
// once its outcome is shown.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/json.h"
#include "tests/support/run_binary.h"

namespace result_headless_test {

std::string Run_Holdout(const std::string& args, int* exit_code = nullptr) {
  const test_support::BinaryRun b = test_support::Run_Binary(args);
  if (exit_code) *exit_code = b.exit_code;
  return args.rfind("save dump", 0) == 0 ? b.output : b.last_line;
}

engine::Json Dump(const std::string& dir) {
  return engine::Json::parse(Run_Holdout("save dump --data-dir " + dir), nullptr, false);
}

TEST(ResultRun, AutoplayClearEndsByItselfWithTheClearPaidAndStageTwoOpen) {
  const std::string dir = test_support::Fresh_Dir("result", "clear");
  int code = -1;
  const std::string line = Run_Holdout("--headless --fast --seed 3 --autoplay --stage scenario:1:EASY --data-dir " + dir, &code);
  ASSERT_EQ(code, 0) << line;
  const engine::Json summary = engine::Json::parse(line, nullptr, false);
  ASSERT_TRUE(summary.is_object()) << line;
  EXPECT_EQ(summary["result"], "clear") << line;
  EXPECT_EQ(summary["state"], "GAME_RESULT") << line;
  const engine::Json record = Dump(dir);
  ASSERT_TRUE(record.is_object());
  const engine::Json& stages = record["Stage_Clear_Save_Data"];
  EXPECT_EQ(stages["1"]["Detail_Data"]["EASY"]["Clear_State"], "CLEAR");
  EXPECT_EQ(stages["2"]["Detail_Data"]["EASY"]["Clear_State"], "UNLOCK");
  int stars = 0;
  for (const auto& s : stages["1"]["Detail_Data"]["EASY"]["Clear_Star"]) stars += s.get<bool>() ? 1 : 0;
  EXPECT_GE(stars, 1);
  // Experience of stage 1 of EASY: 1 x stars x 30 + 1000.
  EXPECT_DOUBLE_EQ(record["User_Exp"].get<double>(), 1000.0 + 30.0 * stars);
  // The clear pays 100 basic and 100 a new star, more than a stage's reloads cost.
  EXPECT_GT(record["User_Coin"].get<int>(), 7000);
}

TEST(ResultRun, GameOverStoresZeroHitPoints) {
  const std::string dir = test_support::Fresh_Dir("result", "over");
  // The built-in player skips the fly-in (a second's look and the last half
  // second), fires a few seconds (the first zombies wait until disturbed),
  // then lets the zombies come.
  const std::string script = dir + "/give_up.txt";
  std::ofstream(script) << "autoplay on\nwait 7.5\nautoplay off\nwait 240\nexpect scene Map_001\n";
  int code = -1;
  const std::string line = Run_Holdout("--headless --fast --seed 3 --stage scenario:1:EASY --script " + script + " --data-dir " + dir, &code);
  ASSERT_EQ(code, 0) << line;
  const engine::Json summary = engine::Json::parse(line, nullptr, false);
  ASSERT_TRUE(summary.is_object()) << line;
  EXPECT_EQ(summary["result"], "over") << line;
  const engine::Json record = Dump(dir);
  ASSERT_TRUE(record.is_object());
  EXPECT_EQ(record["User_HP"], 0);
  EXPECT_EQ(record["Stage_Clear_Save_Data"]["1"]["Detail_Data"]["EASY"]["Clear_State"], "UNLOCK");
}

}  // namespace result_headless_test
