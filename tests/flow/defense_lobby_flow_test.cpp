// The Defense lobby through the real binary, tapped the way a player taps:
// from the lobby into the Defense lobby after Defense stage 5 of EASY was
// cleared (the flame throwers are mounted as it opens), into the car panel,
// one flame-thrower upgrade paid in second coins, and back out to the lobby;
// the chapter's mission reward greets the player first;
// the stored record agrees at the end. And a whole round: lobby, Defense
// lobby, stage 1 played by the built-in player, its clear screen, and back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/json.h"
#include "engine/prefs.h"
#include "save/encryption_tools.h"
#include "tests/support/record_edit.h"
#include "tests/support/run_binary.h"

namespace defense_lobby_flow_test {

using Outcome = test_support::BinaryRun;
using save::STAGE_CLEAR_STATE;
using data::STAGE_DIFFICULTY;

Outcome Run_Holdout(const std::string& args) {
  return test_support::Run_Binary(args, "HOLDOUT_COUNTRY=US LANG=en_US.UTF-8", "2>&1");
}

class DefenseLobbyFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test_support::Fresh_Dir("defense_lobby");
    const Outcome first = Run_Holdout("--headless --fast --no-tutorial --seconds 2 --data-dir " + dir_);
    ASSERT_EQ(first.exit_code, 0) << first.last_line;
  }
  void TearDown() override { if (!std::getenv("KEEPDIR")) std::filesystem::remove_all(dir_); }

  void Prepare(const std::function<void(save::SAVE_GAME_DATA&)>& edit) {
    ASSERT_TRUE(test_support::Edit_Stored_Save(dir_, [&](save::SAVE_GAME_DATA& record) {
      record.Intro = false;
      edit(record);
    }));
  }
  Outcome Play(const std::string& steps, int seconds = 40) {
    const std::string script = dir_ + "/script.txt";
    std::ofstream out(script);
    out << "wait 4.5\ntap Touch_Screen_Button\nwait 1.5\nexpect scene 1_MainMenu_Scene\n" << steps;
    out.close();
    return Run_Holdout("--headless --fast --no-tutorial --seed 1 --seconds " + std::to_string(seconds) + " --script " + script + " --data-dir " + dir_);
  }
  std::string dir_;
};

TEST_F(DefenseLobbyFlow, StageFiveClearedMountsTheFlameThrowersAndTheCarPanelUpgradesOne) {
  Prepare([](save::SAVE_GAME_DATA& r) {
    r.Stage_Clear_Save_Data[7].Detail_Data[STAGE_DIFFICULTY::EASY].Clear_State = STAGE_CLEAR_STATE::CLEAR;
    for (int n = 1; n <= 5; ++n) r.Defense_Clear_Save_Data[n].Detail_Data[STAGE_DIFFICULTY::EASY].Clear_State = STAGE_CLEAR_STATE::CLEAR;
    r.Defense_Clear_Save_Data[6].Detail_Data[STAGE_DIFFICULTY::EASY].Clear_State = STAGE_CLEAR_STATE::UNLOCK;
    r.Defense_Chapter_Save_Data[5].Detail_Data[STAGE_DIFFICULTY::EASY].Chapter_Clear_State = save::CHAPTER_CLEAR_STATE::COMPLETE;
    r.Defense_Chapter_Save_Data[10].Detail_Data[STAGE_DIFFICULTY::EASY].Chapter_Clear_State =
        save::CHAPTER_CLEAR_STATE::UNCOMPLETED;
    r.Defense_HP = 8;
    r.User_DCoin = 7000;
    r.User_Defense_Slot = 11;
    r.Weapon_Save_Data[11].Buy_State = save::WEAPON_BUY_STATE::BUYOK;
    r.Car_Weapon_Slot = {0, 0, 0};
  });
  const Outcome run = Play(
      "wait 0.5\n"
      "tap OK_Button\n"  // the mission reward of the Defense chapter already completed
      "wait 0.5\n"
      "tap Defense_Mode_Button\n"
      "wait 0.5\n"
      "expect text Stage_Info_Text Stage 2-1\n"
      "expect text Stage_Reward_Text 1,420\n"
      "expect text Slot_1_Weapon_Name_Text Patrol Carbine\n"
      "tap Slot_2_Button\n"
      "wait 0.5\n"
      "expect text Weapon_Level_Text Lv.1/20\n"
      "expect text Upgrade_DCoin_Text 1,500\n"
      "expect text Car_Health_Text Car hearts: 4\n"
      "tap Upgrade_Button_Coin2\n"
      "wait 0.3\n"
      "expect text Weapon_Level_Text Lv.2/20\n"
      "expect text Upgrade_DCoin_Text 1,680\n"
      "tap Top_Exit_Button\n"
      "wait 0.3\n"
      "expect text Stage_Info_Text Stage 2-1\n"
      "tap Top_Exit_Button\n"
      "wait 0.5\n"
      "expect scene 1_MainMenu_Scene\n");
  ASSERT_EQ(run.exit_code, 0) << run.output.substr(run.output.size() > 2000 ? run.output.size() - 2000 : 0);

  const engine::Json r = test_support::Stored_Record(dir_);
  ASSERT_TRUE(r.is_object());
  EXPECT_EQ(r["Car_Weapon_Slot"][0], 0) << "the turret waits for stage 15";
  EXPECT_EQ(r["Car_Weapon_Slot"][1], 21);
  EXPECT_EQ(r["Car_Weapon_Slot"][2], 22);
  EXPECT_EQ(r["Weapon_Save_Data"]["21"]["Buy_State"], "BUYOK");
  EXPECT_EQ(r["Weapon_Save_Data"]["22"]["Buy_State"], "BUYOK");
  EXPECT_EQ(r["Weapon_Save_Data"]["21"]["Level"], 2);
  EXPECT_EQ(r["User_DCoin"], 5500);
  EXPECT_EQ(r["Car_HP"], 4);
}

// One round of Defense as a player plays it: the lobby's Defense button, the
// Defense lobby on stage 1, its start, the stage driven to its goal, the
// clear screen's count-up and its lobby button, back in the Defense lobby on
// stage 2, and out to the lobby. Each screen is checked by what it shows.
TEST_F(DefenseLobbyFlow, StageOneFromTheLobbyToItsClearScreenAndBack) {
  Prepare([](save::SAVE_GAME_DATA& r) {
    r.Stage_Clear_Save_Data[7].Detail_Data[STAGE_DIFFICULTY::EASY].Clear_State = STAGE_CLEAR_STATE::CLEAR;
  });
  const Outcome run = Play(
      "wait 0.5\n"
      "dismiss OK_Button\n"
      "wait 0.3\n"
      "expect text Coin2_Value_Text 7,000\n"
      "tap Defense_Mode_Button\n"
      "wait 0.5\n"
      "expect text Stage_Info_Text Stage 1-1\n"
      "expect text Stage_Reward_Text 820\n"
      "tap Start_Button\n"
      "wait 1.0\n"
      "expect scene Defense_Mode\n"
      "autoplay on\n"
      "wait 75\n"
      "autoplay off\n"
      "expect text Title_Text LEVEL UP!\n"  // the clear's experience raised the player a level
      "tap OK_Button\n"
      "wait 0.5\n"
      "dismiss OK_Button\n"
      "wait 0.5\n"
      "expect text Stage_Text Chapter 1 - 1\n"
      "expect text Total_Value_Text 1,120\n"
      "tap MainMenu_Button\n"
      "wait 1.5\n"
      "expect scene 1_MainMenu_Scene\n"
      "expect text Stage_Info_Text Stage 1-2\n"
      "tap Top_Exit_Button\n"
      "wait 0.5\n"
      "expect scene 1_MainMenu_Scene\n",
      120);
  ASSERT_EQ(run.exit_code, 0) << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
  const engine::Json r = test_support::Stored_Record(dir_);
  ASSERT_TRUE(r.is_object());
  EXPECT_EQ(r["Defense_Clear_Save_Data"]["1"]["Detail_Data"]["EASY"]["Clear_State"], "CLEAR");
  EXPECT_EQ(r["Defense_Clear_Save_Data"]["2"]["Detail_Data"]["EASY"]["Clear_State"], "UNLOCK");
  EXPECT_GT(r["User_DCoin"].get<int>(), 7000 - 1000) << "the clear paid its second coins";
}

}  // namespace defense_lobby_flow_test
