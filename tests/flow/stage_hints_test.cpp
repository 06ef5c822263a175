// What a new player is told in a stage: the waves wait for the first hit,
// and the HUD says so until it lands.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace stage_hints_test {

// Exit code of a headless run of `script` on stage 1.
int run_script(const std::string& name, const std::string& script) {
  auto dir = std::filesystem::temp_directory_path() / ("holdout_hints_" + name + "_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The player skips the stage's fly-in first; the times below count from
  // the stage's start.
  std::ofstream(dir / "script.txt") << "wait 0.1\ntap Skip_Button\nwait 0.5\n" << script;
  std::string cmd = std::string(HOLDOUT_BINARY) + " --headless --fast --stage scenario:1:EASY --script " +
                    (dir / "script.txt").string() + " --data-dir " + (dir / "data").string() + " >/dev/null 2>&1";
  int status = std::system(cmd.c_str());
  std::filesystem::remove_all(dir);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StageHints, ShootToStartShowsUntilTheFirstHit) {
  // After the count-down, nothing has been shot: the hint is up.
  EXPECT_EQ(run_script("before", "wait 5\nexpect text Shoot_Hint_OJ Shoot to start\nwait 3\n"
                                 "expect text Shoot_Hint_OJ Shoot to start\n"),
            0);
  // The built-in player shoots; once a hit lands the hint is gone (the
  // expectation fails because no such text is showing).
  EXPECT_EQ(run_script("after", "wait 5\nautoplay on\nwait 12\nexpect text Shoot_Hint_OJ Shoot to start\n"), 1);
}

}  // namespace stage_hints_test
