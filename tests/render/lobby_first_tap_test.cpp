// A player's first tap on the lobby works as soon as the lobby shows: in a
// window, one step after the start screen lets the lobby in, a tap on the
// tutorial's Next (a new player) or on the Scenario card (the tutorial done)
// opens the stage selection. Skipped without a display.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/run_binary.h"

namespace {

struct First_Tap {
  const char* name;
  const char* tap;    // the lobby's first tap
  const char* extra;  // more options
};

const First_Tap kTaps[] = {
    {"tutorial_next", "Next_Button", ""},
    {"scenario_card", "Scenario_Mode_Button", "--no-tutorial"},
};

class LobbyFirstTap : public ::testing::TestWithParam<First_Tap> {};

TEST_P(LobbyFirstTap, OpensTheStageSelectionAtOnce) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const First_Tap& c = GetParam();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("holdout_first_tap_" + std::string(c.name) + "_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string script = (dir / "tap.txt").string();
  // The first start: consent (or the opening story, where no consent is
  // asked), the gauge, the touch button; then the lobby's first tap in the
  // step after it shows, and the stage selection's Start.
  std::ofstream(script) << "wait 1.5\ndismiss Agree_Button\nwait 0.5\ndismiss Skip_Button\nwait 3\n"
                        << "tap Touch_Screen_Button\nwait 0.02\n"
                        << "expect scene 1_MainMenu_Scene\ntap " << c.tap << "\nwait 0.3\n"
                        << "expect text Start_Button_Text Start\n";
  const test_support::BinaryRun r =
      test_support::Run_Binary("--summary --seconds 6 " + std::string(c.extra) + " --script " + script + " --data-dir " +
                                   (dir / "data").string(),
                               "ASAN_OPTIONS=detect_leaks=0 LANG=C.UTF-8 LC_ALL= LC_MESSAGES=", "2>&1");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.last_line.find("\"error\""), std::string::npos) << r.last_line;
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Taps, LobbyFirstTap, ::testing::ValuesIn(kTaps),
                         [](const ::testing::TestParamInfo<First_Tap>& i) { return std::string(i.param.name); });

}  // namespace
