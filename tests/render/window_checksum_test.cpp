// The same seed and script in a window and headless play the same: the sum
// folded after every fixed step agrees, although the window draws several
// steps a frame (so nothing in play hangs on drawing or on the frame rate).
// The window is held at 20 frames a second, three steps a frame, so anything
// a step reads off the last drawn frame (the aim circle's laid-out spread, a
// button's place) or anything that runs once a frame instead of once a step
// (the rig's knock-back, the clear check, the deferred destroys) shows.
// Skipped without a display.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/json.h"
#include "tests/support/run_binary.h"

namespace {

struct Window_Case {
  const char* name;
  const char* script;  // past the fly-in first, then what the case plays
  const char* extra;   // more options for both runs
  double seconds;
};

// A key press during the count-down and the first zombies; the built-in
// player aiming, firing and reloading; a scripted drag that turns the view.
const Window_Case kCases[] = {
    {"key", "wait 0.5\nkey r\nwait 5\n", "", 5.5},
    {"autoplay", "wait 0.1\ntap Skip_Button\nwait 9\n", "--autoplay", 9.0},
    {"drag", "wait 0.1\ntap Skip_Button\nwait 3.5\ndrag 300 400 700 300 1.5\nwait 0.5\ndrag 700 300 650 500 1\nwait 1\n", "",
     7.5},
};

class WindowChecksum : public ::testing::TestWithParam<Window_Case> {};

TEST_P(WindowChecksum, AWindowRunPlaysTheStageAsAHeadlessRunDoes) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const Window_Case& c = GetParam();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("holdout_window_sum_" + std::string(c.name) + "_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string script = (dir / "play.txt").string();
  std::ofstream(script) << c.script;
  const std::string common = std::string("--stage scenario:1:EASY --seed 1 --seconds ") + std::to_string(c.seconds) +
                             " " + c.extra + " --script " + script;
  auto run = [&](const std::string& how, const std::string& data) {
    test_support::BinaryRun r = test_support::Run_Binary(how + " " + common + " --data-dir " + (dir / data).string(),
                                                         "ASAN_OPTIONS=detect_leaks=0");
    EXPECT_EQ(r.exit_code, 0) << how << "\n" << r.output;
    return engine::Json::parse(r.last_line, nullptr, false);
  };
  const engine::Json headless = run("--headless --fast --checksum", "h");
  const engine::Json window = run("--summary --checksum --frame-rate 20", "w");
  ASSERT_TRUE(headless.is_object() && window.is_object());
  EXPECT_EQ(headless["steps"], window["steps"]);
  // Fewer frames than steps: the window really drew several steps a frame.
  EXPECT_LT(window["frames"].get<int64_t>() * 2, window["steps"].get<int64_t>()) << window.dump();
  EXPECT_EQ(headless["step_checksum"], window["step_checksum"]) << headless.dump() << "\n" << window.dump();
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowChecksum, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Window_Case>& i) { return std::string(i.param.name); });

}  // namespace
