// The whole Scenario loop through the real binary, tapped the way a player
// taps: first start, consent, the lobby, the stage selection, stage 1 cleared
// by the built-in player, the result screen with its level-up, back to the
// lobby (which reopens the stage selection), and stage 2 started from there.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/json.h"
#include "tests/support/run_binary.h"

namespace scenario_loop_test {

using RunOutcome = test_support::BinaryRun;

RunOutcome run(const std::string& env, const std::string& args) {
  return test_support::Run_Binary(args, env);
}

std::string stage_state(const engine::Json& record, int stage) {
  const engine::Json* s = nullptr;
  auto it = record.find("Stage_Clear_Save_Data");
  if (it == record.end() || !it->contains(std::to_string(stage))) return "";
  s = &(*it)[std::to_string(stage)];
  if (!s->contains("Detail_Data") || !(*s)["Detail_Data"].contains("EASY")) return "";
  return (*s)["Detail_Data"]["EASY"].value("Clear_State", std::string());
}

TEST(ScenarioLoop, FirstStartToAClearedStageOneAndBackOutIntoStageTwo) {
  auto dir_path = std::filesystem::temp_directory_path() / ("holdout_loop_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir_path);
  std::filesystem::create_directories(dir_path);
  const std::string dir = dir_path.string();
  const std::string env = "HOLDOUT_COUNTRY=DE LANG=en_US.UTF-8";

  // First start: consent, the lobby, stage 1, the result, back to the lobby.
  std::string first = dir + "/stage_one.txt";
  std::ofstream(first) << "wait 1.5\n"
                          "tap Agree_Button\n"
                          "wait 3\n"
                          "tap Touch_Screen_Button\n"
                          "wait 1.5\n"
                          "expect scene 1_MainMenu_Scene\n"
                          "expect text Coin_Value_Text 7,000\n"
                          "expect text Max_Stage_Text 1 - 1\n"
                          "tap Scenario_Mode_Button\n"
                          "wait 1\n"
                          "tap Start_Button\n"
                          "wait 4\n"
                          "expect scene Map_001\n"
                          "autoplay on\n"
                          "wait 100\n"
                          "autoplay off\n"
                          // The result screen's level-up: decline the ad bonus, close.
                          "tap OK_Button\n"
                          "wait 0.3\n"
                          "tap OK_Button\n"
                          "wait 1\n"
                          // The first clear pays two missions, one popup each.
                          "expect text Goods_Value_Text x 5\n"
                          "tap OK_Button\n"
                          "wait 0.5\n"
                          "expect text Goods_Value_Text x 1,000\n"
                          "tap OK_Button\n"
                          "wait 0.5\n"
                          "tap MainMenu_Button\n"
                          "wait 4\n"
                          "expect scene 1_MainMenu_Scene\n"
                          "expect text Max_Stage_Text 1 - 2\n"
                          "expect text Player_Level_Text 2\n";
  RunOutcome one = run(env, "--headless --fast --no-tutorial --seed 3 --seconds 130 --script " + first + " --data-dir " + dir);
  ASSERT_EQ(one.exit_code, 0) << one.last_line;
  engine::Json summary = engine::Json::parse(one.last_line, nullptr, false);
  ASSERT_TRUE(summary.is_object()) << one.last_line;
  EXPECT_EQ(summary["scene"], "1_MainMenu_Scene");

  engine::Json after_one = test_support::Stored_Record(dir);
  ASSERT_TRUE(after_one.is_object());
  EXPECT_EQ(stage_state(after_one, 1), "CLEAR");
  EXPECT_EQ(stage_state(after_one, 2), "UNLOCK") << "stage 2 is playable";
  EXPECT_GT(after_one.value("User_Coin", 0), 8000) << "the clear and its daily mission paid coins";
  EXPECT_EQ(after_one.value("User_Level", 0), 2);
  // Hearts are spent only by the zombies' hits; whatever the stage cost,
  // the lobby shows what is stored and never more than the pool.
  const int hearts = after_one.value("User_HP", -1);
  EXPECT_GE(hearts, 0);
  EXPECT_LE(hearts, 8);

  // The next start: the opening story still owed to this record, the lobby,
  // and stage 2 chosen from the stage selection.
  std::string second = dir + "/stage_two.txt";
  std::ofstream(second) << "wait 1.5\n"
                           "tap Skip_Button\n"
                           "wait 4\n"
                           "tap Touch_Screen_Button\n"
                           "wait 1.5\n"
                           "expect scene 1_MainMenu_Scene\n"
                           "expect text Player_HP_Text " << hearts << " / 8\n"
                           "tap Scenario_Mode_Button\n"
                           "wait 1\n"
                           "tap Start_Button\n"
                           "wait 4\n"
                           "expect scene Map_001\n";
  RunOutcome two = run(env, "--headless --fast --no-tutorial --seed 3 --seconds 20 --script " + second + " --data-dir " + dir);
  ASSERT_EQ(two.exit_code, 0) << two.last_line;
  summary = engine::Json::parse(two.last_line, nullptr, false);
  ASSERT_TRUE(summary.is_object()) << two.last_line;
  EXPECT_EQ(summary["stage"], 2) << "the stage selection points at the new stage";
  EXPECT_EQ(summary["mode"], "SCENARIO");
  std::filesystem::remove_all(dir_path);
}

}  // namespace scenario_loop_test
