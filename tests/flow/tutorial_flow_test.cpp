// The whole first-run tutorial through the real binary from a fresh data
// folder, pressed the way a new player presses, the built-in player clearing
// the stages on the way:
//   the lobby's first step, the stage selection, the three opening screens
//   of stage 1; the weapon-shop steps and stage 2 with its screamer's air
//   strike; stages 3 to 5, then Bonus opens (steps 10 and 11 start a ride);
//   stages 6 and 7, then Defense opens (steps 12 and 13 start its first
//   stage); the Defense weapon steps 14 to 16; Defense stages 2 to 5, then
//   the car steps 17 and 18.
// Popups that come and go with the rewards (missions, level-ups, the daily
// attendance) are dismissed when they show.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/json.h"
#include "tests/support/run_binary.h"

namespace tutorial_flow_test {

const char* kEnv = "HOLDOUT_COUNTRY=DE LANG=en_US.UTF-8";

int Level(const engine::Json& record, int weapon) {
  return record["Weapon_Save_Data"][std::to_string(weapon)].value("Level", 0);
}

std::string Cleared(const engine::Json& record, const char* table, int stage) {
  return record[table][std::to_string(stage)]["Detail_Data"]["EASY"].value("Clear_State", std::string());
}

// --- the script, built from the few things a player does again and again ---------------------------------

std::string Repeat(const std::string& lines, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += lines;
  return out;
}
// Taps `button` if it shows, `times` times over: popups that come with rewards.
std::string Dismiss(const char* button, int times) {
  return Repeat(std::string("dismiss ") + button + "\nwait 0.6\n", times);
}
// The tutorial card of `step` is up (its counter reads "step + 1 / 19").
std::string Step_Shown(int step) { return "expect text Step_Count " + std::to_string(step + 1) + " / 19\n"; }
std::string Next(const char* wait) { return std::string("tap Next_Button\nwait ") + wait + "\n"; }
// From a stage selection or the Defense lobby: the stage in list slot `slot`, the built-in player plays it.
std::string Play(int slot, int seconds) {
  return "tap Btn_Stage (" + std::to_string(slot) + ")\nwait 0.3\ntap Start_Button\nwait 4\nautoplay on\nwait " +
         std::to_string(seconds) + "\n";
}
// Out of a stage's result into the lobby, past the popups the lobby then shows.
std::string Leave_Stage(int lobby_popups) {
  return "autoplay off\n" + Dismiss("OK_Button", 5) + "dismiss MainMenu_Button\nwait 5\nexpect scene 1_MainMenu_Scene\n" +
         Dismiss("Exit_Button", 1) + Dismiss("OK_Button", lobby_popups);
}

std::string Tutorial_Script() {
  // Consent, the lobby's step 0, the stage selection's step 1, stage 1's three screens; the built-in
  // player clears it; the result into the stage selection's step 5.
  std::string s =
      "wait 1.5\ntap Agree_Button\nwait 3\ntap Touch_Screen_Button\nwait 2.5\nexpect scene 1_MainMenu_Scene\n" +
      Step_Shown(0) + Next("1") + Step_Shown(1) + Next("4") + "expect scene Map_001\ntap Skip_Button\nwait 4.5\n" +
      Step_Shown(2) + "wait 3\n" + Step_Shown(3) + "wait 3\n" + Step_Shown(4) +
      "wait 3.5\nautoplay on\nwait 100\nautoplay off\n"
      "tap OK_Button\nwait 0.3\ntap OK_Button\nwait 1\ntap OK_Button\nwait 0.5\ntap OK_Button\nwait 0.5\n"
      "tap MainMenu_Button\nwait 4\nexpect scene 1_MainMenu_Scene\n";
  // Steps 5-8 in the weapon shop, stage 2 and its screamer's step 9.
  s += Step_Shown(5) + Next("1.5") + Step_Shown(6) + Next("1.5") + Step_Shown(7) + Next("1") + Step_Shown(8) +
       Next("4") + "autoplay on\nwait 40\n" + Step_Shown(9) + Next("2") + "wait 100\n" + Leave_Stage(1);
  // Stages 3-5; then Bonus opens: steps 10 and 11 start a ride.
  for (int stage = 3; stage <= 5; ++stage) s += Play(stage - 1, 240) + Leave_Stage(1);
  s += Dismiss("OK_Button", 4) + Step_Shown(10) + Next("0.5") + Step_Shown(11) + Next("4") +
       "expect scene Map_082(Bonus)\ntap Skip_Button\nwait 1\nautoplay on\nwait 60\nautoplay off\n" +
       Dismiss("OK_Button", 3) + "tap MainMenu_Button\nwait 5\nexpect scene 1_MainMenu_Scene\n" +
       Dismiss("Exit_Button", 1) + Dismiss("OK_Button", 3) + "tap Scenario_Mode_Button\nwait 1\n";
  // Stages 6 and 7; then Defense opens: steps 12 and 13 start its first stage.
  for (int stage = 6; stage <= 7; ++stage) s += Play(stage - 1, 240) + Leave_Stage(1);
  s += Dismiss("OK_Button", 3) + Step_Shown(12) + Next("1") + Step_Shown(13) + Next("4") +
       "expect scene Defense_Mode\nautoplay on\nwait 90\n" + Leave_Stage(2);
  // The Defense weapon steps 14-16, Defense stages 2-5, the car steps 17 and 18.
  s += Step_Shown(14) + Next("1") + Step_Shown(15) + Next("1") + Step_Shown(16) + Next("1");
  for (int stage = 2; stage <= 5; ++stage) s += Play(stage - 1, 90) + Leave_Stage(2);
  s += Step_Shown(17) + Next("1") + Step_Shown(18) + Next("1");
  return s;
}

TEST(TutorialFlow, AFreshRecordIsWalkedThroughEveryStepToTheEnd) {
  const std::string dir = (std::filesystem::temp_directory_path() / ("holdout_tutorial_" + std::to_string(getpid()))).string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string script = dir + "/tutorial.txt";
  std::ofstream(script) << Tutorial_Script();
  test_support::BinaryRun r =
      test_support::Run_Binary("--headless --fast --seed 3 --seconds 2400 --script " + script + " --data-dir " + dir, kEnv);
  ASSERT_EQ(r.exit_code, 0) << r.last_line;
  engine::Json summary = engine::Json::parse(r.last_line, nullptr, false);
  ASSERT_TRUE(summary.is_object()) << r.last_line;
  EXPECT_FALSE(summary.contains("error")) << r.last_line;
  const engine::Json record = test_support::Stored_Record(dir);
  ASSERT_TRUE(record.is_object());
  EXPECT_EQ(record.value("Tutorial_Index", -1), 19) << "every step was pressed and saved";
  EXPECT_EQ(Level(record, 1000), 2) << "step 6 bought one upgrade of the rifle";
  EXPECT_EQ(Level(record, 11), 2) << "step 15 bought one upgrade of the Defense weapon";
  EXPECT_EQ(Level(record, 21), 2) << "step 18 bought one upgrade of a car weapon";
  EXPECT_EQ(record.value("Bonus_Count", -1), 2) << "step 11 rode once";
  for (int s = 1; s <= 7; ++s) EXPECT_EQ(Cleared(record, "Stage_Clear_Save_Data", s), "CLEAR") << "stage " << s;
  for (int s = 1; s <= 5; ++s) EXPECT_EQ(Cleared(record, "Defense_Clear_Save_Data", s), "CLEAR") << "Defense " << s;
  std::filesystem::remove_all(dir);
}

}  // namespace tutorial_flow_test
