/*
 * Starts the built game as a child process with no window and judges it from outside, by its exit
 * code, the last line it prints and the files it leaves in the data folder. Tests that need input
 * write a small script file first, pass its path on the command line, then parse the final line as
 * a JSON summary. Each test works in a folder of its own, and state passes from one start to the
 * next only when both are given the same data folder.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/json.h"
#include "tests/support/run_binary.h"

namespace headless_run_test {

using RunResult = test_support::BinaryRun;

// Runs the real binary and keeps the last line of its standard output.
RunResult run_holdout(const std::string& args) {
  return test_support::Run_Binary(args);
}

TEST(HeadlessRun, EndsWithTheJsonSummary) {
  std::string dir = test_support::Fresh_Dir("flow", "summary");
  RunResult r = run_holdout("--headless --fast --frames 600 --data-dir " + dir);
  ASSERT_EQ(r.exit_code, 0);
  // With exceptions turned off, a last line that isn't JSON parses to a discarded value, so the
  // is_object check fails and prints the line instead of the test throwing.
  auto summary = engine::Json::parse(r.last_line, nullptr, false);
  ASSERT_TRUE(summary.is_object()) << r.last_line;
  EXPECT_EQ(summary["frames"], 600);
  // The simulation steps at 60 frames a second, so 600 frames make 10.0 simulated seconds however
  // fast the run went.
  EXPECT_DOUBLE_EQ(summary["sim_seconds"].get<double>(), 10.0);
  EXPECT_TRUE(summary.contains("wall_seconds"));
  EXPECT_TRUE(std::filesystem::exists(dir + "/holdout.log"));
}

TEST(HeadlessRun, AScriptRunsToTheEndOfItsLastWait) {
  std::string dir = test_support::Fresh_Dir("flow", "last_wait");
  std::string script = dir + "/waits.txt";
  std::ofstream(script) << "wait 2\nwait 3\n";
  RunResult r = run_holdout("--headless --fast --script " + script + " --data-dir " + dir + "/data");
  ASSERT_EQ(r.exit_code, 0);
  auto summary = engine::Json::parse(r.last_line, nullptr, false);
  ASSERT_TRUE(summary.is_object()) << r.last_line;
  // No frame or time limit is passed, so the script alone decides the length: 2 + 3 = 5 seconds.
  // The tolerance of 0.02 leaves room for one frame, about 0.0167.
  EXPECT_NEAR(summary["sim_seconds"].get<double>(), 5.0, 0.02) << r.last_line;
}

TEST(HeadlessRun, SameSeedAndScriptReplayFrameForFrame) {
  std::string dir = test_support::Fresh_Dir("flow", "replay");
  std::string script = dir + "/walk.txt";
  std::ofstream(script) << "wait 1\ndrag 100 300 500 300 0.5\nkey escape\nwait 2\nexpect scene Engine_Replay\n";
  int run = 0;
  auto summary_of = [&](int seed) {
    // Each run starts from a fresh data folder: the same state, the same seed.
    std::string data = dir + "/run" + std::to_string(++run);
    RunResult r = run_holdout("--headless --fast --checksum --scene Engine_Replay --seed " + std::to_string(seed) + " --script " + script +
                        " --data-dir " + data);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and wouldn't compile in a
    // lambda that returns the summary.
    EXPECT_EQ(r.exit_code, 0) << r.last_line;
    auto j = engine::Json::parse(r.last_line, nullptr, false);
    EXPECT_TRUE(j.is_object()) << r.last_line;
    // Real elapsed time differs between runs and would spoil the comparison of whole summaries
    // below.
    if (j.is_object()) j.erase("wall_seconds");
    return j;
  };
  auto first = summary_of(7);
  auto second = summary_of(7);
  auto other = summary_of(8);
  EXPECT_EQ(first, second);
  // The waits and the drag take 1 + 0.5 + 2 seconds, which is 210 frames at 60 a second, and the
  // run counts one more.
  EXPECT_EQ(first["frames"], 211) << "the run ends with its script";
  // Two summaries that both lacked a checksum would still compare equal, so its presence is
  // checked separately.
  ASSERT_TRUE(first["checksum"].is_string()) << first.dump();
  EXPECT_NE(first["checksum"], other["checksum"]) << "the seed drives the wanderers";
}

// What a player's second start finds: the record the first start made.
TEST(HeadlessRun, TwoStartsThenSaveDumpShowsTheFirstRecord) {
  std::string dir = test_support::Fresh_Dir("flow", "dump");
  ASSERT_EQ(run_holdout("--headless --fast --frames 120 --data-dir " + dir).exit_code, 0);
  ASSERT_EQ(run_holdout("--headless --fast --frames 120 --data-dir " + dir).exit_code, 0);
  // Standard error is dropped so that the text read from the pipe is the record alone and parses
  // as JSON.
  std::string cmd = std::string(HOLDOUT_BINARY) + " save dump --data-dir " + dir + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string text;
  std::array<char, 4096> buf{};
  while (fgets(buf.data(), buf.size(), p)) text += buf.data();
  // pclose gives the wait status, which is zero only if the command exited normally with code 0.
  ASSERT_EQ(pclose(p), 0);
  auto record = engine::Json::parse(text, nullptr, false);
  ASSERT_TRUE(record.is_object()) << text;
  EXPECT_EQ(record["User_Coin"], 7000);
  EXPECT_EQ(record["User_Weapon_Slot"], engine::Json::array({1000, 3000}));
  EXPECT_EQ(record["Stage_Clear_Save_Data"]["1"]["Detail_Data"]["EASY"]["Clear_State"], "UNLOCK") << text.substr(0, 400);
  EXPECT_NE(run_holdout("save dump --data-dir " + dir + "/nothing_here").exit_code, 0);
}

// The built-in player clears the first stage
// with the two starting weapons: the floor of the difficulty curve.
TEST(HeadlessRun, AutoplayClearsTheFirstStage) {
  std::string dir = test_support::Fresh_Dir("flow", "autoplay");
  RunResult r = run_holdout("--headless --fast --seed 3 --autoplay --stage scenario:1:EASY --seconds 120 --data-dir " + dir);
  ASSERT_EQ(r.exit_code, 0) << r.last_line;
  auto summary = engine::Json::parse(r.last_line, nullptr, false);
  ASSERT_TRUE(summary.is_object()) << r.last_line;
  EXPECT_EQ(summary["scene"], "Map_001");
  EXPECT_EQ(summary["mode"], "SCENARIO");
  EXPECT_EQ(summary["result"], "clear") << r.last_line;
}

TEST(HeadlessRun, FailedExpectationAndBadArgumentsSetTheExitCode) {
  std::string dir = test_support::Fresh_Dir("flow", "fail");
  std::string script = dir + "/fail.txt";
  std::ofstream(script) << "wait 0.1\nexpect scene 1_MainMenu_Scene\n";
  EXPECT_EQ(run_holdout("--headless --fast --scene Engine_Replay --script " + script + " --data-dir " + dir).exit_code, 1);
  EXPECT_EQ(run_holdout("--headless --frames nope").exit_code, 2);
  // Reopening truncates the file, and the temporary stream closes at the end of the statement, so
  // the script is complete on disk before the binary reads it. The misspelled command is the case
  // under test: like an unmet expectation it gives 1, while a malformed argument gives 2.
  std::ofstream(script) << "wiat 1\n";
  EXPECT_EQ(run_holdout("--headless --fast --script " + script + " --data-dir " + dir).exit_code, 1);
}

}  // namespace headless_run_test
