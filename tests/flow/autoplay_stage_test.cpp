// The built-in player on real stages through the real binary: a seed replays
// its run frame for frame, and it clears the first stage whatever the seed.
// And a player with only a gamepad gets from the first start into the lobby.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/json.h"
#include "tests/support/run_binary.h"

namespace autoplay_stage_test {

TEST(AutoplayStage, ASeedReplaysTheRunFrameForFrame) {
  auto run = [](int seed, const std::string& name) {
    return test_support::Run_Summary("--headless --fast --checksum --autoplay --stage scenario:1:EASY --seconds 40 --seed " +
                       std::to_string(seed) + " --data-dir " + test_support::Fresh_Dir("autoplay", name));
  };
  engine::Json a = run(11, "a"), b = run(11, "b"), c = run(12, "c");
  ASSERT_TRUE(a.is_object() && b.is_object() && c.is_object());
  ASSERT_TRUE(a["checksum"].is_string()) << a.dump();
  EXPECT_EQ(a["checksum"], b["checksum"]);
  EXPECT_EQ(a["frames"], 2400);
  EXPECT_NE(a["checksum"], c["checksum"]) << "the seed drives the player's reactions and aim";
}

TEST(AutoplayStage, ClearsTheFirstStageWithTheStartingWeapons) {
  for (int seed : {1, 5}) {
    engine::Json r = test_support::Run_Summary("--headless --fast --autoplay --stage scenario:1:EASY --seconds 120 --seed " +
                                 std::to_string(seed) + " --data-dir " + test_support::Fresh_Dir("autoplay", "clear" + std::to_string(seed)));
    ASSERT_TRUE(r.is_object()) << seed;
    EXPECT_EQ(r["result"], "clear") << r.dump();
  }
}

// Consent, then the touch-to-start screen, with the d-pad and A alone: the
// first press shows the focus, A presses what it is on.
TEST(PadFlow, FromTheFirstStartToTheLobbyWithOnlyAGamepad) {
  std::string dir = test_support::Fresh_Dir("autoplay", "pad");
  std::string script = dir + "/pad.txt";
  FILE* f = std::fopen(script.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("wait 1.5\n"
             "expect text GDPR_Panel_0_Text We use your data to show ads and improve the game. Do you agree?\n"
             "pad down\npad a\nwait 3\npad down\npad a\nwait 1\n"
             "expect scene 1_MainMenu_Scene\n",
             f);
  std::fclose(f);
  engine::Json r = test_support::Run_Summary("--headless --fast --script " + script + " --data-dir " + dir + "/data");
  ASSERT_TRUE(r.is_object()) << "the script failed";
  EXPECT_EQ(r["scene"], "1_MainMenu_Scene");
  // Without the pad the same wait never leaves the first scene.
  std::FILE* g = std::fopen(script.c_str(), "w");
  ASSERT_NE(g, nullptr);
  std::fputs("wait 5.5\nexpect scene 0_First_Scene\n", g);
  std::fclose(g);
  EXPECT_TRUE(test_support::Run_Summary("--headless --fast --script " + script + " --data-dir " + dir + "/data2").is_object());
}

}  // namespace autoplay_stage_test
