// The first-run tutorial through the real binary from a fresh data folder,
// pressed the way a new player presses: the lobby's first step, the stage
// selection, the three opening screens of stage 1 (the built-in player then
// clears it), the weapon-shop steps, stage 2 and its screamer's air strike.
// The stored index at the end says how far the record got.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/json.h"
#include "tests/support/run_binary.h"

namespace {

const char* kEnv = "HOLDOUT_COUNTRY=DE LANG=en_US.UTF-8";

engine::Json Stored(const std::string& dir) {
  test_support::BinaryRun d = test_support::Run_Binary("save dump --data-dir " + dir, kEnv);
  engine::Json j = engine::Json::parse(d.output, nullptr, false);
  if (j.is_object() && j.contains("record")) return j["record"];
  return j;
}

TEST(TutorialFlow, AFreshRecordIsWalkedFromTheLobbyToTheScreamersAirStrike) {
  const std::string dir = (std::filesystem::temp_directory_path() / ("holdout_tutorial_" + std::to_string(getpid()))).string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string script = dir + "/tutorial.txt";
  std::ofstream(script) <<
      "wait 1.5\n"
      "tap Agree_Button\n"
      "wait 3\n"
      "tap Touch_Screen_Button\n"
      "wait 2.5\n"
      "expect scene 1_MainMenu_Scene\n"
      "expect text Step_Count 1 / 19\n"
      "tap Next_Button\n"
      "wait 1\n"
      "expect text Step_Count 2 / 19\n"
      "tap Next_Button\n"
      "wait 4\n"
      "expect scene Map_001\n"
      "tap Skip_Button\n"
      "wait 4.5\n"
      "expect text Step_Count 3 / 19\n"
      "wait 3\n"
      "expect text Step_Count 4 / 19\n"
      "wait 3\n"
      "expect text Step_Count 5 / 19\n"
      "wait 3.5\n"
      "autoplay on\n"
      "wait 100\n"
      "autoplay off\n"
      "wait 0.3\n"
      "tap OK_Button\n"
      "wait 0.3\n"
      "tap OK_Button\n"
      "wait 1\n"
      "tap OK_Button\n"
      "wait 0.5\n"
      "tap OK_Button\n"
      "wait 0.5\n"
      "tap MainMenu_Button\n"
      "wait 4\n"
      "expect scene 1_MainMenu_Scene\n"
      "wait 0.3\n"
      "expect text Step_Count 6 / 19\n"
      "tap Next_Button\n"
      "wait 1.5\n"
      "wait 0.3\n"
      "expect text Step_Count 7 / 19\n"
      "tap Next_Button\n"
      "wait 1.5\n"
      "wait 0.3\n"
      "expect text Step_Count 8 / 19\n"
      "tap Next_Button\n"
      "wait 1\n"
      "expect text Step_Count 9 / 19\n"
      "tap Next_Button\n"
      "wait 4\n"
      "autoplay on\n"
      "wait 40\n"
      "wait 0.3\n"
      "expect text Step_Count 10 / 19\n"
      "tap Next_Button\n"
      "wait 2\n"
      "wait 0.3\n"
      "wait 100\n";
  test_support::BinaryRun r =
      test_support::Run_Binary("--headless --fast --seed 3 --seconds 330 --script " + script + " --data-dir " + dir, kEnv);
  ASSERT_EQ(r.exit_code, 0) << r.last_line;
  engine::Json summary = engine::Json::parse(r.last_line, nullptr, false);
  ASSERT_TRUE(summary.is_object()) << r.last_line;
  EXPECT_EQ(summary.value("stage", 0), 2) << "step 8 started the next stage";
  EXPECT_EQ(summary.value("result", std::string()), "clear");
  const engine::Json record = Stored(dir);
  ASSERT_TRUE(record.is_object());
  EXPECT_EQ(record.value("Tutorial_Index", -1), 10) << "the screamer's step was pressed and saved";
  EXPECT_EQ(record["Weapon_Save_Data"]["1000"].value("Level", 0), 2) << "step 6 bought one upgrade of the rifle";
  std::filesystem::remove_all(dir);
}

}  // namespace
