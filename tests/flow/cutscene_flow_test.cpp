// The camera cut-scenes through the real binary: the opening story of a
// fresh data folder, owed until it ends, and a stage's fly-in that the
// built-in player skips.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/json.h"
#include "tests/support/run_binary.h"

namespace cutscene_flow_test {

const char* kEnv = "HOLDOUT_COUNTRY=US LANG=en_US.UTF-8";

test_support::BinaryRun run_script(const std::string& dir, const std::string& name, const std::string& script,
                                   const std::string& extra = "") {
  const std::string path = dir + "/" + name + ".txt";
  std::ofstream(path) << script;
  return test_support::Run_Binary("--headless --fast --script " + path + " --data-dir " + dir + extra, kEnv);
}

// The record's Intro flag as `save dump` prints it.
engine::Json stored_record(const std::string& dir) {
  auto dump = test_support::Run_Binary("save dump --data-dir " + dir);
  return engine::Json::parse(dump.output, nullptr, false);
}

TEST(CutsceneFlow, AFreshFolderPlaysTheStoryUntilItHasEndedAndNeverAfter) {
  const std::string dir = test_support::Fresh_Dir("cutscene", "story");
  // First start: the story plays (its first line typed) and the game is left
  // in the middle of it.
  auto first = run_script(dir, "first", "wait 3\nexpect text Story_Text The outbreak spread faster than anyone imagined.\n");
  ASSERT_EQ(first.exit_code, 0) << first.last_line;
  auto record = stored_record(dir);
  ASSERT_TRUE(record.is_object());
  EXPECT_EQ(record["Intro"], true) << "left during the story: still owed";

  // The next start plays it again; the player skips, and half a second later
  // the start screen goes on to the lobby.
  auto second = run_script(dir, "second",
                           "wait 2.8\nexpect text Story_Text The outbreak spread faster than anyone imagined.\n"
                           "tap Skip_Button\nwait 4\ntap Touch_Screen_Button\nwait 1\nexpect scene 1_MainMenu_Scene\n");
  ASSERT_EQ(second.exit_code, 0) << second.last_line;
  EXPECT_EQ(stored_record(dir)["Intro"], false);

  // Once it has ended it never plays again: the lobby is a touch away at once.
  auto third = run_script(dir, "third", "wait 3\ntap Touch_Screen_Button\nwait 1\nexpect scene 1_MainMenu_Scene\n");
  EXPECT_EQ(third.exit_code, 0) << third.last_line;
  std::filesystem::remove_all(dir);
}

TEST(CutsceneFlow, AStoryWatchedToTheEndClearsIntroToo) {
  const std::string dir = test_support::Fresh_Dir("cutscene", "watched");
  auto run = run_script(dir, "watch", "wait 22\ntap Touch_Screen_Button\nwait 1\nexpect scene 1_MainMenu_Scene\n");
  ASSERT_EQ(run.exit_code, 0) << run.last_line;
  EXPECT_EQ(stored_record(dir)["Intro"], false);
  std::filesystem::remove_all(dir);
}

TEST(CutsceneFlow, TheFlyInHoldsTheStageBackUntilItEnds) {
  const std::string dir = test_support::Fresh_Dir("cutscene", "flyin");
  // Stage 1 has never been cleared: the fly-in plays, the HUD waits under it.
  auto watching = run_script(dir, "watch", "wait 3\nexpect text Flyin_Text Downtown. They are coming up the avenue.\n",
                             " --stage scenario:1:EASY");
  ASSERT_EQ(watching.exit_code, 0) << watching.last_line;
  auto summary = engine::Json::parse(watching.last_line, nullptr, false);
  ASSERT_TRUE(summary.is_object()) << watching.last_line;
  EXPECT_FALSE(summary.contains("state")) << "the stage controller waits for the fly-in";

  // Skipped: the stage starts half a second later.
  auto skipped = run_script(dir, "skip", "wait 1\ntap Skip_Button\nwait 1\n", " --stage scenario:1:EASY");
  ASSERT_EQ(skipped.exit_code, 0) << skipped.last_line;
  summary = engine::Json::parse(skipped.last_line, nullptr, false);
  ASSERT_TRUE(summary.is_object()) << skipped.last_line;
  EXPECT_EQ(summary.value("state", ""), "GAME_READY");
  std::filesystem::remove_all(dir);
}

// Defense opens with its fly-in only on stage 1, and only until stage 1 is
// cleared at the difficulty played: the real "Defense_Mode" scene, four runs.
TEST(CutsceneFlow, DefenseFliesInOnStageOneUntilItIsClearedAtThatDifficulty) {
  const std::string dir = test_support::Fresh_Dir("cutscene", "defense_flyin");
  const std::string watch = "wait 3\nexpect text Flyin_Text The convoy rolls out. Keep the car in one piece.\n";
  // Stage 1 on EASY, never cleared: the fly-in holds the stage back.
  auto first = run_script(dir, "first", watch, " --stage defense:1:EASY");
  ASSERT_EQ(first.exit_code, 0) << first.output;
  auto summary = engine::Json::parse(first.last_line, nullptr, false);
  ASSERT_TRUE(summary.is_object()) << first.last_line;
  EXPECT_FALSE(summary.contains("state")) << "the stage controller waits for the fly-in";

  // Stage 2: straight into play.
  auto second = run_script(dir, "second", "wait 3\n", " --stage defense:2:EASY");
  ASSERT_EQ(second.exit_code, 0) << second.output;
  summary = engine::Json::parse(second.last_line, nullptr, false);
  ASSERT_TRUE(summary.is_object()) << second.last_line;
  EXPECT_TRUE(summary.contains("state")) << "no fly-in on stage 2: " << second.last_line;

  // The built-in player clears stage 1 on EASY (it skips the fly-in after a look).
  auto clear = test_support::Run_Binary("--headless --fast --autoplay --seed 1 --stage defense:1:EASY --data-dir " + dir, kEnv);
  ASSERT_EQ(clear.exit_code, 0) << clear.last_line;
  summary = engine::Json::parse(clear.last_line, nullptr, false);
  ASSERT_EQ(summary.value("result", ""), "clear") << clear.last_line;

  struct Case {
    const char* stage;
    bool fly_in;
  };
  for (const Case c : {Case{"defense:1:EASY", false}, Case{"defense:1:NORMAL", true}}) {
    SCOPED_TRACE(c.stage);
    auto run = run_script(dir, "after", "wait 3\n", std::string(" --stage ") + c.stage);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    summary = engine::Json::parse(run.last_line, nullptr, false);
    ASSERT_TRUE(summary.is_object()) << run.last_line;
    EXPECT_EQ(!summary.contains("state"), c.fly_in) << run.last_line;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace cutscene_flow_test
