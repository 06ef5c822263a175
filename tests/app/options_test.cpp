/*
 * Feeds argument lists to app::parse_options and checks both sides of its contract: good lines
 * fill the options, and bad ones return nothing and set an error without a line break. Each test
 * builds its own lists, so none depends on another. The last test covers the two clock settings,
 * whose durations are turned into milliseconds.
 */
#include <gtest/gtest.h>

#include "app/options.h"

namespace {

TEST(Options, GoodCommandLines) {
  std::string error;
  auto o = app::parse_options({"--headless", "--fast", "--frames", "600", "--seed", "42", "--data-dir", "/tmp/x",
                               "--stage", "defense:3:HARD", "--screenshot", "a.png"},
                              error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless && o->fast);
  EXPECT_FALSE(o->checksum) << "the per-frame fold costs: only runs that compare it ask";
  auto sums = app::parse_options({"--headless", "--checksum"}, error);
  ASSERT_TRUE(sums) << error;
  EXPECT_TRUE(sums->checksum);
  // A window run folds its step checksum when asked, to compare with a headless one.
  auto window_sums = app::parse_options({"--checksum", "--summary"}, error);
  ASSERT_TRUE(window_sums) << error;
  EXPECT_TRUE(window_sums->checksum && window_sums->summary && !window_sums->headless);
  EXPECT_EQ(*o->frames, 600);
  EXPECT_EQ(o->seed, 42u);
  EXPECT_EQ(o->data_dir, "/tmp/x");
  EXPECT_EQ(o->stage->mode, "defense");
  EXPECT_EQ(o->stage->stage, 3);
  EXPECT_EQ(o->stage->difficulty, "HARD");
  auto dump = app::parse_options({"save", "dump", "--data-dir", "D"}, error);
  ASSERT_TRUE(dump);
  EXPECT_EQ(dump->command, app::Command::SaveDump);
  EXPECT_EQ(dump->data_dir, "D");
  auto plain = app::parse_options({}, error);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->data_dir.empty()) << "a default data folder is always chosen";
  EXPECT_FALSE(plain->frame_rate) << "the record's frame rate unless a developer asks";
  auto uncapped = app::parse_options({"--frame-rate", "0"}, error);
  // 0 is a valid rate and must stay distinct from an option that was not given, which the plain
  // case above expects to be empty.
  ASSERT_TRUE(uncapped) << error;
  EXPECT_EQ(uncapped->frame_rate, 0);
}

TEST(Options, BadCommandLinesGetOneLineErrors) {
  // Each row breaks one rule: a value missing, out of range or with trailing letters, an unknown
  // word, or flags that do not go together. "--fast" fails here on its own, though the first test
  // accepts it beside "--headless".
  const std::vector<std::vector<std::string>> bad = {
      {"--frames"},          {"--frames", "0"},          {"--frames", "12x"},    {"--seconds", "-1"},
      {"--seed", "abc"},     {"--stage", "scenario:36:EASY"}, {"--stage", "zoo:1:EASY"}, {"--stage", "bonus:1:EASIER"},
      {"--fast"},            {"--what"},                 {"save"},               {"save", "dump", "--headless"},
      {"tables", "drop"},    {"--size", "10x10"},        {"--data-dir", ""},
      {"--frame-rate", "-1"}, {"--frame-rate", "fast"},  {"--frame-rate", "1001"},
  };
  for (const auto& args : bad) {
    std::string error;
    EXPECT_FALSE(app::parse_options(args, error)) << args[0];
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

}  // namespace

namespace {

TEST(Options, TimeSettingsMoveTheClocksByADuration) {
  struct Case {
    std::vector<std::string> args;
    int64_t passes_ms, wall_ms;
  };
  // A row gives the arguments and then both results in milliseconds, 0 for a clock not mentioned.
  // "25h" is 25 * 3600 * 1000 = 90000000, and "-30m" is -1800000, since the wall clock may move
  // back.
  const Case good[] = {{{"--time-passes", "25h"}, 25LL * 3600 * 1000, 0},
                       {{"--time-passes", "2d", "--wall-clock-moved", "-30m"}, 2LL * 24 * 3600 * 1000, -30LL * 60 * 1000},
                       {{"--wall-clock-moved", "90s"}, 0, 90'000}};
  for (const Case& c : good) {
    std::string error;
    auto o = app::parse_options(c.args, error);
    ASSERT_TRUE(o) << c.args[1] << ": " << error;
    EXPECT_EQ(o->time_passes_ms, c.passes_ms) << c.args[1];
    EXPECT_EQ(o->wall_clock_moved_ms, c.wall_ms) << c.args[1];
  }
  // Time never passes backwards, a duration has its unit, and nothing runs off the calendar.
  for (const char* bad : {"-1d", "25", "h", "3w", "1.5h", "99999999d"}) {
    std::string error;
    EXPECT_FALSE(app::parse_options({"--time-passes", bad}, error)) << bad;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
  std::string error;
  EXPECT_FALSE(app::parse_options({"--wall-clock-moved", "soon"}, error));
}

}  // namespace
