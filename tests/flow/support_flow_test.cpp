// The stage's support tools and pause panel through the real binary: the
// pause button and the pause key open the options panel and the key closes
// it, the settings changed there are stored, the stage is never left frozen;
// the built-in player calls in an air strike, which costs one grenade.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/json.h"
#include "tests/support/run_binary.h"

namespace support_flow_test {

std::string Run_Holdout(const std::string& args) {
  const test_support::BinaryRun b = test_support::Run_Binary(args);
  return args.rfind("save dump", 0) == 0 ? b.output : b.last_line;
}

int Count_In_Log(const std::string& dir, const std::string& what) {
  std::ifstream log(dir + "/holdout.log");
  std::string line;
  int n = 0;
  while (std::getline(log, line)) n += line.find(what) != std::string::npos ? 1 : 0;
  return n;
}

TEST(SupportRun, PauseButtonAndKeyOpenTheOptionsTheKeyResumesAndTheChoicesAreStored) {
  const std::string dir = test_support::Fresh_Dir("support", "pause");
  const std::string script = dir + "/pause.txt";
  std::ofstream(script) << "wait 0.1\ntap Skip_Button\nwait 0.5\n"  // past the fly-in
                           "wait 5\ntap Option_Button\nwait 0.5\ntap Quality_2_Button\nwait 0.3\n"
                           "tap Blood_1_Button\nwait 0.3\nkey escape\nwait 1\n"
                           "key escape\nwait 0.5\nkey escape\nwait 1\n";
  const engine::Json summary = engine::Json::parse(
      Run_Holdout("--headless --fast --seed 1 --stage scenario:1:EASY --script " + script + " --data-dir " + dir), nullptr,
      false);
  ASSERT_TRUE(summary.is_object());
  EXPECT_EQ(summary["state"], "GAME_PLAY") << "back in the battle, not frozen";
  EXPECT_EQ(Count_In_Log(dir, "options stored"), 2) << "two pauses, each left once";
  const engine::Json record = engine::Json::parse(Run_Holdout("save dump --data-dir " + dir), nullptr, false);
  ASSERT_TRUE(record.is_object());
  EXPECT_EQ(record["Screen_Resolution"], 2);
  EXPECT_EQ(record["Blood_Type"], "GREEN");
}

TEST(SupportRun, TheBuiltInPlayerCallsAnAirStrikeThatCostsAGrenade) {
  const std::string dir = test_support::Fresh_Dir("support", "strike");
  Run_Holdout("--headless --fast --frames 10 --data-dir " + dir);  // the first start makes the record
  const engine::Json before = engine::Json::parse(Run_Holdout("save dump --data-dir " + dir), nullptr, false);
  const engine::Json summary = engine::Json::parse(
      Run_Holdout("--headless --fast --seed 1 --autoplay --stage scenario:3:EASY --data-dir " + dir), nullptr, false);
  ASSERT_TRUE(summary.is_object());
  const int strikes = Count_In_Log(dir, "air strike:");
  EXPECT_GE(strikes, 1);
  const engine::Json record = engine::Json::parse(Run_Holdout("save dump --data-dir " + dir), nullptr, false);
  ASSERT_TRUE(record.is_object() && before.is_object());
  EXPECT_EQ(record["User_Grenade"].get<int>(), before["User_Grenade"].get<int>() - strikes);
}

}  // namespace support_flow_test
