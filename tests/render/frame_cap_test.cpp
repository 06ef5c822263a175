// The window keeps to its frame rate: over three seconds of the start screen
// it draws about rate x 3 frames, never a core's worth more (the record's 30
// or 60 and a developer's --frame-rate go through the same cap). Skipped
// without a display.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/json.h"
#include "tests/support/run_binary.h"

namespace {

TEST(FrameCap, TheWindowDrawsNoMoreFramesThanItsRate) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("holdout_frame_cap_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  constexpr double kSeconds = 3.0;
  for (int rate : {10, 20}) {
    const test_support::BinaryRun r = test_support::Run_Binary(
        "--summary --size 320x180 --seconds 3 --frame-rate " + std::to_string(rate) + " --data-dir " + (dir / std::to_string(rate)).string(),
        "ASAN_OPTIONS=detect_leaks=0");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const engine::Json summary = engine::Json::parse(r.last_line, nullptr, false);
    ASSERT_TRUE(summary.is_object()) << r.last_line;
    const int64_t frames = summary["frames"].get<int64_t>();
    // The cap is frames per second of the clock on the wall: the run's own
    // wall time counts (its last step may pass the 3 s, and the start's first
    // frames pass no game time), with a frame or two of slack for the first
    // frame and the last one.
    const double wall = summary.value("wall_seconds", kSeconds);
    EXPECT_LE(frames, static_cast<int64_t>(rate * wall) + 2) << rate << " frames a second over " << wall << " s";
    EXPECT_GE(frames, static_cast<int64_t>(rate * kSeconds * 0.5)) << rate << " frames a second: the window drew";
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
