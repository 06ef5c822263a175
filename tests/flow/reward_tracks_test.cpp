// Missions, attendance, the stage pass and the ad-free track over several
// days of play, through the real binary as a player taps them: day 1 clears
// stage 1 and is paid its missions, day 2 opens the lobby, day 3 takes two
// attendance days (one through the simulated ad), the stage-1 pass and the
// five ad-free rewards; a device date set a day ahead leaves the cool-down
// running (its countdown button is the one shown), and a real day later
// the track starts again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/json.h"
#include "tests/support/run_binary.h"

namespace reward_tracks_test {

using RunOutcome = test_support::BinaryRun;

RunOutcome run(const std::string& args) {
  return test_support::Run_Binary(args, "HOLDOUT_COUNTRY=DE LANG=en_US.UTF-8");
}

struct Day {
  const char* what;
  const char* clock;  // the time settings of the run
  double seconds;
  const char* script;
};

TEST(RewardTracks, ThreeDaysOfPlayPayEveryTrackOnceAndTheCoolDownKeepsTheTrustedTime) {
  auto dir_path = std::filesystem::temp_directory_path() / ("holdout_tracks_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir_path);
  std::filesystem::create_directories(dir_path);
  const std::string dir = dir_path.string();
  const Day days[] = {
      {"day 1: stage 1 and its missions", "", 140,
      "wait 1.5\n"
      "tap Agree_Button\n"
      "wait 3\n"
      "tap Touch_Screen_Button\n"
      "wait 1.5\n"
      "expect scene 1_MainMenu_Scene\n"
      "tap Scenario_Mode_Button\n"
      "wait 1\n"
      "tap Start_Button\n"
      "wait 4\n"
      "expect scene Map_001\n"
      "autoplay on\n"
      "wait 100\n"
      "autoplay off\n"
      "tap OK_Button\n"
      "wait 0.3\n"
      "tap OK_Button\n"
      "wait 1\n"
      "expect text Goods_Value_Text x 5\n"
      "tap OK_Button\n"
      "wait 0.5\n"
      "expect text Goods_Value_Text x 1,000\n"
      "tap OK_Button\n"
      "wait 0.5\n"
      "tap MainMenu_Button\n"
      "wait 4\n"
      "expect scene 1_MainMenu_Scene\n"
      "key escape\n"
      "wait 1\n"},
      {"day 2: the lobby", "--time-passes 1d", 12,
      "wait 1.5\n"
      "tap Skip_Button\n"
      "wait 4\n"
      "tap Touch_Screen_Button\n"
      "wait 2\n"
      "expect scene 1_MainMenu_Scene\n"
      "tap Attendance_Button\n"
      "wait 0.5\n"
      "tap Exit_Button\n"
      "wait 0.5\n"},
      {"day 3: attendance, the pass and the ad-free track", "--time-passes 2d", 60,
      "wait 5\n"
      "tap Touch_Screen_Button\n"
      "wait 2\n"
      "expect scene 1_MainMenu_Scene\n"
      "tap Attendance_Button\n"
      "wait 0.5\n"
      "tap Reward_List_Button (0)\n"
      "wait 0.3\n"
      "expect text Basic_Reward_Value_Text x 2,000\n"
      "tap AD_No_Button\n"
      "wait 0.5\n"
      "expect text Coin_Amount 2,000\n"
      "tap OK_Button\n"
      "wait 0.3\n"
      "tap Reward_List_Button (1)\n"
      "wait 0.3\n"
      "tap AD_Yes_Button\n"
      "wait 3\n"
      "expect text Grenade_Amount 2\n"
      "expect text Gold_Amount 10\n"
      "tap OK_Button\n"
      "wait 0.3\n"
      "tap Exit_Button\n"
      "wait 0.5\n"
      "tap StagePass_Button\n"
      "wait 0.5\n"
      "tap Button_Ads_0\n"
      "wait 3\n"
      "expect text Coin_Amount 200\n"
      "tap OK_Button\n"
      "wait 0.3\n"
      "tap Exit_Button\n"
      "wait 0.5\n"
      "tap AD_Free_Button\n"
      "wait 0.5\n"
      "tap AD_View_Button\n"
      "wait 3\n"
      "tap OK_Button\n"
      "wait 0.3\n"
      "tap AD_View_Button\n"
      "wait 3\n"
      "tap OK_Button\n"
      "wait 0.3\n"
      "tap AD_View_Button\n"
      "wait 3\n"
      "tap OK_Button\n"
      "wait 0.3\n"
      "tap AD_View_Button\n"
      "wait 3\n"
      "tap OK_Button\n"
      "wait 0.3\n"
      "tap AD_View_Button\n"
      "wait 3\n"
      "tap OK_Button\n"
      "wait 0.3\n"
      "tap Remain_Button\n"},
      {"day 3 with the device date a day ahead", "--time-passes 2d --wall-clock-moved 1d", 12,
      "wait 5\n"
      "tap Touch_Screen_Button\n"
      "wait 2\n"
      "expect scene 1_MainMenu_Scene\n"
      "tap AD_Free_Button\n"
      "wait 0.5\n"
      "tap Remain_Button\n"
      "wait 0.5\n"},
      {"day 4: the track starts again", "--time-passes 3d", 12,
      "wait 5\n"
      "tap Touch_Screen_Button\n"
      "wait 2\n"
      "expect scene 1_MainMenu_Scene\n"
      "tap AD_Free_Button\n"
      "wait 0.5\n"
      "tap AD_View_Button\n"
      "wait 3\n"
      "expect text Value_Text x 1,000\n"
      "tap OK_Button\n"
      "wait 0.5\n"},
  };
  engine::Json after[5];
  int k = 0;
  for (const Day& d : days) {
    const std::string script = dir + "/day" + std::to_string(k) + ".txt";
    std::ofstream(script) << d.script;
    RunOutcome r = run(std::string("--headless --fast --no-tutorial --seed 3 --seconds ") + std::to_string(d.seconds) + " " + d.clock +
                       " --script " + script + " --data-dir " + dir);
    ASSERT_EQ(r.exit_code, 0) << d.what << ": " << r.last_line;
    after[k] = test_support::Stored_Record(dir, "HOLDOUT_COUNTRY=DE LANG=en_US.UTF-8");
    ASSERT_TRUE(after[k].is_object()) << d.what;
    ++k;
  }
  // Day 1: the first clear's repeat mission (5 gold) and daily mission (1,000 coins).
  EXPECT_EQ(after[0]["Mission_Save_Data"]["1002"]["Clear_Count"], 0);
  EXPECT_EQ(after[0]["Mission_Save_Data"]["2003"]["Clear_State"], "COMPLETE");
  // Day 2: the daily missions started over.
  EXPECT_EQ(after[1]["Mission_Save_Data"]["2003"]["Clear_State"], "UNCOMPLETED");
  // Day 3: days 1 and 2 taken, day 3 waits; the pass of stage 1 is collected; the track is used up.
  const engine::Json& d3 = after[2];
  EXPECT_EQ(d3["Attendance_State"][0], "COMPLETE");
  EXPECT_EQ(d3["Attendance_State"][1], "COMPLETE");
  EXPECT_EQ(d3["Attendance_State"][2], "UNLOCK");
  EXPECT_EQ(d3["Pass_Save_Data"]["1"]["Detail_Data"]["EASY"]["Pass_State"], "REWARD_OK");
  EXPECT_EQ(d3["AD_Shop_Count"], 5);
  const int coins = after[1].value("User_Coin", 0);
  // Day 1 of attendance 2,000, the pass 200, the track 1,000 + 1,500 + 2,500.
  EXPECT_EQ(d3.value("User_Coin", 0), coins + 2000 + 200 + 5000);
  EXPECT_EQ(d3.value("User_Gold", 0), after[1].value("User_Gold", 0) + 10 + 10 + 20);
  EXPECT_EQ(d3.value("User_Grenade", 0), after[1].value("User_Grenade", 0) + 2);
  // The moved date changed nothing; a real day later the first reward is paid again.
  EXPECT_EQ(after[3]["AD_Shop_Count"], 5);
  EXPECT_EQ(after[3].value("User_Coin", 0), d3.value("User_Coin", 0));
  EXPECT_EQ(after[4]["AD_Shop_Count"], 1);
  EXPECT_EQ(after[4].value("User_Coin", 0), d3.value("User_Coin", 0) + 1000);
  std::filesystem::remove_all(dir_path);
}

}  // namespace reward_tracks_test
