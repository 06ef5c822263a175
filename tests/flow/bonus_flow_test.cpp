// The Bonus ride through the real binary, from the lobby as a player plays
// it: the Bonus button tapped twice spends one of the day's plays and starts
// the ride, the opening cut-scene is skipped, the built-in player rides and
// shoots, the closing cut-scene plays, the result counts up what
// the run paid, and the main-menu button returns to the lobby. With no play
// left the button starts nothing; on the next day the plays are back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/json.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "save/encryption_tools.h"
#include "tests/support/record_edit.h"
#include "tests/support/run_binary.h"

namespace bonus_flow_test {

using Outcome = test_support::BinaryRun;

Outcome Run_Holdout(const std::string& args) {
  return test_support::Run_Binary(args, "HOLDOUT_COUNTRY=US LANG=en_US.UTF-8", "2>&1");
}

class BonusFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test_support::Fresh_Dir("bonus");
    const Outcome first = Run_Holdout("--headless --fast --seconds 2 --data-dir " + dir_);
    ASSERT_EQ(first.exit_code, 0) << first.last_line;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The record of a player past the tutorial's Bonus pages with EASY stage 5 cleared.
  void Prepare(const std::function<void(save::SAVE_GAME_DATA&)>& edit) {
    ASSERT_TRUE(test_support::Edit_Stored_Save(dir_, [&](save::SAVE_GAME_DATA& record) {
      record.Intro = false;
      record.Tutorial_Index = 12;  // the lobby's Bonus tutorial is over too
      record.New_Bonus_Stage = false;
      for (int s = 1; s <= 5; ++s)
        record.Stage_Clear_Save_Data[s].Detail_Data[save::STAGE_DIFFICULTY::EASY].Clear_State = save::STAGE_CLEAR_STATE::CLEAR;
      record.Stage_Clear_Save_Data[6].Detail_Data[save::STAGE_DIFFICULTY::EASY].Clear_State = save::STAGE_CLEAR_STATE::UNLOCK;
      edit(record);
    }));
  }
  Outcome Play(const std::string& steps, int seconds) {
    const std::string script = dir_ + "/script.txt";
    std::ofstream(script) << "wait 4.5\n"
                             "tap Touch_Screen_Button\n"
                             "wait 1.5\n"
                             "expect scene 1_MainMenu_Scene\n"
                             // The day's attendance popup greets the player; it is closed.
                             "tap Exit_Button\n"
                             "wait 0.5\n"
                          << steps;
    return Run_Holdout("--headless --fast --seconds " + std::to_string(seconds) + " --script " + script +
                       " --data-dir " + dir_);
  }
  std::string dir_;
};

TEST_F(BonusFlow, TwoTapsRideTheHelicopterAndTheResultReturnsToTheLobbyWithOnePlaySpent) {
  Prepare([](save::SAVE_GAME_DATA& r) { r.Bonus_Count = 3; });
  const engine::Json before = test_support::Stored_Record(dir_);
  const Outcome ride = Play(
      "expect text Bonus_Playable_Count 3 / 3\n"
      "tap Bonus_Mode_Button\n"
      "wait 0.2\n"
      "expect text Bonus_Confirm_Text Tap again to start!\n"
      "tap Bonus_Mode_Button\n"
      "wait 4\n"
      "expect scene Map_082(Bonus)\n"
      // The opening cut-scene: skipped; its last half second still plays.
      "tap Skip_Button\n"
      "wait 1\n"
      "autoplay on\n"
      // The ride (3 s ready, 40 s), the slow look at the end, the closing cut-scene, the count-ups.
      "wait 56\n"
      "autoplay off\n"
      // "Play Bonus mode" is today's mission: its reward popup comes first.
      "expect text Title_Text Reward\n"
      "tap OK_Button\n"
      "wait 0.5\n"
      "tap MainMenu_Button\n"
      "wait 4\n"
      "expect scene 1_MainMenu_Scene\n"
      "expect text Bonus_Playable_Count 2 / 3\n",
      90);
  ASSERT_EQ(ride.exit_code, 0) << ride.output.substr(ride.output.size() > 3000 ? ride.output.size() - 3000 : 0);
  const engine::Json after = test_support::Stored_Record(dir_);
  EXPECT_EQ(after["Bonus_Count"], 2);
  EXPECT_GT(after["User_Coin"].get<int64_t>(), before["User_Coin"].get<int64_t>()) << "the ride paid coins";
  EXPECT_EQ(after["Mission_Save_Data"]["2002"]["Clear_Count"].get<int>(),
            before["Mission_Save_Data"]["2002"]["Clear_Count"].get<int>() + 1);
}

TEST_F(BonusFlow, WithNoPlayLeftNothingStartsAndTheNextDayBringsThreeAgain) {
  const int today = engine::DesktopPlatform(dir_).local_now().day;
  Prepare([today](save::SAVE_GAME_DATA& r) {
    r.Bonus_Count = 0;
    r.Attendance_Day = today;
  });
  const Outcome spent = Play(
      "tap Bonus_Mode_Button\n"
      "wait 0.2\n"
      "tap Bonus_Mode_Button\n"
      "wait 0.5\n"
      "expect scene 1_MainMenu_Scene\n",
      10);
  ASSERT_EQ(spent.exit_code, 0) << spent.last_line;
  EXPECT_EQ(test_support::Stored_Record(dir_)["Bonus_Count"], 0) << "no ride without a play (the lobby test sees the toast)";

  // The record was last reset on another day: the plays come back at the start.
  Prepare([today](save::SAVE_GAME_DATA& r) { r.Attendance_Day = today == 1 ? 2 : today - 1; });
  const Outcome next_day = Play("expect text Bonus_Playable_Count 3 / 3\n", 8);
  ASSERT_EQ(next_day.exit_code, 0) << next_day.last_line;
  EXPECT_EQ(test_support::Stored_Record(dir_)["Bonus_Count"], 3);
}

}  // namespace bonus_flow_test
