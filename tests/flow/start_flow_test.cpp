// A first start in a country that asks for consent, played through the real
// binary the way a player taps: consent, the loading gauge, the touch to
// enter, and the lobby's place.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/json.h"
#include "tests/support/run_binary.h"

namespace start_flow_test {

using RunOutcome = test_support::BinaryRun;

RunOutcome run_holdout(const std::string& env, const std::string& args) {
  return test_support::Run_Binary(args, env);
}

TEST(StartFlow, FirstStartInGermanyTapsThroughConsentToTheLobby) {
  std::string dir = test_support::Fresh_Dir("start", "de");
  std::string script = dir + "/first_start.txt";
  std::ofstream(script) << "wait 1.5\n"
                           "expect text GDPR_Panel_0_Text We use your data to show ads and improve the game. Do you agree?\n"
                           "tap Agree_Button\n"
                           "wait 3\n"
                           "tap Touch_Screen_Button\n"
                           "wait 1\n"
                           "expect scene 1_MainMenu_Scene\n"
                           "expect text Coin_Value_Text 7,000\n";
  RunOutcome r = run_holdout("HOLDOUT_COUNTRY=DE LANG=en_US.UTF-8", "--headless --fast --script " + script + " --data-dir " + dir);
  ASSERT_EQ(r.exit_code, 0) << r.last_line;
  auto summary = engine::Json::parse(r.last_line, nullptr, false);
  ASSERT_TRUE(summary.is_object()) << r.last_line;
  EXPECT_EQ(summary["scene"], "1_MainMenu_Scene");

  // The answer was stored: the next start asks nothing and plays the opening
  // story (still owed to this record), which the player skips.
  std::string again = dir + "/second_start.txt";
  std::ofstream(again) << "wait 1.5\ntap Skip_Button\nwait 4\ntap Touch_Screen_Button\nwait 1\nexpect scene 1_MainMenu_Scene\n";
  RunOutcome second = run_holdout("HOLDOUT_COUNTRY=DE LANG=en_US.UTF-8", "--headless --fast --script " + again + " --data-dir " + dir);
  EXPECT_EQ(second.exit_code, 0) << second.last_line;
  std::filesystem::remove_all(dir);
}

TEST(StartFlow, WithoutConsentTheLobbyStaysShut) {
  std::string dir = test_support::Fresh_Dir("start", "noconsent");
  std::string script = dir + "/back.txt";
  // The back key on the question asks whether to quit; closing that leaves the question open.
  std::ofstream(script) << "wait 1.5\nkey escape\nwait 0.3\ntap No_Button\nwait 4\nexpect scene 0_First_Scene\n"
                           "expect text GDPR_Panel_0_Text We use your data to show ads and improve the game. Do you agree?\n";
  RunOutcome r = run_holdout("HOLDOUT_COUNTRY=FR LANG=en_US.UTF-8", "--headless --fast --script " + script + " --data-dir " + dir);
  EXPECT_EQ(r.exit_code, 0) << r.last_line;
  std::filesystem::remove_all(dir);
}

}  // namespace start_flow_test
