// The same seed and script in a window and headless play the same: the sum
// folded after every fixed step agrees, although the window draws about two
// steps a frame under Xvfb (so nothing in play hangs on drawing or on the
// frame rate). Skipped without a display.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/json.h"
#include "tests/support/run_binary.h"

namespace {

TEST(WindowChecksum, AWindowRunPlaysTheStageAsAHeadlessRunDoes) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("holdout_window_sum_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // A key press during the count-down and the stage's first seconds of play:
  // zombies walk in, the count-down ends, the waves start.
  const std::string script = (dir / "play.txt").string();
  std::ofstream(script) << "wait 0.5\nkey r\nwait 5\n";
  const std::string common = "--stage scenario:1:EASY --seed 1 --seconds 5.5 --script " + script;
  auto run = [&](const std::string& how, const std::string& data) {
    test_support::BinaryRun r = test_support::Run_Binary(how + " " + common + " --data-dir " + (dir / data).string(),
                                                         "ASAN_OPTIONS=detect_leaks=0");
    EXPECT_EQ(r.exit_code, 0) << how << "\n" << r.output;
    return engine::Json::parse(r.last_line, nullptr, false);
  };
  const engine::Json headless = run("--headless --fast --checksum", "h");
  const engine::Json window = run("--summary --checksum", "w");
  ASSERT_TRUE(headless.is_object() && window.is_object());
  EXPECT_EQ(headless["steps"], window["steps"]);
  EXPECT_EQ(headless["step_checksum"], window["step_checksum"]) << headless.dump() << "\n" << window.dump();
  std::filesystem::remove_all(dir);
}

}  // namespace
